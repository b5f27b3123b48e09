// What the proxy and tunnel tests share: writing their own settings keys, and a game socket that
// shows nothing but records what it would have shown, what was dispatched to it and its closes.
#pragma once

#include "QVClientSocket.h"  // WinSock first

#include <vector>

namespace nettest {

// Values under HKEY_CURRENT_USER\<pszKey> (created when missing).
void WriteRegDword(LPCSTR pszKey, LPCSTR pszName, DWORD dwValue);
void WriteRegText(LPCSTR pszKey, LPCSTR pszName, LPCSTR pszValue);

// The string ids the recording sockets showed, in order (0 for a text message); the hooks answer
// IDNO and IDOK.
std::vector<UINT>& ShownIds();

class CRecordingSocket : public CQVClientSocket
{
public:
    // Message hooks that record, and waits of 5 seconds.
    CRecordingSocket();

    std::vector<CGameFrame> m_received;
    std::vector<int> m_closes;

protected:
    BOOL OnServerMessage(CGameFrame& frame) override;
    void OnClose(int nError) override;
};

}  // namespace nettest
