// Shell association of history files (".Quonh") under HKEY_LOCAL_MACHINE, so that opening such a
// file starts the client with it.
#pragma once

#include <windows.h>

// Registers the file type. An existing type key and icon key are left as they are (the user may have
// edited them); the open command is written every time, so it follows the program's current place.
// pszModulePath is the program to start; null means this process's own module. When the module is a
// winelib launcher with its program file "<module>.so" beside it, the command starts that file. A key that cannot be
// created (no right to write under HKEY_LOCAL_MACHINE) is skipped; returns TRUE when the open command
// was written.
BOOL RegisterHistoryFileType(LPCSTR pszModulePath = nullptr);
