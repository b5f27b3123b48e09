// The list's theme section and colours, its frame drawing and the list-view messages it answers.
#include "ODListCtrl.h"

#include <algorithm>
#include <cstring>

#include "LogFile.h"
#include "ODCtrl.h"

// Colours.

void CODListCtrl::LoadThemeSettings()
{
    // Key i belongs to colour role i, so the order here must follow the role constants. The last
    // role has no key and is not read from the theme.
    static const char* const s_apszKeys[ODLC_COUNT - 1] = {
        "ColorBackground", "ColorBkSelected", "ColorBkSelectedNoFocus", "ColorText", "ColorTextSelected",
        "ColorTextSelectedNoFocus", "ColorGrid", "Color3DFace", "Color3DLight", "Color3DShadow", "Color3DHilight",
        "Color3DDarkShadow"};
    for (int i = 0; i < ODLC_COUNT - 1; ++i)
        s_colors[i] = ODCtrlGetThemeColor("ODListCtrl", s_apszKeys[i], s_colors[i]);
    // An ID of 0 means no picture; LoadThemePictures then clears the one in use.
    s_nBkImageId = ODCtrlGetThemeInt("ODListCtrl", "BkImageID", s_nBkImageId);
    s_nTopLeftImageId = ODCtrlGetThemeInt("ODListCtrl", "TopLeftImageID", s_nTopLeftImageId);
    s_nTopImageId = ODCtrlGetThemeInt("ODListCtrl", "TopImageID", s_nTopImageId);
    s_nLeftImageId = ODCtrlGetThemeInt("ODListCtrl", "LeftImageID", s_nLeftImageId);
}

void CODListCtrl::ResetThemeColors()
{
    // Does not repaint, unlike LoadThemeColors; the caller has to invalidate if the list is
    // showing.
    m_crRoles.Reset(s_colors);
}

COLORREF CODListCtrl::SetRoleColor(int nRole, COLORREF color)
{
    if (nRole < 0 || nRole >= ODLC_COUNT)
        return CLR_NONE;
    COLORREF old = m_crRoles.Set(nRole, color, CLR_NONE);
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return old;
}


// Theme and list-view messages.

namespace {
// SetThemeColor's index to the colour role.
const int kThemeIndexRole[9] = {-1,
                                CODListCtrl::ODLC_BACKGROUND,
                                CODListCtrl::ODLC_BKSELECTED,
                                CODListCtrl::ODLC_BKSELECTEDNOFOCUS,
                                CODListCtrl::ODLC_TEXT,
                                CODListCtrl::ODLC_TEXTSELECTED,
                                CODListCtrl::ODLC_TEXTSELECTEDNOFOCUS,
                                CODListCtrl::ODLC_GRID,
                                CODListCtrl::ODLC_TREELINES};
}  // namespace

// Takes the public index 1 to 8 and translates it through kThemeIndexRole, whose entry 0 is a
// filler. Other indexes change nothing and come back as the return value.
COLORREF CODListCtrl::SetThemeColor(int nIndex, COLORREF color, BOOL bRedraw)
{
    if (nIndex < 1 || nIndex > 8)
        return (COLORREF)nIndex;
    COLORREF old = m_crRoles.Assign(kThemeIndexRole[nIndex], color, CLR_NONE);
    // Setting the same colour again costs no repaint.
    if (old != color && bRedraw && GetSafeHwnd())
        Invalidate(FALSE);
    return old;
}

COLORREF CODListCtrl::GetThemeColor(int nIndex) const
{
    // The range is tested before the table is read; outside it the result is -1.
    return (nIndex >= 1 && nIndex <= 8) ? m_crRoles[kThemeIndexRole[nIndex]] : (COLORREF)-1;
}

// Brings this list in line with the static settings, so LoadThemeSettings must have run before.
// The pictures come last and rebuild the palette on the way, through SetBkImage.
void CODListCtrl::LoadThemeColors()
{
    m_crRoles.ApplyTheme(s_colors);
    if (GetSafeHwnd())
        Invalidate(FALSE);
    LoadThemePictures();
}

LRESULT CODListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Two steps are handed over: the static one refills the shared settings, the lambda applies
    // them to this list. The message goes on to the default handling either way.
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { LoadThemeColors(); });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CODListCtrl::SetHeaderDragDrop(BOOL bOn)
{
    // ModifyStyle takes the styles to remove first, then those to add. The choice is not stored,
    // so the header window must exist by now.
    if (m_header.GetSafeHwnd())
        m_header.ModifyStyle(bOn ? 0 : HDS_DRAGDROP, bOn ? HDS_DRAGDROP : 0);
}

// DrawItem uses these values for the frame of the focused cell the next time it paints.
void CODListCtrl::SetFramePen(int nStyle, int nWidth)
{
    m_nFramePenStyle = nStyle;
    m_nFramePenWidth = nWidth;
}

void CODListCtrl::DrawFrameRect(CDC* pDC, const CRect& rc, int nStyle, COLORREF color, int nWidth)
{
    if (!pDC || nStyle == PS_NULL || color == (COLORREF)-1)
        return;
    CPen pen(nStyle, nWidth, color);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Rectangle also fills its inside; the null brush keeps the cell content already drawn there.
    HGDIOBJ hOldBrush = SelectObject(pDC->GetSafeHdc(), GetStockObject(NULL_BRUSH));
    pDC->Rectangle(&rc);
    SelectObject(pDC->GetSafeHdc(), hOldBrush);
    pDC->SelectObject(pOldPen);
}

// Translates the standard list-view search into the list's own flags and passes wParam on as the
// start item. A negative result is reported as -1, which is what senders of the standard message
// expect.
LRESULT CODListCtrl::OnFindItem(WPARAM wParam, LPARAM lParam)
{
    const LVFINDINFOA* pInfo = reinterpret_cast<const LVFINDINFOA*>(lParam);
    if (!pInfo)
        return -1;
    ODLVFINDINFO find;
    if (pInfo->flags & LVFI_STRING)
        find.flags |= ODLVFI_TEXT;
    if (pInfo->flags & LVFI_PARTIAL)
        find.flags |= ODLVFI_PARTIAL;
    if (pInfo->flags & LVFI_PARAM)
        find.flags |= ODLVFI_DATA;
    if (pInfo->flags & LVFI_WRAP)
        find.flags |= ODLVFI_WRAP;
    find.pszText = pInfo->psz;
    find.data = (DWORD_PTR)pInfo->lParam;
    int nFound = FindItem(&find, 0, (int)wParam);
    return nFound < 0 ? -1 : nFound;
}

LRESULT CODListCtrl::OnGetItemText(WPARAM wParam, LPARAM lParam)
{
    LVITEMA* pItem = reinterpret_cast<LVITEMA*>(lParam);
    // Refuses negative rows, so the fixed top row at -1 cannot be read through this message. The
    // buffer must have room for at least one character.
    if (!pItem || !pItem->pszText || (int)wParam < 0 || pItem->iSubItem < 0 || pItem->cchTextMax < 1)
        return 0;
    return GetItemText((int)wParam, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
}

LRESULT CODListCtrl::OnSetItemText(WPARAM wParam, LPARAM lParam)
{
    const LVITEMA* pItem = reinterpret_cast<const LVITEMA*>(lParam);
    // The same limits as for reading, but without a buffer size, because the text is input here.
    if (!pItem || !pItem->pszText || (int)wParam < 0 || pItem->iSubItem < 0)
        return 0;
    return SetItemText((int)wParam, pItem->iSubItem, pItem->pszText);
}

