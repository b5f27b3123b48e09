// Sockets: the program's WinSock start-up (AfxSocketInit). The game-server socket itself is the
// network client's own class over WinSock. WinSock 2 must come before anything that includes
// windows.h (which would bring the old winsock.h): include this header first.
#pragma once

#include <winsock2.h>
// Included this way, the system headers define min and max as macros, which windows.h alone does
// not do for C++ here; they would break the C++ library's headers.
#undef min
#undef max

#include "afx.h"

// Starts WinSock 1.1 (or later) for the process once; FALSE and a log line when it cannot start.
// lpwsaData, when given, receives the WSADATA of the start-up.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData = nullptr);
