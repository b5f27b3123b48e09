// Asking one of several equivalent registration servers: the addresses that stand for a server entry
// come from section "RegisterIP" of "<folder>\LangRsc.ini", are ordered by the line-speed file, and
// the first three are asked in turn, each with one request 1627 on a short-lived game-server socket,
// until one of them can be reached.
#pragma once

#include "QVClientSocket.h"  // WinSock first

#include <afx.h>

#include <string>
#include <vector>

// What an accepting server answers.
struct ServerListResult
{
    std::string strText;
    DWORD dwNumber;
};

// The most candidates asked.
constexpr size_t SERVER_LIST_TRIES = 3;

// The candidates of an entry in the order written: its name is the text up to the first ';' or '(';
// the name's "RegisterIP" value split at ',' (empty pieces skipped), or the name itself when the value
// is shorter than 2 characters.
std::vector<std::string> ReadServerCandidates(LPCSTR pszEntry, LPCSTR pszFolder);

// Connects to the candidates in line-speed order at nPort (at most the first three; only a failed
// connection moves on to the next) and sends request 1627 with the two texts (cut to 19 and 127
// characters). TRUE when the reply's status is 1: the result then holds its text and number. A failed
// exchange or any other status ends the attempt with FALSE. The sockets show no messages.
BOOL ConnectToServerList(ServerListResult& result, LPCSTR pszEntry, UINT nPort, LPCSTR pszFirst, LPCSTR pszSecond,
                         LPCSTR pszFolder);

// The form the game client calls for a ticket: the text the registration server returns for the
// account at that address, empty on failure. pszSecond is the request's second text.
CString ConnectToServerList(UINT nPort, LPCSTR pszSharedFolder, LPCSTR pszAccountName, LPCSTR pszAddress,
                            LPCSTR pszSecond = "");
