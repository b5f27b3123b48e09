// The window classes of the library's own windows: registered once per process with the arrow
// cursor and the default window procedure.
#pragma once

#include <windows.h>

// TRUE when the class is registered now or was already; FALSE (and one log line) when it cannot be.
BOOL ODRegisterWndClass(LPCSTR pszClassName, UINT nStyle, HBRUSH hbrBackground);
