// CQVClientSocket, the dispatching half: the channel's own server messages, entering the room and
// asking to quit a trusteed game. Every handler reads its message through ChannelMessages; a message
// whose lengths do not add up is a broken peer and closes the connection.
#include "QVClientSocket.h"  // WinSock first

#include "ChatMessages.h"
#include "LogFile.h"
#include "NoticeTextWnd.h"
#include "afxwin.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

// RegisterProcess writes one value here, named after the program's file name and holding its
// process id; UnregisterProcess deletes that value and leaves the key itself in place.
const char kProcessKey[] = "Software\\Quillavent\\Game\\Share\\Settings\\MPID";
const char kSwitchWindowTitle[] = "switch window";
// The number is agreed with the window found by title, which belongs to another part of the
// system. wParam is 1 when this process registers and 0 when it takes the registration back.
const UINT WM_SWITCH_REGISTER = 0x1212;
// Stands in dwBoxSelector for "show no box". There 0 means a box with the message's own text, and
// any other value is a string id.
const DWORD NO_BOX = 0xFFFFFFFF;
const DWORD OPEN_NOTHING = 0xFFFFFFFF;

// The program's file name: the text after the last backslash of its path.
std::string ProgramFileName()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    const char* pszName = strrchr(szPath, '\\');
    // The pointer leads into the local buffer, but the std::string result is built from it before
    // the buffer goes. If the path could not be read, the zeroed buffer yields an empty name.
    return pszName ? pszName + 1 : szPath;
}

void PostToSwitchWindow(WPARAM wParam)
{
    // Having no such window is normal, and then nothing happens. The message is posted, not sent,
    // so this program never waits for the other window to handle it.
    if (HWND hSwitch = FindWindowA(nullptr, kSwitchWindowTitle))
        PostMessageA(hSwitch, WM_SWITCH_REGISTER, wParam, 0);
}

// Only web addresses are opened for the server: never a program, a file or another scheme.
BOOL IsWebAddress(const std::string& strUrl)
{
    return strncasecmp(strUrl.c_str(), "http://", 7) == 0 || strncasecmp(strUrl.c_str(), "https://", 8) == 0;
}

// The string's conversions (%s, %d, ... with any flags and width) take the given texts in order;
// "%%" is a percent sign. The string comes from a replaceable language library, so it is never
// handed to printf: a conversion that does not match its argument, or has none, cannot harm.
std::string FormatMessageText(const char* pszFormat, std::initializer_list<std::string> args)
{
    std::string strText;
    auto itArg = args.begin();
    for (const char* p = pszFormat; *p; ++p) {
        if (*p != '%') {
            strText += *p;
            continue;
        }
        if (p[1] == '%') {
            strText += '%';
            ++p;
            continue;
        }
        // Flags, width and precision are skipped, not applied: "%-5d" with the text "12" gives
        // "12" without padding.
        const char* pSpec = p + 1;
        // strchr also finds the terminating zero of its list, so *pSpec must be tested first or
        // the scan would run past the end of the format.
        while (*pSpec && strchr("-+ #0123456789.hlI", *pSpec))
            ++pSpec;
        // In "100% yes" the scan skips the space and stops at 'y', which is no conversion: the
        // percent sign is kept, p stays where it is, and the rest is copied as plain text.
        if (!*pSpec || !strchr("sSdiuxXoc", *pSpec)) {
            strText += *p;  // not a conversion: kept as it stands
            continue;
        }
        // A conversion with no text left for it vanishes from the result, and texts left over at
        // the end are ignored.
        if (itArg != args.end())
            strText += *itArg++;
        // p now stands on the conversion letter, and the loop's own ++p steps past it.
        p = pSpec;
    }
    return strText;
}

}  // namespace

// ---- showing

int CQVClientSocket::ShowFormatted(UINT nStringId, UINT nType, UINT nHelpId, std::initializer_list<std::string> args)
{
    char szFormat[1024] = {};
    LoadMessageString(nStringId, szFormat, sizeof(szFormat));
    return ShowTextMessage(FormatMessageText(szFormat, args).c_str(), nType, nHelpId);
}

void CQVClientSocket::ShowFormattedNotice(UINT nStringId, UINT nType, std::initializer_list<std::string> args)
{
    char szFormat[1024] = {};
    LoadMessageString(nStringId, szFormat, sizeof(szFormat));
    ShowNoticeText(FormatMessageText(szFormat, args).c_str(), nType);
}

// With a notice hook installed the text goes there; without one it becomes an ordinary message box
// with help id 10.
void CQVClientSocket::ShowNoticeText(LPCSTR pszText, UINT nType)
{
    if (m_pfnNotice)
        m_pfnNotice(pszText, nType);
    else
        ShowTextMessage(pszText, nType, 10);
}

BOOL CQVClientSocket::IsMainWindowVisible() const
{
    // GetSafeHwnd accepts a null window object, so a program without a main window counts as not
    // visible.
    HWND hMain = AfxGetMainWnd()->GetSafeHwnd();
    return hMain && IsWindowVisible(hMain);
}

// A name set here takes the place of the account name when HandleOwnRecord decides whether a
// player record is the own one. An empty name brings the account name back.
void CQVClientSocket::SetOwnNameOverride(LPCSTR pszName)
{
    CopyTextField(m_szOwnName, sizeof(m_szOwnName), pszName);
}

void CQVClientSocket::SetTipWindowHooks(PFN_TIP_SHOW pfnShow, PFN_TIP_DESTROY pfnDestroy)
{
    // The window on screen was made by the old pair of hooks, so it must be destroyed through them
    // before they are replaced.
    DestroyTipWindow();
    m_pfnTipShow = pfnShow;
    m_pfnTipDestroy = pfnDestroy;
}

void CQVClientSocket::DestroyTipWindow()
{
    if (m_hTip && m_pfnTipDestroy)
        m_pfnTipDestroy(m_hTip);
    // The handle is forgotten even when no destroy hook is set, so a later ShowTipWindow starts
    // without an old window.
    m_hTip = nullptr;
}

// ---- the dispatcher

BOOL CQVClientSocket::IsChannelMessage(DWORD dwId)
{
    // This list and the switch in OnServerMessage must name the same ids. An id added only to the
    // switch never reaches its case, because OnServerMessage asks here first.
    switch (dwId) {
    case MSG_ROOM_DATA:
    case MSG_REGISTER_PROCESS:
    case MSG_OPEN_PAGE:
    case MSG_PLAYER_LOST:
    case MSG_PLAYER_BACK:
    case MSG_LEAVE_ALLOWED:
    case MSG_MESSAGE_BOX:
    case MSG_LOCAL_ADDRESS:
    case MSG_SHOW_MESSAGE:
    case MSG_OWN_PLAYER_RECORD:
    case MSG_TIP_WINDOW:
    case MSG_ENTER_REFUSED:
    case MSG_CLOSE_APP:
    case MSG_TRUSTEE_QUIT:
    case MSG_TRUSTEE_CHANGE:
    case MSG_TRUSTEE_VALUE:
    case MSG_SCORE_LIST:
    case MSG_CHAT_LINE:
    case MSG_DISCONNECT:
        return TRUE;
    default:
        return FALSE;
    }
}

// Closes the connection, so a handler that calls this has to return at once and use nothing of the
// message.
void CQVClientSocket::RefuseMalformed(DWORD dwId)
{
    theLog.WriteLine("[CQVClientSocket::OnServerMessage] malformed message 0x%08X, closing", dwId);
    OnClose(QVSOCK_BAD_DATA);
}

// FALSE means the id is not one of the channel's own and the caller may pass the frame on. TRUE
// means the message is used up, even if it was malformed or refused.
BOOL CQVClientSocket::OnServerMessage(CGameFrame& frame)
{
    DWORD dwId = frame.GetId();
    if (!IsChannelMessage(dwId))
        return FALSE;
    switch (dwId) {
    case MSG_ROOM_DATA: {
        // The server's code blocks are never run: the stream stays as it is.
        RoomDataMessage data;
        if (!ParseRoomData(frame, data)) {
            RefuseMalformed(dwId);
            break;
        }
        // The parse serves only to check the lengths; of the two blocks nothing but their sizes is
        // used, for the log.
        theLog.WriteLine("[CQVClientSocket::OnServerMessage] room data of %u and %u bytes ignored, no transforms installed",
                         (unsigned)data.block1.size(), (unsigned)data.block2.size());
        break;
    }
    case MSG_REGISTER_PROCESS:
        RegisterProcess(frame);
        break;
    case MSG_OPEN_PAGE:
        HandleOpenPage(frame);
        break;
    case MSG_PLAYER_LOST:
    case MSG_PLAYER_BACK:
        HandlePlayerNotice(frame);
        break;
    case MSG_LEAVE_ALLOWED: {
        DWORD dwValue = 0;
        if (!ParseLeaveAllowed(frame, dwValue)) {
            RefuseMalformed(dwId);
            break;
        }
        m_bLeaveAllowed = (BOOL)dwValue;
        break;
    }
    case MSG_MESSAGE_BOX:
        HandleMessageBox(frame);
        break;
    case MSG_LOCAL_ADDRESS:
        HandleLocalAddress();
        break;
    case MSG_SHOW_MESSAGE:
        HandleShowMessage(frame);
        break;
    case MSG_OWN_PLAYER_RECORD:
        HandleOwnRecord(frame);
        break;
    case MSG_TIP_WINDOW:
        // With tips switched off the message is still used up, but its body is not looked at, so
        // even a malformed one does not close the connection.
        if (m_bTipEnabled)
            ShowTipWindow(frame);
        break;
    case MSG_ENTER_REFUSED:
        HandleEnterRefused(frame);
        break;
    case MSG_CLOSE_APP:
        CloseAppWithNotice();
        break;
    case MSG_TRUSTEE_QUIT:
        HandleTrusteeQuit(frame);
        break;
    case MSG_TRUSTEE_CHANGE:
        HandleTrusteeChange(frame);
        break;
    case MSG_TRUSTEE_VALUE:
        // The value travels in the frame's status field; no body is read, so there is nothing that
        // could be malformed.
        m_dwTrustee = frame.GetStatus();
        break;
    case MSG_SCORE_LIST:
        HandleScoreList(frame);
        break;
    case MSG_CHAT_LINE:
        HandleChatLine(frame);
        break;
    case MSG_DISCONNECT:
        HandleDisconnect(frame);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// Milder than RefuseMalformed: the notice is logged and dropped, and the connection stays up.
void CQVClientSocket::RefuseNameless(DWORD dwId)
{
    theLog.WriteLine("[CQVClientSocket::OnServerMessage] player notice 0x%08X without a name refused", dwId);
}

void CQVClientSocket::HandlePlayerNotice(CGameFrame& frame)
{
    // A notice that names nobody (an empty body, or an empty name in it) says nothing: refused, and
    // nothing is shown.
    std::string strName;
    // An empty body bypasses the parser so that it ends below as a nameless notice, which is only
    // logged, and not as a malformed one, which would close the connection.
    if (frame.GetLength() > 0 && !ParsePlayerNotice(frame, strName)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    if (strName.empty()) {
        RefuseNameless(frame.GetId());
        return;
    }
    BOOL bLost = frame.GetId() == MSG_PLAYER_LOST;
    if (m_pNoticeWnd) {
        char szNotice[NOTICE_TEXT_SIZE];
        // The name is only ever an argument, so a percent sign in it stays text. A name too long
        // for the buffer is cut.
        snprintf(szNotice, sizeof(szNotice), bLost ? "[%s] 断线了..." : "[%s] 断线后回来了", strName.c_str());
        m_pNoticeWnd->AddText(szNotice);
    }
    if (bLost)
        ShowServerNotice(frame);
    else
        ShowServerAlert(frame);
}

// Takes the whole frame instead of the name, because CQVGameChannel's version first offers the
// frame to a hook. The name is therefore read a second time here; HandlePlayerNotice has already
// checked it.
void CQVClientSocket::ShowServerNotice(CGameFrame& frame)
{
    std::string strName;
    CBodyReader(frame).ReadText(strName);
    ShowFormattedNotice(IDS_QVSOCK_PLAYER_LOST, 0, {strName});
}

void CQVClientSocket::ShowServerAlert(CGameFrame& frame)
{
    std::string strName;
    CBodyReader(frame).ReadText(strName);
    ShowFormattedNotice(IDS_QVSOCK_PLAYER_BACK, 0, {strName});
}

// Does nothing by default. HandleTrusteeChange calls it once the message has been checked, and
// CQVGameChannel passes the frame on to its callback.
void CQVClientSocket::OnTrusteeChange(CGameFrame& frame)
{
}

// Called for another player's quit only; HandleTrusteeQuit deals with the own player's quit
// itself.
void CQVClientSocket::OnTrusteeQuit(CGameFrame& frame)
{
}

void CQVClientSocket::OnServerClose(int nCode)
{
    // The state must be set before OnClose: CQVGameChannel::OnClose hands m_nState to the callback
    // as the reason and resets it to SOCKSTATE_NORMAL.
    m_nState = SOCKSTATE_SERVER_CLOSE;
    // A connection that is already down is not closed a second time. The code -1 closes without
    // another box.
    if (IsConnected())
        OnClose(-1);
}

void CQVClientSocket::CloseAppWithNotice()
{
    // All three flags must be set before WM_CLOSE goes out: SendMessageA returns only after the
    // main window has handled the close, so flags set later would come too late for it.
    m_bLeaveAllowed = TRUE;
    m_bServerClosing = TRUE;
    // The server ended the session, not the player: the program ends as after a lost connection.
    m_bConnectionLost = TRUE;
    if (m_bShowErrors)
        ShowResMessage(IDS_QVSOCK_APP_CLOSING, MB_ICONINFORMATION | MB_QV_ENDS_PROGRAM, 0);
    if (HWND hMain = AfxGetMainWnd()->GetSafeHwnd())
        SendMessageA(hMain, WM_CLOSE, 0, 0);
}

void CQVClientSocket::RegisterProcess(CGameFrame& frame)
{
    // Set even if the registry write fails below, because the switch window is told in either case
    // and UnregisterProcess has to take that back.
    m_bProcessRegistered = TRUE;
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kProcessKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS) {
        theLog.WriteLine("[CQVClientSocket::RegisterProcess] cannot open the process key");
    } else {
        DWORD dwProcessId = GetCurrentProcessId();
        RegSetValueExA(hKey, ProgramFileName().c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwProcessId),
                       sizeof(dwProcessId));
        RegCloseKey(hKey);
    }
    PostToSwitchWindow(1);
}

void CQVClientSocket::UnregisterProcess()
{
    // Makes a second call, or a call without a registration, do nothing, so the switch window gets
    // no stray 0.
    if (!m_bProcessRegistered)
        return;
    m_bProcessRegistered = FALSE;
    HKEY hKey = nullptr;
    // Opens the key without creating it: if it is missing there is no value to delete.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProcessKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        RegDeleteValueA(hKey, ProgramFileName().c_str());
        RegCloseKey(hKey);
    }
    PostToSwitchWindow(0);
}

void CQVClientSocket::ShowTipWindow(CGameFrame& frame)
{
    TipWindowBody body;
    if (!ParseTipWindow(frame, body)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    // A message without a page is accepted but changes nothing; a tip window already on screen
    // stays.
    if (!body.szPage[0])
        return;
    if (!m_pfnTipShow) {
        theLog.WriteLine("[CQVClientSocket::ShowTipWindow] no tip window is set up for %s", body.szPage);
        return;
    }
    // The hook gets the current handle along with the new page and decides what becomes of the old
    // window. Its result is the handle DestroyTipWindow will later give up.
    m_hTip = m_pfnTipShow(m_hTip, body.szPage, body.szTitle, (int)body.dwWidth, (int)body.dwHeight);
}

// Hands the text to the shell, which would start a program just as readily as a page. Call it
// through OpenServerPage, which lets only web addresses pass.
void CQVClientSocket::ShellOpenPage(LPCSTR pszUrl)
{
    ShellExecuteA(nullptr, "open", pszUrl, nullptr, nullptr, SW_SHOW);
}

void CQVClientSocket::OpenServerPage(const std::string& strPage)
{
    if (IsWebAddress(strPage))
        ShellOpenPage(strPage.c_str());
    else
        theLog.WriteLine("[CQVClientSocket::OpenServerPage] refused to open \"%s\": not a web address", strPage.c_str());
}

void CQVClientSocket::HandleOpenPage(const CGameFrame& frame)
{
    OpenPageOrder order;
    if (!ParseOpenPage(frame, order)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    // The selector decides what the two texts mean. If it is 0, the first is the box's text and
    // the second the page; otherwise the first is the page and the box, if there is one, takes its
    // text from the string table.
    std::string strPage = order.strFirstText;
    std::string strText;
    if (order.dwBoxSelector == 0) {
        std::vector<char> text(order.strFirstText.begin(), order.strFirstText.end());
        // A text of 10 bytes gets a buffer of 36. The added zeros also end the text when no
        // conversion takes place.
        text.resize(text.size() * 2 + 16, '\0');  // room for a longer form in the process code page
        if (m_pfnConvertText && order.dwCodePage != 0)
            m_pfnConvertText(text.data(), (int)text.size(), order.dwCodePage);
        strText = text.data();
        strPage = order.strSecondText;
    }
    if (order.dwOpenFlag == OPEN_NOTHING)
        strPage.clear();
    // A box before the session ends is the last the player reads: it waits for the OK. Any other
    // box is a question, asked once the message has been handled; its answer may open the page.
    BOOL bEnds = order.dwCloseFlag != 0 || order.dwQuitFlag != 0;
    UINT nStringId = order.dwBoxSelector != 0 ? order.dwBoxSelector : 0;
    // Box, page and expected button are kept together, so AskKeptQuestions can open the page later
    // if the right button is pressed.
    if (order.dwBoxSelector != NO_BOX && !bEnds) {
        AskLater(strText.c_str(), nStringId, order.dwBoxType, 0, nullptr, strPage, order.dwExpectedButton);
        return;
    }
    BOOL bShown = order.dwBoxSelector != NO_BOX;
    // Without a box there is no answer to wait for, and the page opens unconditionally.
    BOOL bOpen = TRUE;
    if (bShown) {
        UINT nBoxType = order.dwBoxType | MB_QV_ENDS_PROGRAM;
        int nPressed = nStringId != 0 ? ShowResMessage(nStringId, nBoxType, 0) : ShowTextMessage(strText.c_str(), nBoxType, 0);
        // Only the button named by the server opens the page; any other answer drops it, but the
        // session still ends below.
        bOpen = (DWORD)nPressed == order.dwExpectedButton;
    }
    if (bOpen && !strPage.empty())
        OpenServerPage(strPage);
    // The flags come before OnServerClose so that whatever the close sets off already finds them.
    // When dwCloseFlag is set too, the IsConnected test below keeps the connection from being
    // closed twice.
    if (order.dwQuitFlag) {
        m_bLeaveAllowed = TRUE;
        m_bServerClosing = TRUE;
        OnServerClose((int)order.dwQuitFlag);
    }
    // The close alone is a lost connection like any other end the server forces (its box unless
    // the page's box was the last word).
    if (order.dwCloseFlag && IsConnected())
        OnClose(bShown ? -1 : 0);
}

void CQVClientSocket::HandleMessageBox(const CGameFrame& frame)
{
    MessageBoxRequest request;
    if (!ParseMessageBox(frame, request)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    // Sixteen bytes are the fixed fields alone. No question is kept, so no answer goes back to the
    // server either.
    if (frame.GetLength() == 16)  // no text to show
        return;
    AskLater(request.strText.c_str(), 0, request.dwBoxType, request.dwHelpId, &request);
}

void CQVClientSocket::AskLater(LPCSTR pszText, UINT nStringId, UINT nType, UINT nHelpId,
                               const MessageBoxRequest* pAnswerFor, const std::string& strPage, DWORD dwPageButton)
{
    // Everything is copied, since the frame and the caller's request are gone by the time the
    // question is asked. A nonzero nStringId takes precedence over the text; without pAnswerFor
    // the pressed button is not reported to the server.
    Question question;
    question.strText = pszText ? pszText : "";
    question.nStringId = nStringId;
    question.nType = nType;
    question.nHelpId = nHelpId;
    question.bAnswered = pAnswerFor != nullptr;
    if (pAnswerFor)
        question.request = *pAnswerFor;
    question.strPage = strPage;
    question.dwPageButton = dwPageButton;
    m_questions.push_back(std::move(question));
    // Dispatch posts the turn that asks it once the message's handling is over.
}

void CQVClientSocket::AskKeptQuestions()
{
    // A question's own modal loop may see the next post: the outer run goes on after it. Inside the
    // handling of a message (its pauses pump this post) nothing is asked: Dispatch posts again.
    if (m_bAsking || m_nDispatchDepth > 0)
        return;
    m_bAsking = TRUE;
    // All three conditions are checked again after each box, because its modal loop may have
    // closed the connection or begun handling a message. Questions not yet asked stay in the
    // queue.
    while (!m_questions.empty() && IsConnected() && m_nDispatchDepth == 0) {
        // The question leaves the queue before its box opens: messages handled in the modal loop
        // may add new ones, and this one must not be found there again.
        Question question = std::move(m_questions.front());
        m_questions.pop_front();
        int nPressed = question.nStringId != 0 ? ShowResMessage(question.nStringId, question.nType, question.nHelpId)
                                               : ShowTextMessage(question.strText.c_str(), question.nType, question.nHelpId);
        // The connection may have ended while the box was up; then the answer is dropped, though a
        // page tied to the button can still open.
        if (question.bAnswered && IsConnected()) {
            const MessageBoxRequest& request = question.request;
            SendOrKeep(BuildMessageBoxAnswer(request.dwRequestId, (DWORD)nPressed,
                                             request.dwWantText ? request.strText.c_str() : nullptr));
        }
        if (!question.strPage.empty() && (DWORD)nPressed == question.dwPageButton)
            OpenServerPage(question.strPage);
    }
    m_bAsking = FALSE;
}

void CQVClientSocket::HandleLocalAddress()
{
    sockaddr_in local = {};
    int nLength = sizeof(local);
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &nLength) == SOCKET_ERROR) {
        theLog.WriteLine("[CQVClientSocket::HandleLocalAddress] getsockname failed (%d)", WSAGetLastError());
        return;
    }
    // Address and port go out as getsockname gives them, in network byte order. Port 5000 (0x1388)
    // is stored as the bytes 13 88, which a little-endian machine reads as 0x8813; do not convert
    // it here.
    SendMsg(BuildLocalAddressAnswer(local.sin_addr.s_addr, local.sin_port));
}

void CQVClientSocket::HandleShowMessage(const CGameFrame& frame)
{
    // The button bits decide the kind of box, not the icon: MB_ICONINFORMATION (0x40) masks to 0,
    // which is MB_OK, a notice; MB_YESNO with MB_ICONQUESTION (0x24) masks to 4, a question.
    ShowMessageOrder order;
    if (!ParseShowMessage(frame, order)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    // An information box is a notice: the game goes on under it. Any other box is a question.
    if ((order.dwBoxType & MB_TYPEMASK) == MB_OK) {
        if (order.dwStringId == 0)
            ShowNoticeText(order.strText.c_str(), order.dwBoxType);
        else {
            char szText[1024] = {};
            LoadMessageString(order.dwStringId, szText, sizeof(szText));
            ShowNoticeText(szText, order.dwBoxType);
        }
        return;
    }
    // The null request means the player's choice is not sent back. The order's third value serves
    // as help id.
    AskLater(order.strText.c_str(), order.dwStringId, order.dwBoxType, order.dwThird, nullptr);
}

void CQVClientSocket::HandleOwnRecord(const CGameFrame& frame)
{
    OwnPlayerRecord record;
    if (!ParseOwnPlayerRecord(frame, record)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    std::string strOwn = m_szOwnName[0] ? TextFromField(m_szOwnName, sizeof(m_szOwnName)) : m_strAccount;
    // Records of other players are passed over without a word, and the last own record stays as it
    // was.
    if (TextFromField(record.szName, sizeof(record.szName)) == strOwn)
        m_ownRecord = record;
}

void CQVClientSocket::HandleEnterRefused(const CGameFrame& frame)
{
    std::string strText;
    if (!ParseTextMessage(frame, strText)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    // The connection is closed before the box appears, so no further message comes in while the
    // player reads it. The state is set ahead of OnClose, which may report it, and -1 keeps a
    // second box away.
    Close();
    m_nState = SOCKSTATE_REFUSED;
    if (m_bShowErrors)
        ShowFormatted(IDS_QVSOCK_REFUSED_TEXT, MB_ICONHAND | MB_QV_ENDS_PROGRAM, 0, {strText});
    OnClose(-1);
}

void CQVClientSocket::HandleDisconnect(const CGameFrame& frame)
{
    std::string strText;
    if (!ParseTextMessage(frame, strText)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    UINT nStringId;
    BOOL bWithText = TRUE;
    // The status selects both the state reported at the close and the text. bWithText says whether
    // the server's text is filled into the string or left out.
    switch (frame.GetStatus()) {
    case 1:
        m_nState = SOCKSTATE_KICKED_1;
        nStringId = IDS_QVSOCK_KICKED_TEXT;
        break;
    case 2:
        m_nState = SOCKSTATE_KICKED_2;
        nStringId = IDS_QVSOCK_KICKED_DUPLICATE;
        bWithText = FALSE;
        break;
    case 4:
        m_nState = SOCKSTATE_KICKED_4;
        // For this status the text is compared with the account name: if they match, the string
        // for the own account is shown without a name; otherwise the text is filled in.
        bWithText = strText != m_strAccount;
        nStringId = bWithText ? IDS_QVSOCK_KICKED_OTHER : IDS_QVSOCK_KICKED_OWN;
        break;
    case 8:
        m_nState = SOCKSTATE_KICKED_8;
        nStringId = IDS_QVSOCK_KICKED_REASON8;
        break;
    default:
        m_nState = SOCKSTATE_NORMAL;
        nStringId = IDS_QVSOCK_DISCONNECTED;
        bWithText = FALSE;
        break;
    }
    Close();
    if (m_bShowErrors) {
        if (bWithText)
            ShowFormatted(nStringId, MB_ICONHAND | MB_QV_ENDS_PROGRAM, 0, {strText});
        else
            ShowResMessage(nStringId, MB_ICONHAND | MB_QV_ENDS_PROGRAM, 0);
    }
    OnClose(-1);
}

void CQVClientSocket::HandleTrusteeQuit(CGameFrame& frame)
{
    std::string strName;
    if (frame.GetLength() > 0 && !ParsePlayerNotice(frame, strName)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    if (strName.empty()) {
        RefuseNameless(frame.GetId());
        return;
    }
    // The name splits the cases: another player's quit is only told, while one for the own player
    // can end the program and so counts only if it was asked for.
    if (strName != m_strAccount) {
        if (m_pNoticeWnd) {
            char szNotice[NOTICE_TEXT_SIZE];
            snprintf(szNotice, sizeof(szNotice), "[%s] 托管退出了游戏", strName.c_str());
            m_pNoticeWnd->AddText(szNotice);
        }
        OnTrusteeQuit(frame);
    } else if (!m_bTrusteeQuitAsked) {
        // The flag is set only while RequestTrusteeQuit runs, so a server cannot end the program
        // with a quit notice nobody requested.
        theLog.WriteLine("[CQVClientSocket::HandleTrusteeQuit] quit notice %u for the own player, who asked for none, refused",
                         (unsigned)frame.GetStatus());
    } else if (frame.GetStatus() == 1) {
        // Set before the window is told to close, because SendMessageA runs the whole close
        // handling before it returns.
        m_bTrusteeQuitDone = TRUE;
        Close();
        if (HWND hMain = AfxGetMainWnd()->GetSafeHwnd())
            SendMessageA(hMain, WM_CLOSE, 0, 0);
    } else {
        // Any status but 1 is a failure, including the 0 that RequestTrusteeQuit puts into its own
        // reply when no answer came. The program goes on.
        ShowFormattedNotice(IDS_QVSOCK_TRUSTEE_QUIT_FAILED, 0, {});
    }
}

void CQVClientSocket::HandleTrusteeChange(CGameFrame& frame)
{
    // A change (status 1) names the player whose seat it is; without a name, as without a body, it
    // says nothing. An answer to the own request (another status) needs no name.
    if (frame.GetLength() == 0) {
        RefuseNameless(frame.GetId());
        return;
    }
    TrusteeChange change;
    if (!ParseTrusteeChange(frame, change)) {
        RefuseMalformed(frame.GetId());
        return;
    }
    if (change.dwStatus == 1 && change.strName.empty()) {
        RefuseNameless(frame.GetId());
        return;
    }
    // An answer to the own request that did not succeed. Kind 1 is a plain refusal; otherwise a
    // nonzero value carries a number for the waiting text in its high byte, so 0x0300 shows 3.
    if (change.dwStatus != 1) {
        if (change.wKind == 1)
            ShowFormattedNotice(IDS_QVSOCK_TRUSTEE_REFUSED, 0, {});
        else if (change.wValue != 0)
            ShowFormattedNotice(IDS_QVSOCK_TRUSTEE_WAIT, 0, {std::to_string(change.wValue / 256)});
        else
            ShowFormattedNotice(IDS_QVSOCK_TRUSTEE_FAILED, 0, {});
        OnTrusteeChange(frame);
        return;
    }
    // The game learns of the change first and whatever the window state; the texts below are for
    // the player only.
    OnTrusteeChange(frame);
    if (change.strName != m_strAccount) {
        if (m_pNoticeWnd) {
            const char* pszFormat = change.wKind == 0   ? "[%s] 解除了托管状态"
                                    : change.wKind == 2 ? "[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩..."
                                                        : "[%s] 进入了托管状态，现在由服务器暂时代他玩...";
            char szNotice[NOTICE_TEXT_SIZE];
            snprintf(szNotice, sizeof(szNotice), pszFormat, change.strName.c_str());
            m_pNoticeWnd->AddText(szNotice);
        }
    } else if (IsMainWindowVisible()) {
        UINT nStringId = change.wKind == 1 ? IDS_QVSOCK_TRUSTEE_OWN
                         : change.wKind == 2 ? IDS_QVSOCK_TRUSTEE_OWN_TIMEOUT
                                             : IDS_QVSOCK_TRUSTEE_OWN_OTHER;
        // A notice, not a question: the table goes on under it.
        ShowFormattedNotice(nStringId, MB_ICONINFORMATION,
                            {std::to_string(change.wValue & 255), std::to_string(change.wValue / 256)});
    }
}

void CQVClientSocket::HandleChatLine(const CGameFrame& frame)
{
    ChatLine line;
    if (!ParseChatLine(frame.GetData(), frame.GetSize(), line)) {
        // A bad chat line is only logged and dropped; unlike the other malformed messages it does
        // not cost the connection.
        theLog.WriteLine("[CQVClientSocket::HandleChatLine] malformed chat line of %u bytes", (unsigned)frame.GetSize());
        return;
    }
    if (m_pfnChatLine)
        m_pfnChatLine(line.nSeat, line.strName.c_str(), line.strText.c_str());
}

void CQVClientSocket::HandleScoreList(const CGameFrame& frame)
{
    // A list that is not whole records is refused (the parser says why); nothing is shown.
    std::vector<ScoreRecord> records;
    if (!ParseScoreList(frame, records))
        return;
    // The hook receives every record whatever the status; only the list shown below depends on
    // status 1 and a visible main window.
    if (m_pfnChatScore) {
        for (const ScoreRecord& record : records)
            m_pfnChatScore(record.szName, record.dwValue, record.nScore);
    }
    if (frame.GetStatus() != 1 || !IsMainWindowVisible())
        return;
    char szHeading[1024] = {};
    LoadMessageString(IDS_QVSOCK_SCORE_LIST, szHeading, sizeof(szHeading));
    std::string strText = szHeading;
    for (const ScoreRecord& record : records) {
        char szLine[64];
        snprintf(szLine, sizeof(szLine), "[%s] : %d\n", record.szName, record.nScore);
        strText += szLine;
    }
    ShowNoticeText(strText.c_str(), MB_ICONINFORMATION);
}

// ---- entering the room

BOOL CQVClientSocket::EnterGameChannel(const ChannelEntry& entry, EnterChannelResult& result)
{
    // Clears what an earlier attempt left, so a FALSE return never comes with old records.
    result = EnterChannelResult();
    // Set before connecting, because the handlers of later messages compare names with it to
    // recognise the own player.
    m_strAccount = entry.strAccount;
    ShowWait(m_bShowWaitTexts ? IDS_QVSOCK_CONNECTING : 0);
    if (!Connect(entry.strHost.c_str(), entry.nPort, TRUE)) {
        CloseWait();
        theLog.WriteLine("[CQVClientSocket::EnterGameChannel] cannot connect to %s:%u", entry.strHost.c_str(), entry.nPort);
        return FALSE;
    }
    // The box stays up, saying the game is being entered, until the server has answered (or the
    // wait has ended): a silent server is never a blank screen.
    ShowWait(m_bShowWaitTexts ? IDS_QVSOCK_PLEASE_WAIT : 0);

    CGameFrame request = BuildEnterRoom(entry.strAccount.c_str(), entry.strRoomText.c_str(), entry.strEnterText.c_str(),
                                        entry.wEnterValue, entry.nSeat);
    // Waits for the reply with the given id and puts it into result.frame. The wait box is taken
    // down right after, before success is judged, so it cannot outlive any of the failures below.
    BOOL bAnswered = SendMsg(request, TRUE, MSG_ENTER_ROOM_REPLY, &result.frame);
    CloseWait();
    if (!bAnswered) {
        theLog.WriteLine("[CQVClientSocket::EnterGameChannel] no answer to the enter request");
        return FALSE;
    }
    if (!ParseEnterRoomReply(result.frame, result.reply)) {
        theLog.WriteLine("[CQVClientSocket::EnterGameChannel] malformed answer, closing");
        // Frame and parsed reply are cleared together, so the caller never sees half of a bad
        // answer.
        result = EnterChannelResult();
        Close();
        ReportSocketError(QVSOCK_BAD_DATA);
        return FALSE;
    }
    // Kept before the status is judged: a refusal clears the result, and this member is then the
    // only place that still holds the full value.
    m_dwEnterStatus = result.reply.dwStatus;
    // Only the low byte decides about admission; a status of 0x00000302 is judged as 0x02, while
    // the log shows all of it.
    BYTE nStatus = (BYTE)(result.reply.dwStatus & 0xFF);
    if (nStatus != ENTER_ADMITTED) {
        theLog.WriteLine("[CQVClientSocket::EnterGameChannel] refused (status 0x%08X)", result.reply.dwStatus);
        result = EnterChannelResult();
        Close();
        ShowResMessage(nStatus == ENTER_REFUSED_FULL ? IDS_QVSOCK_ENTER_FULL : IDS_QVSOCK_ENTER_REFUSED,
                       MB_ICONHAND | MB_QV_ENDS_PROGRAM, 0);
        return FALSE;
    }
    // Each record's seat word carries the code page of its texts in its high half.
    for (WORD i = 0; i < result.reply.wPlayerCount; ++i) {
        ChannelPlayerRecord& record = result.reply.pRecords[i];
        // Must be read before dwSeat is cut to its low half. 0x03A80002 gives code page 936 and
        // seat 2.
        UINT nCodePage = HIWORD(record.dwSeat);
        record.dwSeat = LOWORD(record.dwSeat);
        // The fields come from the network at a fixed size and may lack a terminator; the last
        // byte is given up for one before anything reads them as strings.
        record.szAccountName[sizeof(record.szAccountName) - 1] = '\0';
        record.szNickname[sizeof(record.szNickname) - 1] = '\0';
        if (nCodePage != 0 && m_pfnConvertText)
            m_pfnConvertText(record.szNickname, sizeof(record.szNickname), nCodePage);
    }
    return TRUE;
}

BOOL CQVClientSocket::RequestTrusteeQuit()
{
    CGameFrame reply;
    // Must be set before the request goes out and stay set until the answer is handled, or
    // HandleTrusteeQuit would refuse the own player's notice.
    m_bTrusteeQuitAsked = TRUE;
    BOOL bAnswered = SendMsg(BuildTrusteeQuitRequest(m_strAccount.c_str()), TRUE, MSG_TRUSTEE_QUIT, &reply);
    // Another player's quit notice (same id) may come before the answer: it is told as such, and
    // the answer that names the own player is still awaited (one notice for each other seat at most).
    for (int n = 0; n < 4 && bAnswered; n++) {
        std::string strName;
        // A malformed or nameless reply ends the waiting as well; HandleTrusteeQuit below then
        // refuses it in the usual way.
        if (!ParsePlayerNotice(reply, strName) || strName.empty() || strName == m_strAccount)
            break;
        HandleTrusteeQuit(reply);
        reply = CGameFrame();
        // The null frame sends nothing and only waits for the next message with this id, so the
        // request is not repeated.
        bAnswered = SendMsg(nullptr, TRUE, MSG_TRUSTEE_QUIT, &reply);
    }
    // Silence is turned into a notice with status 0 for the own player, so it takes the same path
    // as a refusal and shows the failure text.
    if (!bAnswered)
        reply = BuildPlayerNotice(MSG_TRUSTEE_QUIT, 0, m_strAccount.c_str());
    HandleTrusteeQuit(reply);
    m_bTrusteeQuitAsked = FALSE;
    // TRUE says only that an answer came, which may be a refusal; m_bTrusteeQuitDone tells whether
    // the quit was granted.
    return bAnswered;
}
