/*
 * Shows a text in a balloon-shaped popup whose tail points at an anchor in the owner's client
 * area. Create comes first; Show then stores the text and position, lets BuildShape measure the
 * text and make the regions, places the window and starts the hide timer. Painting relies on the
 * regions and the text rectangle that BuildShape left behind, so a change of text, position or
 * anchor goes through Show again. A second timer repeats a Show that got no device context.
 */
#include "BalloonWnd.h"

#include <string.h>

#include <algorithm>

namespace {

// The space between body and text on each side: BuildShape adds it twice to the text size and
// later deflates the body by it to get the text rectangle.
const int kTextPadX = 6;
const int kTextPadY = 4;

// Length of the longest prefix of pszText (at most nMax bytes) that ends on a character boundary.
int CutOnCharBoundary(LPCSTR pszText, int nLength, int nMax)
{
    int i = 0;
    while (i < nLength) {
        // In code page 936 a lead byte and its follower form one character; a lead byte that ends
        // the text counts as a single byte. Three two-byte characters with nMax 5 give 4.
        int nStep = (IsDBCSLeadByteEx(936, (BYTE)pszText[i]) && i + 1 < nLength) ? 2 : 1;
        if (i + nStep > nMax)
            break;
        i += nStep;
    }
    return i;
}

// The bytes of the next wrapped line of the text (at most nPerLine, a line feed ends it early) and, in
// *pnUsed, the bytes it consumes (the line feed included).
int NextLine(LPCSTR p, int nLeft, int nPerLine, int* pnUsed)
{
    const char* pFeed = (const char*)memchr(p, '\n', nLeft);
    int nLen = pFeed ? (int)(pFeed - p) : nLeft;
    // For "ab", a line feed and "cd" with nPerLine 2 this takes 2 bytes and consumes 3: a feed
    // right after a full line belongs to that line and makes no empty one.
    int nTake = nLen > nPerLine ? CutOnCharBoundary(p, nLen, nPerLine) : nLen;
    // A two-byte character does not fit a limit of one byte; taking one byte anyway keeps the
    // callers' loops moving.
    if (nTake == 0 && nLen > 0)
        nTake = 1;
    *pnUsed = nTake + ((nTake == nLen && pFeed != nullptr) ? 1 : 0);
    return nTake;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalloonWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CBalloonWnd::CBalloonWnd()
    : m_bCloseOnClick(TRUE), m_bShown(FALSE), m_nAlpha(70), m_pOwner(nullptr), m_crFill(0xFFDEA8),
      m_crFrame(0x3C3C3C), m_nFrameWidth(1), m_crText(0), m_nMaxWidth(150), m_nMaxHeight(-1), m_nMinWidth(20),
      m_nMinHeight(20), m_nTailWidth(12), m_nTailLength(16), m_nCornerX(12), m_nCornerY(12), m_nDisplayTime(2000),
      m_nShadowX(0), m_nShadowY(0), m_nShadowDark(25), m_bSingleLine(TRUE), m_nLineSpacing(2), m_nX(0), m_nY(0),
      m_nAnchorX(0), m_nAnchorY(0), m_nAlign(0), m_nTailPos(0), m_ptOrigin(0, 0), m_szWindow(0, 0)
{
    // Until SetStoredFont fills them, the stored fonts are all zero, from which Windows picks a
    // default font.
    memset(m_lfStored, 0, sizeof(m_lfStored));
}

CBalloonWnd::~CBalloonWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CBalloonWnd::Create(CWnd* pOwner)
{
    if (pOwner == nullptr || pOwner->GetSafeHwnd() == nullptr) {
        TRACE("[CBalloonWnd::Create] no owner window\n");
        return FALSE;
    }
    m_pOwner = pOwner;
    LPCSTR pszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    // Made hidden and without size. The owner's handle makes it an owned popup, which Windows
    // keeps above its owner and destroys along with it.
    if (!CreateEx(0, pszClass, "", WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, pOwner->GetSafeHwnd(), nullptr))
        return FALSE;
    // A font chosen with SetFont before Create is kept.
    if (m_font.GetSafeHandle() == nullptr) {
        LOGFONTA lf = {};
        lf.lfHeight = 12;
        lf.lfWeight = 400;
        lf.lfCharSet = 134;
        lf.lfOutPrecision = 3;
        lf.lfClipPrecision = 2;
        lf.lfQuality = 1;
        lf.lfPitchAndFamily = 2;
        strcpy(lf.lfFaceName, "宋体");
        m_font.CreateFontIndirect(&lf);
    }
    return TRUE;
}

BOOL CBalloonWnd::SetAlpha(int nPercent)
{
    if (nPercent < 0 || nPercent > 100)
        return FALSE;
    m_nAlpha = nPercent;
    // A hidden balloon gets the new value at the next Show, which calls ApplyAlpha itself.
    if (m_bShown)
        ApplyAlpha();
    return TRUE;
}

void CBalloonWnd::SetFrame(COLORREF crFrame, int nWidth)
{
    m_crFrame = crFrame;
    m_nFrameWidth = nWidth;
}

BOOL CBalloonWnd::SetMaxSize(int nWidth, int nHeight)
{
    if (nWidth < 1 || (nHeight != -1 && nHeight < 1))
        return FALSE;
    // The limits apply to the text without its padding and are raised to the minimum: with a
    // minimum of 20, a width of 10 becomes 20. A height of -1 means no limit.
    m_nMaxWidth = nWidth < m_nMinWidth ? m_nMinWidth : nWidth;
    m_nMaxHeight = (nHeight == -1) ? -1 : (nHeight < m_nMinHeight ? m_nMinHeight : nHeight);
    return TRUE;
}

void CBalloonWnd::SetFont(const LOGFONTA* pFont)
{
    if (pFont == nullptr)
        return;
    // The CFont must let go of the old font before it can take a new one. The shape of a visible
    // balloon stays as it was until the next Show.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(pFont);
}

void CBalloonWnd::SetStoredFont(int nIndex, const LOGFONTA* pFont)
{
    if ((nIndex == 0 || nIndex == 1) && pFont != nullptr)
        m_lfStored[nIndex] = *pFont;
}

BOOL CBalloonWnd::SelectStoredFont(int nIndex)
{
    if (nIndex != 0 && nIndex != 1)
        return FALSE;
    SetFont(&m_lfStored[nIndex]);
    return TRUE;
}

void CBalloonWnd::ApplyAlpha()
{
    if (GetSafeHwnd() == nullptr)
        return;
    typedef BOOL(WINAPI * PFN)(HWND, COLORREF, BYTE, DWORD);
    HMODULE hUser = ::GetModuleHandleA("User32.DLL");
    // Looked up at run time, so the program also starts where User32 does not export the function.
    PFN pfn = hUser ? (PFN)(void*)::GetProcAddress(hUser, "SetLayeredWindowAttributes") : nullptr;
    if (pfn == nullptr)
        return;     // no layered windows: the balloon stays opaque
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    // The call needs the layered style set just above. 70 percent becomes an alpha of 178.
    pfn(m_hWnd, 0, (BYTE)(m_nAlpha * 255 / 100), LWA_ALPHA);
}

void CBalloonWnd::Show(LPCSTR pszText, int x, int y, int nAnchorX, int nAnchorY, int nAlign)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Copied at once, because the Hide below empties m_strText.
    CString strText = pszText ? pszText : "";
    m_nX = x;
    m_nY = y;
    m_nAnchorX = nAnchorX;
    m_nAnchorY = nAnchorY;
    m_nAlign = nAlign;
    CDC* pDC = GetDC();
    if (pDC == nullptr) {
        // Without a device context the text cannot be measured; text and position are stored, and
        // OnTimer tries again after 50 ms.
        m_strText = strText;
        SetTimer(TIMER_RETRY, 50);
        return;
    }
    // This call replaces a pending retry, which would otherwise show the balloon once more.
    KillTimer(TIMER_RETRY);
    // Also stops the running hide timer, so the new text gets its full display time.
    if (m_bShown)
        Hide();
    ApplyAlpha();
    m_strText = strText;
    BOOL bShape = BuildShape(pDC);
    ReleaseDC(pDC);
    // The window is hidden at this point and stays so when the shape cannot be made.
    if (!bShape)
        return;
    PlaceWindow();
    ShowWindow(SW_SHOWNOACTIVATE);
    m_bShown = TRUE;
    Invalidate();
    // With a display time of zero or less the balloon stays until Hide is called or a click closes
    // it.
    if (m_nDisplayTime > 0)
        SetTimer(TIMER_HIDE, m_nDisplayTime);
}

void CBalloonWnd::MoveTo(int x, int y, int nAnchorX, int nAnchorY, int nAlign)
{
    if (!m_bShown) {
        // Only stored; a pending retry picks the new position up.
        m_nX = x, m_nY = y, m_nAnchorX = nAnchorX, m_nAnchorY = nAnchorY, m_nAlign = nAlign;
        return;
    }
    // The side and place of the tail depend on the anchor, so a move rebuilds the whole shape. It
    // also starts the display time anew.
    CString strText = m_strText;
    Show(strText, x, y, nAnchorX, nAnchorY, nAlign);
}

void CBalloonWnd::Hide()
{
    m_bShown = FALSE;
    m_strText.Empty();
    m_rcText.SetRectEmpty();
    if (GetSafeHwnd()) {
        KillTimer(TIMER_HIDE);
        ShowWindow(SW_HIDE);
    }
}

// Works in the owner's client coordinates up to the bounding box, then shifts everything to the
// window's own. Example used below: a text of 88 x 12 at (200, 100), aligned by its left top
// corner, with the anchor at (210, 150).
BOOL CBalloonWnd::BuildShape(CDC* pDC)
{
    CFont* pOldFont = pDC->SelectObject(&m_font);
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    int nLineHeight = tm.tmHeight;
    CSize szText;
    if (m_bSingleLine) {
        szText = pDC->GetTextExtent(m_strText);
        if (szText.cx > m_nMaxWidth)
            szText.cx = m_nMaxWidth;
    } else {
        // Count the lines that the wrapped drawing will produce.
        int nCharWidth = pDC->GetTextExtent("a", 1).cx;
        // Counts in bytes by the width of "a", so 150 pixels at 6 each give 25 bytes. DrawWrapped
        // must break lines the same way, or the height found here will not suit the drawing.
        int nPerLine = nCharWidth > 0 ? m_nMaxWidth / nCharWidth : 1;
        if (nPerLine < 1)
            nPerLine = 1;
        int nLines = 0;
        LPCSTR p = m_strText;
        int nLeft = m_strText.GetLength();
        while (nLeft > 0) {
            int nUsed = 0;
            NextLine(p, nLeft, nPerLine, &nUsed);
            p += nUsed;
            nLeft -= nUsed;
            ++nLines;
        }
        if (nLines == 0)
            nLines = 1;
        szText.cx = m_nMaxWidth;
        // Spacing lies only between lines: three lines of 12 with a spacing of 2 need 40.
        szText.cy = nLines * nLineHeight + (nLines - 1) * m_nLineSpacing;
    }
    if (m_bSingleLine)
        szText.cy = nLineHeight;
    if (m_nMaxHeight != -1 && szText.cy > m_nMaxHeight)
        szText.cy = m_nMaxHeight;
    pDC->SelectObject(pOldFont);

    // The example's body is 100 x 20, from (200, 100) to (300, 120).
    int nBodyW = szText.cx + 2 * kTextPadX;
    int nBodyH = szText.cy + 2 * kTextPadY;
    if (nBodyW < m_nMinWidth)
        nBodyW = m_nMinWidth;
    if (nBodyH < m_nMinHeight)
        nBodyH = m_nMinHeight;

    // The body in the owner's client coordinates, placed by the alignment.
    int nLeft = (m_nAlign == ALIGN_RIGHT_TOP || m_nAlign == ALIGN_RIGHT_BOTTOM) ? m_nX - nBodyW : m_nX;
    int nTop = (m_nAlign == ALIGN_LEFT_BOTTOM || m_nAlign == ALIGN_RIGHT_BOTTOM) ? m_nY - nBodyH : m_nY;
    CRect rcBody(nLeft, nTop, nLeft + nBodyW, nTop + nBodyH);

    // The side that faces the anchor (0 top, 1 right, 2 bottom, 3 left) and the third of it.
    int dx = m_nAnchorX < rcBody.left ? rcBody.left - m_nAnchorX : (m_nAnchorX > rcBody.right ? m_nAnchorX - rcBody.right : 0);
    int dy = m_nAnchorY < rcBody.top ? rcBody.top - m_nAnchorY : (m_nAnchorY > rcBody.bottom ? m_nAnchorY - rcBody.bottom : 0);
    // The side with the larger distance wins and a tie goes to top or bottom. An anchor inside the
    // body has no distance and gets the bottom. In the example dx is 0 and dy is 30, so the side
    // is 2.
    int nSide;
    if (dy >= dx && dy > 0)
        nSide = m_nAnchorY < rcBody.top ? 0 : 2;
    else if (dx > 0)
        nSide = m_nAnchorX < rcBody.left ? 3 : 1;
    else
        nSide = 2;
    bool bHorizontal = nSide == 0 || nSide == 2;
    int nStart = bHorizontal ? rcBody.left : rcBody.top;
    int nLength = bHorizontal ? rcBody.Width() : rcBody.Height();
    int nAt = (bHorizontal ? m_nAnchorX : m_nAnchorY) - nStart;
    // An anchor beyond either end falls into the first or last third. Here nAt is 10, below 33, so
    // the third is 0 and m_nTailPos is 6.
    int nThird = nAt < nLength / 3 ? 0 : (nAt < nLength * 2 / 3 ? 1 : 2);
    m_nTailPos = nSide * 3 + nThird;

    // Tail base along the side, clear of the corner arcs; the tip leans to the outer end.
    int nCorner = (bHorizontal ? m_nCornerX : m_nCornerY) / 2;
    int nBase0;
    if (nThird == 0)
        nBase0 = nStart + nCorner;
    else if (nThird == 1)
        nBase0 = nStart + (nLength - m_nTailWidth) / 2;
    else
        nBase0 = nStart + nLength - nCorner - m_nTailWidth;
    int nBase1 = nBase0 + m_nTailWidth;
    int nTip = nThird == 0 ? nBase0 : (nThird == 1 ? (nBase0 + nBase1) / 2 : nBase1);
    // The base lies one pixel inside the body, so that the two regions overlap and join without a
    // gap. The example gives (206, 119), (218, 119) and the tip (206, 136).
    POINT pts[3];
    switch (nSide) {
    case 0:
        pts[0] = {nBase0, rcBody.top + 1}; pts[1] = {nBase1, rcBody.top + 1}; pts[2] = {nTip, rcBody.top - m_nTailLength};
        break;
    case 2:
        pts[0] = {nBase0, rcBody.bottom - 1}; pts[1] = {nBase1, rcBody.bottom - 1}; pts[2] = {nTip, rcBody.bottom + m_nTailLength};
        break;
    case 3:
        pts[0] = {rcBody.left + 1, nBase0}; pts[1] = {rcBody.left + 1, nBase1}; pts[2] = {rcBody.left - m_nTailLength, nTip};
        break;
    default:
        pts[0] = {rcBody.right - 1, nBase0}; pts[1] = {rcBody.right - 1, nBase1}; pts[2] = {rcBody.right + m_nTailLength, nTip};
        break;
    }
    CRect rcBox = rcBody;
    for (const POINT& pt : pts) {
        rcBox.left = std::min(rcBox.left, pt.x);
        rcBox.top = std::min(rcBox.top, pt.y);
        // Right and bottom of a rectangle are exclusive, hence the extra pixel for the tip. The
        // example's box is 100 x 37.
        rcBox.right = std::max(rcBox.right, pt.x + 1);
        rcBox.bottom = std::max(rcBox.bottom, pt.y + 1);
    }
    m_ptOrigin = rcBox.TopLeft();
    // Window regions and painting count from the window's corner, so the tail and the body are
    // shifted by the same origin.
    for (POINT& pt : pts) {
        pt.x -= m_ptOrigin.x;
        pt.y -= m_ptOrigin.y;
    }
    m_rcBody = rcBody;
    m_rcBody.OffsetRect(-m_ptOrigin.x, -m_ptOrigin.y);
    m_rcText = m_rcBody;
    m_rcText.DeflateRect(kTextPadX, kTextPadY);
    m_szWindow = CSize(rcBox.Width() + m_nShadowX, rcBox.Height() + m_nShadowY);

    // The old handles must go first, since a CRgn that still holds one cannot take another.
    m_rgnBalloon.DeleteObject();
    m_rgnShadow.DeleteObject();
    CRgn rgnTail;
    if (!m_rgnBalloon.CreateRoundRectRgn(m_rcBody.left, m_rcBody.top, m_rcBody.right + 1, m_rcBody.bottom + 1, m_nCornerX,
                                         m_nCornerY) ||
        !rgnTail.CreatePolygonRgn(pts, 3, WINDING)) {
        TRACE("[CBalloonWnd::Show] region failed\n");
        return FALSE;
    }
    m_rgnBalloon.CombineRgn(&m_rgnBalloon, &rgnTail, RGN_OR);
    // A separate copy, because SetWindowRgn takes over the handle it is given while m_rgnBalloon
    // is still needed for painting. CombineRgn wants an existing target, so an empty region is
    // made first.
    CRgn rgnWindow;
    rgnWindow.CreateRectRgn(0, 0, 0, 0);
    rgnWindow.CombineRgn(&m_rgnBalloon, nullptr, RGN_COPY);
    if (m_nShadowX != 0 || m_nShadowY != 0) {
        m_rgnShadow.CreateRectRgn(0, 0, 0, 0);
        m_rgnShadow.CombineRgn(&m_rgnBalloon, nullptr, RGN_COPY);
        m_rgnShadow.OffsetRgn(m_nShadowX, m_nShadowY);
        // Leaves only the strip that the balloon does not cover; PaintBalloon fills the shadow
        // after the body and would otherwise paint over it.
        m_rgnShadow.CombineRgn(&m_rgnShadow, &m_rgnBalloon, RGN_DIFF);
        rgnWindow.CombineRgn(&rgnWindow, &m_rgnShadow, RGN_OR);
    }
    ::SetWindowRgn(m_hWnd, (HRGN)rgnWindow.Detach(), FALSE);
    return TRUE;
}

void CBalloonWnd::PlaceWindow()
{
    // A popup is placed in screen coordinates, while the shape was computed in the owner's client
    // area.
    POINT pt = m_ptOrigin;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        ::ClientToScreen(m_pOwner->GetSafeHwnd(), &pt);
    SetWindowPos(nullptr, pt.x, pt.y, m_szWindow.cx, m_szWindow.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CBalloonWnd::PaintBalloon(CDC* pDC)
{
    if (!m_bShown || m_rgnBalloon.GetSafeHandle() == nullptr)
        return;
    CBrush brFill(m_crFill);
    CBrush brFrame(m_crFrame);
    pDC->FillRgn(&m_rgnBalloon, &brFill);
    if (m_nFrameWidth > 0)
        pDC->FrameRgn(&m_rgnBalloon, &brFrame, m_nFrameWidth, m_nFrameWidth);
    if (m_rgnShadow.GetSafeHandle()) {
        // A darkness of 25 gives the grey 191; 0 would be white and 100 black.
        int nGrey = 255 * (100 - m_nShadowDark) / 100;
        CBrush brShadow(RGB(nGrey, nGrey, nGrey));
        pDC->FillRgn(&m_rgnShadow, &brShadow);
    }
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(m_crText);
    CFont* pOldFont = pDC->SelectObject(&m_font);
    if (m_bSingleLine) {
        CRect rc = m_rcText;
        pDC->DrawText(m_strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        DrawWrapped(pDC);
    }
    // The font has to leave the DC, because SetFont could not delete it while it is selected.
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

void CBalloonWnd::DrawWrapped(CDC* pDC)
{
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    int nCharWidth = pDC->GetTextExtent("a", 1).cx;
    int nPerLine = nCharWidth > 0 ? m_rcText.Width() / nCharWidth : 1;
    if (nPerLine < 1)
        nPerLine = 1;
    LPCSTR p = m_strText;
    int nLeft = m_strText.GetLength();
    int y = m_rcText.top;
    while (nLeft > 0) {
        int nUsed = 0;
        int nTake = NextLine(p, nLeft, nPerLine, &nUsed);
        bool bMore = nLeft - nUsed > 0;
        // Tests whether one more line fits below this one. With a text area from 4 to 30, lines of
        // 12 and a spacing of 2, it holds at y = 4 (30) and fails at y = 18 (44).
        bool bLastFits = y + 2 * tm.tmHeight + m_nLineSpacing <= m_rcText.bottom;
        CString strLine(p, nTake);
        if (bMore && !bLastFits) {
            // The following line no longer fits: cut four characters and mark the cut.
            int nKeep = strLine.GetLength();
            // Each round steps back one whole character, so no two-byte character is split. From
            // 25 single-byte characters 21 stay, and the four-byte mark fills the line up to 25
            // again.
            for (int i = 0; i < 4 && nKeep > 0; ++i)
                nKeep = CutOnCharBoundary(strLine, strLine.GetLength(), nKeep - 1);
            strLine = strLine.Left(nKeep) + " ...";
        }
        CRect rc(m_rcText.left, y, m_rcText.right, y + tm.tmHeight);
        // The colour is chosen from the uncut line, so the cut mark does not influence it.
        pDC->SetTextColor(LineColor(CString(p, nTake), m_crText));
        // Without DT_NOPREFIX an ampersand in the text would vanish and underline the next
        // character.
        pDC->DrawText(strLine, &rc, DT_EDITCONTROL | DT_NOPREFIX);
        if (bMore && !bLastFits)
            break;
        y += tm.tmHeight + m_nLineSpacing;
        p += nUsed;
        nLeft -= nUsed;
    }
}

void CBalloonWnd::OnPaint()
{
    CPaintDC dc(this);
    PaintBalloon(&dc);
}

void CBalloonWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_HIDE) {
        Hide();
    } else if (nIDEvent == TIMER_RETRY) {
        // Windows timers repeat, so this one is stopped first; Show sets it again if there is
        // still no device context.
        KillTimer(TIMER_RETRY);
        CString strText = m_strText;
        Show(strText, m_nX, m_nY, m_nAnchorX, m_nAnchorY, m_nAlign);
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CBalloonWnd::ForwardClick(UINT nMessage, UINT nFlags, CPoint point)
{
    // A click that closes the balloon is used up here; the owner receives clicks only when closing
    // on click is off.
    if (m_bCloseOnClick)
        Hide();
    else if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(nMessage, nFlags, MAKELPARAM(point.x, point.y));
}

void CBalloonWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    ForwardClick(WM_LBUTTONUP, nFlags, point);
}

void CBalloonWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    ForwardClick(WM_RBUTTONUP, nFlags, point);
}
