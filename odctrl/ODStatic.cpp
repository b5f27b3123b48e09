/*
 * Draws a static control with its own background, border, tooltip and text that can run and hold
 * link cells. Values start from defaults shared by the process; LoadThemeSettings refreshes those,
 * and ApplyTheme copies them into a control except where a flag in m_bSet protects the control's
 * own value. SetUp runs once per window, from Create or PreSubclassWindow, and connects text and
 * image to their timers. Painting goes through one memory DC, while mouse moves find the cell
 * under the cursor, which decides the cursor shape, the tip and what a click opens.
 */
#include "ODStatic.h"

#include <shellapi.h>

#include "LogFile.h"
#include "ODDialogFont.h"
#include "ODMemDC.h"

namespace {

const UINT_PTR kTimerText = 1;
const UINT_PTR kTimerImage = 2;

// Indexes into m_bSet. A raised flag means the control has its own value, which a theme change
// must not replace.
enum
{
    SET_BORDERCOLOR,
    SET_BORDERWIDTH,
    SET_BKSTART,
    SET_BKEND,
    SET_BKMODE,
    SET_STOPONFOCUS,
    SET_BKIMG
};

// Defaults shared by the controls: the constructor copies them into a new one, ApplyTheme into an
// existing one.
COLORREF s_crBorder = 0xFFFFFF;
int s_nBorderWidth = 1;
COLORREF s_crBkStart = GetSysColor(COLOR_BTNFACE);
COLORREF s_crBkEnd = GetSysColor(COLOR_BTNFACE);
int s_nTxtMovStopOnFocus = 1;
int s_nBkMode = 0;
CString s_strBkImg;
int s_nNormalCursor = 0;
int s_nFocusCursor = 0;

// Passes the message in the block to the window if its ODStatic property marks it as one of these
// controls. The result is TRUE for other windows too, since FALSE would end the enumeration.
BOOL DeliverToStatic(HWND hWnd, LPARAM lParam)
{
    const ODBroadcastBlock* pBlock = (const ODBroadcastBlock*)lParam;
    if (pBlock && (INT_PTR)GetPropA(hWnd, "ODStatic") == ODCLASS_STATIC) {
        if (pBlock->bSend)
            SendMessageA(hWnd, pBlock->nMessage, pBlock->wParam, pBlock->lParam);
        else
            PostMessageA(hWnd, pBlock->nMessage, pBlock->wParam, pBlock->lParam);
    }
    return TRUE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CODStatic, CStatic)

BEGIN_MESSAGE_MAP(CODStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_DESTROY()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CODStatic::CODStatic()
    : m_hNormalCursor(nullptr), m_hFocusCursor(nullptr), m_bNormalCursorSet(FALSE), m_bFocusCursorSet(FALSE),
      m_crBorder(s_crBorder), m_nBorderWidth(s_nBorderWidth), m_crBkStart(s_crBkStart), m_crBkEnd(s_crBkEnd),
      m_nBkMode(s_nBkMode), m_bTxtMovStopOnFocus(s_nTxtMovStopOnFocus), m_strBkImg(s_strBkImg),
      m_nNormalCursorId(s_nNormalCursor), m_nFocusCursorId(s_nFocusCursor), m_rcMargins{0, 0, 0, 0},
      m_bMouseInside(FALSE), m_bTextWasRunning(FALSE), m_bCreating(FALSE)
{
    for (BOOL& bSet : m_bSet)
        bSet = FALSE;
    SetColors(m_crBkStart, m_crBkEnd);
}

// OnDestroy sets both handles to null after freeing them, so this frees only cursors given to an
// object whose window was not destroyed after that.
CODStatic::~CODStatic()
{
    if (m_hNormalCursor)
        DestroyCursor(m_hNormalCursor);
    if (m_hFocusCursor)
        DestroyCursor(m_hFocusCursor);
}

void CODStatic::LoadThemeSettings()
{
    CODTxtMov::LoadThemeSettings();
    s_crBorder = ODCtrlGetThemeColor("ODStatic", "BorderColor", s_crBorder);
    s_nBorderWidth = ODCtrlGetThemeInt("ODStatic", "BorderWidth", s_nBorderWidth);
    s_crBkStart = ODCtrlGetThemeColor("ODStatic", "BkStartColor", s_crBkStart);
    s_crBkEnd = ODCtrlGetThemeColor("ODStatic", "BkEndColor", s_crBkEnd);
    s_nTxtMovStopOnFocus = ODCtrlGetThemeInt("ODStatic", "TxtMovStopOnFocus", s_nTxtMovStopOnFocus);
    s_nBkMode = ODCtrlGetThemeInt("ODStatic", "BkMode", s_nBkMode);
    char szSpec[128] = "";
    ODCtrlGetThemeString("ODStatic", "BkImg", s_strBkImg, szSpec, sizeof(szSpec));
    s_strBkImg = szSpec;
    s_nNormalCursor = ODCtrlGetThemeInt("ODStatic", "NormalCursor", s_nNormalCursor);
    s_nFocusCursor = ODCtrlGetThemeInt("ODStatic", "FocusCursor", s_nFocusCursor);
}

BOOL CALLBACK CODStatic::EnumStaticProc(HWND hWnd, LPARAM lParam)
{
    return DeliverToStatic(hWnd, lParam);
}

// Tries the window itself first, because EnumChildWindows reports only the windows below it.
BOOL CALLBACK CODStatic::EnumStaticTreeProc(HWND hWnd, LPARAM lParam)
{
    DeliverToStatic(hWnd, lParam);
    EnumChildWindows(hWnd, EnumStaticProc, lParam);
    return TRUE;
}

BOOL CODStatic::Create(LPCSTR lpszClassName, LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID,
                       CCreateContext* pContext)
{
    // PreSubclassWindow is called while CWnd::Create is still at work. The flag holds back its
    // SetUp until the window is complete; it is lowered before the failure test, so a failed
    // attempt leaves no trace.
    m_bCreating = TRUE;
    BOOL bOk = CWnd::Create(lpszClassName, lpszText, dwStyle, rect, pParent, nID, pContext);
    m_bCreating = FALSE;
    if (!bOk)
        return FALSE;
    SetUp();
    return TRUE;
}

BOOL CODStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    return Create("STATIC", lpszText, dwStyle, rect, pParent, nID, nullptr);
}

void CODStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A window made by Create is set up there, once it has its text.
    if (!m_bCreating)
        SetUp();
}

void CODStatic::SetUp()
{
    // The property doubles as the mark of a window that is already set up, so a second call does
    // not attach the timers again.
    if (GetProp("ODStatic") != nullptr)
        return;
    ApplyTheme();
    // Without SS_NOTIFY a static control lets the mouse through to its parent and sends no
    // STN_CLICKED, so links would neither light up nor open.
    ModifyStyle(0, SS_NOTIFY);
    ODSetWindowProperties(m_hWnd, "ODStatic", ODCLASS_STATIC);
    m_text.Attach(this, kTimerText, TRUE);
    m_text.SetUseTimer(TRUE);
    m_bkImage.SetOwner(this, kTimerImage, TRUE);
    LOGFONTA lf = m_text.GetFont();
    ODGetHostFont(m_hWnd, FALSE, &lf);
    m_text.SetFont(&lf);
    // Text given at creation did not pass through OnSetText, so it is fetched here once; later
    // changes arrive by WM_SETTEXT.
    CString strText;
    GetWindowText(strText);
    m_text.SetText(strText);
}

// Takes the shared default for each value without a flag, then passes the results on to frame,
// colours and image. After SetBorderWidth(3), for example, a theme with width 1 leaves the border
// at 3. The cursor ids have no flag and follow the theme each time.
void CODStatic::ApplyTheme()
{
    m_text.ApplyDefaults();
    if (!m_bSet[SET_BORDERCOLOR])
        m_crBorder = s_crBorder;
    if (!m_bSet[SET_BORDERWIDTH])
        m_nBorderWidth = s_nBorderWidth;
    if (!m_bSet[SET_BKSTART])
        m_crBkStart = s_crBkStart;
    if (!m_bSet[SET_BKEND])
        m_crBkEnd = s_crBkEnd;
    if (!m_bSet[SET_BKMODE])
        m_nBkMode = s_nBkMode;
    if (!m_bSet[SET_STOPONFOCUS])
        m_bTxtMovStopOnFocus = s_nTxtMovStopOnFocus;
    if (!m_bSet[SET_BKIMG])
        m_strBkImg = s_strBkImg;
    m_nNormalCursorId = s_nNormalCursor;
    m_nFocusCursorId = s_nFocusCursor;
    CODFrame::SetColor(m_crBorder, 0);
    RECT widths = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
    SetBorderWidths(nullptr, &widths);
    SetColors(m_crBkStart, m_crBkEnd);
    LoadBkImage();
    // A transparent control shows pixels copied from its parent. The copy is dropped first and the
    // parent's area invalidated, so that the old look is not drawn again from the cache.
    if (m_nBkMode == ODSTATIC_BK_TRANSPARENT && GetSafeHwnd() && GetParent()) {
        m_bkCache.Clear();
        CRect rc = PlaceInParent();
        GetParent()->InvalidateRect(&rc, TRUE);
    }
}

void CODStatic::LoadBkImage()
{
    if (m_nBkMode == ODSTATIC_BK_IMAGE) {
        ODCtrlLoadThemeImageSpec(m_strBkImg, &m_bkImage);
        m_bkImage.SetDrawMode(1);
    } else {
        m_bkImage.Clear();
    }
}

LRESULT CODStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Two callbacks are handed over: one reloads the defaults shared by the controls, the other
    // applies them to this control.
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CStatic::DefWindowProc(message, wParam, lParam);
}

BOOL CODStatic::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd()) {
        // The text is refreshed before the event is relayed, so the tooltip shows the tip that
        // OnMouseMove last chose, which may belong to a single cell.
        m_tooltip.UpdateTipText(m_strCurrentTip, this, 0);
        m_tooltip.RelayEvent(pMsg);
    }
    return CStatic::PreTranslateMessage(pMsg);
}

// Values.

void CODStatic::SetBkImage(LPCSTR pszSpec)
{
    // The spec is kept in any mode, but loaded here only in image mode; otherwise SetBkMode loads
    // it when that mode is chosen.
    m_strBkImg = pszSpec ? pszSpec : "";
    m_bSet[SET_BKIMG] = TRUE;
    if (m_nBkMode == ODSTATIC_BK_IMAGE) {
        ODCtrlLoadThemeImageSpec(m_strBkImg, &m_bkImage);
        m_bkImage.SetDrawMode(1);
    }
}

void CODStatic::SetBorderWidth(int nWidth)
{
    m_nBorderWidth = nWidth;
    m_bSet[SET_BORDERWIDTH] = TRUE;
    RECT widths = {nWidth, nWidth, nWidth, nWidth};
    SetBorderWidths(nullptr, &widths);
    if (GetSafeHwnd())
        Invalidate();
}

int CODStatic::SetBkMode(int nMode)
{
    int nOld = m_nBkMode;
    m_nBkMode = nMode;
    m_bSet[SET_BKMODE] = TRUE;
    if (nMode == ODSTATIC_BK_IMAGE) {
        // Without an image of its own the control takes the theme's present one.
        if (!m_bSet[SET_BKIMG])
            m_strBkImg = s_strBkImg;
        ODCtrlLoadThemeImageSpec(m_strBkImg, &m_bkImage);
        m_bkImage.SetDrawMode(1);
    } else {
        m_bkImage.Clear();
    }
    if (nOld != nMode && GetSafeHwnd())
        Invalidate();
    return nOld;
}

BOOL CODStatic::SetTxtMovStopOnFocus(BOOL bStop)
{
    BOOL bOld = m_bTxtMovStopOnFocus;
    m_bTxtMovStopOnFocus = bStop;
    m_bSet[SET_STOPONFOCUS] = TRUE;
    if (bOld != bStop && GetSafeHwnd())
        Invalidate();
    return bOld;
}

// The value 0xFFFFFFFF stands for no colour: as start it keeps the present start, as end it
// repeats the start. So (0x00FF00, 0xFFFFFFFF) gives a plain 0x00FF00. The end counts as set in
// either case, and a theme change leaves it alone.
void CODStatic::SetBkColors(COLORREF crStart, COLORREF crEnd)
{
    if (crStart != 0xFFFFFFFF) {
        m_crBkStart = crStart;
        m_bSet[SET_BKSTART] = TRUE;
    }
    m_crBkEnd = crEnd == 0xFFFFFFFF ? m_crBkStart : crEnd;
    m_bSet[SET_BKEND] = TRUE;
    SetColors(m_crBkStart, m_crBkEnd);
    if (GetSafeHwnd())
        Invalidate();
}

void CODStatic::GetBkColors(COLORREF* pStart, COLORREF* pEnd) const
{
    if (pStart)
        *pStart = m_crBkStart;
    if (pEnd)
        *pEnd = m_crBkEnd;
}

// The control takes over the handle and destroys it when it is replaced or when the window goes,
// so the caller must not destroy it.
void CODStatic::SetNormalCursor(HCURSOR hCursor)
{
    if (m_hNormalCursor)
        DestroyCursor(m_hNormalCursor);
    m_hNormalCursor = hCursor;
    m_bNormalCursorSet = TRUE;
    if (GetSafeHwnd())
        Invalidate();
}

void CODStatic::SetFocusCursor(HCURSOR hCursor)
{
    if (m_hFocusCursor)
        DestroyCursor(m_hFocusCursor);
    m_hFocusCursor = hCursor;
    m_bFocusCursorSet = TRUE;
    if (GetSafeHwnd())
        Invalidate();
}

CString CODStatic::SetTipText(LPCSTR pszText)
{
    CString strOld = m_strTip;
    m_strTip = pszText ? pszText : "";
    // m_strTip is the control's own tip, m_strCurrentTip the one on show; OnMouseMove swaps a
    // cell's tip into the latter and falls back to the former.
    m_strCurrentTip = m_strTip;
    if (GetSafeHwnd() && !m_tooltip.GetSafeHwnd() && m_tooltip.Create(this, TRUE))
        m_tooltip.AddTool(this, m_strCurrentTip);
    return strOld;
}

CRect CODStatic::BorderRect() const
{
    RECT border;
    GetBorderWidths(&border);
    return CRect(border);
}

// The area inside the border, in the parent's client coordinates. A window at (10, 10) to (110,
// 30) with a border of 1 gives (11, 11) to (109, 29). Its top left corner tells where in the
// parent to copy the background from.
CRect CODStatic::PlaceInParent() const
{
    CRect rc;
    GetWindowRect(&rc);
    if (GetParent())
        GetParent()->ScreenToClient(&rc);
    CRect border = BorderRect();
    rc.DeflateRect(border.left, border.top, border.right, border.bottom);
    return rc;
}

void CODStatic::SizeToContent(SIZE* pOut, BOOL bFromText)
{
    if (!GetSafeHwnd())
        return;
    CSize content(0, 0);
    if (bFromText) {
        CClientDC dc(this);
        content = m_text.GetExtent(&dc);
    } else if (m_nBkMode == ODSTATIC_BK_IMAGE && !m_bkImage.IsEmpty()) {
        content = m_bkImage.GetFrameSize();
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Content without width or height leaves the window as it is. Otherwise margins and border are
    // added: a text of 80 by 16 with margins of 2 and a border of 1 on each side gives 86 by 22.
    // The caller receives the window's size in both cases.
    if (content.cx != 0 && content.cy != 0) {
        CRect border = BorderRect();
        int cx = content.cx + m_rcMargins.left + m_rcMargins.right + border.left + border.right;
        int cy = content.cy + m_rcMargins.top + m_rcMargins.bottom + border.top + border.bottom;
        SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(&rcWindow);
    }
    if (pOut)
        *pOut = rcWindow.Size();
}

// Replaces the cached parent pixels with those in the given DC, for the same inner area that
// OnPaint fills.
void CODStatic::RecaptureBackground(CDC* pParentDC)
{
    if (!GetSafeHwnd() || !GetParent() || !pParentDC)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect border = BorderRect();
    rcClient.DeflateRect(border.left, border.top, border.right, border.bottom);
    CRect rcParent = PlaceInParent();
    POINT ptFrom = rcParent.TopLeft();
    m_bkCache.Clear();
    m_bkCache.Capture(pParentDC, &rcClient, &ptFrom);
}

// Painting.

BOOL CODStatic::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint covers the whole client area and erasing
    // first would flicker.
    return TRUE;
}

void CODStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (!dc.RectVisible(&rc))
        return;
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rc))
        return;
    CRect border = BorderRect();
    CRect rcInner = rc;
    rcInner.DeflateRect(border.left, border.top, border.right, border.bottom);
    // Background and text get the area inside the border, the border the full client area. The
    // text must follow the background, which would cover it.
    DrawBackground(&memDC, &rcInner);
    DrawText(&memDC, &rcInner);
    DrawBorder(&memDC, &rc);
    memDC.End(TRUE);
}

void CODStatic::DrawBackground(CDC* pDC, RECT* pRect)
{
    CWnd* pParent = GetParent();
    auto DrawParent = [&]() {
        if (!pParent)
            return;
        CClientDC dcParent(pParent);
        POINT ptFrom = PlaceInParent().TopLeft();
        m_bkCache.Draw(pDC, &dcParent, pRect, &ptFrom);
    };
    // Transparent mode without a parent, and image mode without a loaded image, both end in the
    // plain colours. Under an image the parent is drawn first, so that it shows wherever the image
    // leaves pixels free.
    if (m_nBkMode == ODSTATIC_BK_TRANSPARENT && pParent) {
        DrawParent();
    } else if (m_nBkMode == ODSTATIC_BK_IMAGE && !m_bkImage.IsEmpty()) {
        DrawParent();
        m_bkImage.Draw(pDC, pRect, 0);
    } else {
        Draw(pDC, *pRect, 0, -1, 0);
    }
    HICON hIcon = GetIcon();
    if (hIcon) {
        DrawParent();
        pDC->DrawIcon(pRect->left, pRect->top, hIcon);
    }
}

void CODStatic::DrawText(CDC* pDC, RECT* pRect)
{
    CRect rc(*pRect);
    rc.DeflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    m_text.Draw(pDC, &rc);
}

void CODStatic::DrawBorder(CDC* pDC, RECT* pRect)
{
    const BOOL bWindowsEdge =
        (GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0 || (GetStyle() & WS_BORDER) != 0;
    // The frame's state: 0 with the draw flag set, 1 with it cleared.
    DrawFrame(pDC, pRect, (!m_bMouseInside && !bWindowsEdge) ? 0 : 1);
}

// Mouse, timers, text.

void CODStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (!m_bMouseInside) {
        // The running state is noted before the text is stopped; read afterwards it would be false
        // each time, and OnMouseLeave would not start the text again.
        m_bTextWasRunning = m_text.IsRunning();
        if (m_bTxtMovStopOnFocus)
            m_text.Run(FALSE);
        // Windows drops a leave request once it has been served, so each entry asks anew. Without
        // it m_bMouseInside would stay set.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&tme);
        m_bMouseInside = TRUE;
        return;
    }
    m_text.TrackMouse(TRUE, point);
    CString strLink;
    // String 1 of a cell is the link that OnClicked opens, string 2 its tip.
    if (m_text.GetHotCellString(strLink, 1) && !strLink.IsEmpty()) {
        if (m_hFocusCursor) {
            ::SetCursor(m_hFocusCursor);
        } else {
            HCURSOR hCursor = ODCtrlLoadThemeCursor(m_nFocusCursorId);
            if (hCursor) {
                ::SetCursor(hCursor);
                DestroyCursor(hCursor);
            }
        }
    } else if (m_hNormalCursor) {
        ::SetCursor(m_hNormalCursor);
    }
    CString strTip;
    m_strCurrentTip = (m_text.GetHotCellString(strTip, 2) && !strTip.IsEmpty()) ? strTip : m_strTip;
}

void CODStatic::OnMouseLeave()
{
    // Leaving undoes what entering did: the text runs again if it was stopped, the border redraws.
    m_bMouseInside = FALSE;
    m_text.TrackMouse(FALSE, CPoint(-1, -1));
    if (m_bTxtMovStopOnFocus && m_bTextWasRunning)
        m_text.Run(TRUE);
    Invalidate(FALSE);
}

// TRUE stops the default handling, which would put the class cursor back over the one chosen in
// OnMouseMove.
BOOL CODStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    return TRUE;
}

// The text goes to m_text, which draws it, and to the window itself, so that GetWindowText still
// returns it. A null pointer counts as an empty text.
LRESULT CODStatic::OnSetText(WPARAM wParam, LPARAM lParam)
{
    m_text.SetText(lParam ? (LPCSTR)lParam : "");
    return CStatic::DefWindowProc(WM_SETTEXT, wParam, lParam);
}

void CODStatic::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerText)
        m_text.OnTick();
    else if (nIDEvent == kTimerImage)
        m_bkImage.Run();
    else
        CStatic::OnTimer(nIDEvent);
}

void CODStatic::OnClicked()
{
    CString strLink;
    if (!m_text.GetHotCellString(strLink, 1) || strLink.IsEmpty())
        return;
    HINSTANCE hResult = ShellExecuteA(nullptr, "open", strLink, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32. Only then is the link marked as visited;
    // a failure beeps, names the link and leaves its look unchanged.
    if ((INT_PTR)hResult <= 32) {
        MessageBeep(0);
        CString strMessage;
        strMessage.Format("Unable to execute file %s\n", (LPCSTR)strLink);
        AfxMessageBox(strMessage);
        return;
    }
    m_text.MarkHotVisited();
    Invalidate();
}

void CODStatic::OnDestroy()
{
    CStatic::OnDestroy();
    if (m_hNormalCursor)
        DestroyCursor(m_hNormalCursor);
    if (m_hFocusCursor)
        DestroyCursor(m_hFocusCursor);
    m_hNormalCursor = m_hFocusCursor = nullptr;
}
