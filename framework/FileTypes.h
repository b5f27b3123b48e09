// Registers a game's document type under HKEY_CLASSES_ROOT (type "Quillavent.<game>"), opened either
// through the platform's launcher "run.exe" in the shared folder or by the game's own program.
#pragma once

#include <windows.h>

// Through the launcher: `<shared>\run.exe <game> "%1"`. FALSE when a write fails.
BOOL RegisterFileTypeViaRun(LPCSTR pszGameName, LPCSTR pszDescription, int nIcon, LPCSTR pszExtension);
// With the game's program: `<game folder>\<program> "%1"`.
BOOL RegisterFileType(LPCSTR pszGameName, LPCSTR pszProgramFile, LPCSTR pszDescription, int nIcon, LPCSTR pszExtension);
