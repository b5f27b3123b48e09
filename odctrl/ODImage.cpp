/*
 * Holds one picture, either a bitmap cut into cells by state and frame or the frames of a GIF, and
 * draws its current frame at natural size, tiled or stretched. A load first empties the object and
 * then fills the fields that Draw and the region methods read. Animation advances m_nCurrentFrame
 * in Step, driven by Run on the owner's timer or by a worker thread. The critical section guards
 * frame data shared between that thread and the drawing code. Loads are refused while an animation
 * runs, so stop it first.
 */
#include "ODImage.h"

#include "BitmapToolkit.h"
#include "ImageCodecs.h"
#include "ODDrawHelpers.h"
#include "ODLock.h"

namespace {

// A 32-bit top-down DIB section; its pixels through ppBits.
HBITMAP CreateDib32(int cx, int cy, DWORD** ppBits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // The negative height makes row 0 the first row in memory.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (ppBits)
        *ppBits = static_cast<DWORD*>(pBits);
    return hBitmap;
}

// Draws (part of) a bitmap, leaving out the key colour when keyed.
void BlitBitmap(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hSource, int xSrc, int ySrc, BOOL bKeyed,
                COLORREF crKey)
{
    HDC hdcMem = CreateCompatibleDC(hdcDest);
    HGDIOBJ hOld = SelectObject(hdcMem, hSource);
    // Source and target have the same size, so neither call scales.
    if (bKeyed)
        TransparentBlt(hdcDest, x, y, cx, cy, hdcMem, xSrc, ySrc, cx, cy, crKey);
    else
        BitBlt(hdcDest, x, y, cx, cy, hdcMem, xSrc, ySrc, SRCCOPY);
    // The bitmap must leave this DC, since it can't be selected into another one or deleted while
    // it is still selected here.
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
}

}  // namespace

// m_bEmpty starts as TRUE, which lets Clear return at once on an object that was never loaded.
CODImage::CODImage()
    : m_nInterval(300), m_nDrawMode(ODDRAW_NATURAL), m_nTimerId(0), m_pOwner(nullptr), m_bUseTimer(TRUE),
      m_bInvalidate(TRUE), m_nFrameCount(0), m_nStateCount(0), m_bAnimating(FALSE), m_nCurrentFrame(-1),
      m_sizeFrame(0, 0), m_rcLast(0, 0, 0, 0), m_nKind(ODIMAGE_EMPTY), m_bEmpty(TRUE), m_bTransparent(FALSE),
      m_bGrid(FALSE), m_crKey(0), m_sizeBitmap(0, 0), m_crBackground(CLR_INVALID)
{
    InitializeCriticalSection(&m_cs);
}

// The order matters: animation ends before the frames go, and the critical section goes last
// because Clear still enters it.
CODImage::~CODImage()
{
    StopAnimation();
    Clear();
    DeleteCriticalSection(&m_cs);
}

// Takes effect at the next StartAnimation; a running animation keeps its timer or thread. Returns
// the previous setting.
BOOL CODImage::SetUseTimer(BOOL bUseTimer)
{
    BOOL bOld = m_bUseTimer;
    m_bUseTimer = bUseTimer;
    return bOld;
}

int CODImage::SetDrawMode(int nMode)
{
    int nOld = m_nDrawMode;
    m_nDrawMode = nMode;
    return nOld;
}

// A bitmap's running timer keeps its old period until StartAnimation sets it again, while the
// worker thread picks up the new value at its next step. GIF frames with a delay of their own
// ignore it.
int CODImage::SetInterval(int nInterval)
{
    int nOld = m_nInterval;
    m_nInterval = nInterval;
    return nOld;
}

// The window is only pointed to, not owned. Change owner or timer id while stopped, because
// StopAnimation kills the timer by the values it finds then.
void CODImage::SetOwner(CWnd* pOwner, UINT nTimerId, BOOL bInvalidate)
{
    m_pOwner = pOwner;
    m_nTimerId = nTimerId;
    m_bInvalidate = bInvalidate;
}

// nKey of -1 means opaque, 0 to 3 take the key colour from a corner pixel, and other values are
// the COLORREF itself. Arguments that fail the checks leave the old picture in place; a failed
// copy leaves the object empty.
BOOL CODImage::LoadFromBitmap(CBitmap* pBitmap, int nKey, int nColumns, int nStates, int nFrames, int nInterval,
                              BOOL bGrid)
{
    // A strip of no columns would have cells of no width (and a division by zero).
    if (!pBitmap || !pBitmap->GetSafeHandle() || nStates < 1 || nFrames < 1 || nInterval < 0 || m_bAnimating ||
        (!bGrid && nColumns < 1))
        return FALSE;
    BITMAP bm = {};
    if (!GetObjectA(pBitmap->GetSafeHandle(), sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return FALSE;
    Clear();

    CODLock lock(&m_cs);
    HBITMAP hCopy = ODCopyBitmap((HBITMAP)pBitmap->GetSafeHandle());
    if (!hCopy)
        return FALSE;
    DIBSECTION ds = {};
    GetObjectA(hCopy, sizeof(ds), &ds);
    const DWORD* pBits = static_cast<const DWORD*>(ds.dsBm.bmBits);
    m_bitmap.Attach(hCopy);
    m_sizeBitmap = CSize(bm.bmWidth, bm.bmHeight);

    m_bTransparent = nKey != -1;
    m_bGrid = bGrid;
    // In a grid, frames run across and states run down: 120x40 with 4 frames and 2 states gives
    // cells of 30x20, and nColumns is not used. In a strip nColumns counts all cells, so 120 wide
    // with 8 columns gives 15.
    if (bGrid)
        m_sizeFrame = CSize(bm.bmWidth / nFrames, bm.bmHeight / nStates);
    else
        m_sizeFrame = CSize(bm.bmWidth / nColumns, bm.bmHeight);
    // Keys 2 and 3 take the last column, 1 and 3 the last row. For 100x20 and key 3 this is x 99,
    // y 19, index 1999. The index needs 32-bit pixels.
    if (nKey >= 0 && nKey <= 3) {
        int x = (nKey >= 2) ? bm.bmWidth - 1 : 0;
        int y = (nKey == 1 || nKey == 3) ? bm.bmHeight - 1 : 0;
        DWORD v = pBits[y * bm.bmWidth + x];
        // A DIB pixel has red in bits 16 to 23, a COLORREF in the lowest byte, so 0x00FF8000 must
        // become RGB(255, 128, 0).
        m_crKey = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    } else {
        m_crKey = (COLORREF)nKey;
    }
    // KeepRegion reads m_sizeBitmap and m_sizeFrame, so both must be set by now.
    if (m_bTransparent)
        KeepRegion(hCopy, nKey);
    m_nStateCount = nStates;
    m_nFrameCount = nFrames;
    m_nCurrentFrame = 0;
    m_nInterval = nInterval;
    m_nKind = ODIMAGE_BITMAP;
    m_bEmpty = FALSE;
    return TRUE;
}

// The old picture is gone once the path is accepted, so a file that can't be read leaves the
// object empty. The bitmap handles collected from the GIF are deleted by Clear.
BOOL CODImage::LoadFromFile(LPCSTR pszPath)
{
    if (m_bAnimating || !pszPath)
        return FALSE;
    Clear();
    CString strPath = pszPath;
    strPath.Trim();
    std::unique_ptr<CGifImage> pGif(new CGifImage);
    if (pGif->LoadFile(strPath) != 0)
        return FALSE;

    CODLock lock(&m_cs);
    int nWidth = 0, nHeight = 0;
    COLORREF crBackground = CLR_INVALID;
    pGif->GetImageSize(&nWidth, &nHeight, &crBackground);
    ODImageFrame frame = {};
    while (pGif->GetNextImage(&frame.hFrame, &frame.hMask, &frame.x, &frame.y, &frame.nWidth, &frame.nHeight,
                              &frame.bTransparent, &frame.nDisposal, &frame.nDelay, &frame.nIndex) == 1) {
        m_frames.push_back(frame);
        // Starts the next frame from zeros, so no handle of the stored one is carried over.
        frame = ODImageFrame{};
    }
    m_pGif = std::move(pGif);
    m_crBackground = crBackground;
    m_sizeFrame = CSize(nWidth, nHeight);
    m_nFrameCount = (int)m_frames.size();
    m_nStateCount = 1;
    m_nKind = ODIMAGE_ANIMATED;
    m_nCurrentFrame = 0;
    m_bEmpty = FALSE;
    return TRUE;
}

void CODImage::Clear()
{
    if (m_bEmpty)
        return;
    // Done before taking the lock: the worker's Step needs the same lock, so holding it while
    // waiting for the thread to end would block both.
    StopAnimation();
    CODLock lock(&m_cs);
    m_bitmap.DeleteObject();
    m_sizeBitmap = CSize(0, 0);
    m_pGif.reset();
    for (ODImageFrame& frame : m_frames) {
        if (frame.hFrame)
            DeleteObject(frame.hFrame);
        if (frame.hMask)
            DeleteObject(frame.hMask);
    }
    m_frames.clear();
    m_tiles.clear();
    m_regionData.clear();
    // With -1 and a frame count of 0, Draw's range check rejects the object.
    m_nCurrentFrame = -1;
    m_nFrameCount = m_nStateCount = 0;
    m_nKind = ODIMAGE_EMPTY;
    m_bEmpty = TRUE;
    m_bTransparent = FALSE;
}

// An unknown state falls back to the first: with 4 states, both -1 and 4 give 0.
int CODImage::ClampState(int nState) const
{
    return (nState < 0 || nState >= m_nStateCount) ? 0 : nState;
}

// Expects a state already clamped. A strip stores all frames of state 0, then those of state 1:
// with 3 frames, state 2 and frame 1 the index is 3 * 2 + 1 = 7, and cells 16 wide put the left
// edge at 112.
CRect CODImage::CellRect(int nState) const
{
    int cx = m_sizeFrame.cx, cy = m_sizeFrame.cy;
    if (m_bGrid)
        return CRect(CPoint(cx * m_nCurrentFrame, cy * nState), m_sizeFrame);
    int nIndex = m_nFrameCount * nState + m_nCurrentFrame;
    return CRect(CPoint(cx * nIndex, 0), m_sizeFrame);
}

void CODImage::DrawBitmapCell(CDC* pDC, int x, int y, const CRect& rcCell)
{
    BlitBitmap(pDC->m_hDC, x, y, rcCell.Width(), rcCell.Height(), (HBITMAP)m_bitmap.GetSafeHandle(), rcCell.left,
               rcCell.top, m_bTransparent, m_crKey);
}

// A GIF frame may cover only part of the image, so its own offset is added to x and y. The caller
// must have checked m_nCurrentFrame.
void CODImage::DrawAnimatedFrame(CDC* pDC, int x, int y)
{
    const ODImageFrame& frame = m_frames[m_nCurrentFrame];
    CRect rcImage(CPoint(x, y), m_sizeFrame);
    CRect rcFrame(CPoint(x + frame.x, y + frame.y), CSize(frame.nWidth, frame.nHeight));
    // Four bands surround the frame. With an image of 100x80 and a frame of 50x30 at 10,20 they
    // are 20 high above, 30 high below, 10 wide on the left and 40 wide on the right.
    if (m_crBackground != CLR_INVALID) {
        // The image outside the frame's own rectangle shows the background colour.
        pDC->FillSolidRect(rcImage.left, rcImage.top, rcImage.Width(), rcFrame.top - rcImage.top, m_crBackground);
        pDC->FillSolidRect(rcImage.left, rcFrame.bottom, rcImage.Width(), rcImage.bottom - rcFrame.bottom,
                           m_crBackground);
        pDC->FillSolidRect(rcImage.left, rcFrame.top, rcFrame.left - rcImage.left, rcFrame.Height(), m_crBackground);
        pDC->FillSolidRect(rcFrame.right, rcFrame.top, rcImage.right - rcFrame.right, rcFrame.Height(),
                           m_crBackground);
    }
    // Background-coloured pixels of a transparent frame are skipped; without a background colour
    // the frame is copied whole.
    if (frame.hFrame)
        BlitBitmap(pDC->m_hDC, rcFrame.left, rcFrame.top, rcFrame.Width(), rcFrame.Height(), frame.hFrame, 0, 0,
                   frame.bTransparent && m_crBackground != CLR_INVALID, m_crBackground);
}

// Only the top left corner of rc counts; the picture is neither scaled nor clipped to it.
void CODImage::DrawNatural(CDC* pDC, const CRect& rc, int nState)
{
    if (m_nKind == ODIMAGE_BITMAP)
        DrawBitmapCell(pDC, rc.left, rc.top, CellRect(nState));
    else
        DrawAnimatedFrame(pDC, rc.left, rc.top);
}

// Keeps one prepared tile bitmap per cell and reuses it when it is large enough both ways. A
// 200x50 tile serves 120x50, but a request for 100x60 replaces it. The result belongs to the cache
// and lasts until it is replaced or cleared. Cell sizes must be above 0 or the loops would not
// end; Draw checks that.
CBitmap* CODImage::TileFor(int nCell, const CRect& rcCell, CSize size)
{
    for (TileCache& tile : m_tiles) {
        if (tile.nCell == nCell && tile.size.cx >= size.cx && tile.size.cy >= size.cy)
            return tile.pBitmap.get();
    }
    std::unique_ptr<CBitmap> pBitmap(new CBitmap);
    if (!pBitmap->Attach(CreateDib32(size.cx, size.cy, nullptr)))
        return nullptr;
    HDC hdcTile = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdcTile, pBitmap->GetSafeHandle());
    // Key pixels are copied as they are: the tile keeps the strip's key colour.
    for (int y = 0; y < size.cy; y += rcCell.Height()) {
        for (int x = 0; x < size.cx; x += rcCell.Width())
            BlitBitmap(hdcTile, x, y, rcCell.Width(), rcCell.Height(), (HBITMAP)m_bitmap.GetSafeHandle(), rcCell.left,
                       rcCell.top, FALSE, 0);
    }
    SelectObject(hdcTile, hOld);
    DeleteDC(hdcTile);
    // A tile for this cell that was too small is replaced rather than joined by a second entry.
    for (TileCache& tile : m_tiles) {
        if (tile.nCell == nCell) {
            tile.size = size;
            tile.pBitmap = std::move(pBitmap);
            return tile.pBitmap.get();
        }
    }
    m_tiles.push_back(TileCache{nCell, size, std::move(pBitmap)});
    return m_tiles.back().pBitmap.get();
}

BOOL CODImage::Draw(CDC* pDC, RECT* pRect, int nState)
{
    if (!pDC || !pDC->GetSafeHdc() || !pRect || m_nKind == ODIMAGE_EMPTY)
        return FALSE;
    CRect rc(*pRect);
    if (rc.IsRectEmpty())
        return FALSE;
    CODLock lock(&m_cs);
    // Checked under the lock, as the worker thread may change the frame.
    if (m_nCurrentFrame < 0 || m_nCurrentFrame >= m_nFrameCount || m_sizeFrame.cx <= 0 || m_sizeFrame.cy <= 0)
        return FALSE;
    nState = ClampState(nState);
    // Step uses this rectangle to know what to repaint, so the area follows the latest Draw.
    m_rcLast = rc;

    if (m_nDrawMode == ODDRAW_TILE) {
        if (m_nKind == ODIMAGE_BITMAP) {
            CRect rcCell = CellRect(nState);
            // Numbers the cell the same way for grid and strip, so each pair of state and frame
            // has its own tile.
            int nCell = m_nFrameCount * nState + m_nCurrentFrame;
            CBitmap* pTile = TileFor(nCell, rcCell, rc.Size());
            if (!pTile)
                return FALSE;
            BlitBitmap(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), (HBITMAP)pTile->GetSafeHandle(), 0, 0,
                       m_bTransparent, m_crKey);
        } else {
            int nSaved = pDC->SaveDC();
            // Tiles at the right and bottom edge may reach past rc; the clip keeps them inside.
            pDC->IntersectClipRect(&rc);
            for (int y = rc.top; y < rc.bottom; y += m_sizeFrame.cy) {
                for (int x = rc.left; x < rc.right; x += m_sizeFrame.cx)
                    DrawAnimatedFrame(pDC, x, y);
            }
            pDC->RestoreDC(nSaved);
        }
        return TRUE;
    }
    if (m_nDrawMode == ODDRAW_STRETCH) {
        // The buffer must hold both the copied target area and one whole frame: a 100x10 target
        // and a 16x16 frame need 100x16.
        CSize size(rc.Width() > m_sizeFrame.cx ? rc.Width() : m_sizeFrame.cx,
                   rc.Height() > m_sizeFrame.cy ? rc.Height() : m_sizeFrame.cy);
        CDC memDC;
        CBitmap memBitmap;
        if (!memDC.CreateCompatibleDC(pDC) || !memBitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy))
            return FALSE;
        CBitmap* pOld = memDC.SelectObject(&memBitmap);
        // The target's pixels go in first, so places the frame leaves out hold them instead of
        // undefined content; StretchBlt then scales both together.
        memDC.BitBlt(0, 0, size.cx, size.cy, pDC, rc.left, rc.top, SRCCOPY);
        DrawNatural(&memDC, CRect(CPoint(0, 0), m_sizeFrame), nState);
        pDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, m_sizeFrame.cx, m_sizeFrame.cy,
                        SRCCOPY);
        // memBitmap is destroyed before memDC, so it has to be deselected here.
        memDC.SelectObject(pOld);
        return TRUE;
    }
    DrawNatural(pDC, rc, nState);
    return TRUE;
}

// Stores the opaque shape as region data, not as a handle, so that PlacedRegion can build a fresh
// region per call and move it freely. A failure leaves the data empty, which later counts as
// having no shape.
void CODImage::KeepRegion(HBITMAP hBitmap, int nKey)
{
    m_regionData.clear();
    HRGN hOpaque = nullptr;
    if (nKey >= 0 && nKey <= 3) {
        int x = nKey >= 2 ? m_sizeBitmap.cx - 1 : 0;
        int y = (nKey == 1 || nKey == 3) ? m_sizeBitmap.cy - 1 : 0;
        hOpaque = BitmapToRegionByPixel(hBitmap, x, y);
    } else {
        hOpaque = BitmapToRegion(hBitmap, (COLORREF)nKey);
    }
    if (!hOpaque)
        return;
    // Only the first cell's pixels.
    HRGN hCell = CreateRectRgn(0, 0, m_sizeFrame.cx, m_sizeFrame.cy);
    CombineRgn(hOpaque, hOpaque, hCell, RGN_AND);
    DeleteObject(hCell);
    // The first call only asks for the size, the second fills the buffer.
    DWORD dwSize = GetRegionData(hOpaque, 0, nullptr);
    if (dwSize) {
        m_regionData.resize(dwSize);
        if (!GetRegionData(hOpaque, dwSize, (RGNDATA*)m_regionData.data()))
            m_regionData.clear();
    }
    DeleteObject(hOpaque);
}

// Returns nullptr when there is no shape to apply: opaque pictures, GIFs, which keep no region
// data, and stretch mode. Otherwise the caller owns the region. Callers hold the lock.
HRGN CODImage::PlacedRegion(const CRect& rc)
{
    if (m_bEmpty || m_regionData.empty() || !m_bTransparent || m_nDrawMode == ODDRAW_STRETCH)
        return nullptr;
    HRGN hCell = ExtCreateRegion(nullptr, (DWORD)m_regionData.size(), (const RGNDATA*)m_regionData.data());
    if (!hCell)
        return nullptr;
    if (m_nDrawMode != ODDRAW_TILE) {
        OffsetRgn(hCell, rc.left, rc.top);
        return hCell;
    }
    HRGN hAll = CreateRectRgn(0, 0, 0, 0);
    for (int y = rc.top; y < rc.bottom; y += m_sizeFrame.cy) {
        for (int x = rc.left; x < rc.right; x += m_sizeFrame.cx) {
            OffsetRgn(hCell, x, y);
            CombineRgn(hAll, hAll, hCell, RGN_OR);
            // Moves the cell back to the origin, because OffsetRgn works relative to the current
            // place.
            OffsetRgn(hCell, -x, -y);
        }
    }
    DeleteObject(hCell);
    HRGN hBounds = CreateRectRgnIndirect(&rc);
    // Cuts off the parts of edge tiles outside rc.
    CombineRgn(hAll, hAll, hBounds, RGN_AND);
    DeleteObject(hBounds);
    return hAll;
}

// Falls back to the whole rectangle when there is no shape. The shape is that of the first cell
// whatever nState is, and the caller must delete the region.
HRGN CODImage::GetRegion(RECT* pRect, int nState)
{
    if (!pRect)
        return nullptr;
    CODLock lock(&m_cs);
    HRGN hRegion = PlacedRegion(CRect(*pRect));
    return hRegion ? hRegion : CreateRectRgnIndirect(pRect);
}

// The counterpart of GetRegion: the part the key colour leaves uncovered, or nullptr if there is
// no shape. The caller owns the result.
HRGN CODImage::GetClipRegion(RECT* pRect, int nState)
{
    if (!pRect)
        return nullptr;
    CODLock lock(&m_cs);
    CRect rc(*pRect);
    HRGN hOpaque = PlacedRegion(rc);
    if (!hOpaque)
        return nullptr;
    // Outside tile mode the picture covers a single cell at its natural size, so the difference is
    // taken from that area and not from rc.
    CRect rcArea = m_nDrawMode == ODDRAW_TILE ? rc : CRect(rc.TopLeft(), m_sizeFrame);
    HRGN hClip = CreateRectRgnIndirect(&rcArea);
    CombineRgn(hClip, hClip, hOpaque, RGN_DIFF);
    DeleteObject(hOpaque);
    return hClip;
}

// Moves to the next frame, wrapping from frame 3 of 4 back to 0, asks for a repaint and returns
// how long the new frame should stay, in milliseconds.
int CODImage::Step()
{
    CRect rcRepaint;
    int nDelay;
    {
        CODLock lock(&m_cs);
        // Natural drawing ignores the size of the target rectangle, so the area to repaint is one
        // frame at its corner.
        rcRepaint = m_nDrawMode == ODDRAW_NATURAL ? CRect(m_rcLast.TopLeft(), m_sizeFrame) : m_rcLast;
        if (m_nFrameCount > 0)
            m_nCurrentFrame = (m_nCurrentFrame + 1) % m_nFrameCount;
        nDelay = m_nInterval;
        if (m_nKind == ODIMAGE_ANIMATED && m_nCurrentFrame >= 0 && m_nCurrentFrame < (int)m_frames.size() &&
            m_frames[m_nCurrentFrame].nDelay > 0)
            nDelay = m_frames[m_nCurrentFrame].nDelay;
    }
    // Outside the lock: a repaint of the owner may be sent to the drawing thread.
    Invalidate(&rcRepaint);
    return nDelay;
}

void CODImage::Invalidate(RECT* pRect)
{
    HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (!hOwner || !::IsWindow(hOwner))
        return;
    // The other branch sends WM_NCPAINT, which repaints the owner's non-client area before
    // returning and makes no use of pRect.
    if (m_bInvalidate)
        ::InvalidateRect(hOwner, pRect, TRUE);
    else
        ::SendMessageA(hOwner, WM_NCPAINT, 0, 0);
}

// Meant for the owner's WM_TIMER handling, as the timer has no callback. GIF frames can differ in
// delay, so the timer is set anew after each step; a bitmap keeps the period from StartAnimation.
void CODImage::Run()
{
    HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (m_nKind == ODIMAGE_ANIMATED && hOwner) {
        ::KillTimer(hOwner, m_nTimerId);
        int nDelay = Step();
        ::SetTimer(hOwner, m_nTimerId, (UINT)nDelay, nullptr);
        return;
    }
    Step();
}

DWORD WINAPI CODImage::AnimationThreadProc(LPVOID pParam)
{
    CODImage* pThis = static_cast<CODImage*>(pParam);
    for (;;) {
        int nDelay = pThis->Step();
        // A delay of 0 becomes 1 ms, so the loop still pauses and checks for a stop request each
        // time.
        if (pThis->m_thread.SleepOrStop(nDelay > 0 ? (DWORD)nDelay : 1))
            break;
    }
    return 0;
}

// Uses a timer when one is wanted and the owner has a window, otherwise the worker thread. On the
// timer path the first change comes after m_nInterval, even for a GIF.
BOOL CODImage::StartAnimation()
{
    HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (m_bUseTimer && hOwner && ::IsWindow(hOwner)) {
        ::SetTimer(hOwner, m_nTimerId, (UINT)m_nInterval, nullptr);
        m_bAnimating = TRUE;
    } else {
        m_bAnimating = m_thread.Start(AnimationThreadProc, this);
    }
    return m_bAnimating;
}

void CODImage::StopAnimation()
{
    // Asks the thread object rather than m_bUseTimer, which may have changed since the start.
    if (m_thread.Exists()) {
        m_thread.Stop();
    } else if (m_bAnimating) {
        HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
        if (hOwner && ::IsWindow(hOwner))
            ::KillTimer(hOwner, m_nTimerId);
    }
    m_bAnimating = FALSE;
}

void CODImage::Animate()
{
    // A single frame has nothing to change to, and a second start is ignored while one runs.
    if (m_nFrameCount >= 2 && !m_bAnimating)
        StartAnimation();
}

void CODImage::StopIfRunning(BOOL bResetFrame)
{
    if (m_bAnimating)
        StopAnimation();
    // An empty object must keep its frame at -1, so it is not reset.
    if (bResetFrame && !m_bEmpty) {
        CODLock lock(&m_cs);
        m_nCurrentFrame = 0;
    }
}
