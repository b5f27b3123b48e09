// CTableSettings. See TableSettings.h.
#include "TableSettings.h"

#include "LogFile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Loads the table's ini into the members and later copies one of its sections out as the rules
// library's service file. Read has to succeed first, because WriteServiceFile takes its source
// path and target folder from what Read stored. Values are stored as they are checked, so after a
// FALSE the object holds a mix of new and old values and should be dropped.
BOOL CTableSettings::Read(LPCSTR pszIniPath)
{
    if (pszIniPath == nullptr || GetFileAttributesA(pszIniPath) == INVALID_FILE_ATTRIBUTES) {
        theLog.WriteLine("[CTableSettings::Read] no ini at %s", pszIniPath != nullptr ? pszIniPath : "(null)");
        return FALSE;
    }
    m_strIniPath = pszIniPath;
    // A bare file name has no slash and gives the folder "."; "C:\t\a.ini" gives "C:\t".
    size_t nSlash = m_strIniPath.find_last_of("\\/");
    m_strFolder = nSlash == std::string::npos ? std::string(".") : m_strIniPath.substr(0, nSlash);

    // The cast to int turns an entry such as -1 into a negative number that the range check
    // refuses.
    int nPort = (int)GetPrivateProfileIntA(kTableSection, "Port", 0, pszIniPath);
    int nClients = (int)GetPrivateProfileIntA(kTableSection, "Clients", 4, pszIniPath);
    int nBotDelay = (int)GetPrivateProfileIntA(kTableSection, "BotDelay", 0, pszIniPath);
    if (nPort < 0 || nPort > 65535 || nClients < 0 || nClients > 4 || nBotDelay < 0 || nBotDelay > kMaxBotDelay) {
        theLog.WriteLine("[CTableSettings::Read] Port=%d, Clients=%d or BotDelay=%d out of range", nPort, nClients,
                         nBotDelay);
        return FALSE;
    }
    m_dwBotDelay = (DWORD)nBotDelay;
    m_nPort = (UINT)nPort;
    m_nClients = nClients;
    char szOptions[1024] = {};
    GetPrivateProfileStringA(kTableSection, "Options", "", szOptions, sizeof(szOptions), pszIniPath);
    m_strOptions = szOptions;
    m_bTableBots = GetPrivateProfileIntA(kTableSection, "TableBots", 1, pszIniPath) != 0;
    // The time the referee gives a play is also how long the table waits for a deal to be laid.
    int nMoveSeconds = (int)GetPrivateProfileIntA(kServiceSection, "TakeOutTime", 30, pszIniPath);
    // An out-of-range time is clamped, not refused: 0 becomes 1000 ms and 900 becomes 600000 ms.
    m_dwMoveTimeout = (DWORD)std::clamp(nMoveSeconds, 1, 600) * 1000;

    m_bOfferTasks = GetPrivateProfileIntA(kTaskSection, "Offer", 0, pszIniPath) != 0;
    m_nTaskPlayedSeconds = (int)GetPrivateProfileIntA(kTaskSection, "PlayedSeconds", 0, pszIniPath);
    char szGoals[256] = {};
    GetPrivateProfileStringA(kTaskSection, "Goals", "1,2,3,4", szGoals, sizeof(szGoals), pszIniPath);
    // All four goals must convert: "5,10,15" yields 3 and is refused, with the first three goals
    // already overwritten.
    if (sscanf(szGoals, "%d,%d,%d,%d", &m_anTaskGoals[0], &m_anTaskGoals[1], &m_anTaskGoals[2], &m_anTaskGoals[3]) != 4 ||
        m_nTaskPlayedSeconds < 0) {
        theLog.WriteLine("[CTableSettings::Read] Goals=%s or PlayedSeconds=%d is not valid", szGoals,
                         m_nTaskPlayedSeconds);
        return FALSE;
    }
    char szSenders[1024] = {};
    GetPrivateProfileStringA(kTaskSection, "Senders", "", szSenders, sizeof(szSenders), pszIniPath);
    m_strNoticeSenders = szSenders;
    return TRUE;
}

BOOL CTableSettings::WriteServiceFile() const
{
    // A section of "key=value\0" strings ending in a second NUL.
    std::vector<char> section(32768);
    DWORD dwLength = GetPrivateProfileSectionA(kServiceSection, section.data(), (DWORD)section.size(),
                                               m_strIniPath.c_str());
    // A section that does not fit is cut and reported as size - 2 (32766), so that length counts
    // as too long. It also leaves room for the two NULs written below.
    if (dwLength >= section.size() - 2) {
        theLog.WriteLine("[CTableSettings::WriteServiceFile] [%s] of %s is too long", kServiceSection,
                         m_strIniPath.c_str());
        return FALSE;
    }
    std::string path = m_strFolder + "\\" + kServiceFileName;
    // Writing a section replaces only that section, so the old file is deleted to keep its other
    // contents from surviving. A failed delete is ignored, as there may be no file yet.
    DeleteFileA(path.c_str());
    section[dwLength] = '\0';
    section[dwLength + 1] = '\0';
    if (!WritePrivateProfileSectionA(kServiceSection, section.data(), path.c_str())) {
        theLog.WriteLine("[CTableSettings::WriteServiceFile] cannot write %s (error %lu)", path.c_str(),
                         GetLastError());
        return FALSE;
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());  // flush the cache
    return TRUE;
}
