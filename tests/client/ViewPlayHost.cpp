// The table host of the table view's whole-game test. See ViewPlayHost.h.
#include "tests/tools/TableFixture.h"

#include "ViewPlayHost.h"

namespace viewplay {

namespace {

tabletest::CHostThread* g_pHost = nullptr;
constexpr DWORD kBotDelay = 100;

}  // namespace

UINT StartTableHost(const std::string& strFolder, int nClients, const std::string& strSettings)
{
    StopTableHost();
    g_pHost = new tabletest::CHostThread;
    // The table's seats take a moment for each move, as at a table of people: a player the table
    // plays for meanwhile can take his seat back before the game has run on without him.
    g_pHost->m_dwBotDelay = kBotDelay;
    if (!g_pHost->Start(strFolder, nClients, strSettings)) {
        StopTableHost();
        return 0;
    }
    return g_pHost->m_host.GetPort();
}

void StopTableHost()
{
    delete g_pHost;
    g_pHost = nullptr;
}

}  // namespace viewplay
