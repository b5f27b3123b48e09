/*
 * Measures a notice's text, then animates and paints its box. Start sizes the bitmap and fixes the
 * start box, the number of steps and the change per step. Step derives the current box from those
 * and marks the parent's area for repainting, and Draw composes the picture when the parent
 * paints. Step itself draws nothing, so a running notice needs both. m_bFinished guards the two
 * calls and is cleared as the last act of a successful Start.
 */
#include "NoticeTextItem.h"

#include "LogFile.h"

CNoticeTextItem::CNoticeTextItem()
    : m_bFinished(TRUE),
      m_hParent(nullptr),
      m_nEndPercent(0),
      m_nStartPercent(0),
      m_nCentreX(0),
      m_nDuration(0),
      m_hOldFont(nullptr),
      m_dPixelsPerStep(0),
      m_dAlphaPerStep(0),
      m_nStepCount(0),
      m_nStep(0),
      m_crText(0),
      m_crBox(0),
      m_hOldBitmap(nullptr),
      m_blend{AC_SRC_OVER, 0, 128, 0}
{
    m_pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_brush.CreateSolidBrush(RGB(0, 0, 0));
}

CNoticeTextItem::~CNoticeTextItem()
{
    Release();
}

// The old bitmap and font go back into the DC first, because GDI objects must not be deleted while
// selected. Both old handles are cleared afterwards, so a second call, or one before Start, does
// no harm.
void CNoticeTextItem::Release()
{
    if (m_dcMemory.GetSafeHdc()) {
        if (m_hOldBitmap)
            m_dcMemory.SelectObject(m_hOldBitmap);
        if (m_hOldFont)
            m_dcMemory.SelectObject(m_hOldFont);
        m_dcMemory.DeleteDC();
    }
    m_hOldBitmap = nullptr;
    m_hOldFont = nullptr;
    m_bitmap.DeleteObject();
    m_font.DeleteObject();
}

BOOL CNoticeTextItem::Start(LPCSTR pszText, HWND hParent, int nEndPercent, int nStartPercent, int nCentreX,
                            int nDuration, CFont* pFont, COLORREF crText, COLORREF crBox)
{
    if (!pszText || !pszText[0] || !hParent || !::IsWindow(hParent))
        return FALSE;
    Release();

    CRect rcClient;
    ::GetClientRect(hParent, &rcClient);
    m_strText = pszText;
    m_hParent = hParent;
    m_nEndPercent = nEndPercent ? nEndPercent : 20;
    m_nStartPercent = nStartPercent ? nStartPercent : 70;
    m_nCentreX = nCentreX ? nCentreX : rcClient.Width() / 2;
    m_nDuration = nDuration ? nDuration : 3000;
    m_crText = crText;
    m_crBox = crBox;
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, crBox);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(crBox);

    // Lay the text out: the bounding box of its outline is the box of the notice.
    HDC hParentDC = ::GetDC(hParent);
    CDC dcParent;
    dcParent.Attach(hParentDC);
    BOOL bLaidOut = m_dcMemory.CreateCompatibleDC(&dcParent);
    if (bLaidOut) {
        LOGFONTA lf = {};
        // The item builds its own copy of the font, so the caller may replace its font while the
        // notice runs; without one the DC's default font stays.
        if (pFont && pFont->GetSafeHandle() && pFont->GetObject(sizeof(lf), &lf))
            m_font.CreateFontIndirect(&lf);
        if (m_font.GetSafeHandle())
            m_hOldFont = m_dcMemory.SelectObject(m_font.GetSafeHandle());
        m_dcMemory.SetBkColor(crBox);
        m_dcMemory.SetTextColor(crText);
        m_dcMemory.SetBkMode(OPAQUE);
        m_dcMemory.BeginPath();
        m_dcMemory.TextOut(0, 0, m_strText);
        m_dcMemory.EndPath();
        HRGN hRgn = ::PathToRegion(m_dcMemory.GetSafeHdc());
        CRect rcText;
        if (!hRgn || ::GetRgnBox(hRgn, &rcText) == NULLREGION) {
            bLaidOut = FALSE;
        } else {
            // Draw puts the text at (3, 3), so 6 extra pixels leave a margin of 3 on each side.
            int nWidth = rcText.right + 6;
            int nHeight = rcText.bottom + 6;
            bLaidOut = m_bitmap.CreateCompatibleBitmap(&dcParent, nWidth, nHeight);
            if (bLaidOut) {
                m_hOldBitmap = m_dcMemory.SelectObject(m_bitmap.GetSafeHandle());
                int nTop = rcClient.Height() * m_nStartPercent / 100;
                m_rcStart.SetRect(m_nCentreX - nWidth / 2, nTop, m_nCentreX - nWidth / 2 + nWidth, nTop + nHeight);
            }
        }
        if (hRgn)
            ::DeleteObject(hRgn);
    }
    // The DC is borrowed: without Detach the CDC destructor would delete it instead of leaving it
    // to ReleaseDC.
    dcParent.Detach();
    ::ReleaseDC(hParent, hParentDC);
    if (!bLaidOut) {
        theLog.WriteLine("[CNoticeTextItem::Start] cannot lay out the notice text");
        Release();
        return FALSE;
    }

    // One step per 100 ms and one more: 3000 ms gives 31 steps, and 1 ms still gives 1. With 7000
    // ms, a client height of 600 and a rise from 70 to 20 percent, 71 steps cover 300 pixels,
    // about 4.23 each.
    m_nStepCount = (m_nDuration + 100) / 100;
    m_nStep = 0;
    m_dPixelsPerStep = rcClient.Height() * (m_nStartPercent - m_nEndPercent) * 0.01 / m_nStepCount;
    m_dAlphaPerStep = 128.0 / m_nStepCount;
    m_rcCurrent = m_rcPrevious = m_rcStart;
    m_rcInvalid = m_rcStart;
    ::InvalidateRect(hParent, &m_rcStart, TRUE);
    m_bFinished = FALSE;
    return TRUE;
}

BOOL CNoticeTextItem::Step()
{
    if (m_bFinished)
        return FALSE;
    m_nStep++;
    if (m_nStep > m_nStepCount) {
        m_bFinished = TRUE;
        return FALSE;
    }
    m_rcPrevious = m_rcCurrent;
    // Measuring from the start box keeps the cut-off fractions from adding up: at 4.23 pixels a
    // step, step 1 rises 4 and step 5 rises 21.
    m_rcCurrent = m_rcStart;
    m_rcCurrent.OffsetRect(0, -(int)(m_nStep * m_dPixelsPerStep));
    m_rcInvalid.UnionRect(&m_rcPrevious, &m_rcCurrent);
    if (::IsWindow(m_hParent))
        ::InvalidateRect(m_hParent, &m_rcInvalid, TRUE);
    return TRUE;
}

BYTE CNoticeTextItem::GetAlpha() const
{
    // A negative value would wrap round to a nearly opaque BYTE, hence the floor at 0. Step 35 of
    // 71 gives 128 - 63 = 65.
    int nAlpha = 128 - (int)(m_nStep * m_dAlphaPerStep);
    return (BYTE)(nAlpha < 0 ? 0 : nAlpha);
}

void CNoticeTextItem::Draw(HDC hDC)
{
    if (m_bFinished || !hDC || !m_dcMemory.GetSafeHdc())
        return;
    int nWidth = m_rcCurrent.Width();
    int nHeight = m_rcCurrent.Height();
    // The copied background makes the corners outside the rounded box blend with themselves and so
    // stay unchanged.
    HDC hMemDC = m_dcMemory.GetSafeHdc();
    // What lies under the box, then the box and the text over it, blended back at the alpha.
    ::BitBlt(hMemDC, 0, 0, nWidth, nHeight, hDC, m_rcCurrent.left, m_rcCurrent.top, SRCCOPY);
    HGDIOBJ hOldPen = ::SelectObject(hMemDC, m_pen.GetSafeHandle());
    HGDIOBJ hOldBrush = ::SelectObject(hMemDC, m_brush.GetSafeHandle());
    ::RoundRect(hMemDC, 0, 0, nWidth, nHeight, 14, 14);
    ::SelectObject(hMemDC, hOldBrush);
    ::SelectObject(hMemDC, hOldPen);
    ::SetTextColor(hMemDC, m_crText);
    ::TextOutA(hMemDC, 3, 3, m_strText, m_strText.GetLength());
    m_blend.SourceConstantAlpha = GetAlpha();
    ::AlphaBlend(hDC, m_rcCurrent.left, m_rcCurrent.top, nWidth, nHeight, hMemDC, 0, 0, nWidth, nHeight, m_blend);
}
