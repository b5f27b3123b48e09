/*
 * Runs a combo box built from a window of its own, an edit, a drop button and a hidden pop-up,
 * while the derived class supplies the list. Create and ReplaceDlgItem make the window, then
 * CreateParts the pieces, then Layout the positions. Button clicks and keys reach OnDropButton,
 * which opens through ShowDropDown and closes through SetDroppedState; m_bDropped keeps one
 * closing from being reported twice. A choice goes into the edit, which holds the field's text
 * even when it is hidden, and SendNotify reports to the parent. m_nAnnouncedSel remembers the
 * selection to which a cancel returns.
 */
#include "ODComboBase.h"

#include <algorithm>
#include <cstring>

#include "LogFile.h"
#include "ODCtrl.h"
#include "SBContainerWnd.h"
#include "WindowPlace.h"

IMPLEMENT_DYNAMIC(CODComboBase, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboBase, CODNcMgrWnd)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_ENABLE()
    ON_MESSAGE(CB_GETCURSEL, OnGetCurSel)
    ON_MESSAGE(CB_SETCURSEL, OnSetCurSel)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void ODComboTheme::Load()
{
    crBk = ODCtrlGetThemeColor("ODComboBox", "ColorBk", crBk);
    nImageDropBtnIn = ODCtrlGetThemeInt("ODComboBox", "ImageDropBtnIn", nImageDropBtnIn);
    nImageDropBtnOut = ODCtrlGetThemeInt("ODComboBox", "ImageDropBtnOut", nImageDropBtnOut);
}

CODComboBase::CODComboBase()
    : m_nDropWidth(200), m_nDropHeight(200), m_bDropped(FALSE), m_nButtonWidth(20), m_nFieldHeight(20),
      m_crBk(GetSysColor(COLOR_WINDOW)), m_dwCancelTime(0), m_bCancelTimeSet(FALSE), m_nAnnouncedSel(-1)
{
}

CODComboBase::~CODComboBase() = default;

// Can be called again for the same name: a class already registered for this module is left as it
// is. A failed registration throws, so the call returns normally only when the class exists.
void CODComboBase::RegisterComboClass(LPCSTR pszClassName)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSA wc = {};
    if (::GetClassInfoA(hInst, pszClassName, &wc))
        return;
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = pszClassName;
    if (!AfxRegisterClass(&wc)) {
        theLog.WriteLine("[CODComboBase::RegisterComboClass] class %s cannot be registered", pszClassName);
        AfxThrowResourceException();
    }
}

BOOL CODComboBase::IsDropDownList() const
{
    // The kind sits in the two lowest style bits: 1 is simple, 2 drop-down and 3 drop-down list.
    // Both bits must be compared, as a plain test for non-zero would also accept the other kinds.
    return GetSafeHwnd() && (GetStyle() & 3) == CBS_DROPDOWNLIST;
}

BOOL CODComboBase::IsPasswordEdit() const
{
    return m_edit.GetSafeHwnd() && (m_edit.GetStyle() & ES_PASSWORD) != 0;
}

void CODComboBase::SendNotify(UINT nCode)
{
    if (!GetSafeHwnd())
        return;
    // Recorded before the parent is told, since SendMessage runs the parent's handler at once and
    // that handler may open or close the list.
    if (nCode == CBN_SELCHANGE)
        m_nAnnouncedSel = GetCurSel();
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// Creation and layout.

BOOL CODComboBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    m_nDropWidth = rect.right - rect.left;
    if (!CreateEx(0, GetComboClassName(), "", dwStyle, rect, pParent, nID)) {
        theLog.WriteLine("[CODComboBase::Create] the window cannot be created");
        return FALSE;
    }
    if (!CreateParts())
        return FALSE;
    Layout();
    return TRUE;
}

namespace {

// The key colour of the drop arrow's picture: the button's own background shows there.
const COLORREF kArrowKey = RGB(255, 0, 255);

// The drop button's picture where the theme has none: a down arrow (grey while disabled) and a shadow
// line towards the field, over the key colour.
HBITMAP MakeDropArrow(int cx, int cy, BOOL bEnabled)
{
    // Returns a bitmap the caller must delete, or null for an empty size or when a GDI object
    // cannot be made.
    if (cx <= 0 || cy <= 0)
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(nullptr, hScreen);
    if (!hBitmap || !hdc) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        if (hdc)
            ::DeleteDC(hdc);
        return nullptr;
    }
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    COLORREF crFace = kArrowKey;
    // ExtTextOutA with ETO_OPAQUE and no text fills the rectangle with the background colour, so
    // no brushes need to be created and freed.
    RECT rc = {0, 0, cx, cy};
    ::SetBkColor(hdc, crFace);
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    RECT rcLine = {0, 0, 1, cy};
    ::SetBkColor(hdc, ::GetSysColor(COLOR_3DSHADOW));
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rcLine, nullptr, 0, nullptr);
    // A triangle of rows that narrow by one pixel on each side.
    int nHalf = std::max(2, std::min(cx, cy) / 4);
    // For a 20 by 20 button nHalf is 5, xMid 10 and yTop 7. The rows then run from x 5 to 14, 6 to
    // 13 and so on to 9 to 10, right edge excluded, which makes them 9, 7, 5, 3 and 1 pixels wide.
    int xMid = (cx + 1) / 2, yTop = (cy - nHalf) / 2;
    RECT rcRow;
    ::SetBkColor(hdc, ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (int i = 0; i < nHalf; ++i) {
        ::SetRect(&rcRow, xMid - nHalf + i, yTop + i, xMid + nHalf - i - 1, yTop + i + 1);
        ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rcRow, nullptr, 0, nullptr);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    return hBitmap;
}

}  // namespace

// Must run again whenever the button's size, enabled state or theme changes, because the drawn
// arrow is made for the current size and state.
void CODComboBase::SetButtonBitmaps()
{
    if (!m_button.GetSafeHwnd())
        return;
    const ODComboTheme& theme = GetClassTheme();
    HBITMAP hIn = ODCtrlLoadThemeImage(theme.nImageDropBtnIn, "GIF");
    HBITMAP hOut = ODCtrlLoadThemeImage(theme.nImageDropBtnOut, "GIF");
    COLORREF crKey = CLR_NONE;
    if (!hIn && !hOut) {
        CRect rc;
        m_button.GetClientRect(&rc);
        hIn = MakeDropArrow(rc.Width(), rc.Height(), IsWindowEnabled());
        hOut = MakeDropArrow(rc.Width(), rc.Height(), IsWindowEnabled());
        crKey = kArrowKey;
        // Hot and pressed: the face a quarter of the way to the highlight colour.
        COLORREF crFace = m_button.GetColor(ODBTN_COLOR_BK_OUT), crHi = ::GetSysColor(COLOR_HIGHLIGHT);
        // With a face of (240, 240, 240) and a highlight of (0, 120, 215) the result is (180, 210,
        // 233), as the division drops the remainder. CLR_NONE has no components to mix.
        if (crFace != CLR_NONE)
            m_button.SetColor(ODBTN_COLOR_BK_IN,
                              RGB((GetRValue(crFace) * 3 + GetRValue(crHi)) / 4,
                                  (GetGValue(crFace) * 3 + GetGValue(crHi)) / 4,
                                  (GetBValue(crFace) * 3 + GetBValue(crHi)) / 4),
                              FALSE);
    }
    // Loaded or drawn, both bitmaps belong to this method and are deleted after the call, so
    // repeated layouts do not pile up GDI objects.
    m_button.SetBitmaps(TRUE, hIn, crKey, hOut, crKey);
    if (hIn)
        ::DeleteObject(hIn);
    if (hOut)
        ::DeleteObject(hOut);
    m_button.SetMargins(0, 0);
    m_button.SetDrawBorder(FALSE, TRUE);
    m_button.SetPressedOffset(0, 0);
}

BOOL CODComboBase::CreateParts()
{
    CWnd* pParent = GetParent();
    CODNcMgrWnd* pDrop = GetDropDownWnd();
    // A pop-up rather than a child, so the list is not clipped to the combo or its parent. Without
    // WS_VISIBLE it stays hidden until ShowDropDown.
    if (!pDrop->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, CRect(0, 0, m_nDropWidth, m_nDropHeight),
                         pParent, 0)) {
        theLog.WriteLine("[CODComboBase::CreateParts] the drop-down cannot be created");
        return FALSE;
    }
    OnDropDownCreated();
    CRect rc;
    GetClientRect(&rc);
    CRect rcButton = rc;
    rcButton.left = rc.right - m_nButtonWidth;
    if (!m_button.Create("", WS_CHILD | WS_VISIBLE, rcButton, this, ODCOMBO_BUTTON_ID)) {
        theLog.WriteLine("[CODComboBase::CreateParts] the drop button cannot be created");
        return FALSE;
    }
    SetButtonBitmaps();
    CRect rcEdit(rc.left, rc.top, rcButton.left, rc.bottom);
    DWORD dwEditStyle = 0;
    // A drop-down list still needs the edit, though it stays out of sight: it holds the text that
    // GetWindowText and the text messages return, while OnPaint draws the visible field.
    if (IsDropDownList()) {
        rcEdit.SetRectEmpty();
        dwEditStyle = ES_READONLY;
    }
    if (!m_edit.Create(nullptr, "", dwEditStyle, rcEdit, this, ODCOMBO_EDIT_ID)) {
        theLog.WriteLine("[CODComboBase::CreateParts] the edit cannot be created");
        return FALSE;
    }
    RECT rcZero = {0, 0, 0, 0};
    m_edit.SetBorderWidths(nullptr, &rcZero);
    return TRUE;
}

void CODComboBase::Layout()
{
    if (!GetSafeHwnd())
        return;
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // The combo's height is not free: it is the field height plus the borders. With a window 24
    // and a client area 22 pixels high, the borders take 2, and a field of 20 gives a window of
    // 22.
    int nNonClient = rcWindow.Height() - rcClient.Height();
    CRect rcPos = rcWindow;
    // MoveWindow takes parent coordinates for a child but screen coordinates for a top-level
    // window.
    if (CWnd* pParent = GetParent(); pParent && (GetStyle() & WS_CHILD))
        pParent->ScreenToClient(&rcPos);
    MoveWindow(rcPos.left, rcPos.top, rcPos.Width(), nNonClient + m_nFieldHeight, TRUE);
    GetClientRect(&rcClient);
    int nButtonLeft = rcClient.right - m_nButtonWidth;
    if (m_edit.GetSafeHwnd()) {
        if (IsDropDownList()) {
            m_edit.ShowWindow(SW_HIDE);
        } else {
            m_edit.MoveWindow(rcClient.left, rcClient.top, std::max<int>(nButtonLeft - rcClient.left, 0),
                              m_nFieldHeight, TRUE);
            m_edit.ShowWindow(SW_SHOW);
        }
    }
    if (m_button.GetSafeHwnd())
        m_button.MoveWindow(nButtonLeft, rcClient.top, m_nButtonWidth, m_nFieldHeight, TRUE);
    SetButtonBitmaps();
}

void CODComboBase::OnSize(UINT nType, int cx, int cy)
{
    CODNcMgrWnd::OnSize(nType, cx, cy);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // The drop-down follows the combo's width, so a resize replaces a width given to
    // SetDroppedWidth.
    m_nDropWidth = rcWindow.Width();
    int nButtonLeft = rcClient.right - m_nButtonWidth;
    if (m_button.GetSafeHwnd())
        m_button.MoveWindow(nButtonLeft, rcClient.top, m_nButtonWidth, rcClient.Height(), TRUE);
    if (m_edit.GetSafeHwnd())
        m_edit.MoveWindow(rcClient.left, rcClient.top, std::max<int>(nButtonLeft - rcClient.left, 0),
                          rcClient.Height(), TRUE);
    SetButtonBitmaps();
}

// The style can change the combo's kind, and Layout shows or hides the edit to match.
// CWnd::ModifyStyle is not virtual, so a call through a CWnd pointer skips this.
BOOL CODComboBase::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    BOOL bChanged = CWnd::ModifyStyle(dwRemove, dwAdd, nFlags);
    Layout();
    return bChanged;
}

int CODComboBase::SetItemHeight(int nIndex, int nHeight)
{
    // Only a negative index, meaning the field itself, is accepted; heights of list items are
    // refused with -1.
    if (nIndex >= 0)
        return -1;
    if (nHeight != m_nFieldHeight) {
        m_nFieldHeight = nHeight;
        Layout();
    }
    return 0;
}

void CODComboBase::SetButtonWidth(int nWidth)
{
    m_nButtonWidth = nWidth;
    if (!GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    if (m_button.GetSafeHwnd())
        m_button.MoveWindow(rc.right - nWidth, rc.top, nWidth, rc.Height(), TRUE);
    if (CSBContainerWnd* pContainer = GetDropContainer(); pContainer && pContainer->GetSafeHwnd())
        pContainer->SetBarSizes(nWidth, nWidth);
    if (m_edit.GetSafeHwnd())
        m_edit.MoveWindow(rc.left, rc.top, std::max<int>(rc.Width() - nWidth, 0), rc.Height(), TRUE);
    SetButtonBitmaps();
}

// The drop-down.

int CODComboBase::SetDroppedWidth(int nWidth)
{
    m_nDropWidth = nWidth;
    // An open list is placed again at once. It already counts as open, so SetDroppedState returns
    // early and no notification goes out.
    if (m_bDropped)
        ShowDropDown();
    return 0;
}

int CODComboBase::SetDroppedHeight(int nHeight)
{
    m_nDropHeight = nHeight;
    if (m_bDropped)
        ShowDropDown();
    return 0;
}

void CODComboBase::GetDroppedControlRect(RECT* pRect)
{
    if (!pRect)
        return;
    CRect rcCombo(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetWindowRect(&rcCombo);
    // The work area of the combo's monitor: a list that opens over the task bar cannot be used.
    CRect rcWork(GetWorkAreaAt(rcCombo));
    // A list taller or wider than the work area gets the work area's size.
    int nHeight = std::min<int>(m_nDropHeight, rcWork.Height());
    int nWidth = std::min<int>(m_nDropWidth, rcWork.Width());
    int y = rcCombo.bottom;
    // With a work area ending at 760, a combo from 700 to 720 and a height of 200, the list would
    // reach 920, so it opens upwards from 500.
    if (y + nHeight > rcWork.bottom)
        y = rcCombo.top - nHeight;
    int x = rcCombo.left;
    if (x + nWidth > rcWork.right)
        x = rcCombo.right - nWidth;
    // Neither side holds it whole (a combo wider or lower than the room): keep it inside.
    *pRect = FitRectIntoArea(RECT{x, y, x + nWidth, y + nHeight}, rcWork);
}

void CODComboBase::ShowDropDown()
{
    CODNcMgrWnd* pDrop = GetDropDownWnd();
    if (!pDrop->GetSafeHwnd())
        return;
    CRect rc;
    GetDroppedControlRect(&rc);
    int nCur = GetCurSel();
    // The list opens at the current item: scrolled once it has its size and its bars.
    ::SetWindowPos(pDrop->GetSafeHwnd(), HWND_NOTOPMOST, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    if (nCur >= 0)
        SetTopIndex(nCur);
    // The drop-down takes the keys while it is open; losing the focus closes it.
    HWND hFocus = ::GetFocus();
    if (hFocus != pDrop->GetSafeHwnd() && !::IsChild(pDrop->GetSafeHwnd(), hFocus))
        pDrop->SetFocus();
    // The frame keeps its active caption while the pop-up shows: the first window up the parent
    // chain that is not a child.
    HWND hOwner = m_hWnd;
    while (hOwner && (::GetWindowLongA(hOwner, GWL_STYLE) & WS_CHILD))
        hOwner = ::GetParent(hOwner);
    // A hidden owner is skipped: the default handling of WM_SETREDRAW with TRUE would make it
    // visible.
    if (hOwner && ::IsWindowVisible(hOwner)) {
        ::SendMessageA(hOwner, WM_NCACTIVATE, TRUE, 0);
        ::SendMessageA(hOwner, WM_SETREDRAW, TRUE, 0);
    }
    m_nAnnouncedSel = nCur;
    SetDroppedState(TRUE, FALSE);
    OnDropDownShown();
}

void CODComboBase::SetDroppedState(BOOL bDropped, BOOL bCancel)
{
    bDropped = bDropped ? TRUE : FALSE;
    if (bDropped == m_bDropped)
        return;
    // Changed before the notifications, so that a parent handler that asks for the state or closes
    // again finds the list closed already. The pop-up is not hidden here; OnDropButton does that.
    m_bDropped = bDropped;
    if (bDropped)
        return;
    if (bCancel) {
        // GetMessageTime gives the time of the last message taken from the queue.
        // PreTranslateMessage compares it with a click's own time to tell whether that click
        // caused the close.
        m_dwCancelTime = (DWORD)::GetMessageTime();
        m_bCancelTimeSet = TRUE;
        // Put back before the notifications, so the parent already reads the restored selection.
        RestoreSelection(m_nAnnouncedSel);
    }
    SendNotify(bCancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    SendNotify(CBN_CLOSEUP);
    // Keys go back to the field, unless the focus went elsewhere (a click on another window).
    HWND hDrop = GetDropDownWnd()->GetSafeHwnd(), hFocus = ::GetFocus();
    if (hDrop && hFocus && (hFocus == hDrop || ::IsChild(hDrop, hFocus)) && m_edit.GetSafeHwnd())
        m_edit.SetFocus();
}

void CODComboBase::OnDropButton(BOOL bCancel)
{
    // Works as a switch on m_bDropped; bCancel matters only when it closes. CBN_DROPDOWN follows
    // the opening, so the parent's handler runs with the list already shown.
    if (!m_bDropped) {
        ShowDropDown();
        SendNotify(CBN_DROPDOWN);
    } else {
        // The state first: hiding takes the focus from the drop-down, which would close it as a cancel.
        SetDroppedState(FALSE, bCancel);
        if (GetDropDownWnd()->GetSafeHwnd())
            GetDropDownWnd()->ShowWindow(SW_HIDE);
    }
    if (m_edit.GetSafeHwnd())
        m_edit.Invalidate(TRUE);
}

void CODComboBase::TakeChoiceText()
{
    int nCur = GetCurSel();
    // Without a current item the field keeps its text, yet CBN_SELCHANGE is still sent.
    if (nCur >= 0) {
        CString strText;
        GetLBText(nCur, strText);
        m_edit.SetWindowText(strText);
        if (IsDropDownList())
            Invalidate(TRUE);
    }
    SendNotify(CBN_SELCHANGE);
}

void CODComboBase::ShowItemInField(int nIndex)
{
    CString strText;
    GetLBText(nIndex, strText);
    // Unlike in TakeChoiceText, nothing is announced here without a text, and m_nAnnouncedSel
    // stays as it was.
    if (strText.IsEmpty())
        return;
    if (IsDropDownList())
        SetEditTextAndRedraw(strText);
    else
        m_edit.SetWindowText(strText);
    SendNotify(CBN_SELCHANGE);
}

// Text.

int CODComboBase::GetLBText(int nIndex, char* pszBuffer)
{
    CString strText;
    int nLen = GetLBText(nIndex, strText);
    // A null buffer asks for the length only, and an error comes back as a negative value.
    // Otherwise the buffer must have room for the text and its terminating zero, since no size is
    // passed.
    if (!pszBuffer || nLen < 0)
        return nLen;
    lstrcpyA(pszBuffer, strText);
    return strText.GetLength();
}

void CODComboBase::SetEditTextAndRedraw(LPCSTR pszText)
{
    m_edit.SetWindowText(pszText ? pszText : "");
    if (GetSafeHwnd())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Hides the CWnd overloads of the same name and reads the edit, where the text is kept for both
// kinds of combo.
CString CODComboBase::GetWindowText()
{
    return m_edit.GetText();
}

LRESULT CODComboBase::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (IsPasswordEdit() || !lParam || wParam == 0)
        return 0;
    const CString& strText = m_edit.GetText();
    lstrcpynA((LPSTR)lParam, strText, (int)wParam);
    return std::min<LRESULT>(strText.GetLength(), (LRESULT)wParam);
}

LRESULT CODComboBase::OnGetTextLength(WPARAM, LPARAM)
{
    if (IsPasswordEdit())
        return 0;
    return m_edit.GetText().GetLength();
}

LRESULT CODComboBase::OnSetText(WPARAM, LPARAM lParam)
{
    if (IsPasswordEdit())
        return 0;
    m_edit.SetWindowText(lParam ? (LPCSTR)lParam : "");
    return 1;
}

LRESULT CODComboBase::OnGetCurSel(WPARAM, LPARAM)
{
    return GetCurSel();
}

LRESULT CODComboBase::OnSetCurSel(WPARAM wParam, LPARAM)
{
    int nIndex = (int)wParam;
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return SetCurSel(nIndex);
}

// Looks.

void CODComboBase::SetBkColor(COLORREF color, BOOL bRedraw)
{
    if (color == m_crBk)
        return;
    m_crBk = color;
    if (bRedraw && GetSafeHwnd())
        Invalidate(TRUE);
}

void CODComboBase::ApplyTheme()
{
    // Replaces a colour given to SetBkColor. PreSubclassWindow calls this before the button
    // exists, hence the check below.
    m_crBk = GetClassTheme().crBk;
    if (GetSafeHwnd())
        Invalidate(TRUE);
    if (m_button.GetSafeHwnd())
        SetButtonBitmaps();
}

void CODComboBase::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ApplyTheme();
    ODSetWindowProperties(m_hWnd, "ODComboBox", 4106);
}

LRESULT CODComboBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first function reloads the values shared by the combo class, the second applies them to
    // this window. The message goes on to the base class in either case.
    ODOnThemeChange(this, message, [this] { GetClassTheme().Load(); }, [this] { ApplyTheme(); });
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODComboBase::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_crBk != CLR_NONE)
        dc.FillSolidRect(&rc, m_crBk);
    DrawBkImage(&dc, &rc);
    dc.SetBkMode(TRANSPARENT);
    // An editable combo shows its text in the edit child, so only a drop-down list draws an item
    // here. The limit keeps the field from getting a negative width when the button is wider than
    // the combo.
    if (IsDropDownList()) {
        CRect rcField = rc;
        rcField.right = std::max<LONG>(rc.left, rc.right - m_nButtonWidth);
        DrawSelectedItem(&dc, &rcField);
    }
}

void CODComboBase::OnEnable(BOOL bEnable)
{
    CODNcMgrWnd::OnEnable(bEnable);
    // The parts look and act as the combo does.
    if (m_edit.GetSafeHwnd())
        m_edit.EnableWindow(bEnable);
    if (m_button.GetSafeHwnd())
        m_button.EnableWindow(bEnable);
    if (!bEnable && m_bDropped)
        OnDropButton(TRUE);
    // WM_ENABLE arrives after the state has changed, so IsWindowEnabled now picks the right arrow
    // colour.
    SetButtonBitmaps();
    Invalidate(TRUE);
}

// Focus and mouse.

void CODComboBase::OnSetFocus(CWnd* pOldWnd)
{
    SendNotify(CBN_SETFOCUS);
    CODNcMgrWnd::OnSetFocus(pOldWnd);
    if (::GetFocus() != m_button.GetSafeHwnd() && m_edit.GetSafeHwnd())
        m_edit.SetFocus();
}

void CODComboBase::OnKillFocus(CWnd* pNewWnd)
{
    CODNcMgrWnd::OnKillFocus(pNewWnd);
    SendNotify(CBN_KILLFOCUS);
    if (m_edit.GetSafeHwnd())
        m_edit.Invalidate(TRUE);
}

void CODComboBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on the field of a closed drop-down list is handed to the button, so the whole field
    // works like the button.
    if (!m_bDropped && IsDropDownList() && m_button.GetSafeHwnd())
        m_button.SendMessage(WM_LBUTTONDOWN, nFlags, 0);
    CODNcMgrWnd::OnLButtonDown(nFlags, point);
}

BOOL CODComboBase::IsOverWindow(CWnd* pWnd) const
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc.PtInRect(pt);
}

BOOL CODComboBase::HasFocusInside() const
{
    HWND hFocus = ::GetFocus();
    return hFocus && (hFocus == m_hWnd || hFocus == m_edit.GetSafeHwnd() || hFocus == m_button.GetSafeHwnd());
}

BOOL CODComboBase::PreTranslateMessage(MSG* pMsg)
{
    HWND hWnd = pMsg->hwnd;
    BOOL bOurs = hWnd && (hWnd == m_hWnd || hWnd == m_edit.GetSafeHwnd() || hWnd == m_button.GetSafeHwnd());
    if (pMsg->message == WM_LBUTTONDOWN && bOurs) {
        BOOL bOnButton = hWnd == m_button.GetSafeHwnd() || IsOverWindow(&m_button);
        if (m_bDropped) {
            OnDropButton(TRUE);
            // The click that closed the list must not open it again.
            if (bOnButton)
                return TRUE;
        } else if (bOnButton && m_bCancelTimeSet && pMsg->time == m_dwCancelTime) {
            // The list closed when this click took the focus from it: the click is spent.
            m_bCancelTimeSet = FALSE;
            return TRUE;
        }
    }
    // F4 and Alt+Down or Alt+Up open and close the list from the field.
    if (bOurs && ((pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F4) ||
                  (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP)))) {
        // Closing from the keyboard accepts the current item, so the parent gets CBN_SELENDOK. Alt
        // turns the arrow keys into WM_SYSKEYDOWN, and TRUE stops the key from going further.
        OnDropButton(FALSE);
        return TRUE;
    }
    return CODNcMgrWnd::PreTranslateMessage(pMsg);
}

BOOL CODComboBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nCode = HIWORD(wParam);
    if (LOWORD(wParam) == ODCOMBO_BUTTON_ID && (HWND)lParam == m_button.GetSafeHwnd() && nCode == BN_CLICKED) {
        OnDropButton(FALSE);
        return TRUE;
    }
    if (nCode == 7 && m_edit.GetSafeHwnd())
        m_edit.Invalidate(TRUE);
    if (nCode == EN_CHANGE && (HWND)lParam == m_edit.GetSafeHwnd())
        SendNotify(CBN_EDITCHANGE);
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboBase::ReplaceWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    // The window is looked up again by its id, so the id has to be unique among its siblings: with
    // duplicates the first one found is replaced.
    return ReplaceDlgItem((UINT)::GetDlgCtrlID(hWnd), CWnd::FromHandle(::GetParent(hWnd)));
}

BOOL CODComboBase::ReplaceDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->GetSafeHwnd())
        return FALSE;
    HWND hOld = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    if (!hOld) {
        theLog.WriteLine("[CODComboBase::ReplaceDlgItem] no child %u", nID);
        return FALSE;
    }
    RECT rcDrop = {};
    // A window that does not answer the message, or gives an empty rectangle, leaves the stored
    // drop-down size alone.
    if (::SendMessageA(hOld, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rcDrop) && rcDrop.right > rcDrop.left &&
        rcDrop.bottom > rcDrop.top) {
        m_nDropWidth = rcDrop.right - rcDrop.left;
        m_nDropHeight = rcDrop.bottom - rcDrop.top;
    }
    CRect rc;
    ::GetWindowRect(hOld, &rc);
    pParent->ScreenToClient(&rc);
    // The replaced box's kind (editable or not) is kept.
    DWORD dwKind = (DWORD)::GetWindowLongA(hOld, GWL_STYLE) & 3;
    if (!CreateEx(0, GetComboClassName(), "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | dwKind, rc, pParent,
                  nID)) {
        theLog.WriteLine("[CODComboBase::ReplaceDlgItem] the window cannot be created");
        return FALSE;
    }
    if (!CreateParts()) {
        DestroyWindow();
        return FALSE;
    }
    // After the layout the combo goes right behind the old window in the z-order, which is also a
    // dialog's tab order, so Tab reaches it at the same point.
    Layout();
    ::SetWindowPos(m_hWnd, hOld, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetButtonWidth(m_nButtonWidth);
    int nCount = (int)::SendMessageA(hOld, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
        // Negative means the text cannot be read: the item is left out and later ones move up. The
        // extra byte in the buffer below is for the terminating zero.
        int nLen = (int)::SendMessageA(hOld, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        if (nLen < 0)
            continue;
        CString strText;
        ::SendMessageA(hOld, CB_GETLBTEXT, (WPARAM)i, (LPARAM)strText.GetBuffer(nLen + 1));
        strText.ReleaseBuffer();
        AddString(strText);
    }
    UpdateWindow();
    ::DestroyWindow(hOld);
    return TRUE;
}
