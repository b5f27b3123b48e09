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

// Copies within a region alone (and the DC's own clip).
void CopyRegion(CDC& dcTo, CDC& dcFrom, HRGN hRegion)
{
    int nSaved = dcTo.SaveDC();
    ExtSelectClipRgn(dcTo.GetSafeHdc(), hRegion, RGN_AND);
    RECT rcBox;
    GetRgnBox(hRegion, &rcBox);
    CopyRect(dcTo, dcFrom, rcBox);
    dcTo.RestoreDC(nSaved);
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
    if (bOk && (m_dwStyle & CANVAS_FOREGROUND))
        bOk = (m_hrgnKept = CreateRectRgn(0, 0, 0, 0)) != nullptr && (m_hrgnWork = CreateRectRgn(0, 0, 0, 0)) != nullptr;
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
        for (HRGN* phrgn : {&m_hrgnKept, &m_hrgnWork}) {
            if (*phrgn != nullptr)
                DeleteObject(*phrgn);
            *phrgn = nullptr;
        }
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
    // Nothing is kept aside of bitmaps made anew.
    if (m_hrgnKept != nullptr)
        SetRectRgn(m_hrgnKept, 0, 0, 0, 0);
}

void CMemCanvas::OnSetViewSize(int cx, int cy)
{
    if (m_dcCompose.GetSafeHdc() == nullptr || (cx == m_cxBitmap && cy == m_cyBitmap))
        return;
    // The layers are of the view's size: a view made smaller gives back what it no longer shows (a
    // window first laid out at the screen's size would keep three screen-sized layers for good). The
    // new size is rendered whole anyway.
    const int cxNew = cx, cyNew = cy;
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

void CMemCanvas::DrawCartoonLayer(const RECT* prcView, const RECT& rcDC)
{
    CCartoonList* pList = m_pCartoon;
    if (pList == nullptr)
        return;
    pList->Lock();
    int nCount = pList->GetCartoonCount();
    for (int i = 0; i < nCount; i++) {
        CartoonItem* pItem = pList->GetCartoon(i);
        if (pItem == nullptr || pItem->nState == CARTOON_STATE_NEW)
            continue;
        if (HasForegroundCache()) {
            // What the item is drawn over is kept aside first: all of its areas where the canvas
            // knows them (a painter may compose them from the cache), else the part repainted now.
            RECT areas[kMaxCartoonAreas];
            int nAreas = GetCartoonAreas(pItem, areas);
            if (nAreas < 0 || nAreas > kMaxCartoonAreas)
                KeepUnder(rcDC);
            for (int n = 0; n < nAreas && n < kMaxCartoonAreas; n++)
                KeepUnder(areas[n]);
        }
        OnUpdateCartoon(&m_dcCompose, prcView, pItem);
    }
    pList->Unlock();
}

void CMemCanvas::KeepUnder(const RECT& rc)
{
    RECT rcBitmap = {0, 0, m_cxBitmap, m_cyBitmap}, rcKeep;
    if (!IntersectRect(&rcKeep, &rc, &rcBitmap))
        return;
    SetRectRgn(m_hrgnWork, rcKeep.left, rcKeep.top, rcKeep.right, rcKeep.bottom);
    int nKind = CombineRgn(m_hrgnWork, m_hrgnWork, m_hrgnKept, RGN_DIFF);
    if (nKind == ERROR) {
        // The part is kept whole: what lay kept there already is taken again.
        theLog.WriteLine("[CMemCanvas::KeepUnder] region of %d,%d-%d,%d failed", (int)rcKeep.left, (int)rcKeep.top,
                         (int)rcKeep.right, (int)rcKeep.bottom);
        CopyRect(m_dcForeground, m_dcCompose, rcKeep);
        SetRectRgn(m_hrgnWork, rcKeep.left, rcKeep.top, rcKeep.right, rcKeep.bottom);
    } else if (nKind != NULLREGION) {
        CopyRegion(m_dcForeground, m_dcCompose, m_hrgnWork);
    }
    CombineRgn(m_hrgnKept, m_hrgnKept, m_hrgnWork, RGN_OR);
}

void CMemCanvas::RestoreKept(const RECT& rcDC)
{
    SetRectRgn(m_hrgnWork, rcDC.left, rcDC.top, rcDC.right, rcDC.bottom);
    int nKind = CombineRgn(m_hrgnWork, m_hrgnWork, m_hrgnKept, RGN_AND);
    if (nKind == ERROR) {
        theLog.WriteLine("[CMemCanvas::RestoreKept] region failed: the part is restored whole");
        CopyRect(m_dcCompose, m_dcForeground, rcDC);
    } else if (nKind != NULLREGION) {
        CopyRegion(m_dcCompose, m_dcForeground, m_hrgnWork);
    }
}

void CMemCanvas::ForgetKept(const RECT& rcDC)
{
    SetRectRgn(m_hrgnWork, rcDC.left, rcDC.top, rcDC.right, rcDC.bottom);
    CombineRgn(m_hrgnKept, m_hrgnKept, m_hrgnWork, RGN_DIFF);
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
    if (bBackground || bForeground)
        OnCacheChanged(rcDC);

    // Each layer is drawn once, into the surface that keeps it: the background into its cache, the
    // foreground over a copy of it into the composition, which the window is shown from. What the
    // animations cover of the foreground is kept aside (the foreground cache) as they are drawn.
    if (bBackground && HasBackgroundCache()) {
        m_nBackgroundRenders++;
        int nSaved = m_dcBackground.SaveDC();
        m_dcBackground.IntersectClipRect(&rcDC);
        OnUpdateBackground(&m_dcBackground, &rcView, pClip);
        m_dcBackground.RestoreDC(nSaved);
    }

    // Painters repaint only the clip.
    int nSaved = m_dcCompose.SaveDC();
    m_dcCompose.IntersectClipRect(&rcDC);
    if (bBackground && !HasBackgroundCache()) {
        m_nBackgroundRenders++;
        OnUpdateBackground(&m_dcCompose, &rcView, pClip);
    } else if ((bBackground || bForeground) && HasBackgroundCache()) {
        CopyRect(m_dcCompose, m_dcBackground, rcDC);
    }
    if (bForeground || (bBackground && HasForegroundCache())) {
        OnUpdateForeground(&m_dcCompose, &rcView, pClip);
        // What was kept aside there is of the foreground before.
        if (HasForegroundCache())
            ForgetKept(rcDC);
    }
    // Restore the layers below the animations.
    if (bCartoon) {
        if (HasForegroundCache()) {
            // Where the animations cover the part whole, what lies kept there is not needed.
            if (!CartoonsCoverWhole(rcDC)) {
                m_nKeptRestores++;
                RestoreKept(rcDC);
            }
        } else if (HasBackgroundCache()) {
            CopyRect(m_dcCompose, m_dcBackground, rcDC);
        }
    }
    if (bCartoon || (m_dwStyle & CANVAS_CARTOON))
        DrawCartoonLayer(&rcView, rcDC);

    m_dcCompose.RestoreDC(nSaved);
}

void CMemCanvas::BlitTo(CDC* pDC, int x, int y, int cx, int cy)
{
    if (pDC == nullptr)
        return;
    CDrawLock lock(this);
    // What is shown is never stale.
    RenderStale();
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
