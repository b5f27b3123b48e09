// How the network client speaks to the user: two replaceable hooks, one showing a text, one showing
// a string of the resource library by id. Both take the message-box style word and a help id and
// return the pressed button. Until the skinned message boxes replace them, the defaults use the
// system's message box.
#pragma once

#include <windows.h>

typedef int (*PFN_TEXT_MESSAGE)(LPCSTR pszText, UINT nType, UINT nHelpId);
typedef int (*PFN_RES_MESSAGE)(UINT nStringId, UINT nType, UINT nHelpId);

// The system message box with the text, owned by the active window of the thread.
int DefaultTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId);
// The string from the program's resources (its number when the string is missing), as above.
int DefaultResMessage(UINT nStringId, UINT nType, UINT nHelpId);
