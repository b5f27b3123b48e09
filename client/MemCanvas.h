// The three-layer canvas composed off screen: the scene is built in a memory DC and copied to the
// window in one blit. The background is rendered into a cache of its own; the foreground is rendered
// over a copy of it into the composition, and what the animations cover of it is kept aside before
// they are drawn, so that a cartoon frame only puts that back and draws the animations again. Also
// the bitmap blits of the scene painter, with a transparent blit that works on the Windows 9x line.
#pragma once

#include <afxwin.h>

#include "Canvas.h"

struct CartoonItem;

class CMemCanvas : public CCanvas
{
public:
    CMemCanvas();
    ~CMemCanvas() override;

    BOOL Create(const CanvasCreateInfo* pInfo) override;
    BOOL Destroy() override;

    // Copies the composed view to (x, y) of pDC, having rendered what is marked stale; cx or cy 0
    // means the view size; another size than the view's is stretched.
    void BlitTo(CDC* pDC, int x, int y, int cx = 0, int cy = 0);

    // Blits (sx, sy) of a bitmap with a raster operation; FALSE for no bitmap or a non-positive size.
    BOOL DrawBitmap(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, DWORD dwRop = SRCCOPY);
    // The mask part (mx, my) of the bitmap with SRCAND, then its picture part (sx, sy) with SRCPAINT.
    BOOL DrawMasked(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my);
    // Leaves the key colour out: TransparentBltMask on the 9x line, the system's TransparentBlt elsewhere.
    BOOL DrawTransparent(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey);
    // A transparent blit built from monochrome masks; the source bitmap is left untouched.
    BOOL TransparentBltMask(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey);

    BOOL IsOldSystem() const { return m_bOldSystem; }
    BOOL HasBackgroundCache() const { return m_dcBackground.GetSafeHdc() != nullptr; }
    BOOL HasForegroundCache() const { return m_dcForeground.GetSafeHdc() != nullptr; }
    // The size of the layer bitmaps (the view's).
    SIZE GetBitmapSize() const { return {m_cxBitmap, m_cyBitmap}; }
    // How many times the background layer was rendered (in any part of the view).
    int GetBackgroundRenders() const { return m_nBackgroundRenders; }
    // How many times an animation frame put back what was kept aside under the animations.
    int GetKeptRestores() const { return m_nKeptRestores; }

protected:
    void OnSetViewSize(int cx, int cy) override;
    void OnRender(DWORD dwMask, const RECT* pClip) override;

    // The scene painter draws its layers here, into pDC in view coordinates (canvas point minus the
    // view origin); prcView is the view in canvas coordinates, prcClip the part to repaint.
    virtual void OnUpdateBackground(CDC* pDC, const RECT* prcView, const RECT* prcClip) {}
    virtual void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) {}
    virtual void OnUpdateCartoon(CDC* pDC, const RECT* prcView, CartoonItem* pItem) {}
    // The cached layers changed within rcDC (view coordinates): what was composed from them there is
    // stale.
    virtual void OnCacheChanged(const RECT& rcDC) {}
    // An animation frame will cover every pixel of rcDC (view coordinates) with what it draws alone,
    // without what lies there: the kept foreground is not put back there first.
    virtual BOOL CartoonsCoverWhole(const RECT& rcDC) { return FALSE; }
    // The cached foreground (the background and the foreground as they lie under the animations), or
    // null when the canvas keeps none. It holds them where an animation was drawn since they were
    // rendered: all the areas of the item being drawn, where the canvas tells them.
    CDC* GetForegroundCache() { return HasForegroundCache() && m_hbmForeground != nullptr ? &m_dcForeground : nullptr; }
    // The background layer as cached is not what it should be (a painter failed in it): the next
    // render of any layer renders the whole view from the background up.
    void MarkBackgroundStale() { m_bBackgroundStale = TRUE; }

private:
    void ReleaseBitmaps();
    // Selects the bitmap into the scratch DC under the drawing lock and runs the blit.
    template <typename Fn>
    BOOL ScratchBlit(CDC* pDC, int cx, int cy, HBITMAP hBitmap, Fn fnBlit);
    // Draws the animations over the composition within rcDC, each after what it covers was kept aside.
    void DrawCartoonLayer(const RECT* prcView, const RECT& rcDC);
    // The foreground cache keeps what the composition holds within rc where it keeps nothing yet
    // (there the composition holds the foreground as rendered).
    void KeepUnder(const RECT& rc);
    // The composition gets back what is kept aside within rcDC: the foreground without animations.
    void RestoreKept(const RECT& rcDC);
    // What is kept aside within rcDC is of a foreground rendered over since.
    void ForgetKept(const RECT& rcDC);

    CDC m_dcCompose;
    CDC m_dcBackground;
    CDC m_dcForeground;
    CDC m_dcScratch;
    HBITMAP m_hbmCompose = nullptr;
    HBITMAP m_hbmBackground = nullptr;
    HBITMAP m_hbmForeground = nullptr;
    HGDIOBJ m_hbmOldCompose = nullptr;
    HGDIOBJ m_hbmOldBackground = nullptr;
    HGDIOBJ m_hbmOldForeground = nullptr;
    int m_cxBitmap = 0;
    int m_cyBitmap = 0;
    BOOL m_bOldSystem = FALSE;
    BOOL m_bBackgroundStale = FALSE;  // under the drawing lock
    // Where the foreground cache holds what lies under the animations (view coordinates); elsewhere
    // the composition holds the foreground itself.
    HRGN m_hrgnKept = nullptr;
    HRGN m_hrgnWork = nullptr;  // the part being kept, restored or forgotten
    int m_nBackgroundRenders = 0;
    int m_nKeptRestores = 0;
};
