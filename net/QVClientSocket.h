// CQVClientSocket: the connection to the game server.
//
// Connecting runs on a worker thread while the calling (user-interface) thread waits in a loop that
// keeps pumping its messages; giving up leaves the worker to finish and clean up on its own. The way
// may pass a SOCKS proxy, whose handshake the worker completes before handing the socket over, or
// the HTTP tunnel, which then carries what is sent and received (ProxySettings.h, HttpTunnel.h). Once
// connected, WinSock reports the socket's events as window messages to a message-only window of
// the thread, so receiving happens inside the thread's message pump: one notice reads what the socket
// holds, and every whole frame is reassembled, unpacked, handed to a waiting sender when one awaits
// that id, and otherwise dispatched to OnServerMessage, in the order of the stream. Frames are held
// back (in one queue, within kMaxHeldBytes) while a message is handled, while receiving is
// suspended, and while the one who handles them is not there yet (IsReadyFor); what waits is handled
// in its order once that is over. The server's questions (560, a 564 that is not a plain notice) are
// asked once no message is handled, and their answers sent once no exclusive exchange runs.
//
// Every wait (connecting, a reply) fails after the wait seconds (asking the user first when errors
// are shown) or when the caller's cancel flag is set.
#pragma once

// WinSock 2 comes before anything that includes windows.h (which would bring the old winsock.h)
// or the C library's headers (whose select types it replaces): include this header first. The
// min/max macros are kept out, for the standard headers that follow.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>

#include "ChannelEntry.h"
#include "ChannelMessages.h"
#include "FrameReassembler.h"
#include "GameFrame.h"
#include "MessageHooks.h"
#include "ProxySettings.h"

#include <deque>
#include <string>
#include <vector>

// The network client's own error codes, kept as the socket's last error.
constexpr int QVSOCK_CANCELLED = 10200;
constexpr int QVSOCK_HOST_NOT_FOUND = 10201;
constexpr int QVSOCK_PROXY_FAILED = 10202;
constexpr int QVSOCK_REPLY_FAILED = 10203;
constexpr int QVSOCK_RESET = 10300;
// The server's data could not be read (a broken stream, a malformed message): the connection ends.
constexpr int QVSOCK_BAD_DATA = 10204;

// Resource strings the socket shows.
constexpr UINT IDS_QVSOCK_LOST = 29900;
constexpr UINT IDS_QVSOCK_REFUSED = 29901;
constexpr UINT IDS_QVSOCK_NETRESET = 29902;
constexpr UINT IDS_QVSOCK_ABORTED = 29903;
constexpr UINT IDS_QVSOCK_NO_HOST = 29904;
constexpr UINT IDS_QVSOCK_PROXY = 29905;
constexpr UINT IDS_QVSOCK_OTHER = 29906;
constexpr UINT IDS_QVSOCK_TIMEOUT = 29907;
constexpr UINT IDS_QVSOCK_HOST_UNKNOWN = 29909;
constexpr UINT IDS_QVSOCK_ASK_WAIT = 29910;
constexpr UINT IDS_QVSOCK_BAD_DATA = 29911;
constexpr UINT IDS_QVSOCK_TOO_LONG = 29674;
// Strings of entering the room and of the server's messages.
constexpr UINT IDS_QVSOCK_CONNECTING = 29908;
constexpr UINT IDS_QVSOCK_PLEASE_WAIT = 29913;
constexpr UINT IDS_QVSOCK_ENTER_REFUSED = 29914;
constexpr UINT IDS_QVSOCK_ENTER_FULL = 29915;
constexpr UINT IDS_QVSOCK_KICKED_DUPLICATE = 29917;
constexpr UINT IDS_QVSOCK_KICKED_OWN = 29918;
constexpr UINT IDS_QVSOCK_REFUSED_TEXT = 29919;
constexpr UINT IDS_QVSOCK_KICKED_TEXT = 29920;
constexpr UINT IDS_QVSOCK_KICKED_REASON8 = 29921;
constexpr UINT IDS_QVSOCK_DISCONNECTED = 29922;
constexpr UINT IDS_QVSOCK_PLAYER_LOST = 29929;
constexpr UINT IDS_QVSOCK_PLAYER_BACK = 29930;
constexpr UINT IDS_QVSOCK_APP_CLOSING = 29934;
constexpr UINT IDS_QVSOCK_KICKED_OTHER = 29935;
constexpr UINT IDS_QVSOCK_TRUSTEE_REFUSED = 29940;
constexpr UINT IDS_QVSOCK_TRUSTEE_FAILED = 29941;
constexpr UINT IDS_QVSOCK_TRUSTEE_WAIT = 29942;
constexpr UINT IDS_QVSOCK_TRUSTEE_OWN = 29943;
constexpr UINT IDS_QVSOCK_TRUSTEE_QUIT_FAILED = 29944;
constexpr UINT IDS_QVSOCK_SCORE_LIST = 29945;
constexpr UINT IDS_QVSOCK_TRUSTEE_OWN_TIMEOUT = 29946;
constexpr UINT IDS_QVSOCK_TRUSTEE_OWN_OTHER = 29947;

// How the server ended the connection (the socket's state).
enum SocketState
{
    SOCKSTATE_NORMAL = 0,
    SOCKSTATE_KICKED_1 = 1,  // disconnection reasons 1, 2, 4 and 8
    SOCKSTATE_KICKED_2 = 2,
    SOCKSTATE_KICKED_4 = 3,
    SOCKSTATE_KICKED_8 = 4,
    SOCKSTATE_REFUSED = 5,   // 0x80000202
    SOCKSTATE_SERVER_CLOSE = 6,
};

constexpr int QVSOCK_WAITER_COUNT = 10;

struct CConnectAttempt;
class CHttpTunnel;
class CNoticeTextWnd;

// The clock and the idle wait of the network waits: GetTickCount and a wait for the thread's next
// message unless a test puts in its own (the idle wait then runs after each message pumped).
typedef DWORD (*PFN_WAIT_CLOCK)();
typedef void (*PFN_WAIT_IDLE)(DWORD dwMaxMs);

class CQVClientSocket
{
public:
    CQVClientSocket();
    virtual ~CQVClientSocket();

    CQVClientSocket(const CQVClientSocket&) = delete;
    CQVClientSocket& operator=(const CQVClientSocket&) = delete;

    // ---- connection
    // Connects to host (name or dotted address) and port; with bPump (and the connect-pump flag) the
    // wait pumps the thread's messages, else it sleeps. 0 while another connect runs, or on failure
    // (reported).
    virtual BOOL Connect(LPCSTR pszHost, UINT nPort, BOOL bPump = TRUE);
    // Closes the connection (also gives up a running connect) and resets the state.
    virtual void Close();
    // Closes the connection and destroys the notice window and the tip window while the window
    // system still runs (the application's exit; a static object's destructor comes too late for
    // window calls).
    void Shutdown();
    BOOL IsConnected() const { return m_hSocket != INVALID_SOCKET; }
    SOCKET GetHandle() const { return m_hSocket; }

    // The SOCKS proxy settings read by the last Connect (off until then and after Close).
    const SocksProxySettings& GetProxySettings() const { return m_proxy; }
    // A port override chosen by the owner (nPort 0: none, then Connect looks one up with GetP80Port):
    // the connection goes to nPort instead and starts with the port-80 header (1635) carrying the
    // requested port and dwValue.
    void SetPort80Override(UINT nPort, DWORD dwValue)
    {
        m_nP80Port = nPort;
        m_dwP80Value = dwValue;
    }
    UINT GetPort80Port() const { return m_nP80Port; }
    DWORD GetPort80Value() const { return m_dwP80Value; }
    // The HTTP tunnel is used when its settings are complete and it is allowed (the default).
    BOOL GetTunnelAllowed() const { return m_bTunnelAllowed; }
    void SetTunnelAllowed(BOOL bAllowed) { m_bTunnelAllowed = bAllowed; }
    // The connection runs through the tunnel (set by Connect).
    BOOL IsTunnelInUse() const { return m_bTunnelInUse; }
    // The open tunnel (null unless connected through it).
    const CHttpTunnel* GetTunnel() const { return m_pTunnel; }

    // Sends the leave message (514, or 515 for the second form) without waiting, then closes.
    void LeaveServer();
    void LeaveServerSecond();
    // The idle notice (513), only while connected.
    BOOL SendIdleNotice();
    // The option switch (372), sent straight through Send.
    BOOL SendOptionFlags(int nKind, DWORD dwValue);

    // ---- the room
    // Connects to the entry's server (a wait window meanwhile), sends the enter request and waits for
    // its answer. 1 when admitted: result holds the answer with the player records (texts of another
    // code page converted, the code page cleared from their seat words). Otherwise 0, the connection
    // closed and the refusal shown.
    BOOL EnterGameChannel(const ChannelEntry& entry, EnterChannelResult& result);
    // Asks to quit a trusteed game (538) and handles the answer; without one, as a refusal. A quit
    // notice that names the own player is honoured only as this answer: one the player did not ask
    // for is refused with a log line, and the game goes on.
    BOOL RequestTrusteeQuit();
    // The own account name (set by EnterGameChannel) and the name the own record (580) is matched
    // by (empty: the account name).
    void SetAccountName(LPCSTR pszAccount) { m_strAccount = pszAccount ? pszAccount : ""; }
    const std::string& GetAccountName() const { return m_strAccount; }
    void SetOwnNameOverride(LPCSTR pszName);
    const OwnPlayerRecord& GetOwnPlayerRecord() const { return m_ownRecord; }
    DWORD GetEnterStatus() const { return m_dwEnterStatus; }

    // What the server's messages leave behind; the game client reads these.
    int GetState() const { return m_nState; }
    BOOL IsServerClosing() const { return m_bServerClosing; }
    // Whether the last connection ended in OnClose (the server, the network or a broken stream ended
    // it) rather than by the program's own Close; cleared by the next Connect.
    BOOL IsConnectionLost() const { return m_bConnectionLost; }
    DWORD GetTrustee() const { return m_dwTrustee; }
    BOOL IsTrusteeQuitDone() const { return m_bTrusteeQuitDone; }
    BOOL IsProcessRegistered() const { return m_bProcessRegistered; }

    BOOL GetTipWindowEnabled() const { return m_bTipEnabled; }
    void SetTipWindowEnabled(BOOL bEnabled) { m_bTipEnabled = bEnabled; }
    BOOL GetShowWaitTexts() const { return m_bShowWaitTexts; }
    void SetShowWaitTexts(BOOL bShow) { m_bShowWaitTexts = bShow; }
    void SetTipWindowHooks(PFN_TIP_SHOW pfnShow, PFN_TIP_DESTROY pfnDestroy);
    void SetChatScoreHook(PFN_CHAT_SCORE pfnScore) { m_pfnChatScore = pfnScore; }
    void SetChatLineHook(PFN_CHAT_LINE pfnLine) { m_pfnChatLine = pfnLine; }
    void SetTextConverter(PFN_CONVERT_TEXT pfnConvert) { m_pfnConvertText = pfnConvert; }

    // ---- frames
    // Sends a frame (pFrame null: sends nothing and only waits). Without bWait: 1 once sent. With
    // bWait: waits for the frame whose id is dwReplyId (0: the frame's id | 0x80000000). With
    // pReply the reply is handed over there and not dispatched, and a failed wait closes the
    // connection; without it the reply is also dispatched. A frame over 65536 bytes is refused.
    BOOL SendMsg(const void* pFrame, BOOL bWait = FALSE, DWORD dwReplyId = 0, CGameFrame* pReply = nullptr);
    BOOL SendMsg(const CGameFrame& frame, BOOL bWait = FALSE, DWORD dwReplyId = 0, CGameFrame* pReply = nullptr)
    {
        return SendMsg(frame.IsEmpty() ? nullptr : frame.GetData(), bWait, dwReplyId, pReply);
    }

    // Raw stream access; both keep WinSock's results (SOCKET_ERROR and WSAGetLastError).
    virtual int Send(const void* pData, int nLength, int nFlags = 0);
    virtual int Receive(void* pData, int nLength, int nFlags = 0);

    // ---- receiving
    void SuspendReceive();
    void ResumeReceive();
    BOOL IsReceiveOn() const { return m_bReceiveOn; }
    // Frames wait to be handled: held back while a message was handled or receiving was off, or
    // announced by a read notice that came meanwhile, or already read and not yet handled.
    BOOL IsInputWaiting() const
    {
        return IsConnected() && (m_bReceiveHeld || !m_heldFrames.empty() || m_reassembler.GetBufferedBytes() > 0);
    }
    // A frame of the game (one the socket does not handle itself) has been read and waits to be handled;
    // the channel's own messages (a chat line, a notice) do not count. While frames are held, the
    // whole frames read but not yet taken out are held first (so their ids are known).
    BOOL IsGameMessageWaiting();
    // The socket's own messages (handled by OnServerMessage here, never handed on).
    static BOOL IsChannelMessage(DWORD dwId);
    // Received bytes not yet taken out as frames (at most CFrameReassembler::kMaxBuffered).
    size_t GetBufferedBytes() const { return m_reassembler.GetBufferedBytes(); }
    // What frames held back while a message is handled cost (their bytes as they came and their
    // places in the queue): kMaxHeldBytes and at most one frame more.
    size_t GetHeldBytes() const { return m_nHeldBytes; }
    static constexpr size_t kMaxHeldBytes = 1 << 20;

    // The 8 or 12 header bytes of the frame being handled (as received, before unpacking).
    const FrameHeader& GetCurrentHeader() const { return m_currentHeader; }
    int GetDispatchDepth() const { return m_nDispatchDepth; }

    // ---- errors and waits
    // Shows the resource string for a WinSock or own error code (nothing for -1 and 10200, or while
    // errors are not shown or the wait was cancelled).
    void ReportSocketError(int nCode);
    // The idle seconds of the user settings (HKCU "Software\Quillavent\Game\Share", "IdleSecond"), 120.
    static DWORD GetIdleSeconds();

    int GetLastSocketError() const { return m_nLastError; }
    int GetWaitSeconds() const { return m_nWaitSeconds; }
    void SetWaitSeconds(int nSeconds) { m_nWaitSeconds = nSeconds; }
    BOOL* GetCancelFlag() const { return m_pbCancel; }
    void SetCancelFlag(BOOL* pbCancel) { m_pbCancel = pbCancel; }
    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL GetConnectPump() const { return m_bConnectPump; }
    void SetConnectPump(BOOL bPump) { m_bConnectPump = bPump; }
    BOOL GetShowErrors() const { return m_bShowErrors; }
    void SetShowErrors(BOOL bShow) { m_bShowErrors = bShow; }
    BOOL GetAskOnTimeout() const { return m_bAskOnTimeout; }
    void SetWaitClock(PFN_WAIT_CLOCK pfnClock, PFN_WAIT_IDLE pfnIdle)
    {
        m_pfnWaitClock = pfnClock;
        m_pfnWaitIdle = pfnIdle;
    }
    void SetAskOnTimeout(BOOL bAsk) { m_bAskOnTimeout = bAsk; }
    BOOL IsLeaveAllowed() const { return m_bLeaveAllowed; }
    void SetMessageHooks(PFN_TEXT_MESSAGE pfnText, PFN_RES_MESSAGE pfnRes);
    void SetWaitHooks(PFN_WAIT_SHOW pfnShow, PFN_WAIT_CLOSE pfnClose);
    // The notices shown while the game goes on (trusteeship, players lost and back) go to this hook.
    void SetNoticeHook(PFN_NOTICE pfnNotice) { m_pfnNotice = pfnNotice; }
    // The notice window that player notices go to (none by default).
    void SetNoticeWindow(CNoticeTextWnd* pNoticeWnd) { m_pNoticeWnd = pNoticeWnd; }
    CNoticeTextWnd* GetNoticeWindow() const { return m_pNoticeWnd; }

protected:
    // A whole frame that no waiter took: the channel's own messages. 1 when handled.
    virtual BOOL OnServerMessage(CGameFrame& frame);
    // Whether a frame of this id can be handled now; one that cannot waits in the held queue (and
    // everything after it, in its order) until HandOverHeldFrames.
    virtual BOOL IsReadyFor(DWORD dwId) const { return TRUE; }
    // The frames held because nobody was ready for them are handled from the next turn of the
    // thread's message loop.
    void HandOverHeldFrames();
    // The server ends the session: state 6, then OnClose(-1) while connected.
    virtual void OnServerClose(int nCode);
    // A player lost the connection (553) or came back (554): a message box.
    virtual void ShowServerNotice(CGameFrame& frame);
    virtual void ShowServerAlert(CGameFrame& frame);
    // Trusteeship changed (0x8000021B); another player quit a trusteed game (0x8000021A).
    virtual void OnTrusteeChange(CGameFrame& frame);
    virtual void OnTrusteeQuit(CGameFrame& frame);
    // The server closes the application (0x80000219).
    virtual void CloseAppWithNotice();
    // Registers the process for the platform's window switcher (417).
    virtual void RegisterProcess(CGameFrame& frame);
    // The server's notice page (585).
    virtual void ShowTipWindow(CGameFrame& frame);
    // Opens a web address with the shell (only ever called with http:// or https://).
    virtual void ShellOpenPage(LPCSTR pszUrl);
    // WinSock's events.
    virtual void OnReceive(int nError);
    virtual void OnClose(int nError);

    // The hooks (or their defaults), after WM_CANCELMODE to the main window's children.
    int ShowTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId);
    int ShowResMessage(UINT nStringId, UINT nType, UINT nHelpId);
    // The wait window through its hooks: shows (or re-texts) it with a string; closes it.
    void ShowWait(UINT nStringId);
    void CloseWait();

    // One step of a wait begun at dwStartTick (which a "go on waiting" answer restarts).
    BOOL WaitStep(DWORD& dwStartTick, BOOL bPump);
    DWORD WaitClock() const { return m_pfnWaitClock ? m_pfnWaitClock() : GetTickCount(); }

    // The state the dispatcher keeps: 0 normal, 1-6 how the server ended the connection.
    int m_nState;
    BOOL m_bLeaveAllowed;

private:
    struct Waiter
    {
        BOOL bInUse;
        DWORD dwId;
        BOOL bArrived;
        BOOL bKeep;
        CGameFrame reply;
    };

    void Reset();
    BOOL AttachHandle(SOCKET hSocket);
    // Reads what the socket holds into the reassembler; the stream's end is noted, not acted on.
    void ReadPending();
    // Handles the whole frames buffered, in order, while receiving is on; then the stream's end.
    void DispatchFrames();
    // Marks the senders that await the frame; the first that keeps replies takes it (bTaken). TRUE
    // when a sender awaited it.
    BOOL DeliverToWaiters(CGameFrame& frame, BOOL& bTaken);
    // OnServerMessage with the dispatch depth raised; a handler's exception closes the connection.
    void Dispatch(CGameFrame& frame);
    // A sender waits for a reply that has not come yet.
    BOOL IsAwaitingReply() const;
    // Frames are held rather than handled: a message is being handled, or the first held frame waits
    // for its handler.
    BOOL IsHoldingFrames() const;
    // A sender waits for a frame of this id.
    BOOL IsAwaited(DWORD dwId) const;
    static size_t HeldSize(const CGameFrame& frame);
    void OnSocketEvent(WORD wEvent, WORD wError);
    void PostDrain();
    // Destroys the tip window the server opened, when there is one (the hooks stay).
    void DestroyTipWindow();
    void SendLeave(DWORD dwId);
    void CancelConnect();

    // The dispatcher's handlers.
    void HandleOpenPage(const CGameFrame& frame);
    void HandleMessageBox(const CGameFrame& frame);
    // The server's questions: kept, and asked from the thread's message loop once no message is
    // handled; an answer made while an exclusive exchange runs is sent when it has ended. A page
    // box's question opens its page when the expected button is pressed.
    void AskLater(LPCSTR pszText, UINT nStringId, UINT nType, UINT nHelpId, const MessageBoxRequest* pAnswerFor,
                  const std::string& strPage = std::string(), DWORD dwPageButton = 0);
    // Opens a web address the server named; anything else is refused with a log line.
    void OpenServerPage(const std::string& strPage);
    void AskKeptQuestions();
    void SendOrKeep(const CGameFrame& frame);
    void SendKeptAnswers();
    void HandleLocalAddress();
    void HandleShowMessage(const CGameFrame& frame);
    void HandleOwnRecord(const CGameFrame& frame);
    void HandleEnterRefused(const CGameFrame& frame);
    void HandleTrusteeQuit(CGameFrame& frame);
    void HandleTrusteeChange(CGameFrame& frame);
    void HandleScoreList(const CGameFrame& frame);
    void HandleChatLine(const CGameFrame& frame);
    void HandleDisconnect(const CGameFrame& frame);
    void HandlePlayerNotice(CGameFrame& frame);
    void RefuseMalformed(DWORD dwId);
    // A player or trusteeship notice that names nobody: one log line, nothing else.
    void RefuseNameless(DWORD dwId);
    void UnregisterProcess();
    // A string whose conversions take the texts in order (never run through printf).
    int ShowFormatted(UINT nStringId, UINT nType, UINT nHelpId, std::initializer_list<std::string> args);
    // The same string as a notice: shown through the notice hook, the handling goes on at once.
    void ShowFormattedNotice(UINT nStringId, UINT nType, std::initializer_list<std::string> args);
    void ShowNoticeText(LPCSTR pszText, UINT nType);
    BOOL IsMainWindowVisible() const;
    static LRESULT CALLBACK NotifyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    SOCKET m_hSocket;
    HWND m_hNotifyWnd;
    CConnectAttempt* m_pConnect;
    BOOL m_bConnecting;
    SocksProxySettings m_proxy;
    UINT m_nP80Port;
    DWORD m_dwP80Value;
    BOOL m_bTunnelAllowed;
    BOOL m_bTunnelInUse;
    CHttpTunnel* m_pTunnel;  // the transport while tunnelled; owns the sockets

    PFN_TEXT_MESSAGE m_pfnTextMessage;
    PFN_RES_MESSAGE m_pfnResMessage;
    PFN_NOTICE m_pfnNotice;
    PFN_WAIT_SHOW m_pfnWaitShow;
    PFN_WAIT_CLOSE m_pfnWaitClose;
    void* m_hWait;
    CNoticeTextWnd* m_pNoticeWnd;
    BOOL m_bShowErrors;
    BOOL m_bAskOnTimeout;
    int m_nLastError;
    int m_nWaitSeconds;
    BOOL* m_pbCancel;
    BOOL m_bCancelled;
    BOOL m_bConnectPump;
    PFN_WAIT_CLOCK m_pfnWaitClock;
    PFN_WAIT_IDLE m_pfnWaitIdle;

    FrameHeader m_currentHeader;
    int m_nDispatchDepth;
    BOOL m_bReceiveOn;
    BOOL m_bReceiveHeld;
    BOOL m_bPeerClosed;   // the peer closed: read to the end of the stream
    BOOL m_bStreamEnded;  // nothing more can be read; closed once the whole frames are handled
    int m_nStreamError;   // the close's code then (0 for an orderly close)
    static constexpr size_t kReadChunk = 65536;
    std::vector<BYTE> m_readBuffer;  // one read's bytes on their way to the reassembler
    // Frames read while a message was being handled, waiting for it to return (no message is handled
    // inside another; replies still reach their senders).
    struct HeldFrame
    {
        FrameHeader header;
        CGameFrame frame;
    };
    std::deque<HeldFrame> m_heldFrames;
    size_t m_nHeldBytes;
    // The share of waiting frames one turn of the message loop handles.
    static constexpr size_t kTurnBytes = 4 << 20;
    static constexpr int kTurnFrames = 64;
    struct Question
    {
        std::string strText;  // empty with a string id
        UINT nStringId;
        UINT nType;
        UINT nHelpId;
        BOOL bAnswered;  // a 560: the pressed button goes back to the server
        MessageBoxRequest request;
        std::string strPage;  // a 549: opened when dwPageButton is pressed (empty: nothing)
        DWORD dwPageButton;
    };
    std::deque<Question> m_questions;
    BOOL m_bAsking;
    std::vector<CGameFrame> m_keptAnswers;
    Waiter m_waiters[QVSOCK_WAITER_COUNT];
    CFrameReassembler m_reassembler;
    BOOL m_bClosing;
    int m_nWaitNesting;
    BOOL m_bExclusive;

    // Left by the server's messages.
    BOOL m_bServerClosing;
    BOOL m_bConnectionLost;
    DWORD m_dwTrustee;
    BOOL m_bTrusteeQuitDone;
    // The own request to quit a trusteed game waits for its answer: only then does a quit notice
    // that names the own player end the program.
    BOOL m_bTrusteeQuitAsked = FALSE;
    BOOL m_bProcessRegistered;
    DWORD m_dwEnterStatus;
    OwnPlayerRecord m_ownRecord;
    char m_szOwnName[20];  // empty: the account name
    std::string m_strAccount;
    BOOL m_bTipEnabled;
    BOOL m_bShowWaitTexts;
    void* m_hTip;
    PFN_TIP_SHOW m_pfnTipShow;
    PFN_TIP_DESTROY m_pfnTipDestroy;
    PFN_CHAT_SCORE m_pfnChatScore;
    PFN_CHAT_LINE m_pfnChatLine;
    PFN_CONVERT_TEXT m_pfnConvertText;
};
