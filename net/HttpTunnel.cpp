/*
 * Carries the game connection through a tunnel server, either as one CONNECT stream or as a pair
 * of HTTP requests, one per direction. Configure stores names and ports, and Open resolves them,
 * tries CONNECT when there is a proxy, and otherwise makes the receive request and then the send
 * request. That order is fixed because the receive answer supplies the serial that the send
 * request quotes. Send picks its socket by the mode Open settled on. Close wipes the configuration
 * too, so Configure has to run before another Open.
 */
#include "HttpTunnel.h"

#include "HttpHeaderBlock.h"
#include "LogFile.h"
#include "ProxyHandshake.h"

#include <stdio.h>
#include <string.h>

namespace {

const char kReceiveRequest[] =
    "GET %s/default.asp?SERIALNO=%s&METHOD=%s&USERID=%s&SERVERIP=%u&SERVERPORT=%d HTTP/1.0\r\n"
    "Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\nUSERAGENT: QVHTTPCLIENT\r\n"
    "Cache-Control: no-cache, max-age=0\r\nHost: %s\r\nConnection: keep-alive\r\n\r\n";

const char kSendRequest[] =
    "POST %s/default.asp HTTP/1.0\r\nUSERAGENT: QVHTTPCLIENT\r\nMETHOD: SEND\r\nSERIALNO: %s\r\nHost: %s\r\n"
    "Content-Length: %u\r\nProxy-Connection: Keep-Alive\r\nCache-Control: no-cache, max-age=0\r\n"
    "Content-Type: application/octet-stream\r\n\r\n";

// The send request's body is the client's stream and never ends.
const unsigned kSendLength = 0x40000000;

const char kRouteHeader[] = "Redirect-Route";

// A request to a proxy names its target in absolute form ("http://host:port/path"); one to the
// tunnel server itself in origin form ("/path").
std::string TargetPrefix(BOOL bUseProxy, const std::string& strAuthority)
{
    return bUseProxy ? "http://" + strAuthority : std::string();
}

// Resets the caller's handle as well, so closing the same member twice does nothing the second
// time.
void CloseSocket(SOCKET& hSocket)
{
    if (hSocket != INVALID_SOCKET)
        closesocket(hSocket);
    hSocket = INVALID_SOCKET;
}

}  // namespace

CHttpTunnel::CHttpTunnel()
    : m_hReceive(INVALID_SOCKET),
      m_hSend(INVALID_SOCKET),
      m_hConnect(INVALID_SOCKET),
      m_tunnelAddress(),
      m_proxyAddress(),
      m_bUseProxy(FALSE),
      m_szHost(),
      m_nLastError(0),
      m_szSerial(),
      m_bConnectMode(FALSE),
      m_nWaitSeconds(HTTP_TUNNEL_WAIT_SECONDS),
      m_nTunnelPort(0),
      m_nProxyPort(0),
      m_bResolved(FALSE),
      m_pCancel(nullptr)
{
}

CHttpTunnel::~CHttpTunnel()
{
    Close();
}

// The settings go with the sockets here, so a later Open needs Configure again.
void CHttpTunnel::OnCloseNotice(int nError)
{
    Close();
}

BOOL CHttpTunnel::IsConfigured(HttpPathSettings& settings)
{
    return ReadHttpPathSettings(settings);
}

void CHttpTunnel::Configure(const HttpPathSettings& settings)
{
    // Must come first, since Close clears the very fields filled below.
    Close();
    m_strTunnelServer = settings.strTunnelServer;
    m_nTunnelPort = settings.nTunnelPort;
    m_strAuthority = settings.strTunnelServer + ":" + std::to_string(settings.nTunnelPort);
    // Cut to 63 characters for the Host header; name resolution uses the full m_strTunnelServer.
    lstrcpynA(m_szHost, settings.strTunnelServer.c_str(), sizeof(m_szHost));
    m_bUseProxy = settings.UsesProxy();
    m_strProxyServer = settings.strProxyServer;
    m_nProxyPort = settings.nProxyPort;
    m_strAuthorization = settings.strAuthorization;
}

// The cancel flag pointer stays in place along with the wait time. With the mode and the sockets
// reset, a Send after this fails with WSAENOTCONN.
void CHttpTunnel::Close()
{
    CloseSocket(m_hReceive);
    CloseSocket(m_hSend);
    CloseSocket(m_hConnect);
    m_tunnelAddress = sockaddr_in();
    m_proxyAddress = sockaddr_in();
    m_bUseProxy = FALSE;
    m_szHost[0] = '\0';
    m_nLastError = 0;
    m_szSerial[0] = '\0';
    m_bConnectMode = FALSE;
    m_strAuthorization.clear();
    m_strRoute.clear();
    m_strAuthority.clear();
    m_strTunnelServer.clear();
    m_nTunnelPort = 0;
    m_strProxyServer.clear();
    m_nProxyPort = 0;
    m_bResolved = FALSE;
}

void CHttpTunnel::AddHeaderLine(std::string& strRequest, const std::string& strLine)
{
    // The last CR belongs to the empty line that closes the request. For "A: 1\r\n\r\n" and the
    // line "B: 2", the text from that CR on is replaced, giving "A: 1\r\nB: 2\r\n\r\n". A request
    // without a CR is left as it is.
    size_t nCr = strRequest.rfind('\r');
    if (nCr == std::string::npos)
        return;
    strRequest.replace(nCr, std::string::npos, strLine + "\r\n\r\n");
}

std::string CHttpTunnel::BuildReceiveRequest(const sockaddr_in& server) const
{
    char szRequest[1024];
    // The address and port words go in without ntohl or ntohs, as the tunnel server expects them
    // in that form. SERIALNO and USERID are sent empty, because the serial is known only from the
    // answer.
    snprintf(szRequest, sizeof(szRequest), kReceiveRequest, TargetPrefix(m_bUseProxy, m_strAuthority).c_str(), "",
             "CONNECT", "", (unsigned)server.sin_addr.s_addr, (int)server.sin_port, m_szHost);
    std::string strRequest = szRequest;
    // Present only after a redirect, so the first request goes without it.
    if (!m_strRoute.empty())
        AddHeaderLine(strRequest, m_strRoute);
    if (!m_strAuthorization.empty())
        AddHeaderLine(strRequest, m_strAuthorization);
    return strRequest;
}

std::string CHttpTunnel::BuildSendRequest() const
{
    char szRequest[1024];
    snprintf(szRequest, sizeof(szRequest), kSendRequest, TargetPrefix(m_bUseProxy, m_strAuthority).c_str(),
             m_szSerial, m_szHost, kSendLength);
    std::string strRequest = szRequest;
    if (!m_strAuthorization.empty())
        AddHeaderLine(strRequest, m_strAuthorization);
    return strRequest;
}

void CHttpTunnel::FailSocket(SOCKET& hSocket)
{
    // Read before closesocket, which may replace the thread's last WinSock error.
    m_nLastError = WSAGetLastError();
    CloseSocket(hSocket);
}

BOOL CHttpTunnel::ResolveAddresses()
{
    // Resolving happens once per Configure. A later Open without Close therefore keeps an address
    // that a redirect put into m_tunnelAddress, instead of going back to the configured name.
    if (m_bResolved)
        return TRUE;
    if (!ResolveIPv4(m_strTunnelServer.c_str(), m_nTunnelPort, m_tunnelAddress)) {
        theLog.WriteLine("[CHttpTunnel::Open] cannot resolve the tunnel server \"%s\"", m_strTunnelServer.c_str());
        m_nLastError = QVSOCK_HOST_NOT_FOUND;
        return FALSE;
    }
    if (m_bUseProxy && !ResolveIPv4(m_strProxyServer.c_str(), m_nProxyPort, m_proxyAddress)) {
        theLog.WriteLine("[CHttpTunnel::Open] cannot resolve the HTTP proxy \"%s\"", m_strProxyServer.c_str());
        m_nLastError = QVSOCK_HOST_NOT_FOUND;
        return FALSE;
    }
    // Set only after both lookups succeed, so a failed one is tried again by the next Open.
    m_bResolved = TRUE;
    return TRUE;
}

SOCKET CHttpTunnel::ConnectToTunnelSide()
{
    int nError = 0;
    SOCKET hSocket = ConnectSocket(m_bUseProxy ? m_proxyAddress : m_tunnelAddress, m_pCancel, &nError);
    if (hSocket == INVALID_SOCKET)
        m_nLastError = nError;
    return hSocket;
}

SOCKET CHttpTunnel::Open(const sockaddr_in& server)
{
    m_nLastError = 0;
    if (!ResolveAddresses())
        return INVALID_SOCKET;

    // Through a proxy, CONNECT first: a plain byte stream when the proxy grants it.
    if (m_bUseProxy) {
        m_hConnect = ConnectToTunnelSide();
        if (m_hConnect != INVALID_SOCKET) {
            // The address is passed in network order, but the port in host order.
            if (HttpConnectHandshake(m_hConnect, m_tunnelAddress.sin_addr.s_addr, ntohs(m_tunnelAddress.sin_port),
                                     m_strAuthorization.c_str(), m_nWaitSeconds, m_pCancel)) {
                // From here GetSendSocket returns m_hConnect, so the one socket serves both
                // directions.
                m_bConnectMode = TRUE;
                return m_hConnect;
            }
            // The refused connection is not reused; the requests below open their own connections
            // to the proxy.
            FailSocket(m_hConnect);
        }
        // A cancelled handshake also ends up here, and must not go on to a new round of waits.
        if (m_pCancel && *m_pCancel)
            return INVALID_SOCKET;
    }

    SOCKET hReceive = INVALID_SOCKET;
    // Only a usable 302 leads to another round; a refusal or a socket error ends the loop at once.
    // A 302 to the fourth request is not followed, and Open fails.
    for (int nRequest = 0; nRequest < HTTP_TUNNEL_MAX_REQUESTS && hReceive == INVALID_SOCKET; ++nRequest) {
        BOOL bRedirect = FALSE;
        hReceive = ReceiveRequest(server, bRedirect);
        if (hReceive == INVALID_SOCKET && !bRedirect)
            break;
    }
    if (hReceive == INVALID_SOCKET) {
        theLog.WriteLine("[CHttpTunnel::Open] the receive request failed (%d)", m_nLastError);
        return INVALID_SOCKET;
    }
    if (!SendRequest()) {
        theLog.WriteLine("[CHttpTunnel::Open] the send request failed (%d)", m_nLastError);
        // SendRequest has already closed its own socket on failure, so only the receive side is
        // left to close.
        CloseSocket(m_hReceive);
        return INVALID_SOCKET;
    }
    return m_hReceive;
}

SOCKET CHttpTunnel::ReceiveRequest(const sockaddr_in& server, BOOL& bRedirect)
{
    bRedirect = FALSE;
    // After a redirect this drops the connection to the previous server.
    CloseSocket(m_hReceive);
    m_hReceive = ConnectToTunnelSide();
    if (m_hReceive == INVALID_SOCKET)
        return INVALID_SOCKET;
    std::string strRequest = BuildReceiveRequest(server);
    if (!SendAll(m_hReceive, strRequest.data(), (int)strRequest.size(), 0)) {
        FailSocket(m_hReceive);
        return INVALID_SOCKET;
    }

    char szBlock[HTTP_HEADER_BLOCK_MAX + 1];
    int nStatus;
    // Each 100 answer is followed by another header block on the same connection, so reading goes
    // on until a different status arrives.
    do {
        if (ReadHeaderBlock(m_hReceive, szBlock, sizeof(szBlock), m_nWaitSeconds, m_pCancel) < 0) {
            FailSocket(m_hReceive);
            return INVALID_SOCKET;
        }
        nStatus = GetStatusCode(szBlock);
    } while (nStatus == 100);

    // A refusal by the answer leaves the receive socket open until the next request or Close.
    if (nStatus == 302) {
        char szLocation[128];
        sockaddr_in redirected = {};
        redirected.sin_family = AF_INET;
        // Location has to be a bare "a.b.c.d:port", as it is used both as the socket address and
        // as the authority text.
        if (!FindHeaderValue(szBlock, "Location", szLocation, sizeof(szLocation)) || !szLocation[0] ||
            !ParseAddressPort(szLocation, &redirected.sin_addr.s_addr, &redirected.sin_port)) {
            theLog.WriteLine("[CHttpTunnel::ReceiveRequest] a redirect without a usable Location");
            return INVALID_SOCKET;
        }
        char szRoute[128];
        // Without the header szRoute is empty, and the next request carries the route line with no
        // value.
        FindHeaderValue(szBlock, kRouteHeader, szRoute, sizeof(szRoute));
        m_strRoute = std::string(kRouteHeader) + ": " + szRoute;
        // Address and authority change together: a direct request reaches the new server by the
        // address, a proxied one by the authority in its request line. m_szHost stays, so the Host
        // header still names the configured server.
        m_tunnelAddress = redirected;
        m_strAuthority = szLocation;
        bRedirect = TRUE;
        return INVALID_SOCKET;
    }
    if (nStatus == 200) {
        // An answer without a serial counts as a failure, since the send request could not be tied
        // to this receive request.
        if (!FindHeaderValue(szBlock, "SERIALNO", m_szSerial, sizeof(m_szSerial)) || !m_szSerial[0]) {
            theLog.WriteLine("[CHttpTunnel::ReceiveRequest] an answer without a serial");
            return INVALID_SOCKET;
        }
        // The header block was read exactly to its end, so the next byte on this socket is the
        // first one of the game server's stream.
        return m_hReceive;
    }
    theLog.WriteLine("[CHttpTunnel::ReceiveRequest] refused with status %d", nStatus);
    return INVALID_SOCKET;
}

BOOL CHttpTunnel::SendRequest()
{
    CloseSocket(m_hSend);
    m_hSend = ConnectToTunnelSide();
    if (m_hSend == INVALID_SOCKET)
        return FALSE;
    // No answer is awaited: the request's body stays open, and what Send writes later becomes part
    // of it.
    std::string strRequest = BuildSendRequest();
    if (!SendAll(m_hSend, strRequest.data(), (int)strRequest.size(), 0)) {
        FailSocket(m_hSend);
        return FALSE;
    }
    return TRUE;
}

int CHttpTunnel::Send(const void* pData, int nLength, int nFlags)
{
    SOCKET hSocket = GetSendSocket();
    if (hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTCONN);
        return SOCKET_ERROR;
    }
    // As with send() itself, fewer than nLength bytes may be taken; the caller has to deal with
    // the rest.
    return send(hSocket, static_cast<const char*>(pData), nLength, nFlags);
}
