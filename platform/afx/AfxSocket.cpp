/*
 * Starts Winsock 1.1 once for the process, hands its stored start-up data to each successful
 * caller, and registers the matching WSACleanup through AfxAtWinTerm.
 */
#include "afxsock.h"

#include "AfxApp.h"

namespace {

BOOL g_bStarted = FALSE;
WSADATA g_wsaData;

void CleanupSockets()
{
    if (g_bStarted)
        ::WSACleanup();
    g_bStarted = FALSE;
}

}  // namespace

BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData)
{
    if (!g_bStarted) {
        int nError = ::WSAStartup(MAKEWORD(1, 1), &g_wsaData);
        if (nError != 0) {
            AfxLog("[AfxSocketInit] WSAStartup failed (%d)", nError);
            return FALSE;
        }
        // Set only on success, so a failed start is tried again on the next call.
        g_bStarted = TRUE;
        AfxAtWinTerm(CleanupSockets);
    }
    if (lpwsaData)
        *lpwsaData = g_wsaData;
    return TRUE;
}
