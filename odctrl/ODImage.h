// A theme image: one picture cut into states (rows) and frames, drawn at natural size, tiled or
// stretched, optionally with a transparent key colour, optionally animated by a timer of its owner
// window or by a thread of its own. An animated image file (kind 2) is decoded frame by frame.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

#include "ODWorkerThread.h"

class CGifImage;

// One decoded frame of an animated image file; both bitmaps are deleted with the image.
struct ODImageFrame
{
    HBITMAP hFrame;
    HBITMAP hMask;
    int x;
    int y;
    int nWidth;
    int nHeight;
    BOOL bTransparent;
    int nDisposal;
    int nDelay;
    int nIndex;
};

enum
{
    ODIMAGE_EMPTY = 0,
    ODIMAGE_BITMAP = 1,
    ODIMAGE_ANIMATED = 2
};

enum
{
    ODDRAW_NATURAL = 0,
    ODDRAW_TILE = 1,
    ODDRAW_STRETCH = 2
};

class CODImage
{
public:
    CODImage();
    virtual ~CODImage();

    CODImage(const CODImage&) = delete;
    CODImage& operator=(const CODImage&) = delete;

    // A timer tick of the owner: the next frame (an animated file sets the timer to the frame's delay).
    virtual void Run();
    virtual BOOL StartAnimation();
    virtual void StopAnimation();
    // The current frame of the state (outside 0..states-1: state 0) into the rectangle.
    virtual BOOL Draw(CDC* pDC, RECT* pRect, int nState);
    // Repaints what the image covers: InvalidateRect with erase, or WM_NCPAINT to the owner.
    virtual void Invalidate(RECT* pRect);

    // The bitmap is copied. key: -1 opaque; 0-3 the colour of the top-left, bottom-left, top-right or
    // bottom-right pixel; else the key colour itself. Cells: grid (column = frame, row = state), or a
    // strip of columns over the full height.
    BOOL LoadFromBitmap(CBitmap* pBitmap, int nKey, int nColumns, int nStates, int nFrames, int nInterval, BOOL bGrid);
    BOOL LoadFromFile(LPCSTR pszPath);
    void Clear();

    int GetKind() const { return m_nKind; }
    BOOL IsEmpty() const { return m_bEmpty; }
    int GetFrameCount() const { return m_nFrameCount; }
    int GetStateCount() const { return m_nStateCount; }
    BOOL GetUseTimer() const { return m_bUseTimer; }
    BOOL SetUseTimer(BOOL bUseTimer);
    int GetDrawMode() const { return m_nDrawMode; }
    int SetDrawMode(int nMode);
    int GetInterval() const { return m_nInterval; }
    int SetInterval(int nInterval);
    BOOL IsAnimating() const { return m_bAnimating; }
    CSize GetFrameSize() const { return m_sizeFrame; }
    void SetOwner(CWnd* pOwner, UINT nTimerId, BOOL bInvalidate);

    // The region of the opaque pixels of the first cell at the rectangle (mode 0) or repeated across
    // it (mode 1); the plain rectangle when the image keeps no such region, is empty, stretched or not
    // transparent.
    HRGN GetRegion(RECT* pRect, int nState);
    // The see-through part of the rectangle; none under the same conditions.
    HRGN GetClipRegion(RECT* pRect, int nState);

    // Starts when there are two frames or more and nothing runs.
    void Animate();
    void StopIfRunning(BOOL bResetFrame);

private:
    struct TileCache
    {
        int nCell;
        CSize size;
        std::unique_ptr<CBitmap> pBitmap;
    };

    CRect CellRect(int nState) const;
    int ClampState(int nState) const;
    void KeepRegion(HBITMAP hBitmap, int nKey);
    // The opaque region placed at the rectangle by the draw mode; null when there is none to give.
    HRGN PlacedRegion(const CRect& rc);
    // Moves to the next frame; returns the delay before the following one.
    int Step();
    void DrawBitmapCell(CDC* pDC, int x, int y, const CRect& rcCell);
    void DrawAnimatedFrame(CDC* pDC, int x, int y);
    CBitmap* TileFor(int nCell, const CRect& rcCell, CSize size);
    void DrawNatural(CDC* pDC, const CRect& rc, int nState);
    static DWORD WINAPI AnimationThreadProc(LPVOID pParam);

    int m_nInterval;
    int m_nDrawMode;
    UINT m_nTimerId;
    CWnd* m_pOwner;
    BOOL m_bUseTimer;
    BOOL m_bInvalidate;
    int m_nFrameCount;
    int m_nStateCount;
    BOOL m_bAnimating;
    CODWorkerThread m_thread;
    int m_nCurrentFrame;
    CSize m_sizeFrame;
    CRect m_rcLast;
    int m_nKind;
    BOOL m_bEmpty;
    BOOL m_bTransparent;
    BOOL m_bGrid;
    COLORREF m_crKey;
    CBitmap m_bitmap;  // the whole strip, a 32-bit DIB section
    CSize m_sizeBitmap;
    std::unique_ptr<CGifImage> m_pGif;
    std::vector<ODImageFrame> m_frames;
    COLORREF m_crBackground;
    std::vector<TileCache> m_tiles;
    std::vector<BYTE> m_regionData;  // RGNDATA of the first cell's opaque pixels
    // The animation thread steps the frame while the owner's thread draws.
    CRITICAL_SECTION m_cs;
};
