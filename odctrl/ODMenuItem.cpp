/*
 * Keeps the contents and look of one menu row and paints them for its current state. That one
 * state number selects the entry in each colour row and is also passed to the pictures. Slot 0 is
 * the left picture, slot 1 lies behind the whole row and slot 2 is at the right; a picture set for
 * a slot takes precedence over the strip's. Apart from SetFont, the setters return the value they
 * replace.
 */
#include "ODMenuItem.h"

#include "ODImage.h"
#include "ODImageStrip.h"

CODMenuItem::CODMenuItem()
    : m_pImages{nullptr, nullptr, nullptr}, m_font(), m_nState(0), m_nData(0), m_nStripIndex{0xFFFF, 0xFFFF, 0xFFFF},
      m_pStrip(nullptr), m_nChecked(0), m_nEnabled(1), m_nExtra(0)
{
    // Every entry starts as "no colour", which makes Paint skip that fill or outline, or leave the
    // DC's text colour alone.
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < ODMI_STATE_COUNT; ++s)
            m_colors[k][s] = ODMENU_NO_COLOR;
    // COLORREF keeps red in the low byte, so 0xC56A31 is red 0x31, green 0x6A, blue 0xC5.
    m_colors[ODMI_BACKGROUND][ODMI_HOT] = 0xC56A31;
    m_colors[ODMI_BORDER][ODMI_HOT] = 0xC56A31;
    m_colors[ODMI_TEXT][ODMI_HOT] = 0xFFFFFF;
    m_colors[ODMI_TEXT][ODMI_DISABLED] = GetSysColor(COLOR_BTNSHADOW);
    m_font.lfHeight = 12;
    lstrcpyA(m_font.lfFaceName, "宋体");
}

// Neither the pictures nor the strip are deleted here, so their owner must free them and keep them
// alive while the item can still paint.
CODMenuItem::~CODMenuItem()
{
}

COLORREF CODMenuItem::SetColor(COLORREF color, int nKind, int nState)
{
    if (nKind < 0 || nKind > 3 || nState < 0 || nState >= ODMI_STATE_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_colors[nKind][nState];
    m_colors[nKind][nState] = color;
    return old;
}

COLORREF CODMenuItem::GetColor(int nKind, int nState) const
{
    if (nKind < 0 || nKind > 3 || nState < 0 || nState >= ODMI_STATE_COUNT)
        return (COLORREF)-1;
    return m_colors[nKind][nState];
}

// The replaced picture is handed back, not deleted. Null means that the slot was empty or that its
// number was out of range.
CODImage* CODMenuItem::SetImage(int nSlot, CODImage* pImage)
{
    if (nSlot < 0 || nSlot > 2)
        return nullptr;
    CODImage* pOld = m_pImages[nSlot];
    m_pImages[nSlot] = pImage;
    return pOld;
}

CODImage* CODMenuItem::GetImage(int nSlot) const
{
    return nSlot >= 0 && nSlot <= 2 ? m_pImages[nSlot] : nullptr;
}

// 0xFFFF marks a slot without a strip picture and is also the answer for a bad slot number.
WORD CODMenuItem::SetStripIndex(int nSlot, WORD nIndex)
{
    if (nSlot < 0 || nSlot > 2)
        return 0xFFFF;
    WORD nOld = m_nStripIndex[nSlot];
    m_nStripIndex[nSlot] = nIndex;
    return nOld;
}

DWORD CODMenuItem::GetStripIndex(int nSlot) const
{
    return nSlot >= 0 && nSlot <= 2 ? m_nStripIndex[nSlot] : 0xFFFF;
}

CODImageStrip* CODMenuItem::SetStrip(CODImageStrip* pStrip)
{
    CODImageStrip* pOld = m_pStrip;
    m_pStrip = pStrip;
    return pOld;
}

int CODMenuItem::SetExtra(int nExtra)
{
    int nOld = m_nExtra;
    m_nExtra = nExtra;
    return nOld;
}

int CODMenuItem::SetChecked(int nChecked)
{
    int nOld = m_nChecked;
    m_nChecked = nChecked;
    m_nState = ODMI_CHECKED;
    return nOld;
}

int CODMenuItem::SetEnabled(int nEnabled)
{
    int nOld = m_nEnabled;
    m_nEnabled = nEnabled;
    m_nState = ODMI_DISABLED;
    return nOld;
}

int CODMenuItem::SetData(int nData)
{
    int nOld = m_nData;
    m_nData = nData;
    return nOld;
}

int CODMenuItem::SetState(int nState)
{
    // A rejected state leaves the current one in place, which keeps m_nState usable as a table
    // index.
    if (nState < 0 || nState >= ODMI_STATE_COUNT)
        return -1;
    int nOld = m_nState;
    m_nState = nState;
    return nOld;
}

CString CODMenuItem::SetText(const CString& strText)
{
    CString strOld = m_strText;
    m_strText = strText;
    return strOld;
}

CString CODMenuItem::SetTip(const CString& strTip)
{
    CString strOld = m_strTip;
    m_strTip = strTip;
    return strOld;
}

void CODMenuItem::SetFont(const LOGFONTA* pFont)
{
    if (pFont)
        m_font = *pFont;
}

void CODMenuItem::GetFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_font;
}

// Centres a picture in the left or right column, one pixel down and one inwards. For a row 200
// wide and 22 high, a 16x16 picture and a column of 24, y is 3 + 1 = 4; x is 4 + 1 = 5 on the left
// and 200 - 4 - 1 - 16 = 179 on the right.
CPoint CODMenuItem::ImagePlace(const CRect& rc, CSize size, int nColumnWidth, BOOL bRight) const
{
    int y = rc.top + (rc.Height() - size.cy) / 2 + 1;
    if (bRight)
        return CPoint(rc.right - (nColumnWidth - size.cx) / 2 - 1 - size.cx, y);
    return CPoint(rc.left + (nColumnWidth - size.cx) / 2 + 1, y);
}

// The slot is not checked here; Paint passes only 0 to 2.
void CODMenuItem::DrawStripImage(CDC* pDC, int nSlot, int x, int y)
{
    if (m_pStrip && m_nStripIndex[nSlot] != 0xFFFF)
        m_pStrip->Draw(pDC, m_nStripIndex[nSlot], x, y, ODSTRIP_TRANSPARENT);
}

void CODMenuItem::Paint(CDC* pDC, const RECT* pItem, int nLeftWidth, int nGap, int nRightWidth)
{
    if (!pDC || !pItem)
        return;
    const CRect rc(*pItem);
    const int s = (m_nState >= 0 && m_nState < ODMI_STATE_COUNT) ? m_nState : 0;

    if (m_colors[ODMI_BACKGROUND][s] != ODMENU_NO_COLOR)
        pDC->FillSolidRect(&rc, m_colors[ODMI_BACKGROUND][s]);
    // A picture of its own gets the whole row as its rectangle, while a strip picture is placed at
    // the row's top-left corner.
    if (m_pImages[1]) {
        CRect rcImage = rc;
        m_pImages[1]->Draw(pDC, &rcImage, s);
    } else {
        DrawStripImage(pDC, 1, rc.left, rc.top);
    }
    if (m_colors[ODMI_BORDER][s] != ODMENU_NO_COLOR) {
        CPen pen(PS_SOLID, 0, m_colors[ODMI_BORDER][s]);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(rc.left, rc.top);
        pDC->LineTo(rc.right, rc.top);
        pDC->LineTo(rc.right, rc.bottom);
        pDC->LineTo(rc.left, rc.bottom);
        pDC->LineTo(rc.left, rc.top);
        // The old pen goes back first, since GDI cannot delete a pen that is still selected when
        // the local object ends.
        pDC->SelectObject(pOldPen);
    }

    // Without a strip the size is zero, which is harmless because DrawStripImage then draws
    // nothing.
    const CSize szStrip = m_pStrip ? m_pStrip->GetImageSize() : CSize(0, 0);
    if (m_pImages[0]) {
        CSize size = m_pImages[0]->GetFrameSize();
        CPoint pt = ImagePlace(rc, size, nLeftWidth, FALSE);
        CRect rcImage(pt, size);
        m_pImages[0]->Draw(pDC, &rcImage, s);
        if (m_colors[ODMI_IMAGE_FRAME][s] != ODMENU_NO_COLOR) {
            CPen pen(PS_SOLID, 1, m_colors[ODMI_IMAGE_FRAME][s]);
            CPen* pOldPen = pDC->SelectObject(&pen);
            // Rectangle also fills its inside with the current brush; the null brush keeps the
            // picture just drawn visible.
            CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
            pDC->Rectangle(&rcImage);
            pDC->SelectObject(pOldBrush);
            pDC->SelectObject(pOldPen);
        }
    } else {
        CPoint pt = ImagePlace(rc, szStrip, nLeftWidth, FALSE);
        DrawStripImage(pDC, 0, pt.x, pt.y);
    }

    if (!m_strText.IsEmpty()) {
        // With a row from 0 to 200, a left column of 24, a gap of 4 and a right column of 16, the
        // text runs from 28 to 184.
        CRect rcText(rc.left + nLeftWidth + nGap, rc.top + 1, rc.right - nRightWidth, rc.bottom - 1);
        CFont font;
        font.CreateFontIndirect(&m_font);
        CFont* pOldFont = pDC->SelectObject(&font);
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        // A disabled item takes the disabled text colour whatever its state, though background and
        // border still follow the state.
        COLORREF crText = m_nEnabled ? m_colors[ODMI_TEXT][s] : m_colors[ODMI_TEXT][ODMI_DISABLED];
        COLORREF crOld = pDC->GetTextColor();
        if (crText != ODMENU_NO_COLOR)
            pDC->SetTextColor(crText);
        pDC->DrawText(m_strText, &rcText, DT_SINGLELINE | DT_VCENTER);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        // The local font must leave the DC before it is destroyed at the end of this block.
        pDC->SelectObject(pOldFont);
    }

    if (m_pImages[2]) {
        CSize size = m_pImages[2]->GetFrameSize();
        CPoint pt = ImagePlace(rc, size, nRightWidth, TRUE);
        CRect rcImage(pt, size);
        m_pImages[2]->Draw(pDC, &rcImage, s);
    } else {
        CPoint pt = ImagePlace(rc, szStrip, nRightWidth, TRUE);
        DrawStripImage(pDC, 2, pt.x, pt.y);
    }
}
