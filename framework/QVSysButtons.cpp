/*
 * Keeps a row of picture buttons for a window: loads their pictures from the theme, places them,
 * tracks the mouse over them and draws them. Buttons sit in an array in the order they were added,
 * and that position is the index other methods take. The mouse handlers change a button's state
 * and invalidate its rectangle, and drawing then picks the frame for that state; releasing over a
 * button also posts its command to the owner. Background painting belongs between BeginPaint and
 * EndPaint, so that it does not cover the buttons.
 */
#include "QVSysButtons.h"

#include "ThemeFile.h"
#include "ThemePaths.h"

namespace {

const char kDefaultSection[] = "QVDLG";

// The key's text from pszSection (when given), else from "QVDLG"; empty when neither has it.
CString ReadThemeText(LPCSTR pszSection, LPCSTR pszKey)
{
    char szValue[MAX_PATH] = "";
    if (pszSection != nullptr && pszSection[0] != '\0')
        ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue));
    if (szValue[0] == '\0')
        ThemeGetString(kDefaultSection, pszKey, "", szValue, sizeof(szValue));
    return szValue;
}

}  // namespace

BOOL IsThemeLibraryMode()
{
    // Both are needed: with the mode set but no library handle, AddButton takes its pictures from
    // files.
    return theThemeSettings.nThemeResMode != 0 && theThemeSettings.hThemeRes != nullptr;
}

HBITMAP LoadThemePicturePair(LPCSTR pszSection, LPCSTR pszKey)
{
    POINT pair = {0, 0};
    if (pszSection != nullptr && pszSection[0] != '\0')
        ReadIniPair(pszSection, pszKey, pair, theThemeSettings.szThemeFile);
    // A zero first number counts as not found, so the default section is tried. A pair such as
    // 120,2 asks for picture 120 and passes the 2 along.
    if (pair.x == 0)
        ReadIniPair(kDefaultSection, pszKey, pair, theThemeSettings.szThemeFile);
    if (pair.x == 0)
        return nullptr;
    return LoadPictureResource(theThemeSettings.hThemeRes, (UINT)pair.x, (int)pair.y);
}

CQVSysButtons::CQVSysButtons() : m_nSpacing(1), m_pOwner(nullptr), m_bPressed(FALSE), m_nCount(0), m_nSavedDC(-1)
{
}

CQVSysButtons::~CQVSysButtons() = default;

BOOL CQVSysButtons::AddButtonBitmap(UINT nCmdId, HBITMAP hStrip, int nHitCode)
{
    if (hStrip == nullptr)
        return FALSE;
    // The strip belongs to this object even when the row is full, so the caller must not delete it
    // in either case.
    if (m_nCount >= MAX_BUTTONS)
    {
        ::DeleteObject(hStrip);
        return FALSE;
    }
    Button& button = m_buttons[m_nCount];
    button.bmpNormal.DeleteObject();
    button.bmpNormal.Attach(hStrip);
    button.bmpAlt.DeleteObject();
    button.m_bUseAlt = FALSE;
    SIZE size = {0, 0};
    button.bmpNormal.GetSize(&size);
    // The strip holds four equal frames side by side, so an 80 by 18 picture gives a 20 by 18
    // button. It sits at the origin until LayoutAt moves it.
    button.rect.SetRect(0, 0, size.cx / 4, size.cy);
    button.m_bVisible = TRUE;
    button.nState = STATE_NORMAL;
    button.nCmdId = nCmdId;
    button.nHitCode = nHitCode;
    m_nCount++;
    return TRUE;
}

BOOL CQVSysButtons::AddButton(UINT nCmdId, LPCSTR pszSection, LPCSTR pszKey, int nHitCode)
{
    if (m_nCount >= MAX_BUTTONS || pszKey == nullptr)
        return FALSE;
    if (IsThemeLibraryMode())
        return AddButtonBitmap(nCmdId, LoadThemePicturePair(pszSection, pszKey), nHitCode);
    CString strName = ReadThemeText(pszSection, pszKey);
    if (strName.IsEmpty())
        return FALSE;
    CQVBitmap bmp;
    if (!bmp.LoadFromFile(CString(theThemeSettings.szThemeFolder) + strName))
        return FALSE;
    // Detach hands the bitmap over; otherwise the local object would delete it on return while the
    // button still held it.
    return AddButtonBitmap(nCmdId, (HBITMAP)bmp.Detach(), nHitCode);
}

BOOL CQVSysButtons::SetAltImage(HBITMAP hBitmap, int nIndex)
{
    // On FALSE the bitmap has not been taken and stays the caller's; on success the button owns
    // it.
    if (!IsValid(nIndex) || hBitmap == nullptr)
        return FALSE;
    m_buttons[nIndex].bmpAlt.DeleteObject();
    m_buttons[nIndex].bmpAlt.Attach(hBitmap);
    return TRUE;
}

BOOL CQVSysButtons::LoadAltImage(LPCSTR pszPath, int nIndex)
{
    if (!IsValid(nIndex))
        return FALSE;
    m_buttons[nIndex].bmpAlt.DeleteObject();
    return m_buttons[nIndex].bmpAlt.LoadFromFile(pszPath);
}

BOOL CQVSysButtons::SetUseAlt(BOOL bUseAlt, int nIndex)
{
    // Without an alternative picture the switch is refused, since drawing would have nothing to
    // show.
    if (!IsValid(nIndex) || m_buttons[nIndex].bmpAlt.GetSafeHandle() == nullptr)
        return FALSE;
    m_buttons[nIndex].m_bUseAlt = bUseAlt;
    return TRUE;
}

BOOL CQVSysButtons::GetUseAlt(int nIndex) const
{
    return IsValid(nIndex) && m_buttons[nIndex].m_bUseAlt;
}

BOOL CQVSysButtons::ShowButton(int nCmdShow, int nIndex)
{
    if (!IsValid(nIndex))
        return FALSE;
    // Only SW_SHOW shows the button; other values hide it. Nothing is invalidated here, so a
    // repaint is up to the caller.
    m_buttons[nIndex].m_bVisible = nCmdShow == SW_SHOW;
    return TRUE;
}

int CQVSysButtons::GetState(int nIndex) const
{
    return IsValid(nIndex) ? m_buttons[nIndex].nState : -1;
}

BOOL CQVSysButtons::SetState(int nState, int nIndex)
{
    if (!IsValid(nIndex))
        return FALSE;
    m_buttons[nIndex].nState = nState;
    return TRUE;
}

CRect CQVSysButtons::GetButtonRect(int nIndex) const
{
    return IsValid(nIndex) ? m_buttons[nIndex].rect : CRect(0, 0, 0, 0);
}

UINT CQVSysButtons::GetCommandId(int nIndex) const
{
    return IsValid(nIndex) ? m_buttons[nIndex].nCmdId : 0;
}

void CQVSysButtons::GetBoundingRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    if (m_nCount == 0)
    {
        ::SetRectEmpty(lpRect);
        return;
    }
    // Relies on LayoutAt having placed the buttons from left to right, so the first and last give
    // the two ends; hidden ones count too.
    lpRect->left = m_buttons[0].rect.left;
    lpRect->top = m_buttons[0].rect.top;
    lpRect->right = m_buttons[m_nCount - 1].rect.right;
    lpRect->bottom = m_buttons[m_nCount - 1].rect.bottom;
}

void CQVSysButtons::LayoutAt(int x, int y)
{
    for (int i = 0; i < m_nCount; i++)
    {
        CRect& rc = m_buttons[i].rect;
        int cx = rc.Width(), cy = rc.Height();
        rc.SetRect(x, y, x + cx, y + cy);
        // Three 20-pixel buttons from x = 100 with a spacing of 1 start at 100, 121 and 142.
        // Hidden buttons keep their place.
        x += cx + m_nSpacing;
    }
}

int CQVSysButtons::FindButton(CPoint point) const
{
    for (int i = 0; i < m_nCount; i++)
        if (m_buttons[i].m_bVisible && m_buttons[i].rect.PtInRect(point))
            return i;
    return -1;
}

int CQVSysButtons::HitTest(CPoint point) const
{
    int i = FindButton(point);
    return i >= 0 ? m_buttons[i].nHitCode : -2;
}

void CQVSysButtons::Repaint(int nIndex)
{
    // The rectangles must be in the owner's client coordinates, as InvalidateRect expects.
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr && IsValid(nIndex))
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), &m_buttons[nIndex].rect, FALSE);
}

BOOL CQVSysButtons::OnButtonDown(CPoint point)
{
    m_bPressed = TRUE;
    int i = FindButton(point);
    if (i < 0)
    {
        m_bPressed = FALSE;
        return FALSE;
    }
    m_buttons[i].nState = STATE_PRESSED;
    Repaint(i);
    return TRUE;
}

BOOL CQVSysButtons::OnButtonUp(CPoint point)
{
    m_bPressed = FALSE;
    int i = FindButton(point);
    if (i < 0)
        return FALSE;
    m_buttons[i].nState = STATE_NORMAL;
    Repaint(i);
    // Posted, not sent, so the command runs after this mouse message is done rather than in the
    // middle of it.
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
        ::PostMessageA(m_pOwner->GetSafeHwnd(), WM_COMMAND, m_buttons[i].nCmdId, 0);
    return TRUE;
}

BOOL CQVSysButtons::OnMouseMove(CPoint point)
{
    BOOL bAny = FALSE;
    for (int i = 0; i < m_nCount; i++)
    {
        Button& button = m_buttons[i];
        int nState = STATE_NORMAL;
        if (button.m_bVisible && button.rect.PtInRect(point))
        {
            // While the mouse button is held, the pressed look follows the pointer from one button
            // to the next.
            nState = m_bPressed ? STATE_PRESSED : STATE_HOVER;
            bAny = TRUE;
        }
        if (nState != button.nState)
        {
            button.nState = nState;
            Repaint(i);
        }
    }
    return bAny;
}

void CQVSysButtons::BeginPaint(CDC* pDC)
{
    m_nSavedDC = pDC->SaveDC();
    // Visible buttons are cut out of the clip region, so background painting leaves their pixels
    // alone and they do not flicker.
    for (int i = 0; i < m_nCount; i++)
        if (m_buttons[i].m_bVisible)
            pDC->ExcludeClipRect(&m_buttons[i].rect);
}

void CQVSysButtons::EndPaint(CDC* pDC)
{
    // The clip region must be restored before drawing, or the buttons would be clipped away from
    // their own places.
    if (m_nSavedDC != -1)
        pDC->RestoreDC(m_nSavedDC);
    m_nSavedDC = -1;
    DrawButtons(pDC);
}

void CQVSysButtons::DrawButtons(CDC* pDC)
{
    HDC hdc = pDC->GetSafeHdc();
    HDC hMem = ::CreateCompatibleDC(hdc);
    if (hMem == nullptr)
        return;
    for (int i = 0; i < m_nCount; i++)
    {
        Button& button = m_buttons[i];
        if (!button.m_bVisible)
            continue;
        CQVBitmap& bmp = button.m_bUseAlt ? button.bmpAlt : button.bmpNormal;
        if (bmp.GetSafeHandle() == nullptr)
            continue;
        // States outside the normal-to-pressed range use the disabled frame. The number selects
        // the column: frame 2 of a 20-pixel button starts at x = 40.
        int nFrame = button.nState >= STATE_NORMAL && button.nState <= STATE_PRESSED ? button.nState : STATE_DISABLED;
        // The previous bitmap is put back after each copy, because a bitmap still selected into a
        // DC cannot be selected into another or deleted.
        HGDIOBJ hOld = ::SelectObject(hMem, bmp.GetSafeHandle());
        ::BitBlt(hdc, button.rect.left, button.rect.top, button.rect.Width(), button.rect.Height(), hMem,
                 nFrame * button.rect.Width(), 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
    }
    ::DeleteDC(hMem);
}
