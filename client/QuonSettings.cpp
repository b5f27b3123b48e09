// Start-up helpers of the game client. See QuonSettings.h.
#include "QuonSettings.h"

#include <shlobj.h>

#include <cstring>

#include "LogFile.h"

// Finds the history file's path on a command line and keeps the user's replay settings in an ini
// file under the documents folder. GetDataFolder supplies the folder that the load and save
// functions expect, and an empty result from it means defaults on loading and a refusal on saving.
// The path parser clears and fills the caller's buffer only on success.
int GetHistoryPathFromCommandLine(LPCSTR pszCmdLine, LPSTR pszBuffer, int nSize)
{
    if (pszCmdLine == nullptr || pszBuffer == nullptr || nSize <= 0)
        return -1;
    const char* pStart = strstr(pszCmdLine, "/shellOpen");
    if (pStart == nullptr) {
        pStart = pszCmdLine;
        // Steps past the quoted program path: in "C:\Quon.exe" "D:\a.x" the search resumes after
        // the second quote, and the third opens the file's path.
        for (int nQuote = 0; nQuote < 2; nQuote++) {
            pStart = strchr(pStart, '"');
            if (pStart == nullptr)
                return -1;
            pStart++;
        }
        if (strchr(pStart, '"') == nullptr)
            return -1;
    }
    const char* pOpen = strchr(pStart, '"');
    if (pOpen == nullptr)
        return -2;
    const char* pClose = strchr(pOpen + 1, '"');
    if (pClose == nullptr)
        return -3;
    int nLength = static_cast<int>(pClose - pOpen - 1);
    // The difference is the path's length plus one, which leaves room for the terminator: a
    // 260-byte buffer takes 259 characters and refuses 260.
    if (pClose - pOpen > nSize)
        return -4;
    memset(pszBuffer, 0, nSize);
    memcpy(pszBuffer, pOpen + 1, nLength);
    return nLength;
}

CString GetDataFolder()
{
    char szDocuments[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, szDocuments, CSIDL_PERSONAL, FALSE))
        return CString();
    CString strFolder;
    strFolder.Format("%s\\tevarin", szDocuments);
    // CreateDirectoryA makes one level at a time, so the parent comes first. The results are
    // ignored because the call also fails when the folder already exists.
    CreateDirectoryA(strFolder, nullptr);
    strFolder.Format("%s\\tevarin\\Quon", szDocuments);
    CreateDirectoryA(strFolder, nullptr);
    return strFolder;
}

namespace {

CString IniPath(LPCSTR pszDataFolder)
{
    CString strIni;
    strIni.Format("%s\\Quon.ini", pszDataFolder);
    return strIni;
}

}  // namespace

void LoadUserSettings(LPCSTR pszDataFolder, QuonUserSettings& settings)
{
    // Without a data folder the path would be "\Quon.ini", the root of the current drive: defaults.
    if (pszDataFolder == nullptr || pszDataFolder[0] == '\0') {
        theLog.WriteLine("[LoadUserSettings] no data folder: the defaults are used");
        settings = QuonUserSettings();
        return;
    }
    CString strIni = IniPath(pszDataFolder);
    settings.bAutoSave = GetPrivateProfileIntA("Setting", "AutoSave", 0, strIni) != 0;
    char szPath[MAX_PATH] = {};
    GetPrivateProfileStringA("Setting", "SavePath", "", szPath, sizeof(szPath), strIni);
    if (szPath[0] != '\0')
        settings.strSavePath = szPath;
    else
        settings.strSavePath.Format("%s\\Quon复盘", pszDataFolder);
    settings.nSpeedPlay = static_cast<int>(GetPrivateProfileIntA("Setting", "SpeedPlay", 1000, strIni));
}

BOOL SaveUserSettings(LPCSTR pszDataFolder, const QuonUserSettings& settings)
{
    if (pszDataFolder == nullptr || pszDataFolder[0] == '\0') {
        theLog.WriteLine("[SaveUserSettings] no data folder: nothing is written");
        return FALSE;
    }
    CString strIni = IniPath(pszDataFolder);
    CString strValue;
    strValue.Format("%d", settings.bAutoSave ? 1 : 0);
    BOOL bWritten = WritePrivateProfileStringA("Setting", "AutoSave", strValue, strIni);
    // The write stands left of the &&, so the save path is stored even when writing "AutoSave"
    // failed.
    bWritten = WritePrivateProfileStringA("Setting", "SavePath", settings.strSavePath, strIni) && bWritten;
    if (!bWritten) {
        theLog.WriteLine("[SaveUserSettings] %s cannot be written", (LPCSTR)strIni);
        return FALSE;
    }
    return TRUE;
}
