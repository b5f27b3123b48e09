/*
 * Negotiates with a proxy by building each request in a std::string, sending it whole and then
 * reading exactly the bytes the SOCKS answer must have, or the header block for HTTP. SOCKS
 * requests hold zero bytes, so size() gives the length to send, not a C string length. A handshake
 * ends at its first failure through Fail, which keeps the logging and the last error in one place.
 * SOCKS5 takes up to three rounds: the method, the credentials when the proxy asks for them, then
 * the connection.
 */
#include "ProxyHandshake.h"

#include "HttpHeaderBlock.h"
#include "LogFile.h"

#include <stdio.h>
#include <string.h>

namespace {

const BYTE SOCKS4_GRANTED = 0x5A;
const BYTE SOCKS5_METHOD_NONE = 0x00;
const BYTE SOCKS5_METHOD_USER = 0x02;
const BYTE SOCKS5_ATYP_IPV4 = 0x01;
const BYTE SOCKS5_ATYP_NAME = 0x03;
const BYTE SOCKS5_ATYP_IPV6 = 0x04;

// Ends a handshake: one log line and the reason.
BOOL Fail(LPCSTR pszFunction, LPCSTR pszWhat, int nReason)
{
    // Logging comes first, so nothing the log does can overwrite the reason set after it.
    theLog.WriteLine("[%s] %s (%d)", pszFunction, pszWhat, nReason);
    WSASetLastError(nReason);
    return FALSE;
}

// A failed read or send keeps its reason; a peer that closed early broke the protocol.
int IoReason()
{
    // Must run before another WinSock call changes the last error; a reason other than 0 or a
    // reset passes through unchanged.
    int nReason = WSAGetLastError();
    return nReason == WSAECONNRESET || nReason == 0 ? QVSOCK_PROXY_FAILED : nReason;
}

void AddPort(std::string& str, UINT nPort)
{
    // High byte first whatever the machine's order: port 8080 is 0x1F90 and goes out as 1F 90.
    str += (char)((nPort >> 8) & 0xFF);
    str += (char)(nPort & 0xFF);
}

}  // namespace

// A dotted host with port 80 and user bob gives 04 01 00 50, the four address bytes, then 62 6F 62
// 00: 12 bytes in all.
std::string BuildSocks4Request(LPCSTR pszHost, UINT nPort, LPCSTR pszUserName)
{
    std::string str;
    str += (char)4;
    str += (char)1;  // CONNECT
    AddPort(str, nPort);
    DWORD dwAddress = 0;
    BOOL bDotted = ParseDottedIPv4(pszHost, &dwAddress);
    if (!bDotted)
        ParseDottedIPv4("0.0.0.1", &dwAddress);  // SOCKS4a: the proxy resolves the name that follows
    str.append(reinterpret_cast<const char*>(&dwAddress), 4);
    str += pszUserName ? pszUserName : "";
    // Appending a C string leaves its NUL behind, and the proxy needs it to find the end of the
    // name.
    str += '\0';
    if (!bDotted) {
        str += pszHost;
        str += '\0';
    }
    return str;
}

BOOL Socks4Handshake(SOCKET hSocket, LPCSTR pszHost, UINT nPort, int nSeconds, const volatile LONG* pCancel)
{
    static const char kFunction[] = "Socks4Handshake";
    char szUser[257] = {};
    DWORD dwUser = 256;
    if (!GetUserNameA(szUser, &dwUser))
        szUser[0] = '\0';
    // Passing null only tests the form: a dotted address needs no length check, as no name is sent
    // for it.
    if (!ParseDottedIPv4(pszHost, nullptr) && strlen(pszHost) > 255)
        return Fail(kFunction, "host name too long", QVSOCK_PROXY_FAILED);
    std::string strRequest = BuildSocks4Request(pszHost, nPort, szUser);
    if (!SendAll(hSocket, strRequest.data(), (int)strRequest.size(), 0))
        return Fail(kFunction, "cannot send the request", WSAGetLastError());
    BYTE abReply[8];
    if (ReceiveWithTimeout(hSocket, abReply, sizeof(abReply), 0, nSeconds, pCancel) != (int)sizeof(abReply))
        return Fail(kFunction, "no whole answer", IoReason());
    if (abReply[1] != SOCKS4_GRANTED) {
        char szWhat[48];
        snprintf(szWhat, sizeof(szWhat), "refused with code %u", abReply[1]);
        return Fail(kFunction, szWhat, QVSOCK_PROXY_FAILED);
    }
    return TRUE;
}

BOOL Socks5Handshake(SOCKET hSocket, LPCSTR pszHost, UINT nPort, LPCSTR pszUser, LPCSTR pszPassword, int nSeconds,
                     const volatile LONG* pCancel)
{
    static const char kFunction[] = "Socks5Handshake";
    // Without a user name only "no authentication" is offered: the user/password method needs a
    // name of 1 to 255 bytes. With one, both are offered and the proxy's choice is followed.
    size_t nUser = strlen(pszUser ? pszUser : ""), nPassword = strlen(pszPassword ? pszPassword : "");
    // Each length travels in one byte, so 255 is the most it can carry.
    if (nUser > 255 || nPassword > 255)
        return Fail(kFunction, "user name or password too long", QVSOCK_PROXY_FAILED);
    std::string strGreeting = {5, 1, (char)SOCKS5_METHOD_NONE};
    if (nUser > 0) {
        strGreeting[1] = 2;
        strGreeting += (char)SOCKS5_METHOD_USER;
    }
    if (!SendAll(hSocket, strGreeting.data(), (int)strGreeting.size(), 0))
        return Fail(kFunction, "cannot send the greeting", WSAGetLastError());
    BYTE abMethod[2];
    if (ReceiveWithTimeout(hSocket, abMethod, 2, 0, nSeconds, pCancel) != 2)
        return Fail(kFunction, "no method chosen", IoReason());
    if (abMethod[0] != 5)
        return Fail(kFunction, "not a SOCKS5 proxy", QVSOCK_PROXY_FAILED);

    // A proxy that picks the user method without its being offered falls to the branch below and
    // is refused. Choosing no authentication leads straight to the request, even when a user name
    // was given.
    if (abMethod[1] == SOCKS5_METHOD_USER && nUser > 0) {
        std::string strAuth;
        // The credentials exchange has its own version number, 1 and not 5. User bob with password
        // xy gives 01 03 62 6F 62 02 78 79; an empty password is sent as length 0.
        strAuth += (char)1;
        strAuth += (char)nUser;
        strAuth.append(pszUser, nUser);
        strAuth += (char)nPassword;
        strAuth.append(pszPassword ? pszPassword : "", nPassword);
        if (!SendAll(hSocket, strAuth.data(), (int)strAuth.size(), 0))
            return Fail(kFunction, "cannot send the credentials", WSAGetLastError());
        BYTE abStatus[2];
        if (ReceiveWithTimeout(hSocket, abStatus, 2, 0, nSeconds, pCancel) != 2)
            return Fail(kFunction, "no answer to the credentials", IoReason());
        if (abStatus[1] != 0)
            return Fail(kFunction, "credentials refused", QVSOCK_PROXY_FAILED);
    } else if (abMethod[1] != SOCKS5_METHOD_NONE) {
        // 0xFF, or a method that was not offered.
        return Fail(kFunction, "no acceptable method", QVSOCK_PROXY_FAILED);
    }

    // The brace list keeps the final zero byte, which a string literal would lose as its
    // terminator.
    std::string strRequest = {5, 1, 0};
    DWORD dwAddress = 0;
    if (ParseDottedIPv4(pszHost, &dwAddress)) {
        strRequest += (char)SOCKS5_ATYP_IPV4;
        strRequest.append(reinterpret_cast<const char*>(&dwAddress), 4);
    } else {
        size_t nHost = strlen(pszHost);
        if (nHost > 255)
            return Fail(kFunction, "host name too long", QVSOCK_PROXY_FAILED);
        strRequest += (char)SOCKS5_ATYP_NAME;
        strRequest += (char)nHost;
        strRequest += pszHost;
    }
    AddPort(strRequest, nPort);
    if (!SendAll(hSocket, strRequest.data(), (int)strRequest.size(), 0))
        return Fail(kFunction, "cannot send the request", WSAGetLastError());

    // The answer's length depends on the type of the bound address it carries: read all of it, so
    // that nothing of it is left in front of the game's first frame.
    BYTE abReply[4 + 1 + 255 + 2];
    if (ReceiveWithTimeout(hSocket, abReply, 4, 0, nSeconds, pCancel) != 4)
        return Fail(kFunction, "no answer to the request", IoReason());
    if (abReply[0] != 5)
        return Fail(kFunction, "answer of another version", QVSOCK_PROXY_FAILED);
    // nRest counts what follows abReply[4]. For the two numeric address types that byte stays
    // unused, so the rest lands at index 5 in each case. The longest, a name of 255 bytes and the
    // port, fills indexes 5 to 261 of the 262.
    int nRest;
    switch (abReply[3]) {
    case SOCKS5_ATYP_IPV4:
        nRest = 4 + 2;
        break;
    case SOCKS5_ATYP_IPV6:
        nRest = 16 + 2;
        break;
    case SOCKS5_ATYP_NAME:
        if (ReceiveWithTimeout(hSocket, abReply + 4, 1, 0, nSeconds, pCancel) != 1)
            return Fail(kFunction, "answer cut short", IoReason());
        nRest = abReply[4] + 2;
        break;
    default:
        return Fail(kFunction, "answer with an unknown address type", QVSOCK_PROXY_FAILED);
    }
    if (ReceiveWithTimeout(hSocket, abReply + 5, nRest, 0, nSeconds, pCancel) != nRest)
        return Fail(kFunction, "answer cut short", IoReason());
    // Looked at only now, though it came with the first four bytes, so that a refusal too is read
    // whole.
    if (abReply[1] != 0) {
        char szWhat[48];
        snprintf(szWhat, sizeof(szWhat), "refused with code %u", abReply[1]);
        return Fail(kFunction, szWhat, QVSOCK_PROXY_FAILED);
    }
    return TRUE;
}

std::string BuildHttpConnectRequest(DWORD dwAddress, UINT nPort, LPCSTR pszAuthorization)
{
    const BYTE* pb = reinterpret_cast<const BYTE*>(&dwAddress);
    char szAuthority[32];
    // The longest authority, four three-digit numbers and a five-digit port, is 21 characters, so
    // 32 hold it.
    snprintf(szAuthority, sizeof(szAuthority), "%u.%u.%u.%u:%d", pb[0], pb[1], pb[2], pb[3], (int)nPort);
    // HTTP/1.1 wants a Host line in every request; a proxy refuses a request without one.
    char szRequest[256];
    snprintf(szRequest, sizeof(szRequest),
             "CONNECT %s HTTP/1.1\r\nHost: %s\r\nContent-Type: text/html\r\nProxy-Connection: Keep-Alive\r\n"
             "Content-length: 0\r\n",
             szAuthority, szAuthority);
    // The authorization line has no fixed length, so it is added to the string and not formatted
    // into the 256-byte buffer.
    std::string str = szRequest;
    if (pszAuthorization && pszAuthorization[0]) {
        str += pszAuthorization;
        str += "\r\n";
    }
    // This blank line ends the header; without it the proxy would go on waiting for more lines.
    str += "\r\n";
    return str;
}

BOOL HttpConnectHandshake(SOCKET hSocket, DWORD dwAddress, UINT nPort, LPCSTR pszAuthorization, int nSeconds,
                          const volatile LONG* pCancel)
{
    static const char kFunction[] = "HttpConnectHandshake";
    std::string strRequest = BuildHttpConnectRequest(dwAddress, nPort, pszAuthorization);
    if (!SendAll(hSocket, strRequest.data(), (int)strRequest.size(), 0))
        return Fail(kFunction, "cannot send the request", WSAGetLastError());
    char szAnswer[HTTP_HEADER_BLOCK_MAX + 1];
    if (ReadHeaderBlock(hSocket, szAnswer, sizeof(szAnswer), nSeconds, pCancel) < 0)
        return Fail(kFunction, "no whole answer", IoReason());
    int nStatus = GetStatusCode(szAnswer);
    // Only 200 counts: a 407, the proxy's demand for credentials, ends here as a refusal.
    if (nStatus != 200) {
        char szWhat[48];
        snprintf(szWhat, sizeof(szWhat), "refused with status %d", nStatus);
        return Fail(kFunction, szWhat, QVSOCK_PROXY_FAILED);
    }
    return TRUE;
}
