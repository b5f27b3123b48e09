/*
 * Creates the common controls and turns calls that need a filled structure into window messages.
 * The Create methods first have the library register the window class, then make the window
 * through CWnd. The tooltip methods build their tool structure with FillInToolInfo, so that a tool
 * is found again under the key it was added with. Header, tab and list controls share one path for
 * owner drawing: OnChildNotify passes WM_DRAWITEM to the virtual DrawItem and leaves other
 * messages to CWnd.
 */
#include "AfxCmnCtrls.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Registers the window classes named by the ICC_ bits; repeated calls are harmless, as the library
// adds to what is already registered. The callers go by the result of the window creation that
// follows, not by this one.
BOOL InitControls(DWORD dwClasses)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwClasses};
    return ::InitCommonControlsEx(&icc);
}

// The qualified call runs CWnd's own Create whatever the class of pWnd, so a control's Create can
// use this helper without coming back to itself.
BOOL CreateCommon(CWnd* pWnd, DWORD dwClasses, LPCSTR pszClass, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(dwClasses);
    return pWnd->CWnd::Create(pszClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Returns FALSE and leaves *pResult alone for other messages, which tells the caller to go on to
// CWnd. pCtrl has to be the same pointer type that pfnDraw casts back to, since it passes through
// void*.
BOOL DrawItemNotify(UINT message, LPARAM lParam, LRESULT* pResult, void (*pfnDraw)(void*, LPDRAWITEMSTRUCT), void* pCtrl)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    pfnDraw(pCtrl, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
}

}  // namespace

// --- CToolTipCtrl --------------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    InitControls(ICC_WIN95_CLASSES);
    BOOL bResult = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
    // Puts the tip above other topmost windows. The flags make the zero position and size ignored
    // and keep the activation where it is.
    if (bResult)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return bResult;
}

// The control knows a tool by the pair hwnd and uId, so both must come out the same in each call
// about that tool. For window W with parent P, id 0 gives (P, W) with TTF_IDISHWND, and id 7 gives
// (W, 7). The structure is cleared here, so callers set text or rectangle afterwards.
void CToolTipCtrl::FillInToolInfo(TTTOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(ti);
    if (nIDTool == 0) {
        // The whole window is the tool; its parent (the window itself when it has none) gets the
        // tooltip's notifications.
        HWND hWndTool = pWnd->GetSafeHwnd();
        HWND hWndParent = ::GetParent(hWndTool);
        ti.hwnd = hWndParent ? hWndParent : hWndTool;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWndTool;
    } else {
        ti.hwnd = pWnd->GetSafeHwnd();
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd || !pWnd->m_hWnd) {
        AfxLog("[CToolTipCtrl::AddTool] no window");
        return FALSE;
    }
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // With an id and no rectangle the tool covers the client area as it is now; after a resize the
    // owner has to call SetToolRect. With id 0 the rectangle stays empty, as the control takes the
    // whole window.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    // The tooltip sees the pointer through RelayEvent (the owners relay in PreTranslateMessage): a
    // tool that subclassed its window would put the control's lookup in front of every message
    // of it.
    ti.lpszText = (LPSTR)lpszText;
    return (BOOL)::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

// The loaded string lives only for this call, so the control must have its own copy of the text
// when the inner AddTool returns.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString strText;
    strText.LoadString(nIDText);
    return AddTool(pWnd, strText, lpRectTool, nIDTool);
}

// For a tool with id 0, call this while the window still exists: once it is destroyed GetParent
// gives null, and the key no longer matches one added under a parent.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Starts zeroed, so an unknown tool gives an empty string. The size passed along includes the
    // terminating null.
    char szText[1024] = {};
    ti.lpszText = szText;
    ::SendMessageA(m_hWnd, TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    str = szText;
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPSTR)lpszText;
    ::SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

// lpRect is in client coordinates of pWnd and must not be null.
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    ::SendMessageA(m_hWnd, TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

// What the caller had in ToolInfo is wiped first. lpszText is therefore null when the message goes
// out and the text is not fetched; GetText does that.
BOOL CToolTipCtrl::GetToolInfo(TTTOOLINFOA& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    return (BOOL)::SendMessageA(m_hWnd, TTM_GETTOOLINFOA, 0, (LPARAM)&ToolInfo);
}

// --- CHeaderCtrl, CTabCtrl -----------------------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // This class bit covers the header control as well as the list view.
    return CreateCommon(this, ICC_LISTVIEW_CLASSES, WC_HEADERA, dwStyle, rect, pParentWnd, nID);
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A lambda without captures converts to the plain function pointer, and DrawItem is virtual,
    // so a derived class's painting is reached.
    if (DrawItemNotify(message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT lpDIS) { static_cast<CHeaderCtrl*>(p)->DrawItem(lpDIS); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommon(this, ICC_TAB_CLASSES, WC_TABCONTROLA, dwStyle, rect, pParentWnd, nID);
}

int CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (LPSTR)lpszItem;
    return InsertItem(nItem, &item);
}

int CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    TCITEMA item = {};
    // The control reads only the fields named in the mask; without TCIF_IMAGE the image index
    // would be ignored.
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = (LPSTR)lpszItem;
    item.iImage = nImage;
    return InsertItem(nItem, &item);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (DrawItemNotify(message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT lpDIS) { static_cast<CTabCtrl*>(p)->DrawItem(lpDIS); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CSpinButtonCtrl, CProgressCtrl ----------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommon(this, ICC_UPDOWN_CLASS, UPDOWN_CLASSA, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommon(this, ICC_PROGRESS_CLASS, PROGRESS_CLASSA, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    // PBM_GETRANGE by itself returns one limit; the structure brings back both in full 32 bits.
    PBRANGE range = {};
    ::SendMessageA(m_hWnd, PBM_GETRANGE, FALSE, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}

// --- CListCtrl -----------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommon(this, ICC_LISTVIEW_CLASSES, WC_LISTVIEWA, dwStyle, rect, pParentWnd, nID);
}

// Returns the index the item really got, or -1. In a sorted list it can differ from nItem.
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = (LPSTR)lpszItem;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = (LPSTR)lpszItem;
    item.iImage = nImage;
    return InsertItem(&item);
}

// The item index travels in wParam, so iItem and mask stay unset. nLen counts the terminating
// null, the returned length does not.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return (int)::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grow until the text fits.
    CString str;
    // A result that fills the buffer may have been cut, so only a shorter one ends the loop. A
    // text of 300 characters gives 256 at first, then 300 with room for 1024, and stops. The last
    // size tried is 65536; longer text is cut there. The + 1 is the terminator's place, which
    // GetBuffer adds to the length asked for.
    for (int nLen = 256; nLen <= 65536; nLen *= 4) {
        int nGot = GetItemText(nItem, nSubItem, str.GetBuffer(nLen), nLen + 1);
        str.ReleaseBuffer(nGot);
        if (nGot < nLen)
            break;
    }
    return str;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = (LPSTR)lpszText;
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, nItem, (LPARAM)&item);
}

// 0 stands both for a failed lookup and for an item whose data is 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

// Only the bits in nMask change. State LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED
// selects the item and takes its focus away. An nItem of -1 applies to all items.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    item.state = nState;
    item.stateMask = nMask;
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The message reads the wanted part (an LVIR_ code) from left before it writes the rectangle,
    // so this has to be set first.
    lpRect->left = (LONG)nCode;
    return (BOOL)::SendMessageA(m_hWnd, LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // The rectangle carries the request in: the subitem in top, the LVIR_ area in left. Both are
    // overwritten by the answer.
    ref.top = iSubItem;
    ref.left = nArea;
    return (BOOL)::SendMessageA(m_hWnd, LVM_GETSUBITEMRECT, iItem, (LPARAM)(LPRECT)ref);
}

// pt is in client coordinates; the result is -1 when no item is there, and the flags then tell
// where the point lies.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    int nItem = (int)::SendMessageA(m_hWnd, LVM_HITTEST, 0, (LPARAM)&info);
    if (pFlags)
        *pFlags = info.flags;
    return nItem;
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // -1 means not given: the field is left out of the mask, so the control uses its own default
    // instead of taking -1 as a value.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (DrawItemNotify(message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT lpDIS) { static_cast<CListCtrl*>(p)->DrawItem(lpDIS); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
