/*
 * Puts a combo-box interface on a list box that lives in the drop-down window m_dropDown. The list
 * exists only once that window has made it, so the item calls test List() first and answer -1, 0
 * or FALSE without one. A user's choice travels the other way: the drop-down sends its owner a
 * WM_COMMAND, and OnCommand takes the text into the field. Selections set by code mute the list
 * meanwhile, so that they are not mistaken for a user's choice.
 */
#include "ODComboBox.h"

#include "ODCtrl.h"
#include "ODImageStrip.h"

// The constructor copies crBk from here, so a combo built before LoadThemeSettings starts with the
// system's window colour.
ODComboTheme CODComboBox::s_theme = {GetSysColor(COLOR_WINDOW), 0, 0};

IMPLEMENT_DYNAMIC(CODComboBox, CODComboBase)

CODComboBox::CODComboBox()
{
    RegisterComboClass("ODComboBox");
    m_crBk = s_theme.crBk;
    m_dropDown.SetOwner(this);
}

CODComboBox::~CODComboBox()
{
    // The window and its parts go while this object is whole; the drop-down is a pop-up of the
    // parent and goes with the combo.
    if (GetSafeHwnd())
        DestroyWindow();
    // Its child windows go with it, before the member destructors delete the list and container
    // objects.
    if (m_dropDown.GetSafeHwnd())
        m_dropDown.DestroyWindow();
}

int CODComboBox::AddString(LPCSTR pszText)
{
    return List() ? List()->AddString(pszText, 0) : -1;
}

int CODComboBox::InsertString(int nIndex, LPCSTR pszText)
{
    return List() ? List()->InsertString(nIndex, pszText) : -1;
}

int CODComboBox::InsertItem(int nIndex, const ODLBITEM* pItem)
{
    return List() ? List()->InsertItem(nIndex, pItem) : -1;
}

BOOL CODComboBox::GetItem(int nIndex, ODLBITEM* pItem)
{
    return List() ? List()->GetItem(nIndex, pItem) : FALSE;
}

int CODComboBox::DeleteString(int nIndex)
{
    return List() ? List()->DeleteString(nIndex) : -1;
}

void CODComboBox::ResetContent()
{
    if (List())
        List()->ResetContent();
}

int CODComboBox::GetCount()
{
    return List() ? List()->GetCount() : 0;
}

int CODComboBox::GetCurSel()
{
    return List() ? List()->GetCurSel() : -1;
}

int CODComboBox::FindStringExact(int nStart, LPCSTR pszText)
{
    return List() ? List()->FindStringExact(nStart, pszText) : -1;
}

DWORD CODComboBox::GetItemData(int nIndex)
{
    return List() ? List()->GetItemData(nIndex) : 0;
}

int CODComboBox::SetItemData(int nIndex, DWORD dwData)
{
    return List() ? List()->SetItemData(nIndex, dwData) : -1;
}

int CODComboBox::GetItemHeight(int nIndex)
{
    return List() ? List()->GetItemHeight(nIndex) : 0;
}

int CODComboBox::SetItemHeight(int nIndex, int nHeight)
{
    // A negative index means the field, not a row; the base class sets that height, so it works
    // without a list.
    if (nIndex < 0)
        return CODComboBase::SetItemHeight(nIndex, nHeight);
    if (!List())
        return -1;
    List()->SetItemHeight(nIndex, nHeight);
    return 0;
}

int CODComboBox::GetTopIndex()
{
    return List() ? List()->GetTopIndex() : -1;
}

int CODComboBox::SetTopIndex(int nIndex)
{
    if (!List())
        return -1;
    List()->SetTopIndex(nIndex);
    return 0;
}

BOOL CODComboBox::SetImageList(CImageList* pImageList)
{
    return List() ? List()->SetImageList(pImageList) : FALSE;
}

int CODComboBox::GetLBText(int nIndex, CString& strText)
{
    strText.Empty();
    return List() ? List()->GetText(nIndex, strText) : -1;
}

int CODComboBox::SetCurSel(int nIndex)
{
    if (!List())
        return -1;
    // Quietly: the one CBN_SELCHANGE of this call follows below.
    BOOL bNotify = List()->SetNotify(FALSE);
    // The list moves before the field is refreshed, because DrawSelectedItem paints whatever row
    // GetCurSel reports. The old notify flag is put back rather than TRUE, so a caller that had
    // muted the list keeps it muted.
    List()->SetCurSel(nIndex);
    List()->SetNotify(bNotify);
    ShowItemInField(nIndex);
    return nIndex;
}

int CODComboBox::SelectString(int nStart, LPCSTR pszText)
{
    if (!List())
        return -1;
    int nIndex = List()->SelectString(nStart, pszText);
    if (nIndex >= 0) {
        // The field gets the caller's string, not the text of the row found; without a match it
        // stays as it was.
        SetEditTextAndRedraw(pszText);
        SendNotify(CBN_SELCHANGE);
    }
    return nIndex;
}

void CODComboBox::RestoreSelection(int nIndex)
{
    CODListBox* pList = List();
    if (!pList || pList->GetCurSel() == nIndex)
        return;
    BOOL bNotify = pList->SetNotify(FALSE);
    pList->SetCurSel(nIndex);
    pList->SetNotify(bNotify);
    if (IsDropDownList())
        Invalidate(TRUE);
}

void CODComboBox::FitDropHeight()
{
    CODListBox* pList = List();
    if (!pList || pList->GetCount() == 0)
        return;
    CRect rcFirst, rcLast;
    pList->GetItemRect(0, &rcFirst);
    pList->GetItemRect(pList->GetCount() - 1, &rcLast);
    // Three rows from top 0 to bottom 48 give 48 - 0 + 2 = 50: a drop height of 200 becomes 50,
    // one of 40 stays.
    int nHeight = rcLast.bottom - rcFirst.top + 2;
    if (nHeight < m_nDropHeight)
        m_nDropHeight = nHeight;
}

BOOL CODComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A choice relayed by the drop-down.
    if (HIWORD(wParam) == LBN_SELCHANGE && List() && (HWND)lParam == List()->GetSafeHwnd()) {
        // CODComboLB sends this before it marks the combo closed. A relayed LBN_DBLCLK does not
        // match the test and goes to the base class.
        TakeChoiceText();
        return TRUE;
    }
    return CODComboBase::OnCommand(wParam, lParam);
}

void CODComboBox::DrawSelectedItem(CDC* pDC, RECT* pRect)
{
    CODListBox* pList = List();
    int nCur = GetCurSel();
    if (!pDC || !pRect || !pList || nCur < 0)
        return;
    ODLBITEM item;
    if (!pList->GetItem(nCur, &item))
        return;
    CRect rc(*pRect);
    CODImageStrip* pStrip = pList->GetImageStrip();
    if ((item.mask & ODLBIF_IMAGE) && pStrip) {
        pStrip->Draw(pDC, item.image, rc.left, rc.top, 0);
        // Only position 0 makes room for the image: with rc.left 4 and an image 16 wide, the text
        // starts at 22.
        if (item.imagePos == 0)
            rc.left += pStrip->GetImageSize().cx + 2;
    }
    if (!(item.mask & ODLBIF_TEXT) || !item.text)
        return;
    LOGFONTA lf;
    pList->GetLogFont(&lf);
    CFont font;
    // If the font cannot be made, the text uses the one already in the DC. Otherwise the old font
    // must go back before the local CFont is destroyed, since GDI cannot properly delete a
    // selected font.
    CFont* pOldFont = font.CreateFontIndirect(&lf) ? pDC->SelectObject(&font) : nullptr;
    // A disabled combo shows its item greyed.
    COLORREF crOld = pDC->SetTextColor(IsWindowEnabled() ? pList->GetNormalTextColor() : GetSysColor(COLOR_GRAYTEXT));
    pDC->DrawText(item.text, -1, &rc, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    pDC->SetTextColor(crOld);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}
