/*
 * Turns a server entry into a list of addresses, puts them in line-speed order and exchanges one
 * request with the first that accepts a connection. The addresses come from an ini file, and each
 * attempt has its own socket, closed before the next begins. The CString overload wraps the other
 * one and folds its failures into an empty text.
 */
#include "ServerList.h"

#include "ChannelMessages.h"
#include "LineSpeed.h"
#include "LogFile.h"

#include <stdio.h>
#include <string.h>

std::vector<std::string> ReadServerCandidates(LPCSTR pszEntry, LPCSTR pszFolder)
{
    std::vector<std::string> candidates;
    std::string strName = pszEntry ? pszEntry : "";
    // Without either character find_first_of gives npos and the whole entry is kept; "alpha;7(x)"
    // becomes "alpha".
    strName = strName.substr(0, strName.find_first_of(";("));
    if (strName.empty())
        return candidates;

    char szFile[MAX_PATH];
    std::vector<char> value(16384);
    // The buffer starts zero-filled, so when the path does not fit in MAX_PATH the read is skipped
    // and the name itself becomes the candidate below.
    if (snprintf(szFile, sizeof(szFile), "%s\\LangRsc.ini", pszFolder ? pszFolder : "") < (int)sizeof(szFile))
        GetPrivateProfileStringA("RegisterIP", strName.c_str(), "", value.data(), (DWORD)value.size(), szFile);
    if (strlen(value.data()) < 2) {
        candidates.push_back(strName);
        return candidates;
    }
    const char* p = value.data();
    // For "a,,b" strcspn gives 1, 0 and 1, so the empty middle piece is dropped.
    while (*p) {
        size_t n = strcspn(p, ",");
        if (n > 0)
            candidates.emplace_back(p, n);
        p += n;
        if (*p == ',')
            ++p;
    }
    return candidates;
}

BOOL ConnectToServerList(ServerListResult& result, LPCSTR pszEntry, UINT nPort, LPCSTR pszFirst, LPCSTR pszSecond,
                         LPCSTR pszFolder)
{
    std::vector<std::string> candidates = ReadServerCandidates(pszEntry, pszFolder);
    OrderByLineSpeed(candidates, pszFolder);
    // Cut only after the ordering, so that the list's first places decide who is asked.
    if (candidates.size() > SERVER_LIST_TRIES)
        candidates.resize(SERVER_LIST_TRIES);

    for (const std::string& strAddress : candidates) {
        CQVClientSocket sock;
        // A background question: a server that cannot be reached is no news for the user.
        sock.SetShowErrors(FALSE);
        if (!sock.Connect(strAddress.c_str(), nPort)) {
            sock.Close();
            continue;
        }
        CGameFrame reply;
        ServerReply answer;
        // This candidate was reached, so a failure from here on ends the call instead of moving to
        // the next one.
        if (!sock.SendMsg(BuildServerRequest(pszFirst, pszSecond), TRUE, 0, &reply) ||
            !ParseServerReply(reply, answer)) {
            theLog.WriteLine("[ConnectToServerList] exchange with %s failed", strAddress.c_str());
            sock.Close();
            return FALSE;
        }
        sock.Close();
        if (answer.dwStatus != 1) {
            theLog.WriteLine("[ConnectToServerList] %s answered status %u", strAddress.c_str(), (unsigned)answer.dwStatus);
            return FALSE;
        }
        result.strText = answer.strText;
        result.dwNumber = answer.dwNumber;
        return TRUE;
    }
    theLog.WriteLine("[ConnectToServerList] no server of \"%s\" could be reached", pszEntry ? pszEntry : "");
    return FALSE;
}

CString ConnectToServerList(UINT nPort, LPCSTR pszSharedFolder, LPCSTR pszAccountName, LPCSTR pszAddress,
                            LPCSTR pszSecond)
{
    ServerListResult result;
    if (!ConnectToServerList(result, pszAddress, nPort, pszAccountName, pszSecond, pszSharedFolder))
        return CString();
    return CString(result.strText.c_str());
}
