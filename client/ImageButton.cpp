/*
 * Draws an owner-drawn button from a strip bitmap and runs its hover, press and frame animation.
 * SetImage measures the strip, gives each state its frames, shapes and sizes the window and starts
 * the timer; after that the timer and mouse handlers change m_nCounter and m_bHover and force a
 * repaint, and DrawItem picks the frame from them. Hover goes with mouse capture: StartHover takes
 * it and EndHover releases it, so moves outside the button still arrive and end the hover.
 * SetImage needs an existing window and resets the frame ranges, so SetStateFrames comes after it.
 */
#include "ImageButton.h"

#include <cstring>

#include "BitmapToolkit.h"
#include "GameCanvas.h"
#include "LogFile.h"
#include "QVMemBitmap.h"

namespace {

const COLORREF kButtonKey = RGB(255, 0, 255);
const UINT_PTR kAnimationTimer = 1;

// A copy of one part of a bitmap.
HBITMAP CopyBitmapPart(HBITMAP hBitmap, int sx, int sy, int cx, int cy)
{
    void* pBits = nullptr;
    HBITMAP hPart = CreateTopDownDIB(cx, cy, 24, &pBits);
    RECT rcSource = {sx, sy, sx + cx, sy + cy};
    if (hPart && !CopyBitmapToBitmap(hPart, hBitmap, nullptr, &rcSource, nullptr))
    {
        DeleteObject(hPart);
        hPart = nullptr;
    }
    return hPart;
}

}  // namespace

BOOL IsWin9x()
{
    // The lambda runs on the first call and its answer is kept. Version 4.0 is Windows 95 and 4.10
    // is Windows 98; Windows Me, 4.90, gives FALSE.
    static const BOOL bWin9x = [] {
        OSVERSIONINFOA vi = {};
        vi.dwOSVersionInfoSize = sizeof(vi);
        if (!GetVersionExA(&vi))
            return FALSE;
        return (BOOL)(vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && vi.dwMajorVersion == 4 &&
                      (vi.dwMinorVersion == 0 || vi.dwMinorVersion == 10));
    }();
    return bWin9x;
}

BOOL TransparentBltKey(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey)
{
    if (!pDC || !pDC->GetSafeHdc() || !hBitmap || cx <= 0 || cy <= 0)
        return FALSE;
    if (IsWin9x())
    {
        HBITMAP hPart = CopyBitmapPart(hBitmap, sx, sy, cx, cy);
        CSurface16 surface;
        BOOL bOk = hPart && surface.CreateFromBitmap(hPart);
        if (bOk)
        {
            surface.SetColorKey(crKey);
            bOk = surface.DrawTransparent(pDC->GetSafeHdc(), nullptr, x, y);
        }
        if (hPart)
            DeleteObject(hPart);
        return bOk;
    }
    HDC hdcSource = CreateCompatibleDC(pDC->GetSafeHdc());
    if (!hdcSource)
        return FALSE;
    HGDIOBJ hOld = SelectObject(hdcSource, hBitmap);
    BOOL bOk = TransparentBlt(pDC->GetSafeHdc(), x, y, cx, cy, hdcSource, sx, sy, cx, cy, crKey);
    SelectObject(hdcSource, hOld);
    DeleteDC(hdcSource);
    return bOk;
}

BEGIN_MESSAGE_MAP(CImageButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CImageButton::CImageButton()
{
    // The system's cursor is shared and not destroyed here. Where no hand cursor exists this is
    // null, and StartHover leaves the cursor as it is.
    m_hHoverCursor = LoadCursor(nullptr, IDC_HAND);
}

CImageButton::~CImageButton()
{
    ReleaseRegions();
}

void CImageButton::ReleaseRegions()
{
    if (m_hClipRegion)
        DeleteObject(m_hClipRegion);
    m_hClipRegion = nullptr;
    // The window owns the region it was given; ours is a copy.
    if (m_hRegion)
        DeleteObject(m_hRegion);
    m_hRegion = nullptr;
}

void CImageButton::KillAnimation()
{
    if (m_nTimer != (UINT_PTR)-1 && GetSafeHwnd())
        KillTimer(m_nTimer);
    m_nTimer = (UINT_PTR)-1;
}

BOOL CImageButton::SetImage(HBITMAP hStrip, int nFrames, int nRegionFrame, int nAnimateMs, LPCSTR pszCaption,
    CFont* pFont, COLORREF crCaption, BOOL bAlpha)
{
    if (!GetSafeHwnd())
        return FALSE;
    m_hStrip = hStrip;
    m_bAlpha = bAlpha;
    if (hStrip)
    {
        BITMAP bm = {};
        if (nFrames < 1 || !GetObjectA(hStrip, sizeof(bm), &bm))
        {
            theLog.WriteLine("[CImageButton::SetImage] %d frames in the strip", nFrames);
            m_hStrip = nullptr;
            return FALSE;
        }
        m_nFrames = nFrames;
        // The mask is as wide as a frame: a strip of 500 pixels with four frames gives 100 each
        // with bAlpha, 125 without.
        m_cxFrame = bm.bmWidth / (bAlpha ? nFrames + 1 : nFrames);
        m_cyFrame = bm.bmHeight;
        for (int k = 0; k < STATE_COUNT; k++)
        {
            m_nFirst[k] = nFrames == 4 ? k : 0;
            m_nCount[k] = 1;
        }
        m_nCounter = 0;
    }

    ReleaseRegions();
    if (m_hStrip && !bAlpha && nRegionFrame >= 0 && nRegionFrame < m_nFrames && m_cxFrame > 0)
    {
        HBITMAP hFrame = CopyBitmapPart(m_hStrip, nRegionFrame * m_cxFrame, 0, m_cxFrame, m_cyFrame);
        HRGN hWindowRegion = hFrame ? BitmapToRegion(hFrame, kButtonKey) : nullptr;
        if (hFrame)
            DeleteObject(hFrame);
        if (hWindowRegion)
        {
            // The copy is made before SetWindowRgn, after which the handle belongs to the system.
            // CombineRgn needs an existing target, hence the empty region.
            m_hRegion = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(m_hRegion, hWindowRegion, nullptr, RGN_COPY);
            SetWindowRgn(hWindowRegion, TRUE);
        }
    }
    else
        SetWindowRgn(nullptr, TRUE);

    if (m_hStrip)
        SetWindowPos(nullptr, 0, 0, m_cxFrame, m_cyFrame, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    KillAnimation();
    if (nAnimateMs > 0)
        m_nTimer = SetTimer(kAnimationTimer, nAnimateMs, nullptr) ? kAnimationTimer : (UINT_PTR)-1;
    // An empty caption leaves the earlier text, font and colour in place.
    if (pszCaption && *pszCaption)
    {
        lstrcpynA(m_szCaption, pszCaption, sizeof(m_szCaption));
        m_pFont = pFont;
        m_crCaption = crCaption;
    }
    Invalidate();
    return TRUE;
}

void CImageButton::SetCaption(LPCSTR pszCaption, CFont* pFont, COLORREF crCaption)
{
    if (!pszCaption || !*pszCaption || !pFont)
        return;
    lstrcpynA(m_szCaption, pszCaption, sizeof(m_szCaption));
    m_pFont = pFont;
    m_crCaption = crCaption;
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CImageButton::SetStateFrames(int nState, int nFirst, int nCount)
{
    // The mask is not counted in m_nFrames, so no range can reach it: of eight frames, 6 with 2 is
    // accepted and 6 with 3 refused.
    if (!m_hStrip || nState < 0 || nState >= STATE_COUNT || nFirst < 0 || nCount < 1 || nFirst + nCount > m_nFrames)
        return FALSE;
    m_nFirst[nState] = nFirst;
    m_nCount[nState] = nCount;
    return TRUE;
}

void CImageButton::ClipToButton(CDC* pDC)
{
    if (!pDC || !GetSafeHwnd() || !IsWindowVisible())
        return;
    RECT rc;
    GetWindowRect(&rc);
    POINT pt = {rc.left, rc.top};
    if (CWnd* pParent = GetParent())
        ::ScreenToClient(pParent->GetSafeHwnd(), &pt);
    if (m_hClipRegion)
        DeleteObject(m_hClipRegion);
    m_hClipRegion = CreateRectRgn(0, 0, rc.right - rc.left, rc.bottom - rc.top);
    if (m_hRegion)
        CombineRgn(m_hClipRegion, m_hRegion, nullptr, RGN_COPY);
    OffsetRgn(m_hClipRegion, pt.x, pt.y);
    // The context keeps its own copy of the region, so m_hClipRegion can be replaced next time;
    // the clip stays set until the caller changes it.
    SelectClipRgn(pDC->GetSafeHdc(), m_hClipRegion);
}

int CImageButton::GetDrawState() const
{
    // The order is the priority: disabled wins over pressed, and pressed over hover.
    if (!IsWindowEnabled())
        return STATE_DISABLED;
    if (GetState() & BST_PUSHED)
        return STATE_PRESSED;
    return m_bHover ? STATE_HOVER : STATE_NORMAL;
}

int CImageButton::GetFrameToDraw()
{
    int nState = GetDrawState();
    // One counter serves every state, so a change of state may find it past the new count. With
    // first frame 4 and count 4, counters 0 to 3 draw frames 4 to 7, and 4 starts again at frame
    // 4.
    if (m_nCounter >= m_nCount[nState])
        m_nCounter = 0;
    return m_nFirst[nState] + m_nCounter;
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (m_hStrip && m_cxFrame > 0)
    {
        int nFrame = GetFrameToDraw();
        // The mask lies right after the last frame: four frames of 100 pixels put it at x 400, and
        // each frame is blended through it.
        if (m_bAlpha)
            AlphaBlendBlit(pDC, 0, 0, m_cxFrame, m_cyFrame, m_hStrip, nFrame * m_cxFrame, 0, m_nFrames * m_cxFrame, 0);
        else
            TransparentBltKey(pDC, 0, 0, m_cxFrame, m_cyFrame, m_hStrip, nFrame * m_cxFrame, 0, kButtonKey);
    }
    if (m_szCaption[0] && m_pFont)
    {
        CFont* pOld = pDC->SelectObject(m_pFont);
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        COLORREF crOld = pDC->SetTextColor(m_crCaption);
        RECT rc = lpDrawItemStruct->rcItem;
        DrawTextA(pDC->GetSafeHdc(), m_szCaption, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOld);
    }
}

BOOL CImageButton::OnEraseBkgnd(CDC* pDC)
{
    // Reporting the background as erased keeps it from being filled, so undrawn pixels show what
    // was there.
    return TRUE;
}

void CImageButton::OnDestroy()
{
    KillAnimation();
    EndHover();
    CButton::OnDestroy();
}

void CImageButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAnimationTimer)
    {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // The counter only rises here; GetFrameToDraw wraps it at the next paint.
    m_nCounter++;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageButton::StartHover()
{
    m_bHover = TRUE;
    SetCapture();
    // While the mouse is captured the window gets no WM_SETCURSOR, so the cursor is set directly.
    if (m_hHoverCursor)
        ::SetCursor(m_hHoverCursor);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageButton::EndHover()
{
    if (!m_bHover)
        return;
    m_bHover = FALSE;
    // Capture may have passed to another window, which must keep it.
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RECT rc;
    GetClientRect(&rc);
    if (PtInRect(&rc, point))
    {
        if (!m_bHover && ::GetCapture() != m_hWnd && !(nFlags & MK_LBUTTON))
            StartHover();
    }
    else
        EndHover();
    CButton::OnMouseMove(nFlags, point);
}

void CImageButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bHover)
        StartHover();
    CButton::OnLButtonDown(nFlags, point);
}

void CImageButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a quick pair arrives as a double click instead of a button down, so it
    // needs the same start.
    if (!m_bHover)
        StartHover();
    CButton::OnLButtonDblClk(nFlags, point);
}

void CImageButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class finishes the click first, with the capture still in place; then the hover
    // ends, and a later move inside starts it again.
    CButton::OnLButtonUp(nFlags, point);
    EndHover();
}

void CImageButton::OnKillFocus(CWnd* pNewWnd)
{
    EndHover();
    CButton::OnKillFocus(pNewWnd);
}
