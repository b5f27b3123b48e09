// CQVMemBitmap beyond pixel-for-pixel copies: GDI drawing through a memory DC, scaled copies, rotation
// by any angle (a quarter turn and three shears), grey and tint.
#include "QVMemBitmap.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "BitmapToolkit.h"

namespace {

// The C maths functions take radians, while angles enter this code in degrees.
const double kDegreesToRadians = 0.017453292519943295;

inline int R5(WORD w) { return w >> 11; }
inline int G6(WORD w) { return (w >> 5) & 0x3F; }
inline int B5(WORD w) { return w & 0x1F; }
// Nothing is masked here, so callers must pass red and blue within 0..31 and green within 0..63; a
// larger or negative value would spill into the neighbouring channel.
inline WORD Pack(int r, int g, int b) { return (WORD)((r << 11) | (g << 5) | b); }

// The order of the loops matters: a tiny negative angle plus 360 can round to exactly 360, which
// the second loop then brings back to 0. The result meets the [0, 360) range that Quadrant
// expects.
double NormalizeAngle(double a)
{
    while (a < 0)
        a += 360;
    while (a >= 360)
        a -= 360;
    return a;
}

// The quadrant of an angle in [0, 360): 0 shear only, 1 quarter turn left, 2 half turn, 3 quarter turn
// right; the angle left for the shears.
int Quadrant(double a, double* pRest)
{
    // The rest stays above -45 and at most 45, where the shears distort least. For instance 330
    // gives quadrant 0 and rest -30, 100 gives quadrant 1 and rest 10, and 315 falls through to
    // quadrant 3 with rest 45.
    if (a <= 45 || a > 315) {
        *pRest = a > 315 ? a - 360 : a;
        return 0;
    }
    if (a <= 135) {
        *pRest = a - 90;
        return 1;
    }
    if (a <= 225) {
        *pRest = a - 180;
        return 2;
    }
    *pRest = a - 270;
    return 3;
}

// One line of the shear: n source pixels (step nSourceStep words) into a line of L pixels (step
// nDestStep) at offset o with fraction f; the rest of the line is the background. Each channel is a mix
// of two neighbours; a sum beyond the channel's range (possible only from a bright background carried
// into the first pixel) is held at the maximum, so it cannot spill into the next channel.
void ShearLine(const WORD* pSource, int nSourceStep, int n, WORD* pDest, int nDestStep, int L, int o, double f, WORD bg)
{
    // A negative offset skips this loop; the source pixels that land before the line are dropped
    // further down.
    for (int i = 0; i < std::min(o, L); i++)
        pDest[(size_t)i * nDestStep] = bg;
    int cr = R5(bg), cg = G6(bg), cb = B5(bg);
    for (int i = 0; i < n; i++) {
        WORD s = pSource[(size_t)i * nSourceStep];
        // The fraction f of each channel moves on to the next pixel and the remainder stays. Red
        // 20 at f = 0.25 gives lr = 5, so 15 stays here and 5 joins the next pixel. Subtracting
        // the truncated share, rather than computing the other share separately, loses no
        // brightness to rounding.
        int lr = (int)(R5(s) * f), lg = (int)(G6(s) * f), lb = (int)(B5(s) * f);
        int nAt = o + i;
        if (nAt >= 0 && nAt < L)
            pDest[(size_t)nAt * nDestStep] = Pack(std::min(31, R5(s) - lr + cr), std::min(63, G6(s) - lg + cg),
                                                  std::min(31, B5(s) - lb + cb));
        // The carry is updated even when the pixel falls outside the line, so the first visible
        // pixel still receives its left neighbour's share.
        cr = lr;
        cg = lg;
        cb = lb;
    }
    // The last carry needs a pixel of its own, which is why n source pixels can cover n + 1
    // destination pixels.
    if (o + n >= 0 && o + n < L) {
        pDest[(size_t)(o + n) * nDestStep] = Pack(cr, cg, cb);
        for (int i = o + n + 1; i < L; i++)
            pDest[(size_t)i * nDestStep] = bg;
    }
}

// Sizes and offsets of a rotation done as a horizontal, a vertical and again a horizontal shear. w
// by h is the source, W1 by h the result of the first shear, W1 by H2 that of the second, and W by
// H the final box. BlitRotateShear and RotatePoint both take their offsets from here, so points
// land where pixels do.
struct ShearPlan
{
    double t, s, c;
    int w, h, W, H, W1, H2;
    // Rows are measured from the top for a positive t and from the bottom for a negative one, so
    // the offset is never negative. With h = 100 and t = -0.1, row 0 moves by 9.95 and row 99 by
    // 0.05. The 0.5 samples the row at its centre.
    double FirstShear(int r) const { return ((t >= 0 ? r : r - h) + 0.5) * t; }
    double SecondStart() const { return s > 0 ? (w - 1) * s : -((w - W1) * s); }
    double ThirdStart() const { return s >= 0 ? -((w - 1) * t * s) : ((1 - H) - (w - 1) * s) * t; }
};

// The size formulas hold only while the cosine is not negative, so callers should pass the rest
// from Quadrant. A 100 by 50 source at 30 degrees gives W1 = 113, W = 112 and H = H2 = 94.
ShearPlan MakePlan(double dAngle, int w, int h)
{
    ShearPlan p;
    double theta = dAngle * kDegreesToRadians;
    p.t = tan(theta / 2);
    p.s = sin(theta);
    p.c = cos(theta);
    p.w = w;
    p.h = h;
    p.W = (int)(w * p.c + h * fabs(p.s)) + 1;
    p.H = (int)(h * p.c + w * fabs(p.s)) + 1;
    p.W1 = (int)(fabs(p.t) * h) + w;
    p.H2 = (int)(w * fabs(p.s) + h * p.c) + 1;
    return p;
}

} // namespace

// The stride is in bytes, hence the step through BYTE* before x is added in pixels. There is no
// bounds check: y is cast to size_t, so the caller must have clipped it to 0 or more.
#define QV_ROW(surface, x, y) ((WORD*)((BYTE*)(surface)->m_pPixels + (size_t)(y) * (surface)->m_nStride) + (x))

// Lends out a memory DC over a separate DIB section that starts as a copy of the pixels. The
// surface keeps ownership, so the caller must hand the DC back through ReleaseDC; until then
// further calls return null, and so does a surface without pixels.
HDC CQVMemBitmap::GetDC()
{
    if (m_hMemDC != nullptr) {
        OutputDebugStringA("\r\nError:在没有释放先前GetDC得到的句柄情况下又调用了CQVMemBitmap的GetDC()\r\n");
        return nullptr;
    }
    if (m_pPixels == nullptr)
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    ::ReleaseDC(nullptr, hScreen);
    if (hMem == nullptr)
        return nullptr;
    void* pBits = nullptr;
    HBITMAP hSection = CreateTopDownDIB(m_nWidth, m_nHeight, 16, &pBits);
    if (hSection == nullptr) {
        DeleteDC(hMem);
        return nullptr;
    }
    // The DC's original bitmap is kept because ReleaseDC must select it back before the section
    // can be deleted.
    m_hOldBitmap = SelectObject(hMem, hSection);
    m_hMemDC = hMem;
    m_pDCBits = pBits;
    Draw(hMem, nullptr, 0, 0);
    return hMem;
}

// Copies the whole section back over the pixels, then frees the section and the DC. Anything
// written straight to the pixels since GetDC is therefore overwritten. A foreign handle is refused
// and the current DC stays open.
BOOL CQVMemBitmap::ReleaseDC(HDC hdc)
{
    if (m_hMemDC == nullptr)
        return FALSE;
    if (hdc != m_hMemDC) {
        OutputDebugStringA("\r\nError:在CQVMemBitmap的ReleaseDC中释放的HDC与开始分配的句柄不同\r\n");
        return FALSE;
    }
    HGDIOBJ hSection = SelectObject(m_hMemDC, m_hOldBitmap);
    // GDI may batch drawing calls; without the flush the copy below could miss the latest ones.
    GdiFlush();
    if (m_pPixels != nullptr && m_pDCBits != nullptr)
        memcpy(m_pPixels, m_pDCBits, (size_t)m_nStride * m_nHeight);
    DeleteObject(hSection);
    DeleteDC(m_hMemDC);
    m_hMemDC = nullptr;
    m_hOldBitmap = nullptr;
    m_pDCBits = nullptr;
    return TRUE;
}

// Clips source and destination in turn, carrying each cut over to the other rectangle so that the
// scale is preserved. Source columns -5..15 drawn to 0..40 have scale 2: cutting the source to
// 0..15 moves the destination to 10..40, and a surface 30 wide then cuts that to 10..30 and the
// source to 0..10.
BOOL CQVMemBitmap::StretchBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, const RECT* pDestRect)
{
    if (pSource == nullptr || pSource->m_pPixels == nullptr || m_pPixels == nullptr)
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->m_nWidth, pSource->m_nHeight};
    RECT D = pDestRect != nullptr ? *pDestRect : RECT{0, 0, m_nWidth, m_nHeight};
    int sw = S.right - S.left, sh = S.bottom - S.top, dw = D.right - D.left, dh = D.bottom - D.top;
    // Zero sizes must be refused before the divisions below.
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0)
        return FALSE;
    // The scale comes from the rectangles as requested; taken after clipping, it would change with
    // the visible part.
    double dScaleX = (double)dw / sw, dScaleY = (double)dh / sh;
    OffsetRect(&D, m_nOriginX, m_nOriginY);
    const RECT source = {0, 0, pSource->m_nWidth, pSource->m_nHeight}, dest = {0, 0, m_nWidth, m_nHeight};
    RECT S1, D1;
    if (!IntersectRect(&S1, &S, &source) || !IntersectRect(&D1, &D, &dest))
        return FALSE;
    D.left += (LONG)((S1.left - S.left) * dScaleX);
    D.top += (LONG)((S1.top - S.top) * dScaleY);
    D.right += (LONG)((S1.right - S.right) * dScaleX);
    D.bottom += (LONG)((S1.bottom - S.bottom) * dScaleY);
    if (!IntersectRect(&D1, &D, &dest))
        return FALSE;
    S1.left += (LONG)((D1.left - D.left) / dScaleX);
    S1.top += (LONG)((D1.top - D.top) / dScaleY);
    S1.right += (LONG)((D1.right - D.right) / dScaleX);
    S1.bottom += (LONG)((D1.bottom - D.bottom) / dScaleY);
    RECT S2;
    if (!IntersectRect(&S2, &S1, &source))
        return FALSE;
    int nWidth = D1.right - D1.left, nHeight = D1.bottom - D1.top;
    if (S2.right - S2.left == nWidth && S2.bottom - S2.top == nHeight) {
        // Equal sizes: a plain blit, placed where the clip put it (the blit adds the origin again).
        return Blit(pSource, &S2, D1.left - m_nOriginX, D1.top - m_nOriginY);
    }
    // Scaling goes through GDI, so it fails while a DC from GetDC is still out. The result reaches
    // the pixels only at ReleaseDC.
    HDC hdc = GetDC();
    if (hdc == nullptr)
        return FALSE;
    // COLORONCOLOR drops surplus rows and columns instead of combining them, so no new colours
    // appear and a key colour stays exact.
    int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    int nResult = StretchDIBits(hdc, D1.left, D1.top, nWidth, nHeight, S2.left, pSource->m_nHeight - S2.bottom,
                                S2.right - S2.left, S2.bottom - S2.top, pSource->m_pPixels,
                                (const BITMAPINFO*)pSource->m_pHeader, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, nOldMode);
    ReleaseDC(hdc);
    return nResult != (int)GDI_ERROR;
}

// Brings the angle within 45 degrees by turning the source into a temporary surface, then lets
// BlitRotateShear do the rest. 100 degrees becomes a left quarter turn plus a shear rotation of
// 10; at exactly 90 the rest is 0 and the second step is a plain Blit.
BOOL CQVMemBitmap::BlitRotate(double dAngle, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                              COLORREF crBackground)
{
    if (pSource == nullptr || pSource->m_pPixels == nullptr || m_pPixels == nullptr)
        return FALSE;
    double dRest = 0;
    int nQuadrant = Quadrant(NormalizeAngle(dAngle), &dRest);
    if (nQuadrant == 0)
        return BlitRotateShear(dRest, pSource, pSourceRect, x, y, crBackground);
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->m_nWidth, pSource->m_nHeight};
    int w = S.right - S.left, h = S.bottom - S.top;
    CQVMemBitmap turned;    // destroyed on every path, exceptions included
    BOOL bOk;
    if (nQuadrant == 2)
        bOk = turned.Create(w, h) && turned.BlitRotate180(pSource, &S, 0, 0);
    else if (nQuadrant == 1)
        bOk = turned.Create(h, w) && turned.BlitRotateLeft(pSource, &S, 0, 0);
    else
        bOk = turned.Create(h, w) && turned.BlitRotateRight(pSource, &S, 0, 0);
    return bOk && BlitRotateShear(dRest, &turned, nullptr, x, y, crBackground);
}

// Runs the three shears through two work buffers and writes the full W by H box, with background
// in the corners. The angle should already be reduced as in BlitRotate. A source rectangle wholly
// outside the source counts as success with nothing drawn.
BOOL CQVMemBitmap::BlitRotateShear(double dAngle, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                                   COLORREF crBackground)
{
    if (dAngle == 0)
        return Blit(pSource, pSourceRect, x, y);
    if (pSource == nullptr || pSource->m_pPixels == nullptr || m_pPixels == nullptr)
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->m_nWidth, pSource->m_nHeight};
    const RECT source = {0, 0, pSource->m_nWidth, pSource->m_nHeight};
    RECT S1;
    if (!IntersectRect(&S1, &S, &source))
        return TRUE;
    const WORD bg = RgbTo565(crBackground);
    ShearPlan p = MakePlan(dAngle, S1.right - S1.left, S1.bottom - S1.top);
    if (p.W1 <= 0 || p.H2 <= 0)
        return TRUE;
    std::vector<WORD> first, second;
    try {
        // Filling with background up front matters because the loops below skip lines whose offset
        // lies past the end.
        first.assign((size_t)p.W1 * p.h, bg);
        second.assign((size_t)p.W1 * p.H2, bg);
    } catch (...) {
        // Running out of memory is reported as failure instead of letting the exception escape;
        // the surface is still untouched here.
        return FALSE;
    }
    for (int r = 0; r < p.h; r++) {
        double v = p.FirstShear(r);
        int o = (int)floor(v);
        if (o <= p.W1)
            ShearLine(QV_ROW(pSource, S1.left, S1.top + r), 1, p.w, &first[(size_t)r * p.W1], 1, p.W1, o, v - o, bg);
    }
    // The second shear works on columns: a step of W1 words walks down one column of the buffer.
    // Each column starts s higher than the one before, so a positive angle lifts the right side
    // and turns the picture counter-clockwise.
    double v = p.SecondStart();
    for (int k = 0; k < p.W1; k++) {
        int o = (int)floor(v);
        if (o <= p.H2)
            ShearLine(&first[k], p.W1, p.h, &second[k], p.W1, p.H2, o, v - o, bg);
        v -= p.s;
    }
    // The third shear writes W pixels of each of H rows at (x, y), kept inside this surface.
    std::vector<WORD> line(p.W);
    v = p.ThirdStart();
    // H and H2 add the same terms in a different order, so rounding could make them differ; the
    // second test keeps the read inside the buffer.
    for (int r = 0; r < p.H && r < p.H2; r++) {
        int o = (int)floor(v);
        if (o <= p.W && y + r >= 0 && y + r < m_nHeight) {
            ShearLine(&second[(size_t)r * p.W1], 1, p.W1, line.data(), 1, p.W, o, v - o, bg);
            WORD* pRow = QV_ROW(this, 0, y + r);
            // Starting at -x skips the part left of the surface: with x = -3, pixel 3 of the line
            // goes to column 0.
            for (int j = std::max(0, -x); j < p.W && x + j < m_nWidth; j++)
                pRow[x + j] = line[j];
        }
        // The offset advances for skipped rows too, otherwise the rows after them would lose the
        // slope.
        v += p.t;
    }
    return TRUE;
}

// Gives the box that BlitRotate fills for a whole source rectangle of this size. Each half keeps
// 16 bits, so larger sizes lose their high bits.
DWORD RotatedSize(double dAngle, int nWidth, int nHeight)
{
    double dRest = 0;
    int nQuadrant = Quadrant(NormalizeAngle(dAngle), &dRest);
    if (nQuadrant == 1 || nQuadrant == 3)
        std::swap(nWidth, nHeight);
    // Exact quarter turns skip the plan, whose sizes include an extra pixel: 100 by 50 at 90
    // degrees gives 50 by 100.
    if (dRest == 0)
        return ((DWORD)(nWidth & 0xFFFF) << 16) | (DWORD)(nHeight & 0xFFFF);
    ShearPlan p = MakePlan(dRest, nWidth, nHeight);
    return ((DWORD)(p.W & 0xFFFF) << 16) | (DWORD)(p.H & 0xFFFF);
}

// Follows the point through the same turn and shears as the pixels, using whole-pixel offsets. In
// a 100 by 50 rectangle, (10, 5) at 90 degrees becomes (5, 89). A null argument leaves the point
// unchanged.
void RotatePoint(double dAngle, const RECT* pSourceRect, POINT* pPoint)
{
    if (pSourceRect == nullptr || pPoint == nullptr)
        return;
    int w = pSourceRect->right - pSourceRect->left, h = pSourceRect->bottom - pSourceRect->top;
    int px = pPoint->x, py = pPoint->y;
    double dRest = 0;
    switch (Quadrant(NormalizeAngle(dAngle), &dRest)) {
    case 1: {                       // counter-clockwise quarter turn: (x, y) -> (y, w - 1 - x)
        int nx = py, ny = w - 1 - px;
        px = nx;
        py = ny;
        // The plan below must be made for the size after the turn.
        std::swap(w, h);
        break;
    }
    case 2:
        px = w - 1 - px;
        py = h - 1 - py;
        break;
    case 3: {                       // clockwise: (x, y) -> (h - 1 - y, x)
        int nx = h - 1 - py, ny = px;
        px = nx;
        py = ny;
        std::swap(w, h);
        break;
    }
    default: break;
    }
    if (dRest != 0) {
        ShearPlan p = MakePlan(dRest, w, h);
        // Each shear uses the coordinate already moved by the previous one, so the order is fixed.
        // A step that would leave its buffer is ignored: in a 100 by 50 rectangle at 30 degrees,
        // (0, 0) moves to (0, 49), and the third shear's offset of -1 is dropped.
        int x1 = px + (int)floor(p.FirstShear(py));
        if (x1 >= 0 && x1 < p.W1)
            px = x1;
        int y2 = py + (int)floor(p.SecondStart() - px * p.s);
        if (y2 >= 0 && y2 < p.H2)
            py = y2;
        int x3 = px + (int)floor(p.ThirdStart() + py * p.t);
        if (x3 >= 0 && x3 < p.W)
            px = x3;
    }
    pPoint->x = px;
    pPoint->y = py;
}

namespace {

// The area of Grayscale and TintRect: left and top raised to 0 with the size kept, then cut.
bool ToolArea(const RECT* pRect, int nWidth, int nHeight, RECT* pArea)
{
    // A rectangle from -10 to 20 becomes 0 to 30, not 0 to 20, before the cut to the surface. An
    // empty result returns false, which both callers treat as success.
    RECT rc = pRect != nullptr ? *pRect : RECT{0, 0, nWidth, nHeight};
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    rc.left = std::max<LONG>(rc.left, 0);
    rc.top = std::max<LONG>(rc.top, 0);
    w = std::min(w, nWidth - (int)rc.left);
    h = std::min(h, nHeight - (int)rc.top);
    if (w <= 0 || h <= 0)
        return false;
    *pArea = {rc.left, rc.top, rc.left + w, rc.top + h};
    return true;
}

} // namespace

BOOL CQVMemBitmap::Grayscale(const RECT* pRect)
{
    if (m_pPixels == nullptr)
        return FALSE;
    RECT area;
    if (!ToolArea(pRect, m_nWidth, m_nHeight, &area))
        return TRUE;
    // Green has twice the range of red and blue, so those two are doubled to match; the sum runs
    // from 0 to 187. The grey level is about an eighth of it, and green is packed as twice that
    // level for the same reason.
    auto sum = [](WORD p) { return 2 * R5(p) + G6(p) + 2 * B5(p); };
    auto grey = [](int g) { return Pack(g, 2 * g, g); };
    for (int k = area.top; k < area.bottom; k++) {
        WORD* d = QV_ROW(this, area.left, k);
        int w = area.right - area.left, j = 0;
        for (; j + 1 < w; j += 2) {
            int s0 = sum(d[j]), s1 = sum(d[j + 1]);
            // The two pixels of a pair round differently: a sum of 4 gives 1 here but 0 for the
            // second pixel. The level stays at or below 24, so doubling it still fits green.
            // White, with sum 187, gives 23 in both.
            d[j] = grey((s0 >> 1) - ((s0 * 3) >> 3));
            d[j + 1] = grey(s1 >> 3);
        }
        if (j < w) {
            int s0 = sum(d[j]);
            d[j] = grey((s0 >> 1) - ((s0 * 3) >> 3));
        }
    }
    return TRUE;
}

// Moves each channel towards the tint colour by alpha / 256, in place. Only the low 8 bits of
// alpha count, so 256 acts as 0 and changes nothing.
BOOL CQVMemBitmap::TintRect(COLORREF cr, const RECT* pRect, int nAlpha, BOOL bSkipKey)
{
    if (m_pPixels == nullptr)
        return FALSE;
    // KeyPixel is valid only when a key is set, so without one no pixel is skipped.
    if (m_nKeyMode == QVKEY_NONE)
        bSkipKey = FALSE;
    RECT area;
    if (!ToolArea(pRect, m_nWidth, m_nHeight, &area))
        return TRUE;
    const WORD wKey = bSkipKey ? KeyPixel() : 0;
    const WORD c = RgbTo565(cr);
    const int a = nAlpha & 0xFF;
    // The low two bits of alpha add up to 192 before the shift, which rounds up without
    // overshooting the target. At alpha 255, a channel going from 10 to 31 reaches 31 here but
    // only 30 in single; at 128 the two agree.
    auto pair = [&](WORD d) {
        auto f = [&](int dc, int sc) { return dc + (((sc - dc) * a + 64 * (a & 3)) >> 8); };
        return Pack(f(R5(d), R5(c)), f(G6(d), G6(c)), f(B5(d), B5(c)));
    };
    auto single = [&](WORD d) {
        auto f = [&](int dc, int sc) { return dc + (((sc - dc) * a) >> 8); };
        return Pack(f(R5(d), R5(c)), f(G6(d), G6(c)), f(B5(d), B5(c)));
    };
    for (int k = area.top; k < area.bottom; k++) {
        WORD* d = QV_ROW(this, area.left, k);
        int w = area.right - area.left, j = 0;
        for (; j + 1 < w; j += 2) {
            // Both tests are made before either pixel is written. A pixel whose partner is a key
            // pixel takes the single formula, as does the last one of an odd width, so the result
            // can depend on the neighbour.
            bool bKey0 = bSkipKey && d[j] == wKey, bKey1 = bSkipKey && d[j + 1] == wKey;
            if (bKey0 && bKey1)
                continue;
            if (bKey0) {
                d[j + 1] = single(d[j + 1]);
            } else if (bKey1) {
                d[j] = single(d[j]);
            } else {
                d[j] = pair(d[j]);
                d[j + 1] = pair(d[j + 1]);
            }
        }
        if (j < w && !(bSkipKey && d[j] == wKey))
            d[j] = single(d[j]);
    }
    return TRUE;
}
