// The table host and clients of the tests. See TableFixture.h.
#include "TableFixture.h"

#include "TestGamePeer.h"
#include "TestPaths.h"

namespace tabletest {

const char kZeroWaits[] =
    "DealCardIntervalTime=0\n"
    "ShowResultTime=0\n"
    "RoundTakeOutTime=0\n"
    "ShowBottomCardTime=0\n"
    "WaitNotifyTime=0\n";

// Only the keys given are written, so entries a test put into the same ini beforehand, such as
// nicknames, stay in force.
BOOL CHostThread::Start(const std::string& strFolder, int nClients, const std::string& strSettings,
                        const std::string& strOptions)
{
    std::string strIni = strFolder + "\\TableHost.ini";
    WritePrivateProfileStringA("Table", "Clients", std::to_string(nClients).c_str(), strIni.c_str());
    WritePrivateProfileStringA("Table", "TableBots", m_bTableBots ? "1" : "0", strIni.c_str());
    WritePrivateProfileStringA("Table", "BotDelay", std::to_string(m_dwBotDelay).c_str(), strIni.c_str());
    if (!strOptions.empty())
        WritePrivateProfileStringA("Table", "Options", strOptions.c_str(), strIni.c_str());
    size_t nStart = 0;
    while (nStart < strSettings.size()) {
        // The last line may lack its newline: in "A=1\nB=2" the second search finds none, substr
        // takes the rest, and nStart becomes 7, the size, which ends the loop.
        size_t nEnd = strSettings.find('\n', nStart);
        std::string line = strSettings.substr(nStart, nEnd - nStart);
        size_t nEqual = line.find('=');
        if (nEqual != std::string::npos)
            WritePrivateProfileStringA("Settings", line.substr(0, nEqual).c_str(), line.substr(nEqual + 1).c_str(),
                                       strIni.c_str());
        nStart = nEnd == std::string::npos ? strSettings.size() : nEnd + 1;
    }
    // All nulls make Windows flush its cached copy of the ini before it is read back.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, strIni.c_str());
    CTableSettings settings;
    // The host opens on the caller's thread, before its own thread runs, so a failure to open is
    // known here.
    if (!settings.Read(strIni.c_str()) || !m_host.Open(settings, quontest::ProgramFolder().c_str()))
        return FALSE;
    m_hThread = CreateThread(nullptr, 0, RunThread, this, 0, nullptr);
    return m_hThread != nullptr;
}

DWORD WINAPI CHostThread::RunThread(LPVOID pParam)
{
    static_cast<CHostThread*>(pParam)->m_host.Run();
    return 0;
}

void CHostThread::Stop()
{
    // A null handle means nothing is running, so the destructor may follow an explicit Stop.
    if (m_hThread == nullptr)
        return;
    // Run is told to end and given up to 10 s to return before Close, because its thread works on
    // the same m_host.
    m_host.Stop();
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_host.Close();
}

CTable::CTable()
{
    nettest::StartWinsock();
    m_library.Load(quontest::ProgramFolder().c_str());
}

CClientCore* CTable::Join(const std::string& strName, int nSeat, UINT nPort)
{
    // The client is listed before it joins, so Faults still covers one that failed. Holding it by
    // unique_ptr keeps returned pointers valid as the vector grows.
    m_clients.push_back(std::make_unique<CClientCore>(m_library, strName, nSeat));
    CClientCore* pClient = m_clients.back().get();
    return pClient->Join(nPort) ? pClient : nullptr;
}

BOOL CTable::PlayUntilGamesOver(int nGames, DWORD dwTimeout)
{
    return nettest::PumpUntil(
        [&] {
            // One client short of nGames keeps the pump going; with no clients the condition holds
            // at once.
            for (auto& client : m_clients)
                if (client->GetGamesOver() < nGames)
                    return false;
            return true;
        },
        dwTimeout);
}

std::string CTable::Faults() const
{
    std::string text;
    for (auto& client : m_clients)
        for (const std::string& fault : client->GetFaults())
            text += fault + "\n";
    return text;
}

}  // namespace tabletest
