/*
 * Replaces the system's window frame with one painted from pictures. The sizes in m_sizePictures
 * steer it: OnNcCalcSize cuts the client area out of the window by the edge thicknesses,
 * OnNcHitTest finds caption and close button in the rest, and PaintFrame puts the pictures in the
 * same places. The hit test also keeps the close button's hot state, the button handlers its
 * pressed state, and DrawFrame shows the changes. The pictures belong to the dialog and are freed
 * in OnDestroy, so a dialog opened again needs them loaded again.
 */
#include "SkinFrameDlg.h"

#include <algorithm>

#include "BitmapToolkit.h"
#include "BmpReader.h"

namespace {

const COLORREF kCornerKey = RGB(255, 0, 255);

}  // namespace

void TileBitmapInRect(HDC hdc, HBITMAP hBitmap, int cx, int cy, const RECT& rect)
{
    // A step of 0 in cx or cy would keep the loops below from ending; a slot without a picture
    // also ends here.
    if (hdc == nullptr || hBitmap == nullptr || cx <= 0 || cy <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HDC hMem = ::CreateCompatibleDC(hdc);
    if (hMem == nullptr)
        return;
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    for (int y = rect.top; y < rect.bottom; y += cy)
    {
        // The last row and column are cut: tiles of 10 over a length of 25 are copied as 10, 10
        // and 5.
        int h = std::min(cy, (int)rect.bottom - y);
        for (int x = rect.left; x < rect.right; x += cx)
        {
            int w = std::min(cx, (int)rect.right - x);
            ::BitBlt(hdc, x, y, w, h, hMem, 0, 0, SRCCOPY);
        }
    }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

BEGIN_MESSAGE_MAP(CSkinFrameDlg, CDialog)
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCRBUTTONUP()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinFrameDlg::CSkinFrameDlg(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_bCloseHot(FALSE),
      m_bClosePressed(FALSE),
      m_bRound(FALSE),
      m_nRoundCx(0),
      m_nRoundCy(0),
      m_bShowTitle(TRUE),
      m_pTitleFont(nullptr),
      m_crTitle(RGB(0, 0, 0))
{
    for (int i = 0; i < FRAME_PICTURES; i++)
    {
        m_hPictures[i] = nullptr;
        m_sizePictures[i] = SIZE{0, 0};
    }
}

CSkinFrameDlg::~CSkinFrameDlg()
{
    FreeFramePictures();
}

void CSkinFrameDlg::FreeFramePictures()
{
    for (int i = 0; i < FRAME_PICTURES; i++)
    {
        if (m_hPictures[i] != nullptr)
            ::DeleteObject(m_hPictures[i]);
        m_hPictures[i] = nullptr;
        m_sizePictures[i] = SIZE{0, 0};
    }
}

void CSkinFrameDlg::SetFramePicture(int nIndex, HBITMAP hBitmap)
{
    if (nIndex < 0 || nIndex >= FRAME_PICTURES)
        return;
    // Setting the handle a slot already holds must not delete it. An open window does not
    // recompute its client area here; after an edge of another thickness the caller needs
    // SWP_FRAMECHANGED, as in LoadFramePictures.
    if (m_hPictures[nIndex] != nullptr && m_hPictures[nIndex] != hBitmap)
        ::DeleteObject(m_hPictures[nIndex]);
    m_hPictures[nIndex] = hBitmap;
    int cx = 0, cy = 0;
    GetBitmapSize(hBitmap, &cx, &cy);
    m_sizePictures[nIndex] = SIZE{cx, cy};
}

HBITMAP CSkinFrameDlg::GetFramePicture(int nIndex) const
{
    return nIndex >= 0 && nIndex < FRAME_PICTURES ? m_hPictures[nIndex] : nullptr;
}

BOOL CSkinFrameDlg::LoadFramePictures(HMODULE hModule, UINT nFirstId, LPCSTR pszType)
{
    FreeFramePictures();
    for (int i = 0; i < FRAME_PICTURES; i++)
        SetFramePicture(i, LoadBitmapFromResOrFile(hModule, MAKEINTRESOURCEA(nFirstId + i), pszType, 0));
    // The edges decide the client area: let the window compute it again.
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL CSkinFrameDlg::SetRoundRegion(int cx, int cy)
{
    m_nRoundCx = cx;
    m_nRoundCy = cy;
    m_bRound = cx >= 1 && cy >= 1;
    if (m_hWnd == nullptr)
        return TRUE;
    CSize size = GetWindowSize();
    if (size.cx >= 1)
    {
        // The region's right and bottom edges are exclusive, hence the + 1. After a successful
        // call Windows owns the region, so it is not deleted here.
        if (m_bRound)
            ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, cx, cy), TRUE);
        else
            ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL CSkinFrameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // WS_CAPTION consists of WS_BORDER and WS_DLGFRAME, so without WS_BORDER the system has no
    // caption of its own to draw.
    ModifyStyle(WS_SYSMENU | WS_BORDER, 0);
    return TRUE;
}

void CSkinFrameDlg::DoDataExchange(CDataExchange*)
{
}

CSize CSkinFrameDlg::GetWindowSize() const
{
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    return rc.Size();
}

CPoint CSkinFrameDlg::ScreenToWindowPoint(CPoint point) const
{
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    return CPoint(point.x - rc.left, point.y - rc.top);
}

CRect CSkinFrameDlg::GetCloseRect(int cx, int) const
{
    // In a window 300 wide with a right edge of 5, a strip of 80 x 18 and a top-left corner 30
    // high: right 291, left 271, top 15 - 9 = 6, bottom 24. Without a strip the rectangle is empty
    // and no point hits it.
    const SIZE& strip = m_sizePictures[FRAME_CLOSE];
    CRect rc;
    rc.right = cx - m_sizePictures[FRAME_RIGHT].cx - 4;
    rc.left = rc.right - strip.cx / 4;
    rc.top = m_sizePictures[FRAME_TOPLEFT].cy / 2 - strip.cy / 2;
    rc.bottom = rc.top + strip.cy;
    return rc;
}

BOOL CSkinFrameDlg::IsInClose(CPoint ptScreen) const
{
    CSize size = GetWindowSize();
    return GetCloseRect(size.cx, size.cy).PtInRect(ScreenToWindowPoint(ptScreen));
}

void CSkinFrameDlg::PaintClientBackground(CDC* pDC, const RECT& rect)
{
    TileBitmapInRect(pDC->GetSafeHdc(), m_hPictures[FRAME_CLIENT], m_sizePictures[FRAME_CLIENT].cx,
                     m_sizePictures[FRAME_CLIENT].cy, rect);
}

void CSkinFrameDlg::PaintFrame(CDC* pDC, int W, int H)
{
    HDC hdc = pDC->GetSafeHdc();
    if (hdc == nullptr)
        return;
    const SIZE* s = m_sizePictures;
    auto corner = [&](int i, int x, int y) {
        if (m_hPictures[i] != nullptr)
            DrawTransparentBitmap(m_hPictures[i], kCornerKey, 1, hdc, x, y, 0, 0, FALSE);
    };
    auto tile = [&](int i, int l, int t, int r, int b) {
        TileBitmapInRect(hdc, m_hPictures[i], s[i].cx, s[i].cy, CRect(l, t, r, b));
    };
    COLORREF crOldBk = pDC->GetBkColor();
    COLORREF crOldText = pDC->GetTextColor();
    // The order matters: the top edge runs on under the right corner, the left and bottom edges
    // under the lower corners, and those corners are then drawn over them.
    corner(FRAME_TOPLEFT, 0, 0);
    tile(FRAME_TOP, s[FRAME_TOPLEFT].cx, 0, W, s[FRAME_TOP].cy);
    corner(FRAME_TOPRIGHT, W - s[FRAME_TOPRIGHT].cx, 0);
    tile(FRAME_LEFT, 0, s[FRAME_TOPLEFT].cy, s[FRAME_LEFT].cx, H);
    tile(FRAME_BOTTOM, s[FRAME_LEFT].cx, H - s[FRAME_BOTTOM].cy, W, H);
    tile(FRAME_RIGHT, W - s[FRAME_RIGHT].cx, s[FRAME_TOPRIGHT].cy, W, H - s[FRAME_BOTTOM].cy);
    corner(FRAME_BOTTOMLEFT, 0, H - s[FRAME_BOTTOMLEFT].cy);
    corner(FRAME_BOTTOMRIGHT, W - s[FRAME_BOTTOMRIGHT].cx, H - s[FRAME_BOTTOMRIGHT].cy);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);

    if (m_bShowTitle && m_hWnd != nullptr)
    {
        CString strTitle;
        GetWindowText(strTitle);
        // Declared outside the font choice so that it lives until the old font is selected back.
        CFont fontOwn;
        CFont* pFont = m_pTitleFont;
        if (pFont == nullptr && fontOwn.CreatePointFont(90, "宋体", pDC))
            pFont = &fontOwn;
        CFont* pOldFont = pFont != nullptr ? pDC->SelectObject(pFont) : nullptr;
        CSize sizeText = pDC->GetTextExtent(strTitle);
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_crTitle);
        // Centred in the top edge and lowered by 2: an edge of 30 and text 12 high give y = 11.
        pDC->TextOut(s[FRAME_TOPLEFT].cx + 6, (s[FRAME_TOP].cy - sizeText.cy) / 2 + 2, strTitle);
        pDC->SetBkMode(nOldMode);
        pDC->SetTextColor(crOldText);
        if (pOldFont != nullptr)
            pDC->SelectObject(pOldFont);
    }

    if (m_hPictures[FRAME_CLOSE] != nullptr)
    {
        // Pressed shows only while hot. With frames 20 wide the pressed one is copied from x = 40;
        // the fourth frame is not used here.
        int nFrame = !m_bCloseHot ? 0 : (m_bClosePressed ? 2 : 1);
        CRect rc = GetCloseRect(W, H);
        HDC hMem = ::CreateCompatibleDC(hdc);
        if (hMem != nullptr)
        {
            HGDIOBJ hOld = ::SelectObject(hMem, m_hPictures[FRAME_CLOSE]);
            ::BitBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), hMem, nFrame * rc.Width(), 0, SRCCOPY);
            ::SelectObject(hMem, hOld);
            ::DeleteDC(hMem);
        }
    }
}

void CSkinFrameDlg::DrawFrame()
{
    if (m_hWnd == nullptr)
        return;
    CWindowDC dc(this);
    CSize size = GetWindowSize();
    PaintFrame(&dc, size.cx, size.cy);
}

void CSkinFrameDlg::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // On entry this is the proposed window, on return the client area: 300 x 200 with edges of 5
    // and a top of 30 leaves 290 x 165. The base class is not called, as it would take off the
    // system's borders as well.
    RECT& rc = lpncsp->rgrc[0];
    rc.left += m_sizePictures[FRAME_LEFT].cx;
    rc.top += m_sizePictures[FRAME_TOP].cy;
    rc.right -= m_sizePictures[FRAME_RIGHT].cx;
    rc.bottom -= m_sizePictures[FRAME_BOTTOM].cy;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
}

LRESULT CSkinFrameDlg::OnNcHitTest(CPoint point)
{
    // A button released outside the window sends no WM_NCLBUTTONUP here, so the pressed state is
    // checked against the key itself; the high bit means down.
    if (m_bClosePressed && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0)
    {
        m_bClosePressed = FALSE;
        DrawFrame();
    }
    CSize size = GetWindowSize();
    CPoint pt = ScreenToWindowPoint(point);
    const SIZE* s = m_sizePictures;
    CRect rcInner(s[FRAME_LEFT].cx, s[FRAME_TOP].cy, size.cx - s[FRAME_RIGHT].cx, size.cy - s[FRAME_BOTTOM].cy);
    if (rcInner.PtInRect(pt))
    {
        if (m_bCloseHot)
        {
            m_bCloseHot = FALSE;
            DrawFrame();
        }
        return HTCLIENT;
    }
    if (GetCloseRect(size.cx, size.cy).PtInRect(pt))
    {
        if (!m_bCloseHot)
        {
            m_bCloseHot = TRUE;
            DrawFrame();
        }
        return HTSYSMENU;
    }
    if (m_bCloseHot)
    {
        m_bCloseHot = FALSE;
        DrawFrame();
    }
    // The inner area was answered above, so with a top edge of 30 only y from 4 to 29 is left as
    // caption. HTCAPTION lets the system move the window; HTNOWHERE on the other edges means they
    // do not resize it.
    CRect rcCaption(s[FRAME_LEFT].cx, 4, size.cx - s[FRAME_RIGHT].cx, 4 + s[FRAME_TOP].cy);
    return rcCaption.PtInRect(pt) ? HTCAPTION : HTNOWHERE;
}

void CSkinFrameDlg::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Drawn before the base call, which for the caption runs the system's move loop until the
    // button is released.
    BOOL bPressed = IsInClose(point);
    if (bPressed != m_bClosePressed)
    {
        m_bClosePressed = bPressed;
        DrawFrame();
    }
    CDialog::OnNcLButtonDown(nHitTest, point);
}

void CSkinFrameDlg::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    m_bClosePressed = FALSE;
    DrawFrame();
    if (IsInClose(point))
        OnCancel();
    else
        CDialog::OnNcLButtonUp(nHitTest, point);
}

void CSkinFrameDlg::OnNcRButtonUp(UINT nHitTest, CPoint point)
{
    DrawFrame();
    CDialog::OnNcRButtonUp(nHitTest, point);
}

void CSkinFrameDlg::OnNcPaint()
{
    // The base class is left out, as it would draw the system's frame over the pictures.
    DrawFrame();
}

void CSkinFrameDlg::OnSize(UINT nType, int cx, int cy)
{
    DrawFrame();
    CDialog::OnSize(nType, cx, cy);
}

BOOL CSkinFrameDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    PaintClientBackground(pDC, rc);
    return TRUE;
}

void CSkinFrameDlg::OnPaint()
{
    // Nothing is drawn here, but without validating, Windows would go on sending WM_PAINT.
    ValidateRect(nullptr);
}

void CSkinFrameDlg::OnDestroy()
{
    CDialog::OnDestroy();
    FreeFramePictures();
}
