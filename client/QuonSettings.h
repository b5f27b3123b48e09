// The game client's start-up helpers: the history file named on the command line, the per-user
// folder and the per-user "Quon.ini" settings.
#pragma once

#include <afxwin.h>

// The path of the history file on a command line: after "/shellOpen" when present, else from the
// third double quote (the one that opens the argument after the quoted program path). Returns the
// length copied into the cleared buffer, or -1 (no such quote), -2 (no opening quote), -3 (no
// closing quote), -4 (longer than the buffer).
int GetHistoryPathFromCommandLine(LPCSTR pszCmdLine, LPSTR pszBuffer, int nSize);

// The user's documents folder followed by "\tevarin\Quon", both created when missing; "" when the
// documents folder cannot be found.
CString GetDataFolder();

// Section "Setting" of "<data folder>\Quon.ini".
struct QuonUserSettings
{
    BOOL bAutoSave = FALSE;   // "AutoSave"
    CString strSavePath;      // "SavePath": the data folder followed by "\Quon复盘" when missing or empty
    int nSpeedPlay = 1000;    // "SpeedPlay": the replay step in ms (read only)
};
// Without a data folder (null or empty) the defaults with no save path, and nothing is written.
void LoadUserSettings(LPCSTR pszDataFolder, QuonUserSettings& settings);
// Writes "AutoSave" and "SavePath" ("SpeedPlay" is never written). FALSE when they are not stored:
// no data folder, or the file cannot be written.
BOOL SaveUserSettings(LPCSTR pszDataFolder, const QuonUserSettings& settings);
