/*
 * Draws a button from a strip of equally wide state frames and runs its hover, press and click
 * behaviour. The skin loaders get a bitmap from a theme, resource, module or file and pass it to
 * TakeStrip, which owns it from then on and fits the control to one frame. Mouse messages go
 * through TrackHover, which compares the wanted state with m_nDrawnState and invalidates the
 * button when they differ; DrawItem then works out the state afresh, paints its frame and records
 * it. A skin has to be set before there is anything to draw.
 */
#include "CoolButton.h"

#include "BitmapToolkit.h"
#include "QVPub.h"
#include "QVSysButtons.h"
#include "ThemeFile.h"
#include "ThemePaths.h"

namespace {

// Frame counts by which the strip width is divided; the fifth frame of a shaped strip is its mask
// and is never shown as a state.
const int kStripFrames = 4;
const int kShapedFrames = 5;

}  // namespace

void DrawKeyedFrame(HDC hdc, int x, int y, int cx, int cy, HBITMAP hBitmap, int nSourceX, int nSourceY, COLORREF crKey)
{
    if (hdc == nullptr || hBitmap == nullptr || cx <= 0 || cy <= 0)
        return;
    HDC hSource = ::CreateCompatibleDC(hdc);
    HDC hMask = ::CreateCompatibleDC(hdc);
    HDC hWork = ::CreateCompatibleDC(hdc);
    HBITMAP hMaskBmp = ::CreateBitmap(cx, cy, 1, 1, nullptr);
    HBITMAP hWorkBmp = ::CreateCompatibleBitmap(hdc, cx, cy);
    if (hSource != nullptr && hMask != nullptr && hWork != nullptr && hMaskBmp != nullptr && hWorkBmp != nullptr)
    {
        HGDIOBJ hOldSource = ::SelectObject(hSource, hBitmap);
        HGDIOBJ hOldMask = ::SelectObject(hMask, hMaskBmp);
        HGDIOBJ hOldWork = ::SelectObject(hWork, hWorkBmp);
        // Mask: 1 where the key colour is, 0 elsewhere.
        COLORREF crOldBk = ::SetBkColor(hSource, crKey);
        ::BitBlt(hMask, 0, 0, cx, cy, hSource, nSourceX, nSourceY, SRCCOPY);
        ::SetBkColor(hSource, crOldBk);
        ::BitBlt(hWork, 0, 0, cx, cy, hdc, x, y, SRCCOPY);
        // A blit from the monochrome mask turns 1 bits into the background colour and 0 bits into
        // the text colour, so white and black make the AND keep or clear a pixel. With target D
        // and source S, a key pixel becomes (D^S)^S = D, while another becomes 0^S = S.
        COLORREF crOldWorkBk = ::SetBkColor(hWork, RGB(255, 255, 255));
        COLORREF crOldWorkText = ::SetTextColor(hWork, RGB(0, 0, 0));
        ::BitBlt(hWork, 0, 0, cx, cy, hSource, nSourceX, nSourceY, SRCINVERT);
        ::BitBlt(hWork, 0, 0, cx, cy, hMask, 0, 0, SRCAND);
        ::BitBlt(hWork, 0, 0, cx, cy, hSource, nSourceX, nSourceY, SRCINVERT);
        ::SetBkColor(hWork, crOldWorkBk);
        ::SetTextColor(hWork, crOldWorkText);
        ::BitBlt(hdc, x, y, cx, cy, hWork, 0, 0, SRCCOPY);
        ::SelectObject(hSource, hOldSource);
        ::SelectObject(hMask, hOldMask);
        ::SelectObject(hWork, hOldWork);
    }
    // The clean-up stands outside the block above, so that whatever was created is freed even when
    // one of the five objects failed.
    if (hMaskBmp != nullptr)
        ::DeleteObject(hMaskBmp);
    if (hWorkBmp != nullptr)
        ::DeleteObject(hWorkBmp);
    if (hSource != nullptr)
        ::DeleteDC(hSource);
    if (hMask != nullptr)
        ::DeleteDC(hMask);
    if (hWork != nullptr)
        ::DeleteDC(hWork);
}

IMPLEMENT_DYNAMIC(CCoolButton, CButton)

BEGIN_MESSAGE_MAP(CCoolButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCoolButton::CCoolButton()
    : m_nCtrlId(0),
      m_bUseSecond(FALSE),
      m_nDrawnState(-1),
      m_nHoverSound(0),
      m_nPressSound(0),
      m_bForceHover(FALSE),
      m_bTransparent(FALSE),
      m_crKey(RGB(0, 0, 0)),
      m_bShaped(FALSE),
      m_nFlashTimer((UINT_PTR)-1),
      m_nFlashFrame(1)
{
}

CCoolButton::~CCoolButton() = default;

// A 400 pixel strip gives 100 for a plain button, while a 500 pixel strip gives the same for a
// shaped one. Without a strip the result depends on GetSize leaving the zero size alone.
int CCoolButton::GetFrameWidth() const
{
    SIZE size = {0, 0};
    m_bmpStrip.GetSize(&size);
    return size.cx / (m_bShaped ? kShapedFrames : kStripFrames);
}

// Takes ownership of hStrip whatever the outcome: it is attached on success and deleted when
// subclassing fails. With bSubclass FALSE the window may not exist yet; the picture is then stored
// without any resizing.
BOOL CCoolButton::TakeStrip(CWnd* pParent, UINT nId, HBITMAP hStrip, int nFrames, BOOL bSubclass)
{
    if (bSubclass && (pParent == nullptr || !SubclassDlgItem(nId, pParent)))
    {
        if (hStrip != nullptr)
            ::DeleteObject(hStrip);
        return FALSE;
    }
    // This check comes after the subclassing, so a missing picture returns FALSE with the control
    // already subclassed and the earlier strip still in place.
    if (hStrip == nullptr)
        return FALSE;
    m_bmpStrip.DeleteObject();
    m_bmpStrip.Attach(hStrip);
    m_bShaped = nFrames == kShapedFrames;
    SIZE size = {0, 0};
    m_bmpStrip.GetSize(&size);
    if (m_hWnd != nullptr)
    {
        // Drawn by DrawItem whatever style the template gave.
        ::SetWindowLongA(m_hWnd, GWL_STYLE, (::GetWindowLongA(m_hWnd, GWL_STYLE) & ~BS_TYPEMASK) | BS_OWNERDRAW);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx / nFrames, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_nCtrlId = nId;
    return TRUE;
}

// Cuts the window to the outline in the mask frame, so that the parts outside it neither show nor
// take the mouse.
void CCoolButton::MakeShapedRegion()
{
    SIZE size = {0, 0};
    if (m_hWnd == nullptr || !m_bmpStrip.GetSize(&size) || size.cx <= 0 || size.cy <= 0)
        return;
    // In a 500 pixel strip the frames are 100 wide and the mask starts at 400. Moving the region
    // by -400 brings the mask to 0, and the intersection with one frame drops the four state
    // frames, now at negative x. Without a strip region the full frame rectangle is used. The
    // system owns hRgn after SetWindowRgn, so it is not deleted here.
    int nFrame = size.cx / kShapedFrames;
    HRGN hStrip = BitmapToRegionByPixel((HBITMAP)m_bmpStrip.GetSafeHandle(), size.cx - 1, size.cy - 1);
    HRGN hRgn = ::CreateRectRgn(0, 0, nFrame, size.cy);
    if (hStrip != nullptr)
    {
        ::OffsetRgn(hStrip, -4 * nFrame, 0);
        ::CombineRgn(hRgn, hRgn, hStrip, RGN_AND);
        ::DeleteObject(hStrip);
    }
    ::SetWindowRgn(m_hWnd, hRgn, FALSE);
}

// Looks the key up in the given section, then in "QVDLG". In library mode the entry is a number
// pair whose first number is a resource id; otherwise it is a file name in the theme folder.
BOOL CCoolButton::LoadDialogSkin(CWnd* pParent, UINT nId, LPCSTR pszSection, LPCSTR pszKey, UINT nHoverSound,
                                 UINT nPressSound, BOOL bSubclass)
{
    char szValue[MAX_PATH] = "";
    if (pszSection != nullptr && pszKey != nullptr)
        ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue));
    if (szValue[0] == '\0' && pszKey != nullptr)
        ThemeGetString("QVDLG", pszKey, "", szValue, sizeof(szValue));
    // The default name matters only in folder mode; in library mode a missing pair leaves hStrip
    // null and the call fails.
    CString strName = szValue[0] != '\0' ? szValue : "dlgbutton.bmp";
    BOOL bShaped = FALSE;
    int nComma = strName.Find(',');
    HBITMAP hStrip = nullptr;
    if (IsThemeLibraryMode())
    {
        POINT pair = {0, 0};
        if (pszSection != nullptr && pszKey != nullptr)
            ReadIniPair(pszSection, pszKey, pair, theThemeSettings.szThemeFile);
        if (pair.x == 0 && pszKey != nullptr)
            ReadIniPair("QVDLG", pszKey, pair, theThemeSettings.szThemeFile);
        if (pair.x != 0)
            hStrip = LoadPictureResource(theThemeSettings.hThemeRes, (UINT)pair.x, (int)pair.y);
    }
    else
    {
        // A comma marks a shaped button, and only the text after it is the file name: "1, ok.bmp"
        // loads "ok.bmp" with five frames. What stands before the comma is not used.
        if (nComma >= 0)
        {
            bShaped = TRUE;
            strName = strName.Mid(nComma + 1);
            strName.TrimLeft();
        }
        CQVBitmap bmp;
        if (bmp.LoadFromFile(CString(theThemeSettings.szThemeFolder) + strName))
            hStrip = (HBITMAP)bmp.Detach();
    }
    if (!TakeStrip(pParent, nId, hStrip, bShaped ? kShapedFrames : kStripFrames, bSubclass))
        return FALSE;
    // The region is made after TakeStrip because it reads the attached strip and needs the window.
    if (bShaped)
        MakeShapedRegion();
    m_nHoverSound = nHoverSound;
    m_nPressSound = nPressSound;
    return TRUE;
}

BOOL CCoolButton::SetSkin(CWnd* pParent, UINT nId, UINT nBitmapId, UINT nHoverSound, UINT nPressSound, BOOL bSubclass)
{
    return SetSkinNamed(pParent, nId, MAKEINTRESOURCEA(nBitmapId), FALSE, nHoverSound, nPressSound, bSubclass);
}

BOOL CCoolButton::SetSkinNamed(CWnd* pParent, UINT nId, LPCSTR pszResource, BOOL bShaped, UINT nHoverSound,
                               UINT nPressSound, BOOL bSubclass)
{
    CQVBitmap bmp;
    // Detach gives up the handle, so the local bitmap object no longer holds it when TakeStrip
    // takes it over.
    HBITMAP hStrip = bmp.LoadFromResource(pszResource, FALSE) ? (HBITMAP)bmp.Detach() : nullptr;
    if (!TakeStrip(pParent, nId, hStrip, bShaped ? kShapedFrames : kStripFrames, bSubclass))
        return FALSE;
    if (bShaped)
        MakeShapedRegion();
    m_nHoverSound = nHoverSound;
    m_nPressSound = nPressSound;
    return TRUE;
}

BOOL CCoolButton::SetSkinModule(CWnd* pParent, UINT nId, HMODULE hModule, UINT nBitmapId, UINT nHoverSound,
                                UINT nPressSound, BOOL bSubclass)
{
    CQVBitmap bmp;
    HBITMAP hStrip = bmp.LoadFromModule(hModule, MAKEINTRESOURCEA(nBitmapId), FALSE) ? (HBITMAP)bmp.Detach() : nullptr;
    if (!TakeStrip(pParent, nId, hStrip, kStripFrames, bSubclass))
        return FALSE;
    m_nHoverSound = nHoverSound;
    m_nPressSound = nPressSound;
    return TRUE;
}

BOOL CCoolButton::SetSkinFile(CWnd* pParent, UINT nId, LPCSTR pszPath, BOOL bSubclass)
{
    CQVBitmap bmp;
    HBITMAP hStrip = pszPath != nullptr && bmp.LoadFromFile(pszPath) ? (HBITMAP)bmp.Detach() : nullptr;
    if (!TakeStrip(pParent, nId, hStrip, kStripFrames, bSubclass))
        return FALSE;
    // A button skinned from a file is silent, because 0 means no sound to PlaySound; sounds set by
    // an earlier skin are dropped too.
    m_nHoverSound = m_nPressSound = 0;
    return TRUE;
}

// Does not subclass, so a control that should be resized has to be attached beforehand.
BOOL CCoolButton::SetSkinTransparent(CWnd* pParent, UINT nId, LPCSTR pszPath, BOOL bTransparent)
{
    if (!SetSkinFile(pParent, nId, pszPath, FALSE))
        return FALSE;
    m_bTransparent = bTransparent;
    if (bTransparent)
    {
        HDC hMem = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hMem, m_bmpStrip.GetSafeHandle());
        // The top left pixel of the strip sets the key colour, so that corner must be background.
        // The second picture is drawn with the same key.
        m_crKey = ::GetPixel(hMem, 0, 0);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    return TRUE;
}

// The button takes over hBitmap and deletes it when the second picture is next replaced; null just
// removes the picture.
void CCoolButton::SetSecondPicture(HBITMAP hBitmap)
{
    m_bmpSecond.DeleteObject();
    if (hBitmap != nullptr)
        m_bmpSecond.Attach(hBitmap);
}

BOOL CCoolButton::LoadSecondPictureRes(LPCSTR pszResource)
{
    m_bmpSecond.DeleteObject();
    return m_bmpSecond.LoadFromResource(pszResource, FALSE);
}

BOOL CCoolButton::LoadSecondPicture(LPCSTR pszPath)
{
    m_bmpSecond.DeleteObject();
    return m_bmpSecond.LoadFromFile(pszPath);
}

void CCoolButton::UseSecondPicture(BOOL bUse)
{
    m_bUseSecond = bUse;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// Starts the 300 ms flash timer, replacing a running one. The value -1 in m_nFlashTimer means that
// no timer runs, so 0 stays usable as an id.
void CCoolButton::StartFlash(UINT nTimerId)
{
    if (m_hWnd == nullptr)
        return;
    if (m_nFlashTimer != (UINT_PTR)-1)
        KillTimer(m_nFlashTimer);
    m_nFlashTimer = SetTimer(nTimerId, 300, nullptr) != 0 ? nTimerId : (UINT_PTR)-1;
}

BOOL CCoolButton::IsCursorOver() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    POINT pt;
    if (!::GetCursorPos(&pt))
        return FALSE;
    POINT ptClient = pt;
    ::ScreenToClient(m_hWnd, &ptClient);
    // PtVisible tests against the visible region of the window's DC, so a point outside the client
    // area or cut off by the window region does not count.
    HDC hdc = ::GetDC(m_hWnd);
    BOOL bVisible = hdc != nullptr && ::PtVisible(hdc, ptClient.x, ptClient.y);
    if (hdc != nullptr)
        ::ReleaseDC(m_hWnd, hdc);
    if (!bVisible)
        return FALSE;
    // A child window has no owner, so the usual result here is the parent, in whose coordinates
    // the topmost child is looked up.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner == nullptr)
        hOwner = ::GetParent(m_hWnd);
    if (hOwner == nullptr)
        return FALSE;
    POINT ptOwner = pt;
    ::ScreenToClient(hOwner, &ptOwner);
    return ::ChildWindowFromPointEx(hOwner, ptOwner, CWP_SKIPINVISIBLE) == m_hWnd;
}

// Takes the frame size from the client area and not from the strip, which fits because TakeStrip
// sized the window to one frame. When the second picture is chosen but not loaded, nothing is
// drawn.
void CCoolButton::DrawFrameAt(HDC hdc, int x, int y, int nSourceX)
{
    CQVBitmap& bmp = m_bUseSecond ? m_bmpSecond : m_bmpStrip;
    if (bmp.GetSafeHandle() == nullptr)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int cx = rcClient.Width(), cy = rcClient.Height();
    if (m_bTransparent)
    {
        DrawKeyedFrame(hdc, x, y, cx, cy, (HBITMAP)bmp.GetSafeHandle(), nSourceX, 0, m_crKey);
        return;
    }
    CDC* pDC = CDC::FromHandle(hdc);
    POINT ptSource = {nSourceX, 0};
    SIZE sizeSource = {cx, cy};
    if (m_bShaped)
    {
        // The mask is the fifth frame, at four frame widths: x = 400 for a 100 pixel button.
        POINT ptMask = {4 * cx, 0};
        bmp.Draw(pDC, x, y, QVBMP_MASKED, &ptSource, &ptMask, &sizeSource);
    }
    else
    {
        bmp.Draw(pDC, x, y, 0, &ptSource, nullptr, &sizeSource);
    }
}

void CCoolButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr)
        return;
    // The state is also the frame index: 0 normal, 1 hover, 2 pressed, 3 disabled. For a button 80
    // wide, state 2 is drawn from source x 160.
    int nState = 0;
    if (GetStyle() & WS_DISABLED)
        nState = 3;
    else if (IsCursorOver())
        nState = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 2 : 1;
    // This overrides every state found above, the disabled one included.
    if (m_bForceHover)
        nState = 1;
    CRect rcClient;
    GetClientRect(&rcClient);
    const RECT& rc = lpDIS->rcItem;
    if (m_bTransparent)
    {
        // The parent's picture under the button first.
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
        {
            CRect rcInParent;
            GetWindowRect(&rcInParent);
            pParent->ScreenToClient(&rcInParent);
            HDC hParent = ::GetDC(pParent->GetSafeHwnd());
            if (hParent != nullptr)
            {
                ::BitBlt(lpDIS->hDC, rc.left, rc.top, rcClient.Width(), rcClient.Height(), hParent, rcInParent.left,
                         rcInParent.top, SRCCOPY);
                ::ReleaseDC(pParent->GetSafeHwnd(), hParent);
            }
        }
    }
    DrawFrameAt(lpDIS->hDC, rc.left, rc.top, rcClient.Width() * nState);
    // TrackHover and OnTimer rely on this being the state last painted, not the one last asked
    // for.
    m_nDrawnState = nState;
}

void CCoolButton::PlaySound(UINT nSound) const
{
    if (nSound != 0)
        thePub.PlaySoundRes(nSound);
}

// Brings capture, sound and picture in line with the cursor and the left mouse key. A sound goes
// with a change against the last painted state, so resting on a button already painted in that
// state stays quiet.
void CCoolButton::TrackHover()
{
    if (m_hWnd == nullptr)
        return;
    if (GetStyle() & WS_DISABLED)
    {
        if (m_nDrawnState != 3)
            Invalidate(FALSE);
        return;
    }
    if (IsCursorOver())
    {
        // Capture keeps mouse moves coming after the cursor leaves the button; without it the
        // button could stay in its hover picture.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        BOOL bDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        if (!bDown && m_nDrawnState != 1)
        {
            PlaySound(m_nHoverSound);
            Invalidate(FALSE);
        }
        else if (bDown && m_nDrawnState != 2)
        {
            PlaySound(m_nPressSound);
            Invalidate(FALSE);
        }
        return;
    }
    // ReleaseCapture sends WM_CAPTURECHANGED, so OnCaptureChanged enters this method again.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_nDrawnState != 0)
        Invalidate(FALSE);
}

void CCoolButton::OnMouseMove(UINT nFlags, CPoint point)
{
    TrackHover();
    CButton::OnMouseMove(nFlags, point);
}

void CCoolButton::OnCaptureChanged(CWnd* pWnd)
{
    TrackHover();
    CButton::OnCaptureChanged(pWnd);
}

void CCoolButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    TrackHover();
    CButton::OnLButtonDown(nFlags, point);
}

void CCoolButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    TrackHover();
    CButton::OnLButtonDblClk(nFlags, point);
}

void CCoolButton::OnLButtonUp(UINT, CPoint point)
{
    // A release over the button clicks it, and so does the release of a press the button holds
    // captured inside it (BM_CLICK sends the pair at (0, 0) without moving the cursor).
    CRect rcClient;
    GetClientRect(&rcClient);
    // The capture has to be read before TrackHover runs, since that may release it.
    BOOL bPressed = ::GetCapture() == m_hWnd && rcClient.PtInRect(point) && (GetStyle() & WS_DISABLED) == 0;
    if (bPressed || IsCursorOver())
    {
        m_bForceHover = TRUE;
        CWnd* pTarget = GetOwner();
        if (pTarget == nullptr)
            pTarget = GetParent();
        // Posted and not sent, so the handler runs after this method has returned. With a 16-bit
        // id the high word is 0, which is BN_CLICKED.
        if (pTarget != nullptr)
            pTarget->PostMessage(WM_COMMAND, m_nCtrlId, 0);
        m_bForceHover = FALSE;
    }
    TrackHover();
}

// Flashes by painting frames 1 and 0 in turn straight into the window, leaving m_nDrawnState
// alone. It does so only while the button is enabled, the cursor is over it and the last painted
// state is normal or hover.
void CCoolButton::OnTimer(UINT_PTR nIDEvent)
{
    CButton::OnTimer(nIDEvent);
    if ((GetStyle() & WS_DISABLED) || (m_nDrawnState != 0 && m_nDrawnState != 1) || !IsCursorOver())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    HDC hdc = ::GetDC(m_hWnd);
    if (hdc != nullptr)
    {
        DrawFrameAt(hdc, 0, 0, m_nFlashFrame * rcClient.Width());
        ::ReleaseDC(m_hWnd, hdc);
    }
    m_nFlashFrame = m_nFlashFrame ? 0 : 1;
}

// Reporting the background as erased avoids a flicker before DrawItem paints the frame.
BOOL CCoolButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
