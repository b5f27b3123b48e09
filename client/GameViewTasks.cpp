// CGameView: the daily tasks the server offers (the task panel with its count, link buttons and
// balloon), the web links with the user's name and a ticket filled in, and the chat lines of the
// notice senders that also run on the ticker. See GameView.h.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <cstdio>

#include "ChatView.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "TableLinks.h"
#include "TaskMessages.h"
#include "WindowHelpers.h"

namespace {

// The link buttons: command, picture, and their place in the task panel (below the time field).
struct TaskButtonKind
{
    int nId;
    // The path below the application folder, with its leading backslash; MakeTaskButton puts the
    // folder in front.
    LPCSTR pszPicture;
};
// The position in this table is also the index into m_aTaskButtons and m_aTaskPictures, and the
// code uses the bare numbers: 0 draw, 1 receive, 2 look-up. Reordering the rows breaks those uses.
const TaskButtonKind kTaskButtons[3] = {
    {ID_CMD_TASK_DRAW, "\\theme\\TaskInfo\\PrizeDraw.bmp"},
    {ID_CMD_TASK_RECEIVE, "\\theme\\TaskInfo\\PrizeReceive.bmp"},
    {ID_CMD_LOOKUP, "\\theme\\TaskInfo\\LookUp.bmp"},
};
const int kTaskButtonTop = 88;  // below the task picture and the time field

// The balloon of the task texts: light text and a bright frame on a dark body, on which the task
// states' red, yellow and green lines read clearly.
const int kBalloonAlpha = 80;
const COLORREF kBalloonFill = RGB(0x3A, 0x20, 0x14);
// A COLORREF written as a number has blue in the high byte and red in the low one: this is red C6,
// green FF, blue C9, the reverse of the RGB macro's order.
const COLORREF kBalloonText = 0xC9FFC6;
const COLORREF kBalloonFrame = 0xBFFD02;
const int kBalloonMaxWidth = 400, kBalloonMaxHeight = 500;

}  // namespace

// ---- Messages of the server ------------------------------------------------------------------------

void CGameView::OnTaskMessage(DWORD dwId, const BYTE* pMsg, size_t cbMsg)
{
    // The handlers get the raw bytes and change nothing unless their reader accepts them. Ids not
    // listed are ignored.
    switch (dwId) {
    case MSG_TASK_OFFER:
        OnTaskOffer(pMsg, cbMsg);
        break;
    case MSG_TASK_STATE:
        OnTaskState(pMsg, cbMsg);
        break;
    case MSG_TASK_PROGRESS:
        OnTaskProgress(pMsg, cbMsg);
        break;
    case MSG_TASK_END:
        OnTaskEnd(pMsg, cbMsg);
        break;
    case MSG_TASK_REPORT:
        // The report's body is not read: the message only brings up the summary of the tasks
        // already held, and only while the panel is running.
        if (m_taskClock.nPanelState == 1)
            ShowTaskSummary(FALSE);
        break;
    default:
        break;
    }
}

// Takes over a new set of tasks and turns the panel on. The count itself does not start here:
// OnTaskProgress sets the timer.
void CGameView::OnTaskOffer(const BYTE* pMsg, size_t cbMsg)
{
    TaskOffer offer;
    if (!ReadTaskOffer(pMsg, cbMsg, offer))
        return;
    memcpy(m_taskClock.rows, offer.rows, sizeof(m_taskClock.rows));
    // The seconds played so far are kept from before and applied to the new rows.
    TaskProgress(m_taskClock.rows, m_taskClock.nPlayedSeconds, m_taskClock.nIndex, m_taskClock.nSecondsLeft);
    m_taskClock.nPanelState = 1;
    m_taskLinks.strFirst = offer.strFirstLink.c_str();
    m_taskLinks.strSecond = offer.strSecondLink.c_str();
    m_taskLinks.bCompose = offer.bCompose;
    m_taskLinks.strTitle = offer.strTitle.c_str();
    // This must follow both the clock's update and the storing of the links, since the current
    // link is worked out from the two together.
    m_taskLinks.strLink = CurrentTaskLink(m_taskClock, m_taskLinks);
    // Only the draw and receive buttons come with an offer; the look-up button waits for a state
    // message that carries its link.
    if (offer.bButtons) {
        MakeTaskButton(0);
        MakeTaskButton(1);
        PlaceTaskButtons();
    }
    MakeTaskBalloon();
    if (m_bCanvasMade)
        m_canvas.RedrawTaskPanel();
}

void CGameView::OnTaskProgress(const BYTE* pMsg, size_t cbMsg)
{
    int32_t anWords[3] = {};
    if (!ReadTaskWords(pMsg, cbMsg, anWords))
        return;
    // A negative number of seconds counts as none: -5 becomes 0, while 130 stays 130.
    m_taskClock.nPlayedSeconds = anWords[1] > 0 ? anWords[1] : 0;
    TaskProgress(m_taskClock.rows, m_taskClock.nPlayedSeconds, m_taskClock.nIndex, m_taskClock.nSecondsLeft);
    m_taskLinks.strLink = CurrentTaskLink(m_taskClock, m_taskLinks);
    // A non-zero third word starts the one-second count and hides the look-up button. Zero does
    // not stop a count that is already running. Setting the same timer id again replaces the
    // timer, so repeated messages do not add ticks.
    if (anWords[2] != 0) {
        SetTimer(TIMER_TASK, 1000, nullptr);
        if (m_aTaskButtons[2].GetSafeHwnd() != nullptr)
            m_aTaskButtons[2].ShowWindow(SW_HIDE);
    }
    if (m_bCanvasMade)
        m_canvas.RedrawTaskPanel();
}

void CGameView::OnTaskState(const BYTE* pMsg, size_t cbMsg)
{
    TaskState state;
    if (!ReadTaskState(pMsg, cbMsg, state))
        return;
    // The words at offsets 16 and 20 are copied only after ReadTaskState has accepted the message.
    memcpy(&m_anTaskWords[0], pMsg + 16, 4);
    memcpy(&m_anTaskWords[1], pMsg + 20, 4);
    // Stopping comes before the buttons are made: it hides the draw and receive buttons, and would
    // otherwise hide the prize button shown further down.
    if (state.bStop)
        StopTaskCount();
    // An empty text means no change: the link base and look-up link of an earlier message stay in
    // force.
    if (!state.strLinkBase.empty())
        m_taskLinks.strBase = state.strLinkBase.c_str();
    if (!state.strLookUp.empty()) {
        m_taskLinks.strLookUp = state.strLookUp.c_str();
        MakeTaskButton(2);
    }
    if (state.bPrize)
        MakeTaskButton(state.bDraw ? 0 : 1);
    // New buttons are created with an empty rectangle and get their size and place only here.
    PlaceTaskButtons();
    if (m_bCanvasMade)
        m_canvas.RedrawTaskPanel();
}

void CGameView::OnTaskEnd(const BYTE* pMsg, size_t cbMsg)
{
    int32_t anWords[3] = {};
    if (!ReadTaskWords(pMsg, cbMsg, anWords))
        return;
    // With a zero word the count goes on, and the message merely places the buttons and redraws
    // the panel again.
    if (anWords[1] != 0)
        StopTaskCount();
    PlaceTaskButtons();
    if (m_bCanvasMade)
        m_canvas.RedrawTaskPanel();
}

// Ends the ticking and hides the draw and receive buttons, but leaves the look-up button alone.
// The clock and the panel state keep their values, so the panel still counts as running.
void CGameView::StopTaskCount()
{
    // Timer 7 is the animation canvas's here: only the task count stops.
    KillTimer(TIMER_TASK);
    for (int i = 0; i < 2; i++) {
        if (m_aTaskButtons[i].GetSafeHwnd() != nullptr)
            m_aTaskButtons[i].ShowWindow(SW_HIDE);
    }
}

// ---- The count (timer 6) ----------------------------------------------------------------------------

void CGameView::OnTaskTick()
{
    std::vector<BYTE> report;
    // The tick advances the clock and says what became of it; when a task is reached, the report
    // may hold a message for the server.
    switch (TickTaskClock(m_taskClock, m_pTable->GetOwnSeat(), report)) {
    case TaskTick::Counted:
        break;
    case TaskTick::Reached:
        KillTimer(TIMER_TASK);
        // A report that cannot be sent is logged and not kept for another try; the count moves on
        // regardless.
        if (!report.empty() && !SendToServer(report.data(), report.size()))
            theLog.WriteLine("[CGameView::OnTaskTick] the report of task %d was not sent", m_taskClock.nIndex);
        m_taskLinks.strLink = CurrentTaskLink(m_taskClock, m_taskLinks);
        // The timer was stopped above and starts again only if a count remains: 0 seconds left
        // still restarts it, -1 leaves it off.
        if (m_taskClock.nSecondsLeft >= 0)
            SetTimer(TIMER_TASK, 1000, nullptr);
        break;
    case TaskTick::Stopped:
        KillTimer(TIMER_TASK);
        break;
    }
    if (m_bCanvasMade)
        m_canvas.RedrawTaskPanel();
}

bool CGameView::IsTaskPanelRunning()
{
    return m_taskClock.nPanelState == 1;
}

// ---- The scene's view of the panel -------------------------------------------------------------------

int CGameView::GetTaskMode()
{
    return m_taskClock.nPanelState;
}

// The text belongs to m_taskLinks, and the pointer holds only until the next offer replaces the
// title.
LPCSTR CGameView::GetTaskText()
{
    return m_taskLinks.strTitle;
}

int CGameView::GetTaskSeconds()
{
    return m_taskClock.nSecondsLeft;
}

// ---- Buttons and balloon -------------------------------------------------------------------------------

CImageButton* CGameView::GetTaskButton(int nId)
{
    // The caller gets null both for a command that is not in the table and for a button whose
    // window has not been made.
    for (int i = 0; i < 3; i++) {
        if (kTaskButtons[i].nId == nId)
            return m_aTaskButtons[i].GetSafeHwnd() != nullptr ? &m_aTaskButtons[i] : nullptr;
    }
    return nullptr;
}

// May be called repeatedly: a button that already has a window is only shown again, which also
// brings back one hidden by StopTaskCount. The index must be 0 to 2, as it is not checked.
BOOL CGameView::MakeTaskButton(int nIndex)
{
    CImageButton& button = m_aTaskButtons[nIndex];
    if (button.GetSafeHwnd() != nullptr) {
        button.ShowWindow(SW_SHOW);
        return TRUE;
    }
    char szPath[MAX_PATH] = {};
    int nPath = snprintf(szPath, sizeof(szPath), "%s%s", m_pHost->GetAppFolder(), kTaskButtons[nIndex].pszPicture);
    // snprintf returns the length the whole path needs, so a result equal to the buffer's size
    // already means that the text was cut.
    if (nPath < 0 || nPath >= static_cast<int>(sizeof(szPath))) {
        theLog.WriteLine("[CGameView::MakeTaskButton] the picture path is too long");
        return FALSE;
    }
    HBITMAP hStrip = static_cast<HBITMAP>(LoadImageA(nullptr, szPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (hStrip == nullptr) {
        theLog.WriteLine("[CGameView::MakeTaskButton] %s cannot be loaded", szPath);
        return FALSE;
    }
    // A picture left by an earlier attempt is released first, because the object can hold one
    // handle at a time. It owns the bitmap from here on, so the handle is not deleted on the
    // failure path below.
    m_aTaskPictures[nIndex].DeleteObject();
    m_aTaskPictures[nIndex].Attach(hStrip);
    if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, kTaskButtons[nIndex].nId) ||
        !button.SetImage(hStrip, 4, 0, 0, nullptr, nullptr, 0, FALSE)) {
        theLog.WriteLine("[CGameView::MakeTaskButton] button %d cannot be made", kTaskButtons[nIndex].nId);
        return FALSE;
    }
    return TRUE;
}

void CGameView::PlaceTaskButtons()
{
    // Below the panel's picture and time field: the draw and receive buttons side by side, the
    // look-up button centred under them.
    RECT rc = GetTaskPanelRect();
    // With a panel from x 100 to 300 and frames of 80 by 24, the draw button stands at x 116,
    // receive at 204 and look-up at 160. The first two are 88 below the panel's top, the look-up
    // button 118.
    int xCentre = (rc.left + rc.right) / 2;
    for (int i = 0; i < 3; i++) {
        CImageButton& button = m_aTaskButtons[i];
        if (button.GetSafeHwnd() == nullptr)
            continue;
        SIZE size = button.GetFrameSize();
        int x = i == 0 ? xCentre - size.cx - 4 : i == 1 ? xCentre + 4 : xCentre - size.cx / 2;
        int y = rc.top + kTaskButtonTop + (i == 2 ? size.cy + 6 : 0);
        PlaceChildWindow(button.GetSafeHwnd(), x, y, size.cx, size.cy);
    }
}

// The window is made once and then reused. After a failure a later call tries again, which is why
// ShowTaskSummary calls this too and then tests the window.
void CGameView::MakeTaskBalloon()
{
    if (m_taskBalloon.GetSafeHwnd() != nullptr)
        return;
    if (!m_taskBalloon.Create(this)) {
        theLog.WriteLine("[CGameView::MakeTaskBalloon] the balloon cannot be made");
        return;
    }
    m_taskBalloon.SetMaxSize(kBalloonMaxWidth, kBalloonMaxHeight);
    m_taskBalloon.SetAlpha(kBalloonAlpha);
    m_taskBalloon.SetColors(kBalloonFill, kBalloonText);
    m_taskBalloon.SetFrame(kBalloonFrame, 1);
    m_taskBalloon.SetSingleLine(FALSE);
    m_taskBalloon.SetDisplayTime(0);
}

void CGameView::ShowTaskSummary(BOOL bDelayed)
{
    MakeTaskBalloon();
    if (m_taskBalloon.GetSafeHwnd() == nullptr)
        return;
    // Beside the panel's top-left corner, the body to its left and above.
    RECT rc = GetTaskPanelRect();
    // The text is composed at each showing, so it reflects the current task and not the one at the
    // time the balloon was made.
    CString strText = TaskSummary(m_taskClock.rows, m_taskClock.nIndex);
    if (bDelayed)
        m_taskBalloon.ShowDelayed(strText, rc.left, rc.top + 20, rc.left, rc.top + 20, CBalloonWnd::ALIGN_RIGHT_BOTTOM);
    else
        m_taskBalloon.Show(strText, rc.left, rc.top + 20, rc.left, rc.top + 20, CBalloonWnd::ALIGN_RIGHT_BOTTOM);
}

// Shows the summary while the mouse is over the panel but not over a visible draw or receive
// button, and only once the board's schedule word is no longer zero. Onlookers and replays get
// none.
void CGameView::OnTaskPanelHover(POINT pt)
{
    if (m_bOnlooker || m_bReplay || m_taskClock.nPanelState != 1)
        return;
    RECT rc = GetTaskPanelRect();
    BOOL bOver = PtInRect(&rc, pt) && BoardStateWord(kBlockSchedule, 0) != 0;
    for (int i = 0; bOver && i < 2; i++) {
        CImageButton& button = m_aTaskButtons[i];
        if (button.GetSafeHwnd() == nullptr || !button.IsWindowVisible())
            continue;
        CRect rcButton;
        button.GetWindowRect(&rcButton);
        // GetWindowRect gives screen coordinates while the point is in the view's, so the
        // rectangle is converted before the test.
        ScreenToClient(&rcButton);
        bOver = !rcButton.PtInRect(pt);
    }
    // The flag turns a stream of mouse moves into one entry and one exit; without it each move
    // would start the delayed showing again.
    if (bOver && !m_bTaskHover) {
        m_bTaskHover = TRUE;
        ShowTaskSummary(TRUE);
    } else if (!bOver && m_bTaskHover) {
        m_bTaskHover = FALSE;
        m_taskBalloon.HideBalloon();
    }
}

// ---- Links ---------------------------------------------------------------------------------------------------

void CGameView::OnTaskLink(int nId)
{
    // Draw and receive share the current task's link, so every command other than look-up ends
    // there.
    if (nId == ID_CMD_LOOKUP)
        OpenLookUpLink();
    else
        OpenTaskLink();
}

void CGameView::OpenTaskLink()
{
    OpenComposedLink(m_taskLinks.strLink);
}

void CGameView::OpenLookUpLink()
{
    OpenComposedLink(m_taskLinks.strLookUp);
}

void CGameView::OpenComposedLink(const CString& strLink)
{
    // Without a main window no user name is passed.
    LPCSTR pszUser = m_pHost->GetMainWindow() != nullptr ? m_pHost->GetAccountName() : nullptr;
    // The ticket is handed over as a function, so it is fetched only if composing the address
    // calls for it.
    CString strAddress = ComposeLinkAddress(strLink, m_taskLinks.strBase, m_taskLinks.bCompose != FALSE, pszUser,
                                            [this] { return FetchLinkTicket(); });
    if (!strAddress.IsEmpty())
        OpenWebAddress(strAddress);
}

BOOL CGameView::OpenWebAddress(const CString& strAddress)
{
    // Follows the ShellExecute convention: results up to 32 are error codes, larger ones mean
    // success.
    if (reinterpret_cast<INT_PTR>(ShellOpen(strAddress)) > 32)
        return TRUE;
    theLog.WriteLine("[CGameView::OpenWebAddress] %s could not be opened", (LPCSTR)strAddress);
    return FALSE;
}

CString CGameView::FetchLinkTicket()
{
    char szFolder[MAX_PATH] = "";
    GetModuleDir(szFolder);
    return FetchTicket(szFolder, m_pHost->GetAccountName(), m_anRoomData);
}

// ---- Chat lines on the ticker ---------------------------------------------------------------------------

LRESULT CGameView::OnChatText(WPARAM, LPARAM lParam)
{
    // Exceptions end here so that none passes out through the window's message handling.
    try {
        // The parameter is read as a text pointer during this call, so the sender must keep the
        // text alive until the handler returns. An empty result means the line is not for the
        // ticker.
        CString strLine = NoticeLineFromChat(reinterpret_cast<LPCSTR>(lParam), CGameTable::NoticeSenders());
        if (!strLine.IsEmpty() && m_ticker.GetSafeHwnd() != nullptr)
            m_ticker.AddText(strLine);
    } catch (...) {
        theLog.WriteLine("[CGameView::OnChatText] exception");
    }
    return 0;
}

LRESULT CGameView::OnChatSelf(WPARAM, LPARAM lParam)
{
    return CChatView::SendTypedLine(reinterpret_cast<LPCSTR>(lParam));
}
