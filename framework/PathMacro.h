// Path macros of skin and advert files: "%system%", "%Windows%", "%Room%" (the platform's shared
// folder), "%game%" (the game's folder), "%advert%" (the shared folder's "Advert") and "%LRC<name>%"
// (the value of <name> in section "WorldPath" of the shared folder's "LangRsc.ini").
#pragma once

#include <windows.h>

// Replaces the first macro present, looked for in the order above, each without regard to case, in
// the text buffer of nCapacity bytes. pszGameProfile names the game's registry profile (the
// application's profile name) for "%game%". TRUE when a macro was replaced; FALSE when none is
// present, its value is unknown, or the expanded text would not fit (the text is then unchanged).
BOOL ExpandPathMacro(LPSTR pszText, int nCapacity, LPCSTR pszGameProfile);

// The same with the application's profile name (AfxGetApp()) for "%game%".
BOOL ExpandPathMacro(LPSTR pszText, int nCapacity);
