/*
 * Implements the parts of the standard control wrappers that need more than a single message:
 * creation by system class name, text and selection transfer, scroll limits, owner drawing and
 * list dragging. A notification that Windows sends to the parent comes back to the control through
 * OnChildNotify, which turns it into a virtual call, stores the message result in *pResult and
 * returns TRUE. Anything it doesn't recognise goes on to the base class. The drag list adds a
 * registered message to this path and keeps the currently marked item in m_nLast between
 * notifications.
 */
#include "AfxControls.h"

#include "AfxDC.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CDragListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

// --- CButton -------------------------------------------------------------------------------------

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The caption becomes the window text. The class name must be the system's own, since that
    // supplies the control's behaviour.
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Draws nothing, so a BS_OWNERDRAW button stays blank until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Two results are involved: *pResult is what the sender of the message receives, while the
    // return value says that the notification was consumed.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CStatic -------------------------------------------------------------------------------------

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// An SS_OWNERDRAW static likewise shows nothing without an override.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CEdit ---------------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Edit controls start with no text here; set it after creation.
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // Passing pointers yields full 32-bit positions, whereas the packed return value of EM_GETSEL
    // has only 16 bits for each.
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    nStartChar = (int)dwStart;
    nEndChar = (int)dwEnd;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, nStartChar, nEndChar);
    // EM_SETSEL alone doesn't bring the caret into view, so a second message scrolls to it unless
    // the caller declines.
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    // EM_GETLINE reads the buffer's capacity from its first WORD, so at least two bytes must be
    // there to write. With nMaxLength 80, the value 80 is stored first and then overwritten by up
    // to 80 characters of text.
    if (!lpszBuffer || nMaxLength < 2)
        return 0;
    *(WORD*)lpszBuffer = (WORD)nMaxLength;
    // Returns the number of characters copied. The control adds no terminating null, so the caller
    // must use this count to end the string.
    return (int)::SendMessageA(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

// --- CScrollBar ----------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // Filled in here so callers needn't set it; fMask and the fields it selects remain their job.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Only the fields chosen by nMask are filled in; the others keep what the caller had there.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info;
    // Only range and page are requested, so the position fields of info stay uninitialised and
    // must not be read.
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE))
        return 0;
    // The highest position the thumb can reach lies a page short of the maximum. For range 0 to 99
    // and page 10 it is 99 - 9 = 90; with page 0 it is 99.
    int nLimit = info.nMax - (info.nPage ? (int)info.nPage - 1 : 0);
    // A page larger than the range would give a limit below the minimum: range 0 to 5 with page 10
    // gives -4, which is raised to 0.
    return nLimit < info.nMin ? info.nMin : nLimit;
}

// --- Owner-drawn lists ---------------------------------------------------------------------------

namespace {

// Calls the owner-draw virtuals of a list or combo box for the parent's reflected message.
template <class TCtrl>
BOOL OwnerDrawNotify(TCtrl* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // A template serves both controls because CListBox and CComboBox share only CWnd, which lacks
    // these four virtuals. The calls are virtual, so overrides in derived classes are reached.
    switch (message) {
    case WM_DRAWITEM:
        pCtrl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        pCtrl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    // Here the result carries meaning: the sign returned by CompareItem tells the control how to
    // order the two items.
    case WM_COMPAREITEM:
        *pResult = pCtrl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        pCtrl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    // Leaves *pResult untouched, so the caller can hand the message to the base class.
    default:
        return FALSE;
    }
}

}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // A bad index gives LB_ERR, which must be caught before it is used as a buffer size. The
    // caller then gets an empty string.
    int nLen = GetTextLen(nIndex);
    if (nLen == LB_ERR) {
        rString.Empty();
        return;
    }
    // LB_GETTEXT writes nLen characters and a terminating null, so the buffer has to hold nLen +
    // 1.
    GetText(nIndex, rString.GetBuffer(nLen));
    // Sets the string's length from the null just written; until then the CString doesn't know its
    // new length.
    rString.ReleaseBuffer();
}

int CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The reply packs the nearest item's index in the low word and an outside-the-client-area flag
    // in the high word, so the index is limited to 16 bits.
    DWORD dw = (DWORD)::SendMessageA(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Treats all items as equal, so an owner-drawn sorted list without strings needs an override to
// get a meaningful order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawNotify(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Follows the same steps as CListBox::GetText, with the combo box's own messages and error
    // code.
    int nLen = GetLBTextLen(nIndex);
    if (nLen == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBuffer(nLen));
    rString.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawNotify(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CDragListBox --------------------------------------------------------------------------------

CDragListBox::CDragListBox() : m_nLast(-1) {}

BOOL CDragListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Dragging needs a single-selection list.
    return CListBox::Create(dwStyle & ~(LBS_MULTIPLESEL | LBS_EXTENDEDSEL), rect, pParentWnd, nID);
}

void CDragListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    // The window must already exist for this call. On failure it is only logged, and the control
    // carries on as an ordinary list box.
    if (!::MakeDragList(m_hWnd))
        AfxLog("[CDragListBox] MakeDragList failed");
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const
{
    // LBItemFromPt expects screen coordinates, while the drag methods work in client coordinates.
    ClientToScreen(&pt);
    return ::LBItemFromPt(m_hWnd, pt, bAutoScroll);
}

BOOL CDragListBox::BeginDrag(CPoint pt)
{
    // Forgets the mark of any earlier drag, so that DrawInsert doesn't skip drawing when the new
    // drag starts on the same item.
    m_nLast = -1;
    DrawInsert(ItemFromPt(pt));
    // TRUE lets the drag go on; it travels back to the system through *pResult.
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint)
{
    DrawInsert(-1);
}

UINT CDragListBox::Dragging(CPoint pt)
{
    // The item is found without scrolling first, so the mark is drawn for the list as it now
    // stands. The second call, with scrolling on, is made only for its side effect.
    int nIndex = ItemFromPt(pt, FALSE);
    DrawInsert(nIndex);
    ItemFromPt(pt);
    // Over no item, the stop cursor shows that a drop there would do nothing.
    return nIndex == -1 ? DL_STOPCURSOR : DL_MOVECURSOR;
}

void CDragListBox::Dropped(int nSrcIndex, CPoint pt)
{
    // Erases the mark before the items move.
    DrawInsert(-1);
    int nDestIndex = ItemFromPt(pt);
    // The mark means "insert before this item". Dropping an item on itself or on the one after it
    // would leave the order unchanged, so both are ignored along with a missing source or target.
    if (nSrcIndex == -1 || nDestIndex == -1 || nDestIndex == nSrcIndex || nDestIndex == nSrcIndex + 1)
        return;
    // Text and item data are saved first because deleting the item discards them.
    CString str;
    GetText(nSrcIndex, str);
    DWORD_PTR dwData = GetItemData(nSrcIndex);
    DeleteString((UINT)nSrcIndex);
    // Removing an earlier item shifts the target up by one. Dragging B onto E in A B C D E gives
    // source 1 and target 4; after the deletion E is at 3, and inserting there yields A C D B E.
    if (nSrcIndex < nDestIndex)
        nDestIndex--;
    // InsertString places the item exactly where asked, even in a sorted list, and returns its
    // final index for the calls that follow.
    nDestIndex = InsertString(nDestIndex, str);
    SetItemData(nDestIndex, dwData);
    SetCurSel(nDestIndex);
}

void CDragListBox::DrawInsert(int nItem)
{
    // Repeated drag notifications over one item would otherwise redraw the mark each time. An
    // index of -1 removes it.
    if (m_nLast == nItem)
        return;
    m_nLast = nItem;
    ::DrawInsert(::GetParent(m_hWnd), m_hWnd, nItem);
}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The drag list's message number is assigned at run time, so it is registered once and
    // compared here instead of being a switch case.
    static const UINT s_nDragListMsg = ::RegisterWindowMessageA(DRAGLISTMSGSTRINGA);
    if (message != s_nDragListMsg)
        return CListBox::OnChildNotify(message, wParam, lParam, pResult);
    DRAGLISTINFO* pInfo = reinterpret_cast<DRAGLISTINFO*>(lParam);
    // The cursor arrives in screen coordinates and is converted once for all the handlers.
    CPoint pt(pInfo->ptCursor);
    ScreenToClient(&pt);
    switch (pInfo->uNotification) {
    case DL_BEGINDRAG:
        *pResult = BeginDrag(pt);
        break;
    case DL_CANCELDRAG:
        CancelDrag(pt);
        break;
    case DL_DRAGGING:
        *pResult = Dragging(pt);
        break;
    case DL_DROPPED:
        // The selected item is taken as the one being dragged, which is why Create strips the
        // multiple-selection styles.
        Dropped(GetCurSel(), pt);
        break;
    }
    return TRUE;
}
