/*
 * Draws a push button from bitmaps and gives it a hover look by moving the keyboard focus along
 * with the mouse. A picture source (resources named after the button's text, a theme file or a
 * named resource) fills the bitmaps and sets the mode and frame size, which DrawItem later uses to
 * pick a picture or a strip offset. A theme strip for a hidden button may wait as raw file bytes,
 * so code that needs the picture calls LoadPendingStrip first. The mouse and focus handlers share
 * m_bOutside: it must be FALSE before the button takes the focus, or OnSetFocus hands the focus
 * back.
 */
#include "QVBitmapButton2.h"

#include "BitmapToolkit.h"
#include "FileSystem.h"
#include "LogFile.h"
#include "QVPub.h"
#include "TextUtil.h"
#include "ThemeFile.h"
#include "ThemePaths.h"

IMPLEMENT_DYNAMIC(CQVBitmapButton2, CButton)

BEGIN_MESSAGE_MAP(CQVBitmapButton2, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

CQVBitmapButton2::CQVBitmapButton2()
    : m_bShaped(FALSE),
      m_nHoverSound(0),
      m_nPressSound(0),
      m_bSoundOn(FALSE),
      m_hRgn(nullptr),
      m_bUseSecond(FALSE),
      m_bOutside(TRUE),
      m_nMode(MODE_SEPARATE),
      m_nFrameWidth(0),
      m_nFrameHeight(0),
      m_hShape(nullptr)
{
}

// The region belongs to the window once it is set on it; the system deletes it with the window.
CQVBitmapButton2::~CQVBitmapButton2()
{
    // m_hShape is a private copy that was not given to the window, so it has to be deleted here.
    if (m_hShape != nullptr)
        ::DeleteObject(m_hShape);
}

// Decodes a waiting strip first, so that a hidden button's normal picture is not reported as
// missing. The handle still belongs to the button; an index outside 0 to 4 gives null.
HBITMAP CQVBitmapButton2::GetPicture(int nWhich)
{
    LoadPendingStrip();
    const CQVBitmap* pictures[] = {&m_bmpNormal, &m_bmpDown, &m_bmpFocus, &m_bmpDisabled, &m_bmpSecond};
    return nWhich >= 0 && nWhich < 5 ? (HBITMAP)pictures[nWhich]->GetSafeHandle() : nullptr;
}

BOOL CQVBitmapButton2::LoadBitmaps(UINT nUp, UINT nDown, UINT nFocus, UINT nDisabled)
{
    // An id of 0 becomes a null name, which the overload below takes as "no such picture".
    auto name = [](UINT n) { return (n & 0xFFFF) != 0 ? MAKEINTRESOURCEA(n & 0xFFFF) : nullptr; };
    return LoadBitmaps(name(nUp), name(nDown), name(nFocus), name(nDisabled));
}

// Replaces all four state pictures. The up picture is required; a failure of another one makes the
// result FALSE but leaves those that did load in place.
BOOL CQVBitmapButton2::LoadBitmaps(LPCSTR pszUp, LPCSTR pszDown, LPCSTR pszFocus, LPCSTR pszDisabled)
{
    // A strip still waiting would otherwise be decoded later and replace the normal picture loaded
    // here.
    m_strPendingStrip.Empty();
    m_bmpNormal.DeleteObject();
    m_bmpDown.DeleteObject();
    m_bmpFocus.DeleteObject();
    m_bmpDisabled.DeleteObject();
    if (pszUp == nullptr || !m_bmpNormal.LoadFromResource(pszUp, FALSE))
        return FALSE;
    BOOL bAll = TRUE;
    if (pszDown != nullptr && !m_bmpDown.LoadFromResource(pszDown, FALSE))
        bAll = FALSE;
    if (pszFocus != nullptr)
    {
        // DrawItem tries the focus picture when a pressed button has no down picture. Loading the
        // up picture as the down one keeps a pressed button from showing its hover look.
        if (!m_bmpFocus.LoadFromResource(pszFocus, FALSE))
            bAll = FALSE;
        else if (m_bmpDown.GetSafeHandle() == nullptr)
            m_bmpDown.LoadFromResource(pszUp, FALSE);
    }
    if (pszDisabled != nullptr && !m_bmpDisabled.LoadFromResource(pszDisabled, FALSE))
        bAll = FALSE;
    return bAll;
}

// The control's text is the base of the resource names: "OK" loads "OKU", "OKD", "OKF" and "OKX".
BOOL CQVBitmapButton2::AutoLoad(UINT nId, CWnd* pParent, BOOL bMasked)
{
    if (pParent == nullptr || !SubclassDlgItem(nId, pParent))
        return FALSE;
    CString strText;
    GetWindowText(strText);
    LoadBitmaps(strText + "U", strText + "D", strText + "F", strText + "X");
    // The result of LoadBitmaps is not used, since the down, focus and disabled pictures are
    // optional; a missing normal picture alone makes this fail.
    if (m_bmpNormal.GetSafeHandle() == nullptr)
        return FALSE;
    SIZE size = {0, 0};
    m_bmpNormal.GetSize(&size);
    m_nMode = bMasked ? MODE_SEPARATE_MASKED : MODE_SEPARATE;
    // A masked picture holds face and mask side by side: one 80 pixels wide gives a 40 pixel frame
    // with the mask starting at x = 40.
    m_nFrameWidth = bMasked ? size.cx / 2 : size.cx;
    m_nFrameHeight = size.cy;
    SetWindowPos(nullptr, 0, 0, m_nFrameWidth, m_nFrameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return TRUE;
}

// Takes ownership of hStrip as the normal picture. The frame size must be set before the region is
// made, because MakeShapedRegion finds the outline frame by the frame width.
BOOL CQVBitmapButton2::TakeStrip(HBITMAP hStrip, BOOL bShaped)
{
    if (hStrip == nullptr)
        return FALSE;
    m_strPendingStrip.Empty();
    m_bmpNormal.DeleteObject();
    m_bmpNormal.Attach(hStrip);
    SIZE size = {0, 0};
    m_bmpNormal.GetSize(&size);
    SetStripSize(size, bShaped);
    if (m_hWnd != nullptr && bShaped)
        MakeShapedRegion();
    return TRUE;
}

void CQVBitmapButton2::SetStripSize(SIZE size, BOOL bShaped)
{
    m_bShaped = bShaped;
    m_nMode = bShaped ? MODE_SHAPED_STRIP : MODE_STRIP;
    // A plain strip has four frames: normal, focus, pressed, disabled. A shaped one has a fifth
    // with the outline. So a 400 pixel plain strip and a 500 pixel shaped strip both give 100
    // pixel frames.
    m_nFrameWidth = size.cx / (bShaped ? 5 : 4);
    m_nFrameHeight = size.cy;
    // The button type is a value within BS_TYPEMASK, not a set of flags, so the old type is
    // cleared before BS_OWNERDRAW is put in; owner drawing is what makes DrawItem get called.
    if (m_hWnd != nullptr)
    {
        ::SetWindowLongA(m_hWnd, GWL_STYLE, (::GetWindowLongA(m_hWnd, GWL_STYLE) & ~BS_TYPEMASK) | BS_OWNERDRAW);
        SetWindowPos(nullptr, 0, 0, m_nFrameWidth, m_nFrameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// On FALSE no bytes are kept and SetSkin loads the file at once instead. That happens for a name
// without ".bmp", a failed read or a header that gives no size.
BOOL CQVBitmapButton2::ReadPendingStrip(LPCSTR pszPath, SIZE* pSize)
{
    m_vecPendingStrip.clear();
    if (StrFindNoCase(pszPath, ".bmp") == nullptr)
        return FALSE;
    // The whole file in one read: the button's strip is small, and its decode then opens nothing.
    DWORD dwRead = 0;
    BYTE* pFile = ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0);
    if (pFile == nullptr)
        return FALSE;
    BOOL bOk = CQVBitmap::BmpFileBytesSize(pFile, dwRead, pSize);
    if (bOk)
        m_vecPendingStrip.assign(pFile, pFile + dwRead);
    free(pFile);
    return bOk;
}

void CQVBitmapButton2::LoadPendingStrip()
{
    if (m_strPendingStrip.IsEmpty())
        return;
    // Path and bytes are taken out of the members before decoding. A nested call, such as from a
    // window message sent while resizing, then returns at once, and a strip that fails to decode
    // is logged once rather than tried at every paint.
    CString strPath = m_strPendingStrip;
    m_strPendingStrip.Empty();
    std::vector<BYTE> vecFile;
    vecFile.swap(m_vecPendingStrip);
    CQVBitmap bmp;
    SIZE size = {0, 0};
    if (!bmp.LoadFromBmpFileBytes(strPath, vecFile.data(), (DWORD)vecFile.size()) || !bmp.GetSize(&size))
    {
        theLog.WriteLine("[CQVBitmapButton2::LoadPendingStrip] cannot decode %s", (LPCSTR)strPath);
        return;
    }
    m_bmpNormal.DeleteObject();
    m_bmpNormal.Attach(bmp.Detach());
    // The header promised this size; a picture of another one sizes the button again.
    if (size.cx / (m_bShaped ? 5 : 4) != m_nFrameWidth || size.cy != m_nFrameHeight)
        SetStripSize(size, m_bShaped);
    if (m_hWnd != nullptr && m_bShaped)
        MakeShapedRegion();
}

void CQVBitmapButton2::MakeShapedRegion()
{
    SIZE size = {0, 0};
    if (!m_bmpNormal.GetSize(&size) || size.cx <= 0)
        return;
    // The region covers the whole strip, so it is shifted left by four frames: with 100 pixel
    // frames the outline at x = 400 moves to 0. The earlier frames land at negative x and the AND
    // with the frame rectangle removes them. Without a strip region the full rectangle is used.
    HRGN hStrip = BitmapToRegionByPixel((HBITMAP)m_bmpNormal.GetSafeHandle(), size.cx - 1, size.cy - 1);
    HRGN hRgn = ::CreateRectRgn(0, 0, m_nFrameWidth, m_nFrameHeight);
    if (hStrip != nullptr)
    {
        ::OffsetRgn(hStrip, -4 * m_nFrameWidth, 0);
        ::CombineRgn(hRgn, hRgn, hStrip, RGN_AND);
        ::DeleteObject(hStrip);
    }
    // DrawItem needs the outline as it is before widening, and the window will own hRgn, so a
    // separate copy is kept. If copying fails, m_hShape becomes null and DrawItem uses the masked
    // draw.
    if (m_hShape == nullptr)
        m_hShape = ::CreateRectRgn(0, 0, 0, 0);
    if (m_hShape != nullptr && ::CombineRgn(m_hShape, hRgn, nullptr, RGN_COPY) == ERROR)
    {
        ::DeleteObject(m_hShape);
        m_hShape = nullptr;
    }
    // OR with a copy moved one pixel right widens the region by one column at its right edges;
    // DrawItem paints that column in its second pass.
    HRGN hMoved = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(hMoved, hRgn, nullptr, RGN_COPY);
    ::OffsetRgn(hMoved, 1, 0);
    ::CombineRgn(hRgn, hRgn, hMoved, RGN_OR);
    // Kept inside the window: the X driver leaves a region's part beyond the window out of the
    // parent's painting too, where the button cannot paint it either.
    ::SetRectRgn(hMoved, 0, 0, m_nFrameWidth, m_nFrameHeight);
    ::CombineRgn(hRgn, hRgn, hMoved, RGN_AND);
    ::DeleteObject(hMoved);
    // The window owns the region it is given; the old one went with the previous SetWindowRgn.
    ::SetWindowRgn(m_hWnd, hRgn, TRUE);
    // Just a note of the handle: the window owns the region, so it must not be deleted through
    // this member.
    m_hRgn = hRgn;
}

// Looks the strip's file name up in the given section, then in "QVDLG". Subclassing comes first,
// so a FALSE for a missing name or file leaves the control subclassed. With the deferred path TRUE
// means that the header was readable; a later decoding failure shows up in the log alone.
BOOL CQVBitmapButton2::SetSkin(UINT nId, LPCSTR pszSection, LPCSTR pszKey, CWnd* pParent, UINT nHoverSound,
                               UINT nPressSound, BOOL bSubclass, BOOL bShaped)
{
    if (bSubclass && (pParent == nullptr || !SubclassDlgItem(nId, pParent)))
        return FALSE;
    char szName[MAX_PATH] = "";
    if (pszSection != nullptr && pszKey != nullptr)
        ThemeGetString(pszSection, pszKey, "", szName, sizeof(szName));
    if (szName[0] == '\0' && pszKey != nullptr)
        ThemeGetString("QVDLG", pszKey, "", szName, sizeof(szName));
    if (szName[0] == '\0')
        return FALSE;
    // Nothing is put between folder and name, so the theme folder has to end with its separator.
    CString strPath = CString(theThemeSettings.szThemeFolder) + szName;
    SIZE size = {0, 0};
    // Tests the button's own WS_VISIBLE style, so a button marked visible inside a hidden parent
    // is loaded at once.
    if (m_hWnd != nullptr && !(GetStyle() & WS_VISIBLE) && ReadPendingStrip(strPath, &size))
    {
        // Not shown yet: sized from the header now, decoded from the bytes read when first shown or
        // drawn.
        m_bmpNormal.DeleteObject();
        SetStripSize(size, bShaped);
        m_strPendingStrip = strPath;
    }
    else
    {
        CQVBitmap bmp;
        if (!bmp.LoadFromFile(strPath))
            return FALSE;
        TakeStrip((HBITMAP)bmp.Detach(), bShaped);
    }
    m_nHoverSound = nHoverSound;
    m_nPressSound = nPressSound;
    m_bSoundOn = TRUE;
    return TRUE;
}

BOOL CQVBitmapButton2::SetSkinNamed(UINT nId, LPCSTR pszResource, CWnd* pParent, UINT nHoverSound,
                                    UINT nPressSound, BOOL bSubclass, BOOL bShaped)
{
    if (bSubclass && (pParent == nullptr || !SubclassDlgItem(nId, pParent)))
        return FALSE;
    CQVBitmap bmp;
    if (!bmp.LoadFromResource(pszResource, FALSE))
        return FALSE;
    TakeStrip((HBITMAP)bmp.Detach(), bShaped);
    m_nHoverSound = nHoverSound;
    m_nPressSound = nPressSound;
    m_bSoundOn = TRUE;
    return TRUE;
}

// Swaps the picture but keeps the mode, so the new strip must have the same frame layout as the
// old one. Height and window size follow the new picture for a shaped button alone. The second
// picture's branch returns TRUE whether or not it loaded.
BOOL CQVBitmapButton2::ReloadSkin(BOOL bSecond, LPCSTR pszResource)
{
    if (bSecond)
    {
        LoadSecondPictureRes(pszResource);
        if (m_hWnd != nullptr)
            Invalidate();
        return TRUE;
    }
    CQVBitmap bmp;
    if (!bmp.LoadFromResource(pszResource, FALSE))
        return FALSE;
    m_strPendingStrip.Empty();
    m_bmpNormal.DeleteObject();
    m_bmpNormal.Attach(bmp.Detach());
    SIZE size = {0, 0};
    m_bmpNormal.GetSize(&size);
    m_nFrameWidth = size.cx / 4;
    // The shaped mode has this bit too, but its width is set again below: a 500 pixel strip gives
    // 125, then 62, and finally 100.
    if (m_nMode & 4)
        m_nFrameWidth /= 2;
    if (m_bShaped)
    {
        m_nFrameWidth = size.cx / 5;
        m_nFrameHeight = size.cy;
        if (m_hWnd != nullptr)
        {
            SetWindowPos(nullptr, 0, 0, m_nFrameWidth, m_nFrameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            MakeShapedRegion();
        }
    }
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

// Takes ownership of the bitmap; null just removes the present one.
void CQVBitmapButton2::SetSecondPicture(HBITMAP hBitmap)
{
    m_bmpSecond.DeleteObject();
    if (hBitmap != nullptr)
        m_bmpSecond.Attach(hBitmap);
}

BOOL CQVBitmapButton2::LoadSecondPictureRes(LPCSTR pszResource)
{
    m_bmpSecond.DeleteObject();
    return m_bmpSecond.LoadFromResource(pszResource, FALSE);
}

BOOL CQVBitmapButton2::LoadSecondPicture(LPCSTR pszPath)
{
    m_bmpSecond.DeleteObject();
    return m_bmpSecond.LoadFromFile(pszPath);
}

BOOL CQVBitmapButton2::LoadSecondPictureFromTheme(LPCSTR pszSection, LPCSTR pszKey)
{
    char szName[MAX_PATH] = "";
    ThemeGetString(pszSection, pszKey, "", szName, sizeof(szName));
    if (szName[0] == '\0')
        return FALSE;
    // Loaded into a local first, so a failed load keeps the second picture already in place.
    CQVBitmap bmp;
    if (!bmp.LoadFromFile(CString(theThemeSettings.szThemeFolder) + szName))
        return FALSE;
    SetSecondPicture((HBITMAP)bmp.Detach());
    return TRUE;
}

void CQVBitmapButton2::UseSecondPicture(BOOL bUse)
{
    m_bUseSecond = bUse;
    if (m_hWnd != nullptr)
        Invalidate();
}

void CQVBitmapButton2::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr)
        return;
    LoadPendingStrip();
    const UINT nState = lpDIS->itemState;
    CQVBitmap* pBitmap = &m_bmpNormal;
    // A state without its own picture falls through to the next test and finally to the normal
    // picture. In the strip modes the state is chosen by nOffset below.
    if ((nState & ODS_SELECTED) && m_bmpDown.GetSafeHandle() != nullptr)
        pBitmap = &m_bmpDown;
    else if ((nState & ODS_FOCUS) && m_bmpFocus.GetSafeHandle() != nullptr)
        pBitmap = &m_bmpFocus;
    else if ((nState & ODS_DISABLED) && m_bmpDisabled.GetSafeHandle() != nullptr)
        pBitmap = &m_bmpDisabled;
    // Replaces the picture for every state; in the strip modes the state offset still applies to
    // it.
    if (m_bUseSecond)
        pBitmap = &m_bmpSecond;
    // With 100 pixel frames: focus 100, pressed 200, disabled 300. Pressed wins over focus, and
    // focus over disabled.
    int nOffset = 0;
    if (nState & ODS_SELECTED)
    {
        nOffset = 2 * m_nFrameWidth;
        // After a pressed paint, the next mouse move over the button without the left button
        // counts as a new entry and takes focus and capture again.
        m_bOutside = TRUE;
    }
    else if (nState & ODS_FOCUS)
        nOffset = m_nFrameWidth;
    else if (nState & ODS_DISABLED)
        nOffset = 3 * m_nFrameWidth;

    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const int x = lpDIS->rcItem.left, y = lpDIS->rcItem.top;
    SIZE sizeFrame = {m_nFrameWidth, m_nFrameHeight};
    if (m_nMode == MODE_STRIP || m_nMode == MODE_SHAPED_STRIP)
    {
        POINT ptSource = {nOffset, 0};
        if (m_nMode == MODE_SHAPED_STRIP && m_hShape != nullptr)
        {
            // The face through its outline alone: around the outline the shape frame holds the key
            // colour, which a masked draw would blend into whatever lies under the button. The window
            // reaches one pixel right of the outline, where nothing else paints: that column takes the
            // outline's own edge, the face drawn one pixel to the right.
            HRGN hShape = ::CreateRectRgn(0, 0, 0, 0), hColumn = ::CreateRectRgn(0, 0, 0, 0);
            // Works on copies, since m_hShape must stay relative to the button's corner for the
            // next paint. The column is the outline moved one pixel right, minus the outline
            // itself.
            if (hShape != nullptr && hColumn != nullptr && ::CombineRgn(hShape, m_hShape, nullptr, RGN_COPY) != ERROR &&
                ::CombineRgn(hColumn, m_hShape, nullptr, RGN_COPY) != ERROR)
            {
                ::OffsetRgn(hShape, x, y);
                ::OffsetRgn(hColumn, x + 1, y);
                ::CombineRgn(hColumn, hColumn, hShape, RGN_DIFF);
                const struct { HRGN hClip; int xAt; } draws[] = {{hShape, x}, {hColumn, x + 1}};
                for (const auto& draw : draws)
                {
                    // Saved and restored for each pass; otherwise the first pass's clip would shut
                    // out the column, which lies wholly outside it.
                    int nSaved = pDC->SaveDC();
                    ::ExtSelectClipRgn(pDC->GetSafeHdc(), draw.hClip, RGN_AND);
                    // The second pass draws at x + 1 and would reach one pixel beyond the frame
                    // without this.
                    pDC->IntersectClipRect(x, y, x + m_nFrameWidth, y + m_nFrameHeight);
                    pBitmap->DrawEx(pDC, draw.xAt, y, m_nFrameWidth, m_nFrameHeight, 0, &ptSource, nullptr, &sizeFrame);
                    pDC->RestoreDC(nSaved);
                }
            }
            if (hShape != nullptr)
                ::DeleteObject(hShape);
            if (hColumn != nullptr)
                ::DeleteObject(hColumn);
        }
        else if (m_nMode == MODE_SHAPED_STRIP)
        {
            // Used while no outline is kept, for instance when the strip was set before the window
            // existed. The fifth frame then serves as the mask.
            POINT ptMask = {4 * m_nFrameWidth, 0};
            pBitmap->DrawEx(pDC, x, y, m_nFrameWidth, m_nFrameHeight, QVBMP_MASKED, &ptSource, &ptMask, &sizeFrame);
        }
        else
        {
            pBitmap->DrawEx(pDC, x, y, m_nFrameWidth, m_nFrameHeight, 0, &ptSource, nullptr, &sizeFrame);
        }
    }
    else if (m_nMode == MODE_SEPARATE_MASKED)
    {
        POINT ptSource = {0, 0};
        POINT ptMask = {m_nFrameWidth, 0};
        pBitmap->Draw(pDC, x, y, QVBMP_MASKED, &ptSource, &ptMask, &sizeFrame);
    }
    else
    {
        pBitmap->Draw(pDC, x, y);
    }
}

BOOL CQVBitmapButton2::IsCursorOver() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    POINT pt;
    if (!::GetCursorPos(&pt))
        return FALSE;
    // A child window has no owner, so the parent is normally the window whose children are
    // searched. A sibling lying on top at that point makes the result FALSE.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner == nullptr)
        hOwner = ::GetParent(m_hWnd);
    if (hOwner == nullptr)
        return FALSE;
    ::ScreenToClient(hOwner, &pt);
    return ::ChildWindowFromPointEx(hOwner, pt, CWP_SKIPINVISIBLE) == m_hWnd;
}

void CQVBitmapButton2::PlaySound(UINT nSound) const
{
    // m_bSoundOn is set by SetSkin and SetSkinNamed on success, so a button set up by AutoLoad
    // alone is silent. Sound 0 means none.
    if (m_bSoundOn && nSound != 0)
        thePub.PlaySoundRes(nSound);
}

void CQVBitmapButton2::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // While the left button is held, focus and capture stay as they are until OnLButtonUp settles
    // them.
    if (nFlags & MK_LBUTTON)
        return;
    if (IsCursorOver())
    {
        if (m_bOutside)
        {
            // Cleared before SetFocus, because OnSetFocus refuses the focus while it is TRUE. The
            // capture then keeps mouse moves coming after the cursor has left, which is how
            // leaving is noticed. The hover sound is skipped if the button already has the focus.
            m_bOutside = FALSE;
            if (::GetFocus() != m_hWnd)
                PlaySound(m_nHoverSound);
            SetFocus();
            SetCapture();
        }
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::SetFocus(nullptr);
    m_bOutside = TRUE;
}

// Does the entry for a press that finds the mouse still counted as outside. The press sound needs
// the focus to be here already, as on a second press after a release with no move between:
// OnLButtonUp sets m_bOutside but leaves the focus.
void CQVBitmapButton2::EnterOnPress()
{
    if (!IsCursorOver() || !m_bOutside)
        return;
    m_bOutside = FALSE;
    if (::GetFocus() == m_hWnd)
        PlaySound(m_nPressSound);
    SetFocus();
    SetCapture();
}

void CQVBitmapButton2::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Comes before the base handler, which takes the focus itself; with m_bOutside still TRUE,
    // OnSetFocus would give it away.
    EnterOnPress();
    CButton::OnLButtonDown(nFlags, point);
}

void CQVBitmapButton2::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDblClk(nFlags, point);
    EnterOnPress();
}

void CQVBitmapButton2::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!IsCursorOver())
        ::SetFocus(nullptr);
    m_bOutside = TRUE;
}

void CQVBitmapButton2::OnSetFocus(CWnd* pOldWnd)
{
    CButton::OnSetFocus(pOldWnd);
    // Focus that arrives without the mouse, such as by the Tab key, goes back to the window that
    // had it, or to none. This keeps the focus picture a pure hover look.
    if (m_bOutside)
        ::SetFocus(pOldWnd != nullptr ? pOldWnd->GetSafeHwnd() : nullptr);
}

void CQVBitmapButton2::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    m_bOutside = TRUE;
}

BOOL CQVBitmapButton2::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so it is not filled before DrawItem paints and the button
    // does not flicker.
    return TRUE;
}

// The face and the outline before the button shows: by ShowWindow or by a move that shows it.
void CQVBitmapButton2::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (bShow)
        LoadPendingStrip();
    CButton::OnShowWindow(bShow, nStatus);
}

void CQVBitmapButton2::OnWindowPosChanging(WINDOWPOS* pPos)
{
    CButton::OnWindowPosChanging(pPos);
    // This message comes before the change takes effect, so face and region are ready when the
    // button becomes visible.
    if (pPos != nullptr && (pPos->flags & SWP_SHOWWINDOW))
        LoadPendingStrip();
}
