/*
 * Draws a push button from one row of four equal frames. The mouse handlers keep m_bHover,
 * m_bPressed and m_bCaptured and invalidate the control; the next WM_PAINT runs PaintTo, which
 * asks GetFrameIndex and GetCurrentTextColor what to show. The mouse is captured while it is over
 * the control, as this is how the control learns that the pointer has left it.
 */
#include "SkinBitmapCtrl.h"

#include "BitmapToolkit.h"
#include "QVMemBitmap.h"

BEGIN_MESSAGE_MAP(CSkinBitmapCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinBitmapCtrl::CSkinBitmapCtrl()
    : m_crText{0, 0, 0, 0, RGB(255, 0, 0)},
      m_crBack(RGB(255, 255, 255)),
      m_nFormat(DT_CENTER),
      m_nTextOffset(0),
      m_nOverlayOffset(0),
      m_bHover(FALSE),
      m_bPressed(FALSE),
      m_bCaptured(FALSE),
      m_hStrip(nullptr),
      m_pOverlay(nullptr)
{
}

BOOL CSkinBitmapCtrl::SetStrip(HBITMAP hStrip)
{
    // Kept even when its size cannot be read: PaintTo measures the strip again and falls back to
    // the back colour.
    m_hStrip = hStrip;
    int cx = 0, cy = 0;
    if (!GetBitmapSize(hStrip, &cx, &cy))
        return FALSE;
    if (m_hWnd != nullptr)
    {
        // Only the height follows the strip. SetWindowPos takes a child's position in its parent's
        // client coordinates, so the screen rectangle is converted first or the control would
        // jump.
        CRect rc;
        GetWindowRect(&rc);
        if (GetParent() != nullptr)
            GetParent()->ScreenToClient(&rc);
        SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CSkinBitmapCtrl::SetTextColor(int nWhich, COLORREF cr)
{
    if (nWhich >= 0 && nWhich < COLOR_COUNT)
        m_crText[nWhich] = cr;
}

BOOL CSkinBitmapCtrl::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= BS_OWNERDRAW;
    return CWnd::PreCreateWindow(cs);
}

void CSkinBitmapCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // A control attached to an existing window does not pass through PreCreateWindow, so the style
    // is added here too.
    ModifyStyle(0, BS_OWNERDRAW);
}

int CSkinBitmapCtrl::GetFrameIndex() const
{
    // Disabled wins over the mouse state. The pressed frame needs the pointer inside as well:
    // dragging out with the button down shows frame 0, coming back shows 2 again.
    if (!IsWindowEnabled())
        return 3;
    if (!m_bHover)
        return 0;
    return m_bPressed ? 2 : 1;
}

COLORREF CSkinBitmapCtrl::GetCurrentTextColor() const
{
    if (!IsWindowEnabled())
        return m_crText[COLOR_DISABLED];
    // Focus comes before hover and press, so a focused button keeps one text colour while its
    // frame still changes.
    if (::GetFocus() == m_hWnd)
        return m_crText[COLOR_FOCUS];
    if (!m_bHover)
        return m_crText[COLOR_NORMAL];
    return m_bPressed ? m_crText[COLOR_PRESSED] : m_crText[COLOR_HOVER];
}

void CSkinBitmapCtrl::PaintTo(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    HDC hdc = pDC->GetSafeHdc();
    int cx = 0, cy = 0;
    if (m_hStrip == nullptr || !GetBitmapSize(m_hStrip, &cx, &cy))
    {
        pDC->FillSolidRect(&rc, m_crBack);
    }
    else
    {
        // A strip 200 wide has frames of 50, and hover, frame 1, starts at x = 50.
        const int nFrameWidth = cx / 4;
        const int nSourceX = nFrameWidth * GetFrameIndex();
        HDC hMem = ::CreateCompatibleDC(hdc);
        HGDIOBJ hOld = ::SelectObject(hMem, m_hStrip);
        if (rc.Width() > nFrameWidth && rc.Height() > cy)
        {
            // A larger client gets the frame enlarged.
            int nOldMode = ::SetStretchBltMode(hdc, COLORONCOLOR);
            ::StretchBlt(hdc, 0, 0, rc.Width(), rc.Height(), hMem, nSourceX, 0, nFrameWidth, cy, SRCCOPY);
            ::SetStretchBltMode(hdc, nOldMode);
        }
        else
        {
            // As large, or smaller in a direction: copied at its own size, the client clips it.
            ::BitBlt(hdc, 0, 0, nFrameWidth, cy, hMem, nSourceX, 0, SRCCOPY);
        }
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    if (m_pOverlay != nullptr)
    {
        CRect rcOverlay = rc;
        rcOverlay.OffsetRect(m_nOverlayOffset, m_nOverlayOffset);
        RECT rcSource = {0, 0, m_pOverlay->GetWidth(), m_pOverlay->GetHeight()};
        m_pOverlay->DrawTransparent(hdc, &rcSource, rcOverlay.left, rcOverlay.top);
    }
    // The font is local, so the old one must be selected back before this one is destroyed.
    CFont font;
    font.CreatePointFont(90, "宋体", pDC);
    CFont* pOldFont = pDC->SelectObject(&font);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(GetCurrentTextColor());
    CString strText;
    GetWindowText(strText);
    CRect rcText = rc;
    rcText.OffsetRect(m_nTextOffset, m_nTextOffset);
    pDC->DrawText(strText, &rcText, m_nFormat | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void CSkinBitmapCtrl::OnPaint()
{
    CPaintDC dc(this);
    PaintTo(&dc);
}

void CSkinBitmapCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(point))
    {
        if (!m_bCaptured)
        {
            // With the capture, moves outside the client still arrive here and can end the hover.
            SetCapture();
            m_bCaptured = TRUE;
        }
        if (!m_bHover)
        {
            m_bHover = TRUE;
            Invalidate();
        }
        return;
    }
    // While the button is held the capture stays, so that OnLButtonUp also gets a release outside.
    if (m_bCaptured && !m_bPressed)
    {
        m_bCaptured = FALSE;
        ::ReleaseCapture();
    }
    if (m_bHover)
    {
        m_bHover = FALSE;
        Invalidate();
    }
}

void CSkinBitmapCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = TRUE;
    Invalidate();
    CWnd::OnLButtonDown(nFlags, point);
}

void CSkinBitmapCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = FALSE;
    CRect rc;
    GetClientRect(&rc);
    // After a release inside, the capture is kept, as the hover still has to be followed.
    if (!rc.PtInRect(point) && m_bCaptured)
    {
        m_bCaptured = FALSE;
        ::ReleaseCapture();
    }
    Invalidate();
    CWnd::OnLButtonUp(nFlags, point);
}

void CSkinBitmapCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // A change that names this window itself means the capture is still here, so the flag stays.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)
        m_bCaptured = FALSE;
    CWnd::OnCaptureChanged(pWnd);
}

void CSkinBitmapCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    Invalidate();
}

void CSkinBitmapCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    Invalidate();
}

BOOL CSkinBitmapCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
