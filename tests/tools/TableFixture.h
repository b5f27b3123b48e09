// A table host on a thread of its own with its ini in a scratch folder, and the clients that
// play against it from the test's thread.
#pragma once

#include "ClientCore.h"
#include "TableHost.h"

#include <memory>
#include <string>
#include <vector>

namespace tabletest {

// Every wait of the referee set to zero, so a game runs as fast as the messages go.
extern const char kZeroWaits[];

class CHostThread
{
public:
    // Writes <folder>\TableHost.ini with [Table] Clients=nClients and Options=strOptions (when not
    // empty) and the given [Settings] lines ("Key=Value\n" each), opens the host and runs it on a
    // new thread. FALSE when it cannot start.
    BOOL Start(const std::string& strFolder, int nClients, const std::string& strSettings,
               const std::string& strOptions = std::string());
    // [Table] TableBots and BotDelay for the next Start.
    BOOL m_bTableBots = TRUE;
    DWORD m_dwBotDelay = 0;
    void Stop();
    ~CHostThread() { Stop(); }

    CTableHost m_host;

private:
    static DWORD WINAPI RunThread(LPVOID pParam);
    HANDLE m_hThread = nullptr;
};

// Four seats' worth of clients sharing one loaded library.
class CTable
{
public:
    CTable();
    // Adds a client for the seat and joins it; the client or null.
    CClientCore* Join(const std::string& strName, int nSeat, UINT nPort);
    // Pumps until every client has seen nGames games over (FALSE on time-out).
    BOOL PlayUntilGamesOver(int nGames, DWORD dwTimeout = 60000);
    // Faults of every client, one per line.
    std::string Faults() const;

    CBoardLibrary m_library;
    std::vector<std::unique_ptr<CClientCore>> m_clients;
};

}  // namespace tabletest
