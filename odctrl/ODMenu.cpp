/*
 * Shows a popup menu of one or more columns in a topmost window of its own, with its own drawing,
 * mouse and key handling. Create makes the window and takes theme, frame and font; items are
 * added, and TrackPopup measures, places and shows the menu. Mouse and keys move one selection
 * through SetHot, then open a submenu or call Choose, which posts WM_COMMAND to the owner.
 * Submenus are objects of the same class linked by m_pParentMenu, and unless the top menu is kept
 * open, losing the focus to a window outside them closes them all. Destroying the window also
 * empties the menu.
 */
#include "ODMenu.h"

#include <shellapi.h>

#include <cstdio>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODImageStrip.h"
#include "ODMemDC.h"

namespace {

// The order is left, right, top, bottom, then the four corners. ApplyTheme, Create and OnTimer
// list the frame pictures in this same order, so a change here has to be made in all of them.
const char* const kEdgeKeys[8] = {"EdgeLeftImg",     "EdgeRightImg",     "EdgeTopImg",        "EdgeBottomImg",
                                  "EdgeLeftTopImg",  "EdgeRightTopImg",  "EdgeLeftBottomImg", "EdgeRightBottomImg"};
// Entry i is the theme key of s_colors[i], and the ODMENU_ colour codes index both, so the three
// have to keep one order.
const char* const kColorKeys[ODMENU_COLOR_COUNT] = {
    "ColumnColor",       "TextBkColor",     "ImageBkColor",      "SepHiLightColor",     "SepShadowColor",
    "ItemBkNormalColor", "ItemBkMoveColor", "ItemEdgeMoveColor", "ItemTextNormalColor", "ItemTextDisableColor"};

CString s_strEdgeSpecs[8];
COLORREF s_colors[ODMENU_COLOR_COUNT] = {0x0000FF, 0xAFD0E1, 0xAFD0E1, 0xECFFFF, 0x3B5279,
                                         0xAFD0E1, 0x5D7D9C, 0x5D7D9C, 0xFFFFFF, GetSysColor(COLOR_GRAYTEXT)};

// The five item-table entries (part, state) that come from the menu's colours.
struct ThemedEntry
{
    int nKind;
    int nState;
    int nColor;
};
// The constructor and ApplyTheme copy these entries from m_colors into m_itemColors, and
// SetItemColor writes them back the other way. The rest of m_itemColors has no counterpart among
// the menu's colours.
const ThemedEntry kThemedEntries[5] = {{ODMI_BACKGROUND, ODMI_NORMAL, ODMENU_ITEMBK_NORMAL},
                                       {ODMI_BACKGROUND, ODMI_HOT, ODMENU_ITEMEDGE_MOVE},
                                       {ODMI_BORDER, ODMI_HOT, ODMENU_ITEMBK_MOVE},
                                       {ODMI_TEXT, ODMI_HOT, ODMENU_ITEMTEXT_NORMAL},
                                       {ODMI_TEXT, ODMI_DISABLED, ODMENU_ITEMTEXT_DISABLE}};

// Timer ids of the menu window. The item pictures use their index in m_images as id, so they count
// up from 0 and OnTimer tests them first; the fixed ids here lie far above that range.
const UINT kTimerBackground = 60001;
const UINT kTimerFrameFirst = 60002;  // the eight frame pictures: 60002-60009
const UINT kTimerBandFirst = 60010;   // band pictures 60010-60013
const UINT kTimerTextFirst = 60020;   // band texts 60020-60023

}  // namespace

BEGIN_MESSAGE_MAP(CODMenu, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CODMenu::CODMenu(BOOL bAutoDelete)
    : m_nLayout{8, 2, 2, 2, 2, 5, 1}, m_bEdgeEnabled{FALSE, FALSE, FALSE, FALSE}, m_pStrip(nullptr),
      m_nLeftImageWidth(0), m_nRightImageWidth(0), m_nTextWidth(0), m_nItemHeight(0), m_nColumnWidth(0),
      m_nColumnHeight(0), m_bSeparatorIndent(TRUE), m_font(), m_pParentMenu(nullptr), m_pOwner(nullptr),
      m_nSelColumn(-1), m_nSelRow(-1), m_nHoverColumn(-1), m_nHoverRow(-1), m_ptOpen{0, 0}, m_nOpenFlags(0),
      m_bAutoDelete(bAutoDelete), m_bTopLevel(TRUE), m_bKeepOpen(FALSE), m_nHoverDelay(500)
{
    // The menu's own colours have to be set before the loop below, which fills the shared entries
    // of the item table from them.
    m_strEdgeSpec.Reset(s_strEdgeSpecs);
    m_colors.Reset(s_colors);
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < ODMI_STATE_COUNT; ++s)
            m_itemColors[k][s] = (COLORREF)-1;
    for (const ThemedEntry& entry : kThemedEntries)
        m_itemColors[entry.nKind][entry.nState] = m_colors[entry.nColor];
    CODFrame::SetColor(GetSysColor(COLOR_BTNSHADOW), 0);
    m_font.lfHeight = -12;
    m_font.lfWeight = 400;
    m_font.lfCharSet = 134;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = 2;
    lstrcpyA(m_font.lfFaceName, "宋体");
    // Column 0 exists from the start, so AddItem can be called without AddColumn. OnDestroy
    // restores the same state.
    AddColumn();
}

CODMenu::~CODMenu()
{
    if (GetSafeHwnd()) {
        m_bAutoDelete = FALSE;  // being deleted already
        DestroyWindow();
    }
    // Needed in both cases: a menu without a window still holds all its contents, and one just
    // destroyed holds the new column that OnDestroy added.
    FreeContents();
}

// Fills only the shared defaults, passing each current value as the fallback. A menu takes them
// over in its constructor or in ApplyTheme, so menus that exist already do not change by this call
// alone.
void CODMenu::LoadThemeSettings()
{
    for (int i = 0; i < 8; ++i) {
        char szSpec[128] = "";
        ODCtrlGetThemeString("ODMenu", kEdgeKeys[i], s_strEdgeSpecs[i], szSpec, sizeof(szSpec));
        s_strEdgeSpecs[i] = szSpec;
    }
    for (int i = 0; i < ODMENU_COLOR_COUNT; ++i)
        s_colors[i] = ODCtrlGetThemeColor("ODMenu", kColorKeys[i], s_colors[i]);
}

// Brings the menu's colours, frame specs and pictures in line with the shared defaults. The item
// table is refreshed after m_colors because it copies from it. Items added earlier keep the
// colours AddItem gave them. The four sides get draw mode 1 and the four corners mode 0.
void CODMenu::ApplyTheme()
{
    m_colors.ApplyTheme(s_colors);
    m_strEdgeSpec.ApplyTheme(s_strEdgeSpecs);
    for (const ThemedEntry& entry : kThemedEntries)
        m_itemColors[entry.nKind][entry.nState] = m_colors[entry.nColor];
    CODImage* apImages[8] = {&m_imgLeft,     &m_imgRight,     &m_imgTop,        &m_imgBottom,
                             &m_imgLeftTop,  &m_imgRightTop,  &m_imgLeftBottom, &m_imgRightBottom};
    for (int i = 0; i < 8; ++i) {
        ODCtrlLoadThemeImageSpec(m_strEdgeSpec[i], apImages[i]);
        apImages[i]->SetDrawMode(i < 4 ? 1 : 0);
    }
}

LRESULT CODMenu::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The menu's class values are read by the menu edge and item classes; the menu only applies them.
    ODOnThemeChange(this, message, [] {}, [this] { ApplyTheme(); });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODMenu::PreTranslateMessage(MSG* pMsg)
{
    // One tool covers the whole window, so its text has to follow the item under the mouse.
    // OnMouseMove leaves that text in m_strTip, and it is handed over here before the tooltip sees
    // the message.
    if (m_tooltip.GetSafeHwnd()) {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
        m_tooltip.RelayEvent(pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Items.

int CODMenu::AddColumn()
{
    // m_columns and m_subMenus run in parallel: the same column and row give an item and its
    // submenu. Whatever adds or removes an entry in one has to do so in the other.
    CItemColumn* pItems = new CItemColumn;
    CSubMenuColumn* pSubs = new CSubMenuColumn;
    m_columns.Add(pItems);
    m_subMenus.Add(pSubs);
    return (int)m_columns.GetSize() - 1;
}

int CODMenu::GetRowCount(int nColumn) const
{
    // A column out of range counts as empty. The range checks built on this therefore accept the
    // -1 that stands for no selection.
    return nColumn >= 0 && nColumn < m_columns.GetSize() ? (int)m_columns[nColumn]->GetSize() : 0;
}

BOOL CODMenu::IsItem(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < GetRowCount(nColumn) && (*m_columns[nColumn])[nRow] != nullptr;
}

// Takes the row first, like IsItem, GetSubMenu, RowTop and GetItemRect, while SetHot,
// InvalidateItem, HitTest, OpenSubMenu and Choose take the column first. Both are plain ints, so
// the compiler does not notice a swap.
CODMenuItem* CODMenu::GetItem(int nRow, int nColumn) const
{
    return IsItem(nRow, nColumn) ? (*m_columns[nColumn])[nRow] : nullptr;
}

CODMenu* CODMenu::GetSubMenu(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount(nColumn))
        return nullptr;
    // This may also return a submenu attached to a separator row, which is why OpenSubMenu checks
    // IsItem as well.
    return (*m_subMenus[nColumn])[nRow];
}

// Appends a row and returns its index, or -1 for a bad column. A null or empty text makes a
// separator, stored as a null item. Font, strip and colours are handed over at this moment, so
// they have to be set on the menu before its items are added.
int CODMenu::AddItem(LPCSTR pszText, int nId, LPCSTR pszTip, int nColumn)
{
    if (nColumn < 0 || nColumn >= m_columns.GetSize())
        return -1;
    CODMenuItem* pItem = nullptr;
    if (pszText && *pszText) {
        pItem = new CODMenuItem;
        pItem->SetText(pszText);
        pItem->SetData(nId);
        pItem->SetTip(pszTip ? pszTip : "");
        pItem->SetFont(&m_font);
        pItem->SetStrip(m_pStrip);
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < ODMI_STATE_COUNT; ++s)
                pItem->SetColor(m_itemColors[k][s], k, s);
    }
    m_columns[nColumn]->Add(pItem);
    // Separators get an entry too, so that the row numbers of both arrays stay equal.
    m_subMenus[nColumn]->Add(nullptr);
    return (int)m_columns[nColumn]->GetSize() - 1;
}

// The menu owns the picture through m_images and the item only points to it. Slots run from 0 to
// 2. On a bad item, slot or file nothing is changed and FALSE is returned.
BOOL CODMenu::SetItemImage(int nRow, int nSlot, LPCSTR pszFile, int nColumn)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem || nSlot < 0 || nSlot > 2 || !pszFile)
        return FALSE;
    CODImage* pImage = new CODImage;
    if (!pImage->LoadFromFile(pszFile)) {
        theLog.WriteLine("[CODMenu::SetItemImage] load %s failed", pszFile);
        delete pImage;
        return FALSE;
    }
    // The size before Add is the index the picture is about to get, and OnTimer uses the timer id
    // as that index. A picture replaced later stays in the array until FreeContents, which keeps
    // the ids of the others valid.
    pImage->SetOwner(this, (UINT)m_images.GetSize(), TRUE);
    m_images.Add(pImage);
    pItem->SetImage(nSlot, pImage);
    return TRUE;
}

BOOL CODMenu::SetItemImage(int nRow, int nSlot, int nId, int nKey, int nColumns, int nStates, int nFrames,
                           int nInterval, int nColumn)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem || nSlot < 0 || nSlot > 2)
        return FALSE;
    CODImage* pImage = new CODImage;
    char szSpec[128];
    // Builds the same kind of spec text that the theme uses for the frame pictures. Id 130, key
    // -1, 1 column, 3 states, 4 frames and interval 200 give "0,130,-1,1,3,4,200".
    snprintf(szSpec, sizeof(szSpec), "0,%d,%d,%d,%d,%d,%d", nId, nKey, nColumns, nStates, nFrames, nInterval);
    ODCtrlLoadThemeImageSpec(szSpec, pImage);
    // The loader's result is judged by the picture itself: if it is still empty, the load failed
    // and the object is released here, since m_images does not hold it yet.
    if (pImage->IsEmpty()) {
        theLog.WriteLine("[CODMenu::SetItemImage] load image %d failed", nId);
        delete pImage;
        return FALSE;
    }
    pImage->SetOwner(this, (UINT)m_images.GetSize(), TRUE);
    m_images.Add(pImage);
    pItem->SetImage(nSlot, pImage);
    return TRUE;
}

// Client y of a row's top: one gap, then for each row above it the row's height and another gap.
// With the starting layout (gap 2, separator 5) and items 20 high, row 2 below an item and a
// separator lies at 2 + 22 + 7 = 31 under the inner top. HitTest and DrawMenu walk the rows with
// the same steps and have to agree with this.
int CODMenu::RowTop(int nRow, int nColumn) const
{
    int y = InnerRect().top + m_nLayout[3];
    for (int i = 0; i < nRow && i < GetRowCount(nColumn); ++i)
        y += ((*m_columns[nColumn])[i] ? m_nItemHeight : m_nLayout[5]) + m_nLayout[3];
    return y;
}

void CODMenu::InvalidateItem(int nColumn, int nRow)
{
    if (!GetSafeHwnd() || !IsWindowVisible() || nRow < 0 || nRow >= GetRowCount(nColumn))
        return;
    // Covers the whole column width, margins included, so it is a little larger than GetItemRect.
    // No erase is asked for, because OnPaint redraws from a buffer.
    CRect rc = InnerRect();
    rc.left += nColumn * (m_nColumnWidth + m_nLayout[6]);
    rc.right = rc.left + m_nColumnWidth;
    rc.top = RowTop(nRow, nColumn);
    rc.bottom = rc.top + ((*m_columns[nColumn])[nRow] ? m_nItemHeight : m_nLayout[5]) + 1;
    InvalidateRect(&rc, FALSE);
}

BOOL CODMenu::EnableItem(int nRow, BOOL bEnable, int nColumn)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem)
        return FALSE;
    // Comparing with 0 on both sides makes any two nonzero BOOLs equal, so setting 2 over 1 causes
    // no repaint. TRUE means the item exists, not that it changed.
    if ((pItem->GetEnabled() != 0) != (bEnable != 0)) {
        pItem->SetEnabled(bEnable);
        InvalidateItem(nColumn, nRow);
    }
    return TRUE;
}

BOOL CODMenu::CheckItem(int nRow, BOOL bCheck, int nColumn)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem)
        return FALSE;
    if ((pItem->GetChecked() != 0) != (bCheck != 0)) {
        pItem->SetChecked(bCheck);
        InvalidateItem(nColumn, nRow);
    }
    return TRUE;
}

BOOL CODMenu::SetItemStripIndex(int nRow, int nSlot, WORD nIndex, int nColumn)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem || nSlot < 0 || nSlot > 2)
        return FALSE;
    pItem->SetStripIndex(nSlot, nIndex);
    return TRUE;
}

// Links both ways: the row gets the submenu, and the submenu learns its parent and stops being top
// level. That changes how TrackPopup places it and keeps PostNcDestroy from deleting it, since the
// parent's FreeContents now decides its end. A null pointer clears the row.
BOOL CODMenu::SetSubMenu(int nRow, CODMenu* pSubMenu, int nColumn)
{
    if (nRow < 0 || nRow >= GetRowCount(nColumn))
        return FALSE;
    if (pSubMenu) {
        pSubMenu->m_pParentMenu = this;
        pSubMenu->m_bTopLevel = FALSE;
    }
    (*m_subMenus[nColumn])[nRow] = pSubMenu;
    return TRUE;
}

// Appends a copy of a system menu's entries to one column, recursing into its popups. The source
// menu is only read. Texts longer than the 1024-byte buffer are cut.
BOOL CODMenu::LoadFromMenu(HMENU hMenu, int nColumn)
{
    if (!hMenu || nColumn < 0 || nColumn >= m_columns.GetSize())
        return FALSE;
    int nCount = GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
        GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &info);
        char szText[1024] = "";
        GetMenuStringA(hMenu, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        if (info.fType & MFT_SEPARATOR) {
            AddItem(nullptr, 0, nullptr, nColumn);
            continue;
        }
        UINT nId = GetMenuItemID(hMenu, i);
        // GetMenuItemID returns -1 for an entry that opens a popup, so such a row gets id 0 and a
        // submenu that this menu deletes.
        if (nId == (UINT)-1 && info.hSubMenu) {
            int nRow = AddItem(szText, 0, nullptr, nColumn);
            CODMenu* pSub = new CODMenu(TRUE);
            // Comes before the submenu is filled, because Create takes over the owner's font and
            // AddItem passes the font on. Without an owner the window is made later, by
            // OpenSubMenu.
            if (m_pOwner)
                pSub->Create(m_pOwner, 0, TRUE);
            pSub->LoadFromMenu(info.hSubMenu, 0);
            SetSubMenu(nRow, pSub, nColumn);
        } else {
            AddItem(szText, (int)nId, nullptr, nColumn);
        }
    }
    return TRUE;
}

// Settings.

BOOL CODMenu::SetSeparatorIndent(BOOL bIndent)
{
    BOOL bOld = m_bSeparatorIndent;
    m_bSeparatorIndent = bIndent;
    return bOld;
}

// The strip stays the caller's; the old pointer is returned and nothing is deleted. Items receive
// the strip in AddItem, whereas CalcLayout measures with the current one, so set it before adding
// items.
CODImageStrip* CODMenu::SetImageStrip(CODImageStrip* pStrip)
{
    CODImageStrip* pOld = m_pStrip;
    m_pStrip = pStrip;
    return pOld;
}

// Returns the previous setting, which means FALSE can stand for a band that was off as well as for
// a bad index.
BOOL CODMenu::EnableEdge(int nEdge, BOOL bEnable)
{
    if (nEdge < 0 || nEdge > 3)
        return FALSE;
    BOOL bOld = m_bEdgeEnabled[nEdge];
    m_bEdgeEnabled[nEdge] = bEnable;
    return bOld;
}

CODMenuEdge* CODMenu::GetEdge(int nEdge)
{
    return nEdge >= 0 && nEdge <= 3 ? &m_edges[nEdge] : nullptr;
}

COLORREF CODMenu::SetMenuColor(int nIndex, COLORREF color)
{
    if (nIndex < 0 || nIndex >= ODMENU_COLOR_COUNT)
        return (COLORREF)-1;
    // Only m_colors changes here. The shared entries of the item table follow at the next
    // ApplyTheme, which Create also calls.
    COLORREF old = m_colors.Set(nIndex, color, (COLORREF)-1);
    return old;
}

COLORREF CODMenu::GetMenuColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < ODMENU_COLOR_COUNT ? m_colors[nIndex] : (COLORREF)-1;
}

COLORREF CODMenu::SetItemColor(COLORREF color, int nKind, int nState)
{
    if (nKind < 0 || nKind > 3 || nState < 0 || nState >= ODMI_STATE_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_itemColors[nKind][nState];
    m_itemColors[nKind][nState] = color;
    // The shared entries go into m_colors too; otherwise the next ApplyTheme would overwrite the
    // new colour with the old one.
    for (const ThemedEntry& entry : kThemedEntries) {
        if (entry.nKind == nKind && entry.nState == nState) {
            m_colors.Set(entry.nColor, color, (COLORREF)-1);
        }
    }
    return old;
}

COLORREF CODMenu::GetItemColor(int nKind, int nState) const
{
    if (nKind < 0 || nKind > 3 || nState < 0 || nState >= ODMI_STATE_COUNT)
        return (COLORREF)-1;
    return m_itemColors[nKind][nState];
}

// Reaches only items added afterwards. Create replaces the font with the owner's when the owner
// reports one, so call this after Create and before AddItem.
void CODMenu::SetFont(const LOGFONTA* pFont)
{
    if (pFont)
        m_font = *pFont;
}

void CODMenu::GetFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_font;
}

CString CODMenu::SetDefaultTip(LPCSTR pszTip)
{
    CString strOld = m_strDefaultTip;
    m_strDefaultTip = pszTip ? pszTip : "";
    return strOld;
}

// Create resets this to FALSE, so it has to be set once the window exists. OnKillFocus asks only
// the top menu of a chain, so setting it on a submenu has no effect there.
BOOL CODMenu::SetKeepOpen(BOOL bKeep)
{
    BOOL bOld = m_bKeepOpen;
    m_bKeepOpen = bKeep;
    return bOld;
}

int CODMenu::SetHoverDelay(int nMilliseconds)
{
    int nOld = m_nHoverDelay;
    m_nHoverDelay = nMilliseconds;
    return nOld;
}

// Layout.

void CODMenu::CalcLayout()
{
    // Computes one item height and one column width for the entire menu from its largest contents,
    // which lets painting and hit testing work by plain arithmetic. With the starting layout, a 60
    // by 12 text and no pictures, an item is 12 + 2 + 2 = 16 high and a column 8 + 2 + 2 + 8 + 60
    // = 80 wide. Three items and a separator then need 18 * 3 + 7 + 2 = 63 pixels of height.
    HDC hScreen = ::GetDC(nullptr);
    CDC* pDC = CDC::FromHandle(hScreen);
    const int nExtra = m_nLayout[4] + 2;
    const CSize szStrip = m_pStrip ? m_pStrip->GetImageSize() : CSize(0, 0);
    m_nLeftImageWidth = m_nRightImageWidth = m_nTextWidth = m_nItemHeight = 0;
    m_nColumnWidth = m_nColumnHeight = 0;
    BOOL bAnyLeft = FALSE;
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        for (int r = 0; r < m_columns[c]->GetSize(); ++r) {
            CODMenuItem* pItem = (*m_columns[c])[r];
            if (!pItem)
                continue;
            // Only slots 0 and 2 take up width, left and right of the text. With a strip set, an
            // item without its own picture reserves the strip's image size in both slots.
            for (int nSlot : {0, 2}) {
                CSize size(0, 0);
                BOOL bHas = FALSE;
                if (pItem->GetImage(nSlot)) {
                    size = pItem->GetImage(nSlot)->GetFrameSize();
                    bHas = TRUE;
                } else if (m_pStrip) {
                    size = szStrip;
                    bHas = TRUE;
                }
                if (!bHas)
                    continue;
                int& nWidth = nSlot == 0 ? m_nLeftImageWidth : m_nRightImageWidth;
                nWidth = std::max<int>(nWidth, size.cx + 1);
                m_nItemHeight = std::max<int>(m_nItemHeight, size.cy + nExtra);
                if (nSlot == 0)
                    bAnyLeft = TRUE;
            }
            LOGFONTA lf;
            pItem->GetFont(&lf);
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* pOld = pDC->SelectObject(&font);
            CSize extent = pDC->GetTextExtent(pItem->GetText());
            // The font is a local of this pass and has to leave the DC before its destructor
            // deletes it.
            pDC->SelectObject(pOld);
            m_nTextWidth = std::max<int>(m_nTextWidth, extent.cx);
            m_nItemHeight = std::max<int>(m_nItemHeight, extent.cy + nExtra);
        }
    }
    // Keeps an image column of 8 pixels when neither pictures nor a strip need one.
    if (!bAnyLeft)
        m_nLeftImageWidth = 8;
    m_nColumnWidth = m_nRightImageWidth + m_nLeftImageWidth + m_nLayout[2] + m_nLayout[1] + m_nLayout[0] + m_nTextWidth;
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        int nItems = 0, nSeparators = 0;
        for (int r = 0; r < m_columns[c]->GetSize(); ++r)
            ((*m_columns[c])[r] ? nItems : nSeparators)++;
        int nHeight = (m_nItemHeight + m_nLayout[3]) * nItems + (m_nLayout[5] + m_nLayout[3]) * nSeparators + m_nLayout[3];
        m_nColumnHeight = std::max(m_nColumnHeight, nHeight);
    }
    ::ReleaseDC(nullptr, hScreen);
}

// The area of the columns: the client area less the frame and the enabled bands. Layout, hit
// testing and painting all start from it, so the band thicknesses have to be final before any of
// them runs.
CRect CODMenu::InnerRect() const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    RECT border;
    GetBorderWidths(&border);
    rc.DeflateRect(border.left, border.top, border.right, border.bottom);
    if (m_bEdgeEnabled[ODMENU_EDGE_TOP])
        rc.top += m_edges[ODMENU_EDGE_TOP].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_BOTTOM])
        rc.bottom -= m_edges[ODMENU_EDGE_BOTTOM].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_LEFT])
        rc.left += m_edges[ODMENU_EDGE_LEFT].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_RIGHT])
        rc.right -= m_edges[ODMENU_EDGE_RIGHT].GetThickness();
    return rc;
}

CRect CODMenu::EdgeRect(int nEdge) const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    RECT border;
    GetBorderWidths(&border);
    rc.DeflateRect(border.left, border.top, border.right, border.bottom);
    // The top and bottom bands take the full width, corners included, and the side bands fit
    // between them. With bands of 10 in a 100 by 80 area, the top one is 100 by 10 and the left
    // one 10 by 60.
    CRect inner = InnerRect();
    switch (nEdge) {
    case ODMENU_EDGE_TOP:
        return CRect(rc.left, rc.top, rc.right, inner.top);
    case ODMENU_EDGE_BOTTOM:
        return CRect(rc.left, inner.bottom, rc.right, rc.bottom);
    case ODMENU_EDGE_LEFT:
        return CRect(rc.left, inner.top, inner.left, inner.bottom);
    default:
        return CRect(inner.right, inner.top, rc.right, inner.bottom);
    }
}

CRect CODMenu::GetItemRect(int nRow, int nColumn) const
{
    // A separator or a bad position gives an empty rectangle. The result leaves out the side
    // margins and matches the rectangle DrawMenu paints the item in.
    if (!IsItem(nRow, nColumn))
        return CRect(0, 0, 0, 0);
    int nLeft = InnerRect().left + nColumn * (m_nColumnWidth + m_nLayout[6]);
    int y = RowTop(nRow, nColumn);
    return CRect(nLeft + m_nLayout[1], y, nLeft + m_nColumnWidth - m_nLayout[2], y + m_nItemHeight);
}

// Finds the item under a client point. Separators, the gaps between rows and columns, the bands
// and the frame all give FALSE with both indices -1. A column's side margins still count as part
// of its items. On TRUE the position holds a real item, so callers use GetItem without a null
// check.
BOOL CODMenu::HitTest(POINT pt, int& nColumn, int& nRow) const
{
    nColumn = nRow = -1;
    CRect inner = InnerRect();
    if (!inner.PtInRect(pt))
        return FALSE;
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        int nLeft = inner.left + c * (m_nColumnWidth + m_nLayout[6]);
        if (pt.x < nLeft || pt.x >= nLeft + m_nColumnWidth)
            continue;
        int y = inner.top + m_nLayout[3];
        for (int r = 0; r < m_columns[c]->GetSize(); ++r) {
            int nHeight = (*m_columns[c])[r] ? m_nItemHeight : m_nLayout[5];
            if (pt.y >= y && pt.y < y + nHeight) {
                if (!(*m_columns[c])[r])
                    return FALSE;
                nColumn = c;
                nRow = r;
                return TRUE;
            }
            y += nHeight + m_nLayout[3];
        }
    }
    return FALSE;
}

// Window.

BOOL CODMenu::Create(CWnd* pOwner, int nReserved, BOOL bKeepZOrder)
{
    // Makes the hidden window, of size 0 until TrackPopup, and ties theme pictures, timers and
    // tooltip to it. Items added before the first call are kept.
    if (nReserved < 0)
        return FALSE;
    if (GetSafeHwnd())
        DestroyWindow();
    LPCSTR pszClass = AfxRegisterWndClass(0, LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), nullptr, nullptr);
    HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, pszClass, "ODMenu", 0xC0000000, 0, 0, 0, 0, hOwner, nullptr)) {
        theLog.WriteLine("[CODMenu::Create] the window was not created");
        return FALSE;
    }
    if (!bKeepZOrder)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pOwner = pOwner;
    m_strTip = m_strDefaultTip;
    if (!m_tooltip.GetSafeHwnd()) {
        if (m_tooltip.Create(this, FALSE)) {
            m_tooltip.AddTool(this, m_strTip);
            m_tooltip.Activate(TRUE);
        }
    } else {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
    }
    // Loads the frame pictures, so it has to come before their sizes are measured for the border.
    ApplyTheme();
    // The frame is as wide as its pictures; one pixel of the frame colour without them.
    auto Width = [](const CODImage& image, BOOL bHorizontal) {
        if (image.IsEmpty())
            return 1;
        return (int)(bHorizontal ? image.GetFrameSize().cx : image.GetFrameSize().cy);
    };
    RECT border = {Width(m_imgLeft, TRUE), Width(m_imgTop, FALSE), Width(m_imgRight, TRUE), Width(m_imgBottom, FALSE)};
    SetBorderWidths(nullptr, &border);
    m_imgBackground.SetOwner(this, kTimerBackground, TRUE);
    m_imgBackground.Animate();
    CODImage* apFrame[8] = {&m_imgLeft,    &m_imgRight,    &m_imgTop,        &m_imgBottom,
                            &m_imgLeftTop, &m_imgRightTop, &m_imgLeftBottom, &m_imgRightBottom};
    for (int i = 0; i < 8; ++i) {
        // Timers need a window, so the pictures get their owner and id here, in the order in which
        // OnTimer turns the id back into an index.
        apFrame[i]->SetOwner(this, kTimerFrameFirst + i, TRUE);
        apFrame[i]->Animate();
    }
    for (int i = 0; i < 4; ++i) {
        m_edges[i].m_image.SetOwner(this, kTimerBandFirst + i, TRUE);
        m_edges[i].m_image.Animate();
        m_edges[i].m_text.Attach(this, kTimerTextFirst + i, TRUE);
    }
    // Starts pictures that were given to items before the window existed.
    for (int i = 0; i < m_images.GetSize(); ++i)
        m_images[i]->Animate();
    // Taken last, for the items added from now on. An answer of zero leaves m_font as it was.
    CWnd* pFontSource = pOwner && pOwner->GetSafeHwnd() ? pOwner : this;
    HFONT hFont = (HFONT)::SendMessageA(pFontSource->GetSafeHwnd(), WM_GETFONT, 0, 0);
    if (hFont)
        ::GetObjectA(hFont, sizeof(m_font), &m_font);
    m_bKeepOpen = FALSE;
    return TRUE;
}

// The primary screen without the side the taskbar occupies. On a 1920 by 1080 screen with a bar at
// the bottom starting at 1040, the result ends at 1040. If no taskbar answers, the whole screen is
// used.
CRect CODMenu::WorkArea() const
{
    CRect rc(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    APPBARDATA abd = {};
    abd.cbSize = sizeof(abd);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &abd)) {
        switch (abd.uEdge) {
        case ABE_LEFT:
            rc.left = abd.rc.right;
            break;
        case ABE_TOP:
            rc.top = abd.rc.bottom;
            break;
        case ABE_RIGHT:
            rc.right = abd.rc.left;
            break;
        default:
            rc.bottom = abd.rc.top;
            break;
        }
    }
    return rc;
}

// Opens the menu at a screen point; it needs the window from Create. Layout is redone at each
// opening, so items may change in between. It returns at once and does not wait for a choice,
// which reaches the owner later as WM_COMMAND.
BOOL CODMenu::TrackPopup(UINT nFlags, int x, int y, CWnd* pOwner)
{
    if (!GetSafeHwnd())
        return FALSE;
    m_pOwner = pOwner;
    m_ptOpen.x = x;
    m_ptOpen.y = y;
    m_nOpenFlags = nFlags;
    // A band with a picture is as thick as that picture: bands 0 and 1 by its height, 2 and 3 by
    // its width. A band without one keeps the thickness set on it. This precedes the size sums and
    // InnerRect, which read the value.
    for (int i = 0; i < 4; ++i) {
        if (!m_edges[i].m_image.IsEmpty()) {
            CSize size = m_edges[i].m_image.GetFrameSize();
            m_edges[i].SetThickness(i < 2 ? size.cy : size.cx);
        }
    }
    CalcLayout();

    const int nColumns = (int)m_columns.GetSize();
    int cx = m_nColumnWidth * nColumns + (nColumns - 1) * m_nLayout[6];
    int cy = m_nColumnHeight;
    if (m_bEdgeEnabled[ODMENU_EDGE_LEFT])
        cx += m_edges[ODMENU_EDGE_LEFT].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_RIGHT])
        cx += m_edges[ODMENU_EDGE_RIGHT].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_TOP])
        cy += m_edges[ODMENU_EDGE_TOP].GetThickness();
    if (m_bEdgeEnabled[ODMENU_EDGE_BOTTOM])
        cy += m_edges[ODMENU_EDGE_BOTTOM].GetThickness();
    RECT border;
    GetBorderWidths(&border);
    cx += border.left + border.right;
    cy += border.top + border.bottom;
    // Clears the highlight of the previous opening. The selection has to be reset as well, or
    // SetHot would take the same position for no change and leave the item unlit.
    for (int c = 0; c < nColumns; ++c)
        for (int r = 0; r < m_columns[c]->GetSize(); ++r)
            if ((*m_columns[c])[r] && (*m_columns[c])[r]->GetState() == ODMI_HOT)
                (*m_columns[c])[r]->SetState(ODMI_NORMAL);
    m_nSelColumn = m_nSelRow = -1;

    const CRect work = WorkArea();
    int nLeft = x, nTop = y;
    // A submenu too wide for the space on the right moves to the left of its parent, overlapping
    // by the frame width: with the parent at 1700, a width of 150 and a frame of 1 it starts at
    // 1551. One that is too tall slides up to end at the work area's bottom.
    if (!m_bTopLevel) {
        if (nLeft + cx > work.right && m_pParentMenu && m_pParentMenu->GetSafeHwnd()) {
            CRect rcParent;
            m_pParentMenu->GetWindowRect(&rcParent);
            nLeft = rcParent.left - cx + border.right;
        }
        if (nTop + cy > work.bottom)
            nTop = work.bottom - cy;
    } else {
        if (nFlags & ODMENU_CENTERALIGN)
            nLeft = x - cx / 2;
        else if (nFlags & ODMENU_RIGHTALIGN)
            nLeft = x - cx;
        if (nFlags & ODMENU_VCENTERALIGN)
            nTop = y - cy / 2;
        else if (nFlags & ODMENU_BOTTOMALIGN)
            nTop = y - cy;
        // With either of these bits set, the menu slides just far enough to fit; without them it
        // flips to the other side of the point. For y 1000, height 200 and a work area ending at
        // 1040, the top becomes 840 or 800. If the new position passes the left or top limit, the
        // menu starts at that limit.
        const BOOL bFit = (nFlags & 0xC000) != 0;
        if (nLeft < work.left)
            nLeft = bFit ? work.left : x;
        if (nLeft + cx > work.right) {
            nLeft = bFit ? work.right - cx : x - cx;
            if (nLeft < work.left)
                nLeft = work.left;
        }
        if (nTop < work.top)
            nTop = bFit ? work.top : y;
        if (nTop + cy > work.bottom) {
            nTop = bFit ? work.bottom - cy : y - cy;
            if (nTop < work.top)
                nTop = work.top;
        }
    }
    SetActiveWindow();
    SetWindowPos(nullptr, nLeft, nTop, cx, cy, SWP_SHOWWINDOW | SWP_NOZORDER);
    // Puts each parent directly behind its child in the window order, so a submenu covers the
    // menus that led to it.
    for (CODMenu* pChild = this; pChild->m_pParentMenu; pChild = pChild->m_pParentMenu) {
        if (pChild->m_pParentMenu->GetSafeHwnd())
            pChild->m_pParentMenu->SetWindowPos(pChild, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The parent loses the focus here; its OnKillFocus finds this window in the chain and leaves
    // the menus open.
    SetFocus();
    // A submenu starts with its first real item selected, ready for the keys. A top menu starts
    // without a selection.
    if (!m_bTopLevel) {
        for (int r = 0; r < GetRowCount(0); ++r) {
            if (IsItem(r, 0)) {
                SetHot(0, r);
                break;
            }
        }
    }
    Invalidate(FALSE);
    return TRUE;
}

// Painting.

BOOL CODMenu::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area from its buffer, so erasing first would only cause
    // flicker.
    return TRUE;
}

void CODMenu::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rc))
        return;
    DrawMenu(&memDC);
    memDC.End(TRUE);
}

void CODMenu::DrawMenu(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // The order is back to front: frame, bands, column colours, background picture, then the items
    // over all of them.
    DrawFrame(pDC, &rcClient, 0);
    for (int i = 0; i < 4; ++i) {
        if (m_bEdgeEnabled[i]) {
            CRect band = EdgeRect(i);
            m_edges[i].Paint(pDC, &band);
        }
    }
    const CRect inner = InnerRect();
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        int nLeft = inner.left + c * (m_nColumnWidth + m_nLayout[6]);
        int nImagePart = m_nLayout[1] + m_nLeftImageWidth;
        pDC->FillSolidRect(nLeft, inner.top, nImagePart, inner.Height(), m_colors[ODMENU_IMAGEBK]);
        pDC->FillSolidRect(nLeft + nImagePart, inner.top, m_nColumnWidth - nImagePart, inner.Height(),
                           m_colors[ODMENU_TEXTBK]);
        if (c + 1 < m_columns.GetSize())
            pDC->FillSolidRect(nLeft + m_nColumnWidth, inner.top, m_nLayout[6], inner.Height(), m_colors[ODMENU_COLUMN]);
    }
    if (!m_imgBackground.IsEmpty()) {
        CRect rcBack = inner;
        m_imgBackground.Draw(pDC, &rcBack, 0);
    }
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        int nLeft = inner.left + c * (m_nColumnWidth + m_nLayout[6]);
        int y = inner.top + m_nLayout[3];
        for (int r = 0; r < m_columns[c]->GetSize(); ++r) {
            CODMenuItem* pItem = (*m_columns[c])[r];
            if (!pItem) {
                // The two lines sit in the middle of the separator's height: with height 5 they
                // are drawn at y + 2 and y + 3. When indented they start where the item texts do,
                // after margin, image column and gap, which is 2 + 8 + 8 = 18 in the starting
                // layout without pictures.
                int nMid = y + m_nLayout[5] / 2;
                int nFrom = nLeft + (m_bSeparatorIndent ? m_nLayout[1] + m_nLeftImageWidth + m_nLayout[0] : 0);
                int nTo = nLeft + m_nColumnWidth;
                pDC->FillSolidRect(nFrom, nMid, nTo - nFrom, 1, m_colors[ODMENU_SEP_HILIGHT]);
                pDC->FillSolidRect(nFrom, nMid + 1, nTo - nFrom, 1, m_colors[ODMENU_SEP_SHADOW]);
                y += m_nLayout[5] + m_nLayout[3];
                continue;
            }
            CRect rcItem(nLeft + m_nLayout[1], y, nLeft + m_nColumnWidth - m_nLayout[2], y + m_nItemHeight);
            pItem->Paint(pDC, &rcItem, m_nLeftImageWidth, m_nLayout[0], m_nRightImageWidth);
            y += m_nItemHeight + m_nLayout[3];
        }
    }
}

// Mouse, keys and timers.

void CODMenu::SetHot(int nColumn, int nRow)
{
    // The one place that moves the selection. The old item goes back to normal or disabled
    // according to its enabled flag. A disabled item can be selected, so the keys can pass over
    // it, but it is not drawn hot. Either position may be -1, since GetItem and InvalidateItem
    // ignore it.
    if (nColumn == m_nSelColumn && nRow == m_nSelRow)
        return;
    CODMenuItem* pOld = GetItem(m_nSelRow, m_nSelColumn);
    if (pOld && pOld->GetState() == ODMI_HOT)
        pOld->SetState(pOld->GetEnabled() ? ODMI_NORMAL : ODMI_DISABLED);
    InvalidateItem(m_nSelColumn, m_nSelRow);
    m_nSelColumn = nColumn;
    m_nSelRow = nRow;
    CODMenuItem* pNew = GetItem(nRow, nColumn);
    if (pNew && pNew->GetEnabled())
        pNew->SetState(ODMI_HOT);
    InvalidateItem(nColumn, nRow);
}

void CODMenu::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    int nColumn, nRow;
    if (!HitTest(point, nColumn, nRow)) {
        // Moving off the items changes only the tip; the last selection stays lit, so an open
        // submenu keeps its highlighted row.
        m_strTip = m_strDefaultTip;
        return;
    }
    m_strTip = GetItem(nRow, nColumn)->GetTip();
    if (nColumn == m_nSelColumn && nRow == m_nSelRow)
        return;
    BOOL bOtherOpen = FALSE;
    for (int c = 0; c < m_subMenus.GetSize(); ++c)
        for (int r = 0; r < m_subMenus[c]->GetSize(); ++r) {
            CODMenu* pSub = (*m_subMenus[c])[r];
            if (pSub && pSub->GetSafeHwnd() && pSub->IsWindowVisible() && (c != nColumn || r != nRow))
                bOtherOpen = TRUE;
        }
    SetHot(nColumn, nRow);
    // Paints the new highlight now instead of after the waiting messages.
    UpdateWindow();
    m_nHoverColumn = nColumn;
    m_nHoverRow = nRow;
    // Setting a running timer again restarts it, so the delay counts from the last item entered
    // and a quick pass over several rows opens nothing.
    SetTimer(ODMENU_TIMER_SUBMENU, (UINT)m_nHoverDelay, nullptr);
    if (bOtherOpen)
        SetTimer(ODMENU_TIMER_CLOSESUB, (UINT)m_nHoverDelay, nullptr);
}

void CODMenu::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    int nColumn, nRow;
    if (!HitTest(point, nColumn, nRow))
        return;
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem->GetEnabled())
        return;
    // A click on a row with a submenu chooses nothing, because hovering opens it, unless the
    // item's extra value is set.
    if (!GetSubMenu(nRow, nColumn) || pItem->GetExtra())
        Choose(nColumn, nRow);
}

void CODMenu::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CODMenu::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
}

// Reports to the owner of the top menu, or to this menu's own if the top has none. The id is read
// before CloseChain starts the teardown, and the command is posted, so it runs after this handler
// returns. MFC takes the command from the low 16 bits of wParam, where 70000 would arrive as 4464,
// so ids have to stay below 65536.
void CODMenu::Choose(int nColumn, int nRow)
{
    CODMenuItem* pItem = GetItem(nRow, nColumn);
    if (!pItem)
        return;
    CWnd* pOwner = TopMenu()->m_pOwner ? TopMenu()->m_pOwner : m_pOwner;
    if (pOwner && pOwner->GetSafeHwnd())
        pOwner->PostMessage(WM_COMMAND, (WPARAM)(UINT)pItem->GetData(), 0);
    CloseChain();
}

CODMenu* CODMenu::TopMenu()
{
    CODMenu* pTop = this;
    while (pTop->m_pParentMenu)
        pTop = pTop->m_pParentMenu;
    return pTop;
}

void CODMenu::CloseChain()
{
    // Whichever menu of the chain calls this, closing begins at the top, whose destruction also
    // disposes of the submenus.
    CODMenu* pTop = TopMenu();
    pTop->HideSubMenus();
    if (pTop->GetSafeHwnd()) {
        pTop->ShowWindow(SW_HIDE);
        // Destroyed once this message is done with, so no menu of the chain is freed under a handler.
        pTop->PostMessage(WM_CLOSE);
    }
}

void CODMenu::HideSubMenus()
{
    // Goes down to the deepest open menu and hides from there upward. Stopping both timers keeps a
    // hidden menu from opening a submenu late. The windows remain and are shown again by the next
    // OpenSubMenu.
    for (int c = 0; c < m_subMenus.GetSize(); ++c)
        for (int r = 0; r < m_subMenus[c]->GetSize(); ++r) {
            CODMenu* pSub = (*m_subMenus[c])[r];
            if (pSub && pSub->GetSafeHwnd() && pSub->IsWindowVisible()) {
                pSub->HideSubMenus();
                pSub->KillTimer(ODMENU_TIMER_SUBMENU);
                pSub->KillTimer(ODMENU_TIMER_CLOSESUB);
                pSub->ShowWindow(SW_HIDE);
            }
        }
}

BOOL CODMenu::OpenSubMenu(int nColumn, int nRow)
{
    CODMenu* pSub = GetSubMenu(nRow, nColumn);
    if (!pSub || !IsItem(nRow, nColumn) || !GetSafeHwnd())
        return FALSE;
    // A submenu's window is made at its first use and kept for the next. Create leaves the items
    // alone here, because there is no earlier window to destroy.
    if (!pSub->GetSafeHwnd() && !pSub->Create(m_pOwner, 0, TRUE))
        return FALSE;
    RECT border;
    GetBorderWidths(&border);
    CRect inner = InnerRect();
    // The submenu starts at the right edge of its column, and for column 0 a frame width further
    // left. With a frame of 1 and a column of 80 that is 1 + 80 - 1 = 80. Client coordinates are
    // turned into screen ones because TrackPopup expects those.
    int x = inner.left + nColumn * (m_nColumnWidth + m_nLayout[6]) + m_nColumnWidth;
    if (nColumn == 0)
        x -= border.left;
    CPoint pt(x, RowTop(nRow, nColumn));
    ClientToScreen(&pt);
    return pSub->TrackPopup(0, pt.x, pt.y, m_pOwner);
}

void CODMenu::OnTimer(UINT_PTR nIDEvent)
{
    // Item pictures are recognised by their index alone. The test comes first, so the number of
    // pictures has to stay at or below the smallest of the other timer ids.
    if (nIDEvent < (UINT_PTR)m_images.GetSize()) {
        m_images[(int)nIDEvent]->Run();
    } else if (nIDEvent == ODMENU_TIMER_SUBMENU) {
        // Windows timers repeat until stopped, so this one is killed to fire once. The submenu
        // opens only if the selection is still on the hovered row, since the keys may have moved
        // it during the delay.
        KillTimer(ODMENU_TIMER_SUBMENU);
        HideSubMenus();
        if (GetSubMenu(m_nSelRow, m_nSelColumn) && IsWindowVisible() && m_nSelColumn == m_nHoverColumn &&
            m_nSelRow == m_nHoverRow)
            OpenSubMenu(m_nHoverColumn, m_nHoverRow);
    } else if (nIDEvent == ODMENU_TIMER_CLOSESUB) {
        // Closes each open submenu except the hovered row's. Taking the focus first keeps it
        // inside the chain while they are hidden.
        KillTimer(ODMENU_TIMER_CLOSESUB);
        SetFocus();
        for (int c = 0; c < m_subMenus.GetSize(); ++c)
            for (int r = 0; r < m_subMenus[c]->GetSize(); ++r) {
                CODMenu* pSub = (*m_subMenus[c])[r];
                if (pSub && pSub->GetSafeHwnd() && pSub->IsWindowVisible() && (c != m_nHoverColumn || r != m_nHoverRow)) {
                    pSub->HideSubMenus();
                    pSub->ShowWindow(SW_HIDE);
                }
            }
    } else if (nIDEvent == kTimerBackground) {
        m_imgBackground.Run();
    } else if (nIDEvent >= kTimerFrameFirst && nIDEvent < kTimerFrameFirst + 8) {
        CODImage* apFrame[8] = {&m_imgLeft,    &m_imgRight,    &m_imgTop,        &m_imgBottom,
                                &m_imgLeftTop, &m_imgRightTop, &m_imgLeftBottom, &m_imgRightBottom};
        apFrame[nIDEvent - kTimerFrameFirst]->Run();
    } else if (nIDEvent >= kTimerBandFirst && nIDEvent < kTimerBandFirst + 4) {
        m_edges[nIDEvent - kTimerBandFirst].m_image.Run();
    } else if (nIDEvent >= kTimerTextFirst && nIDEvent < kTimerTextFirst + 4) {
        m_edges[nIDEvent - kTimerTextFirst].m_text.OnTick();
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

// Up and down run through the columns as one ring: down from the last row of column 0 goes to row
// 0 of column 1, and from the last column back to the first. Without a selection, down starts at
// the first row and up at the last row of the last column.
void CODMenu::MoveSelection(int nKey)
{
    const int nColumns = (int)m_columns.GetSize();
    int c = m_nSelColumn, r = m_nSelRow;
    BOOL bDown = TRUE;
    switch (nKey) {
    case VK_UP:
    case VK_BACK:
        bDown = FALSE;
        if (c < 0) {
            c = nColumns - 1;
            r = GetRowCount(c) - 1;
        } else if (--r < 0) {
            c = c > 0 ? c - 1 : nColumns - 1;
            r = GetRowCount(c) - 1;
        }
        break;
    case VK_DOWN:
    case VK_TAB:
        if (c < 0) {
            c = 0;
            r = 0;
        } else if (++r >= GetRowCount(c)) {
            c = c + 1 < nColumns ? c + 1 : 0;
            r = 0;
        }
        break;
    case VK_HOME:
        c = 0;
        r = 0;
        break;
    default:  // VK_END
        bDown = FALSE;
        c = nColumns - 1;
        r = GetRowCount(c) - 1;
        break;
    }
    // Skips separators in the direction of travel, within this column only. If the walk runs out
    // of the column, the selection stays where it was.
    while (r >= 0 && r < GetRowCount(c) && !IsItem(r, c))
        r += bDown ? 1 : -1;
    if (IsItem(r, c))
        SetHot(c, r);
}

void CODMenu::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_UP:
    case VK_BACK:
    case VK_DOWN:
    case VK_TAB:
    case VK_HOME:
    case VK_END:
        MoveSelection((int)nChar);
        break;
    case VK_RIGHT:
        // Without a selection or a submenu this does nothing, because OpenSubMenu checks both.
        OpenSubMenu(m_nSelColumn, m_nSelRow);
        return;
    case VK_LEFT:
        if (!m_bTopLevel && m_pParentMenu) {
            // The focus goes back first, so hiding this menu does not look like leaving the chain.
            if (m_pParentMenu->GetSafeHwnd())
                m_pParentMenu->SetFocus();
            HideSubMenus();
            ShowWindow(SW_HIDE);
        }
        return;
    case VK_RETURN: {
        CODMenuItem* pItem = GetItem(m_nSelRow, m_nSelColumn);
        if (!pItem || !pItem->GetEnabled())
            return;
        if (GetSubMenu(m_nSelRow, m_nSelColumn))
            OpenSubMenu(m_nSelColumn, m_nSelRow);
        else
            Choose(m_nSelColumn, m_nSelRow);
        return;
    }
    case VK_ESCAPE:
        CloseChain();
        return;
    default:
        if (nChar >= '0' && nChar <= '9') {
            // "1" to "9" are the first to ninth item of the column, "0" the eleventh.
            int nWanted = nChar == '0' ? 11 : (int)(nChar - '0');
            int c = m_nSelColumn >= 0 ? m_nSelColumn : 0;
            int nSeen = 0;
            for (int r = 0; r < GetRowCount(c); ++r) {
                // The counter rises only for real items, so separators do not use up a digit: with
                // item, separator, item, the key "2" selects row 2.
                if (!IsItem(r, c) || ++nSeen != nWanted)
                    continue;
                SetHot(c, r);
                UpdateWindow();
                CODMenuItem* pItem = GetItem(r, c);
                // With Ctrl the digit also chooses the item, provided it is enabled, has its extra
                // value set and has no submenu. Otherwise the row is selected and its submenu, if
                // there is one, opens.
                if ((GetKeyState(VK_CONTROL) & 0x8000) && pItem->GetEnabled() && pItem->GetExtra() && !GetSubMenu(r, c)) {
                    Choose(c, r);
                    return;
                }
                OpenSubMenu(c, r);
                return;
            }
            return;
        }
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Reached only by the keys handled in MoveSelection, to show the new selection at once.
    UpdateWindow();
}

// Closing.

BOOL CODMenu::IsChainWindow(HWND hWnd) const
{
    // The null test has to come first: a submenu without a window has a null handle too and would
    // match. The search only goes downward, so OnKillFocus starts it at the top menu. The tooltip
    // counts as part of its menu.
    if (!hWnd)
        return FALSE;
    if (hWnd == m_hWnd || hWnd == m_tooltip.GetSafeHwnd())
        return TRUE;
    for (int c = 0; c < m_subMenus.GetSize(); ++c)
        for (int r = 0; r < m_subMenus[c]->GetSize(); ++r) {
            CODMenu* pSub = (*m_subMenus[c])[r];
            if (pSub && pSub->IsChainWindow(hWnd))
                return TRUE;
        }
    return FALSE;
}

void CODMenu::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // A null pNewWnd, as when the focus leaves the program, counts as outside the chain and closes
    // it.
    CODMenu* pTop = TopMenu();
    if (pTop->m_bKeepOpen || pTop->IsChainWindow(pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr))
        return;
    CloseChain();
}

void CODMenu::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    // Applies even to a menu kept open. For a top menu that deletes itself the object is gone
    // after this call, so no member may be used below it.
    if (!bActive)
        DestroyWindow();
}

// Empties the menu and leaves it without columns. Items go before the pictures they point to, and
// the selection is cleared because its indices no longer mean anything.
void CODMenu::FreeContents()
{
    for (int c = 0; c < m_columns.GetSize(); ++c) {
        for (int r = 0; r < m_columns[c]->GetSize(); ++r) {
            delete (*m_columns[c])[r];
            CODMenu* pSub = (*m_subMenus[c])[r];
            if (pSub) {
                // A submenu marked for automatic deletion belongs to this menu and is deleted, its
                // window with it. The others belong to the caller: they lose their window and
                // their parent link but stay usable as objects. The link is cut last, because the
                // submenu's OnDestroy uses it to return the focus.
                if (pSub->m_bAutoDelete) {
                    pSub->m_bAutoDelete = FALSE;
                    delete pSub;
                } else {
                    if (pSub->GetSafeHwnd())
                        pSub->DestroyWindow();
                    pSub->m_pParentMenu = nullptr;
                }
            }
        }
        delete m_columns[c];
        delete m_subMenus[c];
    }
    m_columns.RemoveAll();
    m_subMenus.RemoveAll();
    for (int i = 0; i < m_images.GetSize(); ++i)
        delete m_images[i];
    m_images.RemoveAll();
    m_nSelColumn = m_nSelRow = -1;
}

void CODMenu::OnDestroy()
{
    KillTimer(ODMENU_TIMER_SUBMENU);
    KillTimer(ODMENU_TIMER_CLOSESUB);
    m_imgBackground.StopAnimation();
    // The pictures' timers run on this window, so they are stopped while it still exists and
    // before FreeContents deletes the pictures.
    for (int i = 0; i < m_images.GetSize(); ++i)
        m_images[i]->StopAnimation();
    // Only a menu that holds the focus gives it to its parent, so destroying a menu in the
    // background takes it from nobody.
    if (m_pParentMenu && m_pParentMenu->GetSafeHwnd() && ::GetFocus() == m_hWnd)
        m_pParentMenu->SetFocus();
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.DestroyWindow();
    // The contents end with the window, so a menu object that is used again has to be filled
    // again. The new column puts it back to its state after construction.
    FreeContents();
    AddColumn();
    CWnd::OnDestroy();
}

void CODMenu::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // This is the last call a window object gets, so deleting here is allowed if the menu was
    // created with new. Submenus are left out because FreeContents of the parent deletes them, and
    // a second delete would follow.
    if (m_bAutoDelete && m_bTopLevel)
        delete this;
}
