// CHttpTunnel: the game-server connection through a tunnel server over HTTP, for networks where only
// web traffic gets out.
//
// Opening tries, when an HTTP proxy is configured, one HTTP CONNECT to the tunnel server through the
// proxy: the tunnel is then a plain byte stream. Otherwise (or when the proxy refuses) two long-lived
// HTTP/1.0 requests go to the tunnel server (through the proxy when there is one):
//   GET  /default.asp?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=<ip>&SERVERPORT=<port> ...
//        answered 100 (another header block follows), 302 (Location "a.b.c.d:port" and
//        Redirect-Route: ask there, at most four times in all) or 200 with "SERIALNO"; the body
//        of the 200 answer is everything the game server sends;
//   POST /default.asp with "SERIALNO: <serial>" and a Content-Length of 0x40000000, whose body is
//        everything the client sends.
// Requests that go through the proxy name the tunnel server in absolute form
// ("GET http://host:port/default.asp?..."), as a proxy needs.
// SERVERIP is the address word of the game server's socket address printed unsigned, SERVERPORT its
// port word as it lies in the socket address (network order) printed as a number: port 5000 is
// sent as 34835.
//
// Open runs on the connect worker (its waits end on the worker's cancel flag); Send and Close run on
// the thread that owns the client socket.
#pragma once

#include "SocketIo.h"  // WinSock first

#include "ProxySettings.h"

#include <string>

constexpr int HTTP_TUNNEL_WAIT_SECONDS = 60;
// Receive requests in all when the tunnel server keeps redirecting.
constexpr int HTTP_TUNNEL_MAX_REQUESTS = 4;

class CHttpTunnel
{
public:
    CHttpTunnel();
    virtual ~CHttpTunnel();
    // The client socket's close notice: closes.
    virtual void OnCloseNotice(int nError);

    CHttpTunnel(const CHttpTunnel&) = delete;
    CHttpTunnel& operator=(const CHttpTunnel&) = delete;

    // TRUE when the HTTP path of the proxy settings is complete; settings then holds it.
    static BOOL IsConfigured(HttpPathSettings& settings);
    // Takes the tunnel server, the proxy and the authorization line of the settings.
    void Configure(const HttpPathSettings& settings);

    // Opens the tunnel to the game server: the socket to receive on, or INVALID_SOCKET (the reason in
    // GetLastError(); 0 when the tunnel server refused by its answer).
    SOCKET Open(const sockaddr_in& server);
    // send() on the CONNECT socket in CONNECT mode, else on the send socket.
    int Send(const void* pData, int nLength, int nFlags);
    // Closes the three sockets and clears everything but the wait time.
    void Close();

    SOCKET GetSendSocket() const { return m_bConnectMode ? m_hConnect : m_hSend; }
    BOOL IsConnectMode() const { return m_bConnectMode; }
    int GetLastError() const { return m_nLastError; }
    LPCSTR GetSerial() const { return m_szSerial; }
    int GetWaitSeconds() const { return m_nWaitSeconds; }
    void SetWaitSeconds(int nSeconds) { m_nWaitSeconds = nSeconds; }
    // The flag that ends Open's waits early (null: none).
    void SetCancelFlag(const volatile LONG* pCancel) { m_pCancel = pCancel; }

    // The request texts as they go out (with the extra header lines).
    std::string BuildReceiveRequest(const sockaddr_in& server) const;
    std::string BuildSendRequest() const;

    // Puts a header line in front of the closing empty line of a request: the text from the last CR
    // on is replaced by the line and CR LF CR LF.
    static void AddHeaderLine(std::string& strRequest, const std::string& strLine);

private:
    // One receive request: the receive socket on a 200 answer, else INVALID_SOCKET; bRedirect is
    // set by a usable 302 answer.
    SOCKET ReceiveRequest(const sockaddr_in& server, BOOL& bRedirect);
    BOOL SendRequest();
    // A socket connected to the proxy (when one is used) or the tunnel server; INVALID_SOCKET with
    // the reason kept.
    SOCKET ConnectToTunnelSide();
    // Resolves the configured names into the two addresses; FALSE when one cannot be resolved.
    BOOL ResolveAddresses();
    // Keeps WinSock's error and closes the socket.
    void FailSocket(SOCKET& hSocket);

    SOCKET m_hReceive;
    SOCKET m_hSend;
    SOCKET m_hConnect;
    sockaddr_in m_tunnelAddress;
    sockaddr_in m_proxyAddress;
    BOOL m_bUseProxy;
    char m_szHost[64];          // the tunnel server as configured, for the Host headers
    int m_nLastError;
    char m_szSerial[128];
    BOOL m_bConnectMode;
    std::string m_strAuthorization;
    std::string m_strRoute;     // "Redirect-Route: <value>" after a redirect
    std::string m_strAuthority; // "host:port" of the tunnel server (the redirect's Location after one)
    int m_nWaitSeconds;

    // As configured, resolved by Open.
    std::string m_strTunnelServer;
    UINT m_nTunnelPort;
    std::string m_strProxyServer;
    UINT m_nProxyPort;
    BOOL m_bResolved;
    const volatile LONG* m_pCancel;
};
