/*
 * A scrolling list box that owns heap copies of its rows and their texts and keeps the selection
 * as a flag in each row. Inserting, deleting and measuring rows adjust a running total height,
 * which UpdateScrollSizes turns into the scroll range, so the total must be right before that
 * call. Heights come from one shared value, or from the row itself under the variable owner-draw
 * style. Colours are seeded from class-wide values that the theme settings can replace. SetCurSel
 * reports a new selection to the parent, while SetSel and SelectString stay silent.
 */
#include "ODListBox.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODImageStrip.h"

// Shared by the whole class: LoadThemeSettings overwrites them, and the constructor and ApplyTheme
// pass them to the instance through ClassColors.
COLORREF CODListBox::s_crNormalBk = GetSysColor(COLOR_WINDOW);
COLORREF CODListBox::s_crSelBk = GetSysColor(COLOR_HIGHLIGHT);
COLORREF CODListBox::s_crNormalText = GetSysColor(COLOR_WINDOWTEXT);
COLORREF CODListBox::s_crSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
COLORREF CODListBox::s_crHotText = RGB(0, 0, 255);

IMPLEMENT_DYNCREATE(CODListBox, CODScrollCtrl)

BEGIN_MESSAGE_MAP(CODListBox, CODScrollCtrl)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {

// The horizontal scroll step, and the vertical one too when rows differ in height.
const int kLineSize = 14;

// A heap copy of the text, null for none.
char* CopyText(LPCSTR pszText)
{
    if (!pszText)
        return nullptr;
    size_t nLen = strlen(pszText);
    char* p = static_cast<char*>(malloc(nLen + 1));
    if (p)
        memcpy(p, pszText, nLen + 1);
    return p;
}

LOGFONTA DefaultListFont()
{
    LOGFONTA lf = {};
    // A negative height asks for characters 12 pixels high, in line with the row height that
    // OnCreate sets.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
    return lf;
}

// Has the qsort signature: each argument points at an array element that is itself a row pointer,
// hence the double indirection. A row without text sorts as an empty string.
int CompareTexts(const void* a, const void* b)
{
    const ODLBITEM* p1 = *static_cast<ODLBITEM* const*>(a);
    const ODLBITEM* p2 = *static_cast<ODLBITEM* const*>(b);
    if (!p1 || !p2)
        return 0;
    return lstrcmpA(p1->text ? p1->text : "", p2->text ? p2->text : "");
}

}  // namespace

namespace {
// The class colours in the order of the instance colours.
std::array<COLORREF, 5> ClassColors()
{
    // The position is the colour index: 0 normal background, 1 selected background, 2 normal text,
    // 3 selected text, 4 hot text. The colour setters pass these numbers to SetColor, so a new
    // order here would make them change the wrong colour.
    return {CODListBox::s_crNormalBk, CODListBox::s_crSelBk, CODListBox::s_crNormalText, CODListBox::s_crSelText,
            CODListBox::s_crHotText};
}
}  // namespace

CODListBox::CODListBox()
    : m_nItemHeight(0), m_nHorzExtent(0), m_nHotIndex(-1), m_nAnchorIndex(-1), m_nTopIndex(-1), m_nLastWidth(0),
      m_nTotalHeight(0), m_pImageStrip(nullptr), m_nIndent(0),
      m_logFont{},
      m_bNotify(TRUE)
{
    m_colors.Reset(ClassColors().data());
    m_items.reserve(10);
}

CODListBox::~CODListBox()
{
    if (m_pImageStrip) {
        m_pImageStrip->DeleteImages();
        delete m_pImageStrip;
    }
    for (ODLBITEM* pItem : m_items)
        FreeItem(pItem);
}

void CODListBox::LoadThemeSettings()
{
    s_crNormalBk = ODCtrlGetThemeColor("ODListBox", "ColorNormalBk", s_crNormalBk);
    s_crSelBk = ODCtrlGetThemeColor("ODListBox", "ColorSelBk", s_crSelBk);
    s_crNormalText = ODCtrlGetThemeColor("ODListBox", "ColorNormalText", s_crNormalText);
    s_crSelText = ODCtrlGetThemeColor("ODListBox", "ColorSelText", s_crSelText);
    s_crHotText = ODCtrlGetThemeColor("ODListBox", "ColorHotText", s_crHotText);
}

void CODListBox::ApplyTheme()
{
    m_colors.ApplyTheme(ClassColors().data());
    Repaint(TRUE);
}

LRESULT CODListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CODScrollCtrl::DefWindowProc(message, wParam, lParam);
}

// The text comes from malloc and the record from new, so each needs its matching release.
void CODListBox::FreeItem(ODLBITEM* pItem)
{
    if (!pItem)
        return;
    free(pItem->text);
    delete pItem;
}

// False until the window exists, because the style is read from it; rows added before that count
// with the shared height.
BOOL CODListBox::IsVariable() const
{
    return GetSafeHwnd() && (GetStyle() & LBS_OWNERDRAWVARIABLE) != 0;
}

BOOL CODListBox::IsOwnerDraw() const
{
    return GetSafeHwnd() && (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

void CODListBox::Repaint(BOOL bErase)
{
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, bErase);
}

// Sent, not posted: the parent's handler runs before this returns and may call back into the list.
void CODListBox::Notify(UINT nCode)
{
    if (!m_bNotify || !GetSafeHwnd())
        return;
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

BOOL CODListBox::SetNotify(BOOL bNotify)
{
    BOOL bOld = m_bNotify;
    m_bNotify = bNotify;
    return bOld;
}

void CODListBox::UpdateScrollSizes(BOOL bBarsLater)
{
    if (!GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    SetBarsRedrawLater(bBarsLater);
    // The vertical step is one row in a fixed-height list, and at least 1 even while the row
    // height is 0. A negative extent counts as 0.
    SetScrollSizes(MM_TEXT, CSize(std::max(m_nHorzExtent, 0), m_nTotalHeight), rc.Size(),
                   CSize(kLineSize, IsVariable() ? kLineSize : std::max(m_nItemHeight, 1)));
    SetBarsRedrawLater(FALSE);
}


// Creation and sizing.

int CODListBox::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    // Returning -1 makes Windows give up the creation of the window.
    if (CODScrollCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    ApplyTheme();
    if (GetStyle() & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis = {ODT_LISTBOX, (UINT)GetDlgCtrlID(), 0, 0, 0, 0};
        MeasureItem(&mis);
    }
    m_logFont = DefaultListFont();
    m_nItemHeight = 12;
    UpdateScrollSizes();
    ODSetWindowProperties(m_hWnd, "ODListBox", 4102);
    return 0;
}

void CODListBox::OnSize(UINT nType, int cx, int cy)
{
    CODScrollCtrl::OnSize(nType, cx, cy);
    // A row's height may depend on the width, as with wrapped text, so rows are measured again
    // when the width changes but not when only the height does.
    if (IsVariable() && cx != m_nLastWidth) {
        m_nLastWidth = cx;
        int nTotal = 0;
        for (int i = 0; i < GetCount(); ++i) {
            MEASUREITEMSTRUCT mis = {ODT_LISTBOX, (UINT)GetDlgCtrlID(), (UINT)i, 0, 0, 0};
            MeasureItem(&mis);
            m_items[i]->height = (int)mis.itemHeight;
            nTotal += (int)mis.itemHeight;
        }
        m_nTotalHeight = nTotal;
    }
    UpdateScrollSizes();
}

void CODListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

void CODListBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Items.

int CODListBox::AddString(LPCSTR pszText, DWORD dwData)
{
    // The const_cast only suits the record's field type: InsertItem copies the text and does not
    // write through the pointer.
    ODLBITEM item = {0, const_cast<char*>(pszText), dwData, 0, ODLBIF_TEXT, -1, 0};
    return InsertItem(GetCount(), &item);
}

int CODListBox::InsertString(int nIndex, LPCSTR pszText)
{
    ODLBITEM item = {0, const_cast<char*>(pszText), 0, 0, ODLBIF_TEXT, -1, 0};
    return InsertItem(nIndex, &item);
}

// Stores a private copy of the record and its text, then brings the total height, the anchor and
// the scroll range into line. A failed allocation returns -1 and leaves the list as it was.
int CODListBox::InsertItem(int nIndex, const ODLBITEM* pItem)
{
    if (!pItem) {
        theLog.WriteLine("[CODListBox::InsertItem] no item record");
        return -1;
    }
    ODLBITEM* pNew = new (std::nothrow) ODLBITEM(*pItem);
    if (!pNew) {
        theLog.WriteLine("[CODListBox::InsertItem] out of memory");
        return -1;
    }
    pNew->state = 0;
    // The copied pointer still belongs to the caller; clearing it keeps FreeItem from releasing
    // the caller's text.
    pNew->text = nullptr;
    if ((pItem->mask & ODLBIF_TEXT) && pItem->text) {
        pNew->text = CopyText(pItem->text);
        if (!pNew->text) {
            delete pNew;
            theLog.WriteLine("[CODListBox::InsertItem] out of memory");
            return -1;
        }
    }
    if (!(pItem->mask & ODLBIF_TEXT))
        pNew->mask &= ~(DWORD)ODLBIF_TEXT;
    // Positions outside the list are pulled to its ends: with 3 rows, index 9 appends at 3 and -1
    // inserts at 0.
    int nAt = std::clamp(nIndex, 0, GetCount());
    try {
        m_items.insert(m_items.begin() + nAt, pNew);
    } catch (const std::bad_alloc&) {
        FreeItem(pNew);
        theLog.WriteLine("[CODListBox::InsertItem] the item array cannot grow");
        return -1;
    }
    // Measured before the total is raised, since RowHeight reads the stored height in a variable
    // list.
    if (IsVariable()) {
        MEASUREITEMSTRUCT mis = {ODT_LISTBOX, (UINT)GetDlgCtrlID(), (UINT)(GetCount() - 1), 0, 0, pNew->data};
        MeasureItem(&mis);
        pNew->height = (int)mis.itemHeight;
    }
    m_nTotalHeight += RowHeight(nAt);
    // Rows below the insertion point move down: the selection anchor follows its row.
    if (m_nAnchorIndex >= nAt)
        ++m_nAnchorIndex;
    // Rows added one by one: the bar takes each new range, and is drawn once they have come.
    UpdateScrollSizes(TRUE);
    // A row below the view changes nothing on screen but the bar.
    int nTop = nAt == GetCount() - 1 ? m_nTotalHeight - RowHeight(nAt) : RowTop(nAt);
    // An appended row's top is the total less its own height: the eleventh row of 12 pixels starts
    // at 132 - 12 = 120, so a view ending at 100 needs no repaint.
    if (GetSafeHwnd() && nTop < ViewRect().bottom)
        Repaint(FALSE);
    return GetCount() - 1;
}

// A shallow copy: the text pointer remains the list's own. The caller must not free it, and it
// goes stale once the row is deleted or gets a new text.
BOOL CODListBox::GetItem(int nIndex, ODLBITEM* pItem) const
{
    if (!pItem || !IsValid(nIndex))
        return FALSE;
    *pItem = *m_items[nIndex];
    return TRUE;
}

int CODListBox::DeleteString(int nIndex)
{
    if (!IsValid(nIndex))
        return -1;
    // The top and the height must be taken while the row is still in the array.
    int nTop = RowTop(nIndex);
    m_nTotalHeight -= RowHeight(nIndex);
    FreeItem(m_items[nIndex]);
    m_items.erase(m_items.begin() + nIndex);
    if (m_nAnchorIndex == nIndex)
        m_nAnchorIndex = -1;
    else if (m_nAnchorIndex > nIndex)
        --m_nAnchorIndex;
    if (m_nHotIndex >= GetCount())
        m_nHotIndex = -1;
    UpdateScrollSizes(TRUE);
    // A row below the view leaves the screen as it is but the bar.
    if (GetSafeHwnd() && nTop < ViewRect().bottom)
        Repaint(TRUE);
    return GetCount();
}

void CODListBox::ResetContent()
{
    for (ODLBITEM* pItem : m_items)
        FreeItem(pItem);
    m_items.clear();
    m_items.shrink_to_fit();
    m_nTotalHeight = 0;
    m_nHotIndex = m_nAnchorIndex = m_nTopIndex = -1;
    if (GetSafeHwnd()) {
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        Repaint(TRUE);
    }
}

DWORD CODListBox::GetItemData(int nIndex) const
{
    // A bad index gives 0, which cannot be told from a stored 0.
    return IsValid(nIndex) ? m_items[nIndex]->data : 0;
}

int CODListBox::SetItemData(int nIndex, DWORD dwData)
{
    if (!IsValid(nIndex))
        return -1;
    m_items[nIndex]->data = dwData;
    return 0;
}

int CODListBox::GetText(int nIndex, CString& strText) const
{
    // Emptied first, so a bad index leaves no old text behind. That case returns -1, and a row
    // without text returns 0.
    strText.Empty();
    if (!IsValid(nIndex))
        return -1;
    if (m_items[nIndex]->text)
        strText = m_items[nIndex]->text;
    return strText.GetLength();
}

void CODListBox::SetItemText(int nIndex, LPCSTR pszText)
{
    if (!pszText || !IsValid(nIndex))
        return;
    // Copying before the old text is freed keeps the row intact if memory runs out, and lets
    // pszText be this row's own text as GetItem hands it out.
    char* pCopy = CopyText(pszText);
    if (!pCopy) {
        theLog.WriteLine("[CODListBox::SetItemText] out of memory");
        return;
    }
    free(m_items[nIndex]->text);
    m_items[nIndex]->text = pCopy;
    Repaint(TRUE);
}

int CODListBox::RowHeight(int nIndex) const
{
    // Only a variable list looks at the index; otherwise the shared height is returned even for an
    // index outside the list.
    if (IsVariable())
        return IsValid(nIndex) ? m_items[nIndex]->height : 0;
    return m_nItemHeight;
}

int CODListBox::GetItemHeight(int nIndex) const
{
    return RowHeight(nIndex);
}

int CODListBox::SetItemHeight(int nIndex, int nHeight)
{
    if (nHeight < 0)
        return -1;
    // A variable list changes one row and sums the total afresh. Otherwise nIndex is ignored and
    // all rows take the height, so 5 rows at 20 give 100.
    if (IsVariable()) {
        if (!IsValid(nIndex))
            return -1;
        m_items[nIndex]->height = nHeight;
        m_nTotalHeight = 0;
        for (ODLBITEM* pItem : m_items)
            m_nTotalHeight += pItem->height;
    } else {
        m_nItemHeight = nHeight;
        m_nTotalHeight = GetCount() * nHeight;
    }
    UpdateScrollSizes();
    Repaint(TRUE);
    return 0;
}

// Selection.

void CODListBox::ClearSelection()
{
    for (ODLBITEM* pItem : m_items)
        pItem->state &= ~(DWORD)ODLBIS_SELECTED;
}

int CODListBox::GetCurSel() const
{
    // With several rows selected, the topmost one is returned.
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i]->state & ODLBIS_SELECTED)
            return i;
    return -1;
}

int CODListBox::SetCurSel(int nIndex)
{
    if (GetSafeHwnd() && (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
        return -1;
    ClearSelection();
    if (!IsValid(nIndex)) {
        // An index outside the list only clears the selection.
        Repaint(FALSE);
        return -1;
    }
    m_items[nIndex]->state |= ODLBIS_SELECTED;
    // Unlike a standard list box, this reports a change made by code too, unless SetNotify(FALSE)
    // was called. The handler may alter the list, so the row is not touched afterwards.
    Notify(LBN_SELCHANGE);
    Repaint(FALSE);
    return nIndex;
}

int CODListBox::SetSel(int nIndex, BOOL bSelect)
{
    if (!IsValid(nIndex))
        return -1;
    if (bSelect)
        m_items[nIndex]->state |= ODLBIS_SELECTED;
    else
        m_items[nIndex]->state &= ~(DWORD)ODLBIS_SELECTED;
    Repaint(FALSE);
    return 0;
}

int CODListBox::GetSel(int nIndex) const
{
    return IsValid(nIndex) && (m_items[nIndex]->state & ODLBIS_SELECTED) ? 1 : 0;
}

int CODListBox::GetSelCount() const
{
    int n = 0;
    for (ODLBITEM* pItem : m_items)
        n += (pItem->state & ODLBIS_SELECTED) ? 1 : 0;
    return n;
}

int CODListBox::GetSelItems(int nMax, int* pItems) const
{
    if (!pItems || nMax <= 0)
        return 0;
    int n = 0;
    // Indices come out in ascending order, and the walk stops once nMax entries are filled.
    for (int i = 0; i < GetCount() && n < nMax; ++i)
        if (m_items[i]->state & ODLBIS_SELECTED)
            pItems[n++] = i;
    return n;
}

int CODListBox::FindStringExact(int nStart, LPCSTR pszText) const
{
    if (!pszText)
        return -1;
    // nStart is the row before the first one examined: -1 begins at row 0, 2 at row 3. The search
    // is case-sensitive and ends at the last row without wrapping.
    for (int i = std::max(nStart + 1, 0); i < GetCount(); ++i)
        if (m_items[i]->text && strcmp(m_items[i]->text, pszText) == 0)
            return i;
    return -1;
}

int CODListBox::SelectString(int nStart, LPCSTR pszText)
{
    int nIndex = FindStringExact(nStart, pszText);
    if (nIndex < 0)
        return -1;
    // Adds to the selection; the other rows keep their state.
    m_items[nIndex]->state |= ODLBIS_SELECTED;
    Repaint(FALSE);
    return nIndex;
}

void CODListBox::Sort(int (*pfnCompare)(const void*, const void*))
{
    if (m_items.size() > 1)
    {
        auto pfn = pfnCompare ? pfnCompare : CompareTexts;
        // Rows that compare equal keep their order. The lambda passes element addresses, so
        // qsort-style functions fit. Only pointers move: selection, data and height travel with
        // the row and the total stays valid.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [pfn](ODLBITEM* const& a, ODLBITEM* const& b) { return pfn(&a, &b) < 0; });
    }
    if (GetSafeHwnd() && IsWindowVisible())
        Repaint(FALSE);
}

// Looks.

BOOL CODListBox::SetImageList(CImageList* pImageList)
{
    // The strip is made on first use and emptied on later calls, so a null list simply removes the
    // images.
    if (!m_pImageStrip) {
        m_pImageStrip = new (std::nothrow) CODImageStrip;
        if (!m_pImageStrip) {
            theLog.WriteLine("[CODListBox::SetImageList] out of memory");
            return FALSE;
        }
    } else {
        m_pImageStrip->DeleteImages();
    }
    BOOL bOk = pImageList ? m_pImageStrip->CreateFromImageList(pImageList) : TRUE;
    if (!bOk)
        theLog.WriteLine("[CODListBox::SetImageList] the images cannot be copied");
    Repaint(TRUE);
    return bOk;
}

void CODListBox::SetFont(CFont* pFont, BOOL bRedraw)
{
    LOGFONTA lf = {};
    if (!pFont || !pFont->GetSafeHandle() || !pFont->GetLogFont(&lf)) {
        theLog.WriteLine("[CODListBox::SetFont] no font");
        return;
    }
    // Only the description is kept, so the caller may destroy the font afterwards.
    m_logFont = lf;
    if (bRedraw) {
        // The sign only tells character height from cell height, so -12 gives rows of 12 pixels.
        // Without bRedraw the row height stays as it was.
        m_nItemHeight = std::abs((int)lf.lfHeight);
        if (!IsVariable())
            m_nTotalHeight = GetCount() * m_nItemHeight;
        UpdateScrollSizes();
        Repaint(TRUE);
    }
}

void CODListBox::GetLogFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_logFont;
}

int CODListBox::SetIndent(int nIndent)
{
    int nOld = m_nIndent;
    m_nIndent = nIndent;
    Repaint(TRUE);
    return nOld;
}

void CODListBox::SetHorizontalExtent(int cx)
{
    // The range is updated before the repaint, so that the bar already matches the new width.
    m_nHorzExtent = cx;
    UpdateScrollSizes();
    Repaint(TRUE);
}

COLORREF CODListBox::SetColor(int nIndex, COLORREF color, BOOL bRedraw)
{
    COLORREF crOld = m_colors.Get(nIndex, CLR_NONE);
    // An unchanged colour costs neither an assignment nor a repaint.
    if (crOld == color)
        return crOld;
    m_colors.Assign(nIndex, color, CLR_NONE);
    if (bRedraw)
        Repaint(TRUE);
    return crOld;
}

COLORREF CODListBox::SetNormalBkColor(COLORREF color, BOOL bRedraw)
{
    return SetColor(0, color, bRedraw);
}

COLORREF CODListBox::SetSelBkColor(COLORREF color, BOOL bRedraw)
{
    return SetColor(1, color, bRedraw);
}

COLORREF CODListBox::SetSelTextColor(COLORREF color, BOOL bRedraw)
{
    // Index 3, because 2 is the normal text colour in the order of ClassColors.
    return SetColor(3, color, bRedraw);
}

COLORREF CODListBox::SetHotTextColor(COLORREF color, BOOL bRedraw)
{
    return SetColor(4, color, bRedraw);
}
