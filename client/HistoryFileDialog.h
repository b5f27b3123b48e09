// The open-file dialog for history files.
#pragma once

#include <afxwin.h>

// Shows the open-file dialog over the folder strFolder (made when missing) with the history files'
// mask and filter, centred over hOwner's top-level window. The chosen path; empty when cancelled.
CString ChooseHistoryFile(HWND hOwner, const CString& strFolder);
