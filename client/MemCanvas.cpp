#include "MemCanvas.h"

#include "BitmapToolkit.h"
#include "CartoonList.h"
#include "LogFile.h"

namespace {

// Windows 95 and 98: the 9x platform below version 4.90.
BOOL IsWin9xBefore90()
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!GetVersionExA(&vi))
        return FALSE;
    return vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && vi.dwMajorVersion == 4 && vi.dwMinorVersion < 90;
}

void CopyRect(CDC& dcTo, CDC& dcFrom, const RECT& rc)
{
    dcTo.BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &dcFrom, rc.left, rc.top, SRCCOPY);
}

// Selects a bitmap into a DC for one scope.
class CSelectBitmap
{
public:
    CSelectBitmap(HDC hDC, HBITMAP hBitmap) : m_hDC(hDC), m_hOld(SelectObject(hDC, hBitmap)) {}
    ~CSelectBitmap()
    {
        if (m_hOld != nullptr)
            SelectObject(m_hDC, m_hOld);
    }
    bool Ok() const { return m_hOld != nullptr; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

}  // namespace

CMemCanvas::CMemCanvas() = default;

CMemCanvas::~CMemCanvas()
{
    CMemCanvas::Destroy();
}

BOOL CMemCanvas::Create(const CanvasCreateInfo* pInfo)
{
    if (!CCanvas::Create(pInfo))
        return FALSE;
    HDC hWndDC = GetDC(m_hWnd);
    if (hWndDC == nullptr) {
        theLog.WriteLine("[CMemCanvas::Create] get window DC failed!");
        return FALSE;
    }
    BOOL bOk = m_dcCompose.Attach(CreateCompatibleDC(hWndDC));
    if (bOk)
        m_dcCompose.SetBkMode(TRANSPARENT);
    if (bOk && (m_dwStyle & CANVAS_BACKGROUND))
        bOk = m_dcBackground.Attach(CreateCompatibleDC(hWndDC));
    if (bOk && (m_dwStyle & CANVAS_FOREGROUND))
        bOk = m_dcForeground.Attach(CreateCompatibleDC(hWndDC));
    if (bOk)
        bOk = m_dcScratch.Attach(CreateCompatibleDC(hWndDC));
    ReleaseDC(m_hWnd, hWndDC);
    if (!bOk) {
        theLog.WriteLine("[CMemCanvas::Create] create memory DC failed!");
        Destroy();
        return FALSE;
    }
    m_bOldSystem = IsWin9xBefore90();
    return TRUE;
}

BOOL CMemCanvas::Destroy()
{
    // No cartoon round may draw while the DCs go; a thread left in its round keeps them.
    if (!StopCartoonThread())
        return FALSE;
    {
        CDrawLock lock(this);
        ReleaseBitmaps();
        m_dcCompose.DeleteDC();
        m_dcBackground.DeleteDC();
        m_dcForeground.DeleteDC();
        m_dcScratch.DeleteDC();
    }
    return CCanvas::Destroy();
}

void CMemCanvas::ReleaseBitmaps()
{
    if (m_hbmOldCompose != nullptr)
        SelectObject(m_dcCompose.GetSafeHdc(), m_hbmOldCompose);
    if (m_hbmOldBackground != nullptr)
        SelectObject(m_dcBackground.GetSafeHdc(), m_hbmOldBackground);
    if (m_hbmOldForeground != nullptr)
        SelectObject(m_dcForeground.GetSafeHdc(), m_hbmOldForeground);
    m_hbmOldCompose = m_hbmOldBackground = m_hbmOldForeground = nullptr;
    for (HBITMAP* phbm : {&m_hbmCompose, &m_hbmBackground, &m_hbmForeground}) {
        if (*phbm != nullptr)
            DeleteObject(*phbm);
        *phbm = nullptr;
    }
    m_cxBitmap = m_cyBitmap = 0;
}

void CMemCanvas::OnSetViewSize(int cx, int cy)
{
    if (m_dcCompose.GetSafeHdc() == nullptr || (cx <= m_cxBitmap && cy <= m_cyBitmap))
        return;
    // Bitmaps only grow: a later smaller view keeps them.
    int cxNew = cx > m_cxBitmap ? cx : m_cxBitmap;
    int cyNew = cy > m_cyBitmap ? cy : m_cyBitmap;
    ReleaseBitmaps();
    OnCacheChanged({0, 0, cxNew, cyNew});

    // 32-bit sections: bitmaps made compatible with them (the scene's pictures) are sections too, and
    // selecting a section costs no round trip to the server.
    void* pBits = nullptr;
    bool bOk = (m_hbmCompose = CreateTopDownDIB(cxNew, cyNew, 32, &pBits)) != nullptr;
    if (bOk && HasBackgroundCache())
        bOk = (m_hbmBackground = CreateTopDownDIB(cxNew, cyNew, 32, &pBits)) != nullptr;
    if (bOk && HasForegroundCache())
        bOk = (m_hbmForeground = CreateTopDownDIB(cxNew, cyNew, 32, &pBits)) != nullptr;
    if (!bOk) {
        theLog.WriteLine("[CMemCanvas::OnSetViewSize] create %d x %d bitmaps failed!", cxNew, cyNew);
        ReleaseBitmaps();
        return;
    }
    m_hbmOldCompose = SelectObject(m_dcCompose.GetSafeHdc(), m_hbmCompose);
    if (m_hbmBackground != nullptr)
        m_hbmOldBackground = SelectObject(m_dcBackground.GetSafeHdc(), m_hbmBackground);
    if (m_hbmForeground != nullptr)
        m_hbmOldForeground = SelectObject(m_dcForeground.GetSafeHdc(), m_hbmForeground);
    m_cxBitmap = cxNew;
    m_cyBitmap = cyNew;
}

void CMemCanvas::DrawCartoonLayer(const RECT* prcView)
{
    CCartoonList* pList = m_pCartoon;
    if (pList == nullptr)
        return;
    pList->Lock();
    int nCount = pList->GetCartoonCount();
    for (int i = 0; i < nCount; i++) {
        CartoonItem* pItem = pList->GetCartoon(i);
        if (pItem != nullptr && pItem->nState != CARTOON_STATE_NEW)
            OnUpdateCartoon(&m_dcCompose, prcView, pItem);
    }
    pList->Unlock();
}

void CMemCanvas::OnRender(DWORD dwMask, const RECT* pClip)
{
    if (m_hbmCompose == nullptr || pClip == nullptr)
        return;
    RECT rcView = {m_xView, m_yView, m_xView + m_cxView, m_yView + m_cyView};
    if (m_bBackgroundStale && HasBackgroundCache()) {
        // The cached background is not to be built on: the whole view from the background up.
        m_bBackgroundStale = FALSE;
        dwMask |= CANVAS_BACKGROUND;
        pClip = &rcView;
    }
    // The clip in the composition's own coordinates.
    RECT rcDC = *pClip;
    OffsetRect(&rcDC, -m_xView, -m_yView);

    bool bBackground = (dwMask & CANVAS_BACKGROUND) != 0;
    bool bForeground = !bBackground && (dwMask & CANVAS_FOREGROUND) != 0;
    bool bCartoon = !bBackground && !bForeground && (dwMask & CANVAS_CARTOON) != 0;

    // Painters repaint only the clip.
    int nSaved = m_dcCompose.SaveDC();
    m_dcCompose.IntersectClipRect(&rcDC);

    // Restore the layers below the one asked for.
    if (bCartoon) {
        if (HasForegroundCache())
            CopyRect(m_dcCompose, m_dcForeground, rcDC);
        else if (HasBackgroundCache())
            CopyRect(m_dcCompose, m_dcBackground, rcDC);
    } else if (bForeground && HasBackgroundCache()) {
        CopyRect(m_dcCompose, m_dcBackground, rcDC);
    }

    if (bBackground || bForeground)
        OnCacheChanged(rcDC);
    if (bBackground) {
        OnUpdateBackground(&m_dcCompose, &rcView, pClip);
        if (HasBackgroundCache())
            CopyRect(m_dcBackground, m_dcCompose, rcDC);
        if (HasForegroundCache()) {
            OnUpdateForeground(&m_dcCompose, &rcView, pClip);
            CopyRect(m_dcForeground, m_dcCompose, rcDC);
        }
    } else if (bForeground) {
        OnUpdateForeground(&m_dcCompose, &rcView, pClip);
        if (HasForegroundCache())
            CopyRect(m_dcForeground, m_dcCompose, rcDC);
    }
    if (bCartoon || (m_dwStyle & CANVAS_CARTOON))
        DrawCartoonLayer(&rcView);

    m_dcCompose.RestoreDC(nSaved);
}

void CMemCanvas::BlitTo(CDC* pDC, int x, int y, int cx, int cy)
{
    if (pDC == nullptr)
        return;
    CDrawLock lock(this);
    if (m_hbmCompose == nullptr)
        return;
    if (cx == 0)
        cx = m_cxView;
    if (cy == 0)
        cy = m_cyView;
    if (cx == m_cxView && cy == m_cyView)
        pDC->BitBlt(x, y, cx, cy, &m_dcCompose, 0, 0, SRCCOPY);
    else
        pDC->StretchBlt(x, y, cx, cy, &m_dcCompose, 0, 0, m_cxView, m_cyView, SRCCOPY);
}

template <typename Fn>
BOOL CMemCanvas::ScratchBlit(CDC* pDC, int cx, int cy, HBITMAP hBitmap, Fn fnBlit)
{
    if (pDC == nullptr || hBitmap == nullptr || cx <= 0 || cy <= 0)
        return FALSE;
    CDrawLock lock(this);
    CSelectBitmap select(m_dcScratch.GetSafeHdc(), hBitmap);
    if (!select.Ok())
        return FALSE;
    return fnBlit(&m_dcScratch);
}

BOOL CMemCanvas::DrawBitmap(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, DWORD dwRop)
{
    return ScratchBlit(pDC, cx, cy, hBitmap, [&](CDC* pSrc) { return pDC->BitBlt(x, y, cx, cy, pSrc, sx, sy, dwRop); });
}

BOOL CMemCanvas::DrawMasked(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my)
{
    return ScratchBlit(pDC, cx, cy, hBitmap, [&](CDC* pSrc) {
        BOOL bMask = pDC->BitBlt(x, y, cx, cy, pSrc, mx, my, SRCAND);
        return pDC->BitBlt(x, y, cx, cy, pSrc, sx, sy, SRCPAINT) && bMask;
    });
}

BOOL CMemCanvas::DrawTransparent(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey)
{
    if (m_bOldSystem)
        return TransparentBltMask(pDC, x, y, cx, cy, hBitmap, sx, sy, crKey);
    return ScratchBlit(pDC, cx, cy, hBitmap, [&](CDC* pSrc) {
        return ::TransparentBlt(pDC->GetSafeHdc(), x, y, cx, cy, pSrc->GetSafeHdc(), sx, sy, cx, cy, crKey);
    });
}

BOOL CMemCanvas::TransparentBltMask(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey)
{
    if (pDC == nullptr || hBitmap == nullptr || cx <= 0 || cy <= 0)
        return FALSE;
    HDC hDest = pDC->GetSafeHdc();
    HDC hSrc = CreateCompatibleDC(hDest);
    HDC hPicture = CreateCompatibleDC(hDest);
    HDC hMask = CreateCompatibleDC(hDest);
    HDC hInverse = CreateCompatibleDC(hDest);
    HDC hBack = CreateCompatibleDC(hDest);
    HBITMAP hbmPicture = CreateCompatibleBitmap(hDest, cx, cy);
    HBITMAP hbmBack = CreateCompatibleBitmap(hDest, cx, cy);
    HBITMAP hbmMask = CreateBitmap(cx, cy, 1, 1, nullptr);
    HBITMAP hbmInverse = CreateBitmap(cx, cy, 1, 1, nullptr);
    BOOL bOk = hSrc && hPicture && hMask && hInverse && hBack && hbmPicture && hbmBack && hbmMask && hbmInverse;
    if (bOk) {
        HGDIOBJ hOldSrc = SelectObject(hSrc, hBitmap);
        HGDIOBJ hOldPicture = SelectObject(hPicture, hbmPicture);
        HGDIOBJ hOldMask = SelectObject(hMask, hbmMask);
        HGDIOBJ hOldInverse = SelectObject(hInverse, hbmInverse);
        HGDIOBJ hOldBack = SelectObject(hBack, hbmBack);
        bOk = hOldSrc != nullptr;
        if (bOk) {
            // Work on a copy of the source part, so the caller's bitmap never changes.
            BitBlt(hPicture, 0, 0, cx, cy, hSrc, sx, sy, SRCCOPY);
            // Mask: white where the picture has the key colour, black elsewhere; and its inverse.
            SetBkColor(hPicture, crKey);
            BitBlt(hMask, 0, 0, cx, cy, hPicture, 0, 0, SRCCOPY);
            BitBlt(hInverse, 0, 0, cx, cy, hMask, 0, 0, NOTSRCCOPY);
            // Monochrome to colour: white becomes the background colour, black the text colour.
            for (HDC hColour : {hPicture, hBack}) {
                SetBkColor(hColour, RGB(255, 255, 255));
                SetTextColor(hColour, RGB(0, 0, 0));
            }
            BitBlt(hBack, 0, 0, cx, cy, hDest, x, y, SRCCOPY);
            BitBlt(hBack, 0, 0, cx, cy, hMask, 0, 0, SRCAND);
            BitBlt(hPicture, 0, 0, cx, cy, hInverse, 0, 0, SRCAND);
            BitBlt(hBack, 0, 0, cx, cy, hPicture, 0, 0, SRCPAINT);
            bOk = BitBlt(hDest, x, y, cx, cy, hBack, 0, 0, SRCCOPY);
            SelectObject(hSrc, hOldSrc);
        }
        SelectObject(hPicture, hOldPicture);
        SelectObject(hMask, hOldMask);
        SelectObject(hInverse, hOldInverse);
        SelectObject(hBack, hOldBack);
    }
    for (HBITMAP hbm : {hbmPicture, hbmBack, hbmMask, hbmInverse}) {
        if (hbm != nullptr)
            DeleteObject(hbm);
    }
    for (HDC hdc : {hSrc, hPicture, hMask, hInverse, hBack}) {
        if (hdc != nullptr)
            DeleteDC(hdc);
    }
    if (!bOk)
        theLog.WriteLine("[TransparentBltMask] blit failed!");
    return bOk;
}
