#include "QVClientSocket.h"

#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "HttpTunnel.h"
#include "LogFile.h"
#include "MessagePump.h"
#include "ProxyHandshake.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

const UINT WM_QVSOCKET_EVENT = WM_USER + 0x51;
const UINT WM_QVSOCKET_DRAIN = WM_USER + 0x52;
const UINT WM_QVSOCKET_ASK = WM_USER + 0x53;
const char kNotifyClass[] = "QVClientSocketNotify";
const long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// WinSock's major version, asked once (the program has started WinSock before any socket exists).
int WinsockMajorVersion()
{
    static int s_nMajor = -1;
    if (s_nMajor < 0) {
        WSADATA data = {};
        if (WSAStartup(MAKEWORD(2, 2), &data) == 0) {
            s_nMajor = LOBYTE(data.wVersion);
            WSACleanup();
        } else {
            s_nMajor = 1;
        }
    }
    return s_nMajor;
}

void SetNoDelay(SOCKET hSocket)
{
    BOOL bNoDelay = TRUE;
    if (setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay)) != 0)
        theLog.WriteLine("[CQVClientSocket::Connect] TCP_NODELAY not set (%d)", WSAGetLastError());
}

}  // namespace

// One connect attempt, shared by the waiting thread and the worker. Whoever lets go last frees it;
// a worker whose attempt was given up closes the socket it made.
struct CConnectAttempt
{
    volatile LONG nRefs = 2;
    volatile LONG nStatus = 1;  // 1 running, 2 connected, 0 failed
    volatile LONG bCancel = 0;
    DWORD dwWaitingThread = 0;  // woken by a message when the worker is done
    SOCKET hSocket = INVALID_SOCKET;
    int nError = 0;
    // Where the worker connects: the game server, or the SOCKS proxy.
    char szHost[256] = {};
    UINT nPort = 0;
    // Through a SOCKS proxy: the settings, and the game server the proxy is asked for.
    SocksProxySettings proxy = {};
    char szTarget[256] = {};
    UINT nTargetPort = 0;
    // Through the HTTP tunnel: the tunnel to open, owned by the attempt until it is handed over.
    CHttpTunnel* pTunnel = nullptr;

    void Release()
    {
        if (InterlockedDecrement(&nRefs) == 0) {
            if (pTunnel)
                delete pTunnel;  // closes the sockets it opened
            else if (hSocket != INVALID_SOCKET)
                closesocket(hSocket);
            delete this;
        }
    }
    BOOL IsCancelled() { return InterlockedCompareExchange(&bCancel, 0, 0) != 0; }
    void Finish(int nErr, SOCKET h)
    {
        nError = nErr;
        hSocket = h;
        InterlockedExchange(&nStatus, h != INVALID_SOCKET ? 2 : 0);
        PostThreadMessageA(dwWaitingThread, WM_NULL, 0, 0);
    }
};

// Connects, and runs the proxy's handshake when there is one: the socket is handed over only once
// the way to the game server is open, so no socket notification ever sees a proxy's answer.
static DWORD WINAPI ConnectWorker(LPVOID pParam)
{
    CConnectAttempt* pAttempt = static_cast<CConnectAttempt*>(pParam);
    SOCKET hSocket = INVALID_SOCKET;
    int nError = 0;
    sockaddr_in address;
    if (!ResolveIPv4(pAttempt->szHost, pAttempt->nPort, address)) {
        nError = QVSOCK_HOST_NOT_FOUND;
    } else if (pAttempt->pTunnel) {
        hSocket = pAttempt->pTunnel->Open(address);
        if (hSocket == INVALID_SOCKET) {
            // A refusal by the tunnel server's answer carries no WinSock error.
            nError = pAttempt->IsCancelled() ? QVSOCK_CANCELLED : pAttempt->pTunnel->GetLastError();
            if (nError == 0)
                nError = QVSOCK_PROXY_FAILED;
        }
    } else {
        hSocket = ConnectSocket(address, &pAttempt->bCancel, &nError);
    }

    if (hSocket != INVALID_SOCKET && pAttempt->proxy.IsSocks()) {
        const SocksProxySettings& proxy = pAttempt->proxy;
        // The user-interface thread keeps the time and gives up by the cancel flag.
        BOOL bGranted = proxy.dwVersion == SOCKS_VERSION_4
                            ? Socks4Handshake(hSocket, pAttempt->szTarget, pAttempt->nTargetPort,
                                              SOCKIO_NO_TIME_LIMIT, &pAttempt->bCancel)
                            : Socks5Handshake(hSocket, pAttempt->szTarget, pAttempt->nTargetPort, proxy.szUserName,
                                              proxy.szPassword, SOCKIO_NO_TIME_LIMIT, &pAttempt->bCancel);
        if (!bGranted) {
            nError = pAttempt->IsCancelled() ? QVSOCK_CANCELLED : QVSOCK_PROXY_FAILED;
            closesocket(hSocket);
            hSocket = INVALID_SOCKET;
        }
    }
    pAttempt->Finish(nError, hSocket);
    pAttempt->Release();
    return 0;
}

CQVClientSocket::CQVClientSocket()
    : m_nState(0),
      m_bLeaveAllowed(TRUE),
      m_hSocket(INVALID_SOCKET),
      m_hNotifyWnd(nullptr),
      m_pConnect(nullptr),
      m_bConnecting(FALSE),
      m_proxy(),
      m_nP80Port(0),
      m_dwP80Value(0),
      m_bTunnelAllowed(TRUE),
      m_bTunnelInUse(FALSE),
      m_pTunnel(nullptr),
      m_pfnTextMessage(nullptr),
      m_pfnResMessage(nullptr),
      m_pfnNotice(nullptr),
      m_pfnWaitShow(nullptr),
      m_pfnWaitClose(nullptr),
      m_hWait(nullptr),
      m_pNoticeWnd(nullptr),
      m_bShowErrors(TRUE),
      m_bAskOnTimeout(FALSE),
      m_nLastError(QVSOCK_RESET),
      m_nWaitSeconds(30),
      m_pbCancel(nullptr),
      m_bCancelled(FALSE),
      m_bConnectPump(TRUE),
      m_pfnWaitClock(nullptr),
      m_pfnWaitIdle(nullptr),
      m_currentHeader(),
      m_nDispatchDepth(0),
      m_bReceiveOn(TRUE),
      m_bReceiveHeld(FALSE),
      m_bPeerClosed(FALSE),
      m_bStreamEnded(FALSE),
      m_nStreamError(0),
      m_nHeldBytes(0),
      m_bAsking(FALSE),
      m_waiters(),
      m_bClosing(FALSE),
      m_nWaitNesting(0),
      m_bExclusive(FALSE),
      m_bServerClosing(FALSE),
      m_bConnectionLost(FALSE),
      m_dwTrustee(0),
      m_bTrusteeQuitDone(FALSE),
      m_bProcessRegistered(FALSE),
      m_dwEnterStatus(0),
      m_ownRecord(),
      m_szOwnName(),
      m_bTipEnabled(TRUE),
      m_bShowWaitTexts(TRUE),
      m_hTip(nullptr),
      m_pfnTipShow(nullptr),
      m_pfnTipDestroy(nullptr),
      m_pfnChatScore(nullptr),
      m_pfnChatLine(nullptr),
      m_pfnConvertText(nullptr)
{
    Reset();
}

CQVClientSocket::~CQVClientSocket()
{
    CloseWait();
    SetTipWindowHooks(nullptr, nullptr);
    Close();
    if (m_hNotifyWnd) {
        SetWindowLongPtrA(m_hNotifyWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hNotifyWnd);
    }
}

void CQVClientSocket::Reset()
{
    m_hSocket = INVALID_SOCKET;
    m_nLastError = QVSOCK_RESET;
    m_bCancelled = FALSE;
    for (Waiter& waiter : m_waiters)
        waiter.bInUse = FALSE;  // a waiting sender sees its slot freed and fails
    m_bReceiveOn = TRUE;
    m_bReceiveHeld = FALSE;
    m_bPeerClosed = FALSE;
    m_bStreamEnded = FALSE;
    m_nStreamError = 0;
    m_heldFrames.clear();
    m_nHeldBytes = 0;
    m_reassembler.Reset();
    m_nWaitNesting = 0;
    m_bExclusive = FALSE;
    // Questions of a connection that has ended are not asked, nor their answers sent.
    m_questions.clear();
    m_keptAnswers.clear();
}

void CQVClientSocket::SetMessageHooks(PFN_TEXT_MESSAGE pfnText, PFN_RES_MESSAGE pfnRes)
{
    m_pfnTextMessage = pfnText;
    m_pfnResMessage = pfnRes;
}

void CQVClientSocket::SetWaitHooks(PFN_WAIT_SHOW pfnShow, PFN_WAIT_CLOSE pfnClose)
{
    CloseWait();
    m_pfnWaitShow = pfnShow;
    m_pfnWaitClose = pfnClose;
}

void CQVClientSocket::ShowWait(UINT nStringId)
{
    m_hWait = (m_pfnWaitShow ? m_pfnWaitShow : DefaultWaitShow)(m_hWait, nStringId);
}

void CQVClientSocket::CloseWait()
{
    if (m_hWait)
        (m_pfnWaitClose ? m_pfnWaitClose : DefaultWaitClose)(m_hWait);
    m_hWait = nullptr;
}

int CQVClientSocket::ShowTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    CancelModeOfMainWindow();
    return (m_pfnTextMessage ? m_pfnTextMessage : DefaultTextMessage)(pszText, nType, nHelpId);
}

int CQVClientSocket::ShowResMessage(UINT nStringId, UINT nType, UINT nHelpId)
{
    CancelModeOfMainWindow();
    return (m_pfnResMessage ? m_pfnResMessage : DefaultResMessage)(nStringId, nType, nHelpId);
}

// ---- connecting

BOOL CQVClientSocket::Connect(LPCSTR pszHost, UINT nPort, BOOL bPump)
{
    if (m_bConnecting) {
        theLog.WriteLine("[CQVClientSocket::Connect] a connect is already running");
        return FALSE;
    }
    Close();
    m_nState = 0;
    m_bConnectionLost = FALSE;
    if (!pszHost || !pszHost[0]) {
        theLog.WriteLine("[CQVClientSocket::Connect] no host");
        m_nLastError = QVSOCK_HOST_NOT_FOUND;
        ReportSocketError(m_nLastError);
        return FALSE;
    }

    // A port override sends the connection to another port; the port-80 header then names this one.
    UINT nOverride = m_nP80Port ? m_nP80Port : GetP80Port(nPort);
    UINT nServerPort = nOverride ? nOverride : nPort;
    CConnectAttempt* pAttempt = new CConnectAttempt;
    ReadSocksProxySettings(m_proxy);
    HttpPathSettings httpPath;
    m_bTunnelInUse = m_bTunnelAllowed && CHttpTunnel::IsConfigured(httpPath);
    if (m_bTunnelInUse) {
        pAttempt->pTunnel = new CHttpTunnel;
        pAttempt->pTunnel->Configure(httpPath);
        pAttempt->pTunnel->SetCancelFlag(&pAttempt->bCancel);
        lstrcpynA(pAttempt->szHost, pszHost, sizeof(pAttempt->szHost));
        pAttempt->nPort = nServerPort;
    } else if (m_proxy.IsSocks()) {
        pAttempt->proxy = m_proxy;
        lstrcpynA(pAttempt->szHost, m_proxy.szServer, sizeof(pAttempt->szHost));
        pAttempt->nPort = m_proxy.nPort;
        lstrcpynA(pAttempt->szTarget, pszHost, sizeof(pAttempt->szTarget));
        pAttempt->nTargetPort = nServerPort;
    } else {
        lstrcpynA(pAttempt->szHost, pszHost, sizeof(pAttempt->szHost));
        pAttempt->nPort = nServerPort;
    }
    pAttempt->dwWaitingThread = GetCurrentThreadId();
    HANDLE hThread = CreateThread(nullptr, 0, ConnectWorker, pAttempt, 0, nullptr);
    if (!hThread) {
        theLog.WriteLine("[CQVClientSocket::Connect] cannot start the connect thread (%u)", (unsigned)::GetLastError());
        pAttempt->nRefs = 1;
        pAttempt->Release();
        m_nLastError = WSAENOBUFS;
        ReportSocketError(m_nLastError);
        return FALSE;
    }
    CloseHandle(hThread);
    m_pConnect = pAttempt;
    m_bConnecting = TRUE;

    DWORD dwStart = WaitClock();
    BOOL bPumpWait = bPump && m_bConnectPump;
    while (m_pConnect == pAttempt && InterlockedCompareExchange(&pAttempt->nStatus, 1, 1) == 1) {
        if (!WaitStep(dwStart, bPumpWait)) {
            int nError = m_nLastError;
            CancelConnect();
            m_bTunnelInUse = FALSE;
            m_nLastError = nError;
            ReportSocketError(nError);
            return FALSE;
        }
    }
    if (m_pConnect != pAttempt) {
        // Closed from a handler that ran inside the wait.
        m_nLastError = QVSOCK_CANCELLED;
        return FALSE;
    }
    m_pConnect = nullptr;
    m_bConnecting = FALSE;

    SOCKET hSocket = pAttempt->hSocket;
    pAttempt->hSocket = INVALID_SOCKET;
    if (hSocket != INVALID_SOCKET && pAttempt->pTunnel) {
        // The tunnel and its sockets are the socket's from now on.
        m_pTunnel = pAttempt->pTunnel;
        pAttempt->pTunnel = nullptr;
        m_pTunnel->SetCancelFlag(nullptr);
    }
    int nError = pAttempt->nError;
    pAttempt->Release();
    if (hSocket == INVALID_SOCKET) {
        m_bTunnelInUse = FALSE;
        m_nLastError = nError;
        theLog.WriteLine("[CQVClientSocket::Connect] %s:%u failed (%d)", pszHost, nPort, nError);
        ReportSocketError(nError);
        return FALSE;
    }

    if (WinsockMajorVersion() >= 2) {
        linger lingerOn = {1, 5};
        setsockopt(hSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lingerOn), sizeof(lingerOn));
    }
    // Game messages are small and answered at once: each goes out as soon as it is sent.
    SetNoDelay(hSocket);
    if (m_pTunnel && m_pTunnel->GetSendSocket() != hSocket)
        SetNoDelay(m_pTunnel->GetSendSocket());
    if (!AttachHandle(hSocket)) {
        m_nLastError = WSAGetLastError();
        if (m_pTunnel) {
            delete m_pTunnel;
            m_pTunnel = nullptr;
            m_bTunnelInUse = FALSE;
        } else {
            closesocket(hSocket);
        }
        ReportSocketError(m_nLastError);
        return FALSE;
    }
    if (nOverride) {
        CGameFrame header = BuildPort80Header(nPort, m_dwP80Value);
        if (Send(header.GetData(), (int)header.GetSize()) != (int)header.GetSize())
            theLog.WriteLine("[CQVClientSocket::Connect] cannot send the port-80 header (%d)", WSAGetLastError());
    }
    return TRUE;
}

void CQVClientSocket::CancelConnect()
{
    if (!m_pConnect)
        return;
    InterlockedExchange(&m_pConnect->bCancel, 1);
    m_pConnect->Release();
    m_pConnect = nullptr;
    m_bConnecting = FALSE;
    m_bCancelled = TRUE;
}

BOOL CQVClientSocket::AttachHandle(SOCKET hSocket)
{
    if (!m_hNotifyWnd) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = NotifyWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kNotifyClass;
        RegisterClassA(&wc);  // fails harmlessly when already registered
        m_hNotifyWnd = CreateWindowExA(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        if (!m_hNotifyWnd) {
            theLog.WriteLine("[CQVClientSocket::AttachHandle] cannot create the notification window (%u)",
                             (unsigned)::GetLastError());
            return FALSE;
        }
        SetWindowLongPtrA(m_hNotifyWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    m_hSocket = hSocket;
    if (WSAAsyncSelect(hSocket, m_hNotifyWnd, WM_QVSOCKET_EVENT, kAllEvents) == SOCKET_ERROR) {
        theLog.WriteLine("[CQVClientSocket::AttachHandle] WSAAsyncSelect failed (%d)", WSAGetLastError());
        m_hSocket = INVALID_SOCKET;
        return FALSE;
    }
    // Data that came before the events were selected is announced by no event: look once.
    PostDrain();
    return TRUE;
}

LRESULT CALLBACK CQVClientSocket::NotifyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pThis = reinterpret_cast<CQVClientSocket*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pThis && (uMsg == WM_QVSOCKET_EVENT || uMsg == WM_QVSOCKET_DRAIN || uMsg == WM_QVSOCKET_ASK)) {
        // Notices for a socket that has since been closed are stale.
        if ((SOCKET)wParam != pThis->m_hSocket || pThis->m_hSocket == INVALID_SOCKET)
            return 0;
        try {
            if (uMsg == WM_QVSOCKET_ASK)
                pThis->AskKeptQuestions();
            else if (uMsg == WM_QVSOCKET_DRAIN)
                pThis->OnReceive(0);
            else
                pThis->OnSocketEvent(WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        } catch (...) {
            theLog.WriteLine("[exception]CQVClientSocket::NotifyWndProc");
        }
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void CQVClientSocket::OnSocketEvent(WORD wEvent, WORD wError)
{
    switch (wEvent) {
    case FD_READ:
        OnReceive(wError);
        break;
    case FD_CLOSE:
        // The data that came before the close is handled first, the close after it (also when
        // receiving is suspended now: then on the resume).
        m_bPeerClosed = TRUE;
        if (wError != 0) {
            m_bStreamEnded = TRUE;
            m_nStreamError = wError;
        }
        OnReceive(0);
        break;
    default:
        break;
    }
}

void CQVClientSocket::PostDrain()
{
    PostMessageA(m_hNotifyWnd, WM_QVSOCKET_DRAIN, (WPARAM)m_hSocket, 0);
}

// ---- closing

void CQVClientSocket::Close()
{
    BOOL bWasClosing = m_bClosing;
    m_bClosing = TRUE;
    CancelConnect();
    if (m_hSocket != INVALID_SOCKET) {
        WSAAsyncSelect(m_hSocket, m_hNotifyWnd, 0, 0);
        if (!m_pTunnel)
            closesocket(m_hSocket);  // a tunnel closes the sockets it opened
        // Notices still queued for this socket must not reach a later socket given the same handle.
        MSG msg;
        while (PeekMessageA(&msg, m_hNotifyWnd, WM_QVSOCKET_EVENT, WM_QVSOCKET_ASK, PM_REMOVE)) {
        }
    }
    if (m_pTunnel) {
        m_pTunnel->OnCloseNotice(m_nLastError);
        delete m_pTunnel;
        m_pTunnel = nullptr;
    }
    m_bTunnelInUse = FALSE;
    Reset();
    m_proxy = SocksProxySettings();
    m_bClosing = bWasClosing;
}

void CQVClientSocket::Shutdown()
{
    Close();
    DestroyTipWindow();
    if (m_hNotifyWnd) {
        SetWindowLongPtrA(m_hNotifyWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hNotifyWnd);
        m_hNotifyWnd = nullptr;
    }
}

void CQVClientSocket::OnClose(int nError)
{
    UnregisterProcess();
    m_bLeaveAllowed = TRUE;
    m_nLastError = nError;
    if (m_bClosing)
        return;
    m_bConnectionLost = TRUE;
    // A player who said not to wait on has ended the connection: no box follows the answer.
    BOOL bGivenUp = m_bCancelled;
    Close();
    if (!bGivenUp)
        ReportSocketError(nError);
}

void CQVClientSocket::SendLeave(DWORD dwId)
{
    if (IsConnected()) {
        CGameFrame frame = BuildEmptyMessage(dwId);
        Send(frame.GetData(), (int)frame.GetSize());
        if (m_pTunnel) {
            // The tunnel closes its sockets in Close; blocking again, the lingering close delivers the
            // leave on a CONNECT tunnel too.
            WSAAsyncSelect(m_hSocket, m_hNotifyWnd, 0, 0);
            u_long nBlocking = 0;
            ioctlsocket(m_hSocket, FIONBIO, &nBlocking);
        } else if (WinsockMajorVersion() >= 2) {
            // Hand the socket to a blocking close, so the lingering close delivers the leave.
            SOCKET hSocket = m_hSocket;
            WSAAsyncSelect(hSocket, m_hNotifyWnd, 0, 0);
            m_hSocket = INVALID_SOCKET;
            u_long nBlocking = 0;
            ioctlsocket(hSocket, FIONBIO, &nBlocking);
            closesocket(hSocket);
        } else {
            Sleep(2000);
        }
    }
    Close();
}

void CQVClientSocket::LeaveServer()
{
    SendLeave(MSG_LEAVE);
}

void CQVClientSocket::LeaveServerSecond()
{
    SendLeave(MSG_LEAVE_SECOND);
}

BOOL CQVClientSocket::SendIdleNotice()
{
    if (!IsConnected())
        return FALSE;
    return SendMsg(BuildEmptyMessage(MSG_IDLE));
}

BOOL CQVClientSocket::SendOptionFlags(int nKind, DWORD dwValue)
{
    CGameFrame frame = BuildOptionFlags(nKind, dwValue);
    return Send(frame.GetData(), (int)frame.GetSize()) == (int)frame.GetSize();
}

// ---- errors and waits

void CQVClientSocket::ReportSocketError(int nCode)
{
    if (!m_bShowErrors || m_bCancelled)
        return;
    UINT nId;
    switch (nCode) {
    case -1:
    case QVSOCK_CANCELLED:
        return;
    case 0:
    case WSAECONNRESET:
        nId = IDS_QVSOCK_LOST;
        break;
    case WSAECONNREFUSED:
        nId = IDS_QVSOCK_REFUSED;
        break;
    case WSAENETRESET:
        nId = IDS_QVSOCK_NETRESET;
        break;
    case WSAECONNABORTED:
        nId = IDS_QVSOCK_ABORTED;
        break;
    case QVSOCK_BAD_DATA:
        nId = IDS_QVSOCK_BAD_DATA;
        break;
    case QVSOCK_HOST_NOT_FOUND:
        nId = IDS_QVSOCK_NO_HOST;
        break;
    case QVSOCK_PROXY_FAILED:
        nId = IDS_QVSOCK_PROXY;
        break;
    case WSAETIMEDOUT:
        nId = IDS_QVSOCK_TIMEOUT;
        break;
    case WSAHOST_NOT_FOUND:
        nId = IDS_QVSOCK_HOST_UNKNOWN;
        break;
    default:
        nId = IDS_QVSOCK_OTHER;
        break;
    }
    ShowResMessage(nId, MB_ICONEXCLAMATION | MB_QV_ENDS_PROGRAM, 0);
}

DWORD CQVClientSocket::GetIdleSeconds()
{
    DWORD dwSeconds = 120;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\Share", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        DWORD dwValue = 0, dwType = 0, dwSize = sizeof(dwValue);
        if (RegQueryValueExA(hKey, "IdleSecond", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize) ==
                ERROR_SUCCESS &&
            dwType == REG_DWORD)
            dwSeconds = dwValue;
        RegCloseKey(hKey);
    }
    return dwSeconds;
}

BOOL CQVClientSocket::WaitStep(DWORD& dwStartTick, BOOL bPump)
{
    DWORD dwWaited = WaitClock() - dwStartTick;
    if (dwWaited / 1000 >= (DWORD)m_nWaitSeconds) {
        if (!m_bShowErrors && !m_bAskOnTimeout) {
            m_nLastError = WSAETIMEDOUT;
            return FALSE;
        }
        if (ShowResMessage(IDS_QVSOCK_ASK_WAIT, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) {
            if (m_pbCancel)
                *m_pbCancel = TRUE;
            m_bCancelled = TRUE;
            m_nLastError = WSAETIMEDOUT;
            return FALSE;
        }
        dwStartTick = WaitClock();
        dwWaited = 0;
    }
    if (m_pbCancel && *m_pbCancel) {
        m_nLastError = QVSOCK_CANCELLED;
        return FALSE;
    }
    if (!bPump) {
        if (m_pfnWaitIdle)
            m_pfnWaitIdle(10);
        else
            Sleep(10);
        return TRUE;
    }
    // Sleeps until a message comes (a socket notice, the connect worker's end, the user's input), the
    // wait's time is up, or a second has passed (a cancel flag set by another thread).
    DWORD dwLeft = (DWORD)m_nWaitSeconds * 1000 - dwWaited;
    DWORD dwIdle = std::min<DWORD>(dwLeft, 1000);
    BOOL bGoOn = PumpOneMessage(m_pfnWaitIdle ? 0 : dwIdle);
    if (bGoOn && m_pfnWaitIdle)
        m_pfnWaitIdle(dwIdle);
    if (!bGoOn) {
        // The thread is quitting: the quit message has been put back for the main loop.
        m_nLastError = QVSOCK_CANCELLED;
        return FALSE;
    }
    return TRUE;
}

// ---- sending

int CQVClientSocket::Send(const void* pData, int nLength, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    // Tunnelled, the bytes go through the tunnel's send socket (the receive socket in CONNECT mode).
    SOCKET hSendSocket = m_pTunnel ? m_pTunnel->GetSendSocket() : m_hSocket;
    // The socket is non-blocking: a full send buffer is waited out, as a blocking socket would.
    const char* p = static_cast<const char*>(pData);
    int nSent = 0;
    DWORD dwStart = GetTickCount();
    while (nSent < nLength) {
        int n = m_pTunnel ? m_pTunnel->Send(p + nSent, nLength - nSent, nFlags)
                          : send(m_hSocket, p + nSent, nLength - nSent, nFlags);
        if (n != SOCKET_ERROR) {
            nSent += n;
            continue;
        }
        int nError = WSAGetLastError();
        if (nError != WSAEWOULDBLOCK || (GetTickCount() - dwStart) / 1000 >= (DWORD)m_nWaitSeconds) {
            theLog.WriteLine("[CQVClientSocket::Send] send failed (%d)", nError);
            WSASetLastError(nError);
            return SOCKET_ERROR;
        }
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(hSendSocket, &writable);
        timeval tv = {0, 100000};
        select(0, nullptr, &writable, nullptr, &tv);
    }
    return nSent;
}

BOOL CQVClientSocket::SendMsg(const void* pFrame, BOOL bWait, DWORD dwReplyId, CGameFrame* pReply)
{
    if (!IsConnected() || m_bExclusive) {
        theLog.WriteLine("[CQVClientSocket::SendMsg] %s", IsConnected() ? "an exclusive exchange is running" : "not connected");
        return FALSE;
    }
    DWORD dwId = 0;
    if (pFrame) {
        const BYTE* p = static_cast<const BYTE*>(pFrame);
        dwId = ReadLE32(p);
        size_t nTotal = FrameHeaderLength(dwId) + (size_t)ReadLE32(p + 4);
        if (nTotal > FRAME_MAX_SEND) {
            theLog.WriteLine("[CQVClientSocket::SendMsg] frame 0x%08X of %u bytes is too long", dwId, (unsigned)nTotal);
            if (m_bShowErrors)
                ShowResMessage(IDS_QVSOCK_TOO_LONG, MB_ICONINFORMATION, 0);
            return FALSE;
        }
        if (Send(p, (int)nTotal) != (int)nTotal)
            return FALSE;
    }
    if (!bWait && !pReply)
        return TRUE;

    BOOL bKeep = pReply != nullptr;
    int nSlot = 0;
    while (nSlot < QVSOCK_WAITER_COUNT && m_waiters[nSlot].bInUse)
        ++nSlot;
    if (nSlot == QVSOCK_WAITER_COUNT) {
        theLog.WriteLine("[CQVClientSocket::SendMsg] no free reply waiter");
        OnClose(m_nLastError);
        return FALSE;
    }
    Waiter& waiter = m_waiters[nSlot];
    waiter.bInUse = TRUE;
    waiter.dwId = dwReplyId ? dwReplyId : FrameReplyId(dwId);
    waiter.bArrived = FALSE;
    waiter.bKeep = bKeep;
    waiter.reply = CGameFrame();
    // Entering the room (and the older 256) owns the connection until its answer is in.
    BOOL bExclusive = pFrame && (dwId == 256 || dwId == MSG_ENTER_ROOM);
    if (bExclusive)
        m_bExclusive = TRUE;

    m_nWaitNesting++;
    BOOL bResult = FALSE;
    DWORD dwStart = WaitClock();
    for (;;) {
        if (waiter.bArrived) {
            bResult = TRUE;
            break;
        }
        if (!waiter.bInUse || !IsConnected()) {
            theLog.WriteLine("[CQVClientSocket::SendMsg] connection closed while waiting for 0x%08X", waiter.dwId);
            break;
        }
        if (!WaitStep(dwStart, TRUE)) {
            theLog.WriteLine("[CQVClientSocket::SendMsg] wait for 0x%08X failed (%d)", waiter.dwId, m_nLastError);
            waiter.bInUse = FALSE;
            if (bExclusive)
                m_bExclusive = FALSE;
            if (bKeep)
                OnClose(m_nLastError);
            else if (bExclusive)
                SendKeptAnswers();
            WSASetLastError(QVSOCK_REPLY_FAILED);
            if (m_nWaitNesting > 0)
                m_nWaitNesting--;
            return FALSE;
        }
    }
    if (m_nWaitNesting > 0)
        m_nWaitNesting--;
    waiter.bInUse = FALSE;
    if (bResult && pReply)
        *pReply = std::move(waiter.reply);
    waiter.reply = CGameFrame();
    if (bExclusive) {
        m_bExclusive = FALSE;
        SendKeptAnswers();
    }
    return bResult;
}

void CQVClientSocket::SendOrKeep(const CGameFrame& frame)
{
    if (m_bExclusive && IsConnected())
        m_keptAnswers.push_back(frame);
    else
        SendMsg(frame);
}

void CQVClientSocket::SendKeptAnswers()
{
    std::vector<CGameFrame> answers = std::move(m_keptAnswers);
    m_keptAnswers.clear();
    for (const CGameFrame& answer : answers)
        SendMsg(answer);
}

// ---- receiving

int CQVClientSocket::Receive(void* pData, int nLength, int nFlags)
{
    return recv(m_hSocket, static_cast<char*>(pData), nLength, nFlags);
}

// Suspension is the socket's own state: notifications stay selected, and a notice that comes
// meanwhile only marks that data waits (it stays in the socket or the reassembler).
void CQVClientSocket::SuspendReceive()
{
    m_bReceiveOn = FALSE;
}

void CQVClientSocket::ResumeReceive()
{
    m_bReceiveOn = TRUE;
    if (!IsConnected())
        return;
    if (m_bReceiveHeld || m_bPeerClosed || m_bStreamEnded || !m_heldFrames.empty()) {
        m_bReceiveHeld = FALSE;
        OnReceive(0);
    }
}

void CQVClientSocket::HandOverHeldFrames()
{
    if (IsConnected() && (m_bReceiveHeld || !m_heldFrames.empty() || m_bStreamEnded || m_bPeerClosed))
        PostDrain();
}

BOOL CQVClientSocket::IsHoldingFrames() const
{
    return !m_bReceiveOn || m_nDispatchDepth > 0 ||
           (!m_heldFrames.empty() && !IsReadyFor(ExpandedFrameId(m_heldFrames.front().header.dwId)));
}

BOOL CQVClientSocket::IsGameMessageWaiting()
{
    if (IsConnected() && IsHoldingFrames() && m_reassembler.GetBufferedBytes() > 0)
        DispatchFrames();
    if (!IsConnected())
        return FALSE;
    for (const HeldFrame& held : m_heldFrames)
        if (!IsChannelMessage(ExpandedFrameId(held.header.dwId)))
            return TRUE;
    return FALSE;
}

void CQVClientSocket::OnReceive(int nError)
{
    if (nError != 0) {
        OnClose(nError);
        return;
    }
    if (!IsConnected())
        return;
    // While frames are held (receiving is suspended, a message is being handled, or nobody is ready
    // for the first one) what arrives is read and held back, within a bound; beyond it, it stays in
    // the socket.
    if (IsHoldingFrames() && m_nHeldBytes >= kMaxHeldBytes) {
        m_bReceiveHeld = TRUE;
        return;
    }
    m_bReceiveHeld = FALSE;
    ReadPending();
    DispatchFrames();
}

BOOL CQVClientSocket::IsAwaitingReply() const
{
    for (const Waiter& waiter : m_waiters)
        if (waiter.bInUse && !waiter.bArrived)
            return TRUE;
    return FALSE;
}

void CQVClientSocket::ReadPending()
{
    if (m_readBuffer.empty())
        m_readBuffer.resize(kReadChunk);
    // One read takes what the socket holds; a read that fills the chunk may have left more. WinSock
    // announces data again after any read that leaves some, so a shorter read ends the turn. After
    // the peer's close everything up to the end of the stream is read at once. What is buffered is
    // bounded: once the reassembler is full the rest stays in the socket, marked as waiting, and is
    // read when frames have been taken out.
    while (!m_bStreamEnded) {
        size_t nWanted = std::min(m_readBuffer.size(), m_reassembler.GetRoom());
        if (nWanted == 0) {
            m_bReceiveHeld = TRUE;
            break;
        }
        int n = Receive(m_readBuffer.data(), (int)nWanted);
        if (n == 0) {
            m_bStreamEnded = TRUE;
            m_nStreamError = 0;
            break;
        }
        if (n == SOCKET_ERROR) {
            int nErr = WSAGetLastError();
            if (nErr != WSAEWOULDBLOCK && nErr != WSAEINPROGRESS) {
                m_bStreamEnded = TRUE;
                m_nStreamError = nErr;
            } else if (m_bPeerClosed) {
                // After the peer's close nothing more can come, and no notice would say so.
                m_bStreamEnded = TRUE;
                m_nStreamError = 0;
            }
            break;
        }
        m_reassembler.Append(m_readBuffer.data(), (size_t)n);
        if (n < (int)nWanted && !m_bPeerClosed)
            break;
    }
}

void CQVClientSocket::DispatchFrames()
{
    // Frames are handled one after another in the order they came. A handler may suspend receiving
    // (the rest waits for the resume), close the connection, or wait: its waits pump messages, and a
    // read notice that comes meanwhile hands replies to their senders but holds every other frame
    // back, as it came (compressed ones stay compressed), until the handler has returned, so no
    // message is ever handled inside another. A frame that nobody is ready for yet (IsReadyFor) is
    // held the same way, and everything after it, until HandOverHeldFrames. What is held stays
    // within kMaxHeldBytes; beyond it the rest stays in the reassembler and the socket. One turn
    // handles a bounded share of what waits (kTurnBytes unpacked, kTurnFrames frames) and leaves the
    // rest to the next turn, so the thread's other messages come between.
    size_t nTurnBytes = 0;
    int nTurnFrames = 0;
    while (IsConnected()) {
        if (m_nDispatchDepth == 0 && (nTurnBytes >= kTurnBytes || nTurnFrames >= kTurnFrames)) {
            m_bReceiveHeld = FALSE;
            PostDrain();
            return;
        }
        BOOL bHolding = IsHoldingFrames();
        if (!bHolding && !m_heldFrames.empty()) {
            HeldFrame held = std::move(m_heldFrames.front());
            m_heldFrames.pop_front();
            m_nHeldBytes -= HeldSize(held.frame);
            if (!m_reassembler.Unpack(held.frame)) {
                theLog.WriteLine("[CQVClientSocket::OnReceive] held frame 0x%08X cannot be unpacked, closing", held.header.dwId);
                OnClose(QVSOCK_BAD_DATA);
                return;
            }
            nTurnBytes += held.frame.GetSize();
            nTurnFrames++;
            m_currentHeader = held.header;
            Dispatch(held.frame);
            continue;
        }
        if (bHolding && m_nHeldBytes >= kMaxHeldBytes) {
            // The hold is full: nothing more is taken until the held frames can be handled.
            m_bReceiveHeld = TRUE;
            return;
        }
        CGameFrame frame;
        FrameHeader header = {};
        switch (m_reassembler.PopPacked(frame, &header)) {
        case CFrameReassembler::FRAME_BROKEN:
            // As the stream's end: the connection ends once what is held before the broken frame is
            // handled, never inside a handler (the reassembler stays broken until then).
            if (bHolding)
                return;
            theLog.WriteLine("[CQVClientSocket::OnReceive] broken stream, closing");
            OnClose(QVSOCK_BAD_DATA);
            return;
        case CFrameReassembler::FRAME_INCOMPLETE:
            // The stream's end waits behind the held frames.
            if (bHolding)
                return;
            // The stream's end once every whole frame before it is handled.
            if (m_bStreamEnded) {
                if (m_reassembler.GetBufferedBytes() > 0)
                    theLog.WriteLine("[CQVClientSocket::OnReceive] the stream ended inside a frame (%u bytes of it came)",
                                     (unsigned)m_reassembler.GetBufferedBytes());
                OnClose(m_nStreamError);
            } else if (m_bReceiveHeld) {
                // A read notice came while a handler ran: what it announced is still in the socket.
                m_bReceiveHeld = FALSE;
                PostDrain();
            }
            return;
        case CFrameReassembler::FRAME_READY:
            break;
        }
        // A frame is unpacked only when it is handled now: by a waiting sender, or dispatched.
        DWORD dwExpandedId = ExpandedFrameId(header.dwId);
        BOOL bHold = bHolding || !IsReadyFor(dwExpandedId);
        if (bHold && !IsAwaited(dwExpandedId)) {
            m_nHeldBytes += HeldSize(frame);
            m_heldFrames.push_back({header, std::move(frame)});
            continue;
        }
        if (!m_reassembler.Unpack(frame)) {
            theLog.WriteLine("[CQVClientSocket::OnReceive] broken stream, closing");
            OnClose(QVSOCK_BAD_DATA);
            return;
        }
        nTurnBytes += frame.GetSize();
        nTurnFrames++;
        BOOL bTaken = FALSE;
        BOOL bAwaited = DeliverToWaiters(frame, bTaken);
        if (!bTaken) {
            if (bHold) {
                m_nHeldBytes += HeldSize(frame);
                m_heldFrames.push_back({header, std::move(frame)});
            } else {
                m_currentHeader = header;
                Dispatch(frame);
            }
        }
        if (bAwaited) {
            // A waiting sender goes on first: the frames after its reply are handled on the next
            // turn of the message loop, once the sender has returned to its caller.
            if (IsConnected() && (m_reassembler.GetBufferedBytes() > 0 || m_bStreamEnded || m_bReceiveHeld)) {
                if (m_nDispatchDepth == 0)
                    m_bReceiveHeld = FALSE;
                PostDrain();
            }
            return;
        }
    }
}

BOOL CQVClientSocket::IsAwaited(DWORD dwId) const
{
    for (const Waiter& waiter : m_waiters)
        if (waiter.bInUse && waiter.dwId == dwId)
            return TRUE;
    return FALSE;
}

size_t CQVClientSocket::HeldSize(const CGameFrame& frame)
{
    // What a held frame costs: its bytes and its place in the queue.
    return frame.GetSize() + sizeof(HeldFrame);
}

BOOL CQVClientSocket::DeliverToWaiters(CGameFrame& frame, BOOL& bTaken)
{
    DWORD dwId = frame.GetId();
    BOOL bAwaited = FALSE;
    bTaken = FALSE;
    for (Waiter& waiter : m_waiters) {
        if (!waiter.bInUse || waiter.dwId != dwId)
            continue;
        waiter.bArrived = TRUE;
        bAwaited = TRUE;
        if (!bTaken && waiter.bKeep) {
            waiter.reply = std::move(frame);
            bTaken = TRUE;
        }
    }
    return bAwaited;
}

void CQVClientSocket::Dispatch(CGameFrame& frame)
{
    DWORD dwId = frame.GetId();
    m_nDispatchDepth++;
    BOOL bFailed = FALSE;
    try {
        OnServerMessage(frame);
    } catch (...) {
        theLog.WriteLine("[exception]OnServerMessage 0x%08X", dwId);
        bFailed = TRUE;
    }
    m_nDispatchDepth--;
    if (bFailed)
        OnClose(WSAECONNABORTED);
    // The questions the message left are asked from the thread's loop, after it.
    if (m_nDispatchDepth == 0 && !m_questions.empty() && IsConnected())
        PostMessageA(m_hNotifyWnd, WM_QVSOCKET_ASK, (WPARAM)m_hSocket, 0);
}
