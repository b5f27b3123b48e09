// The platform's shared language file "LangRsc.ini" in the shared folder: address texts (section
// "URL") and numbered message texts (section "String").
#pragma once

#include <afx.h>

// The value of the key in section "URL" (at most 255 characters); empty when missing.
CString GetLangURL(LPCSTR pszKey);
// The value of the key "<nNumber>" in section "String"; empty when missing.
CString GetLangString(int nNumber);
