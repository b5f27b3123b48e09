/*
 * Builds picture buttons from definition texts, positions them in a frame, draws the strip frame
 * that fits their state and turns mouse input into commands. Create leaves the button's rectangle
 * empty; Place must fill it before hit tests, drawing or mouse handling can work. The mouse
 * methods move m_bMouse between its four states, CurrentFrame derives the frame from that state
 * and the flags, and Draw copies it. A press and release inside the rectangle sends the command to
 * the target, or to the element host when no target is set.
 */
#include "TitleButton.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "DrawElement.h"
#include "ElementHost.h"
#include "FIBitmap.h"
#include "ResPack.h"
#include "SkinText.h"

CTitleButton::CTitleButton()
    : m_rect(0, 0, 0, 0), m_rcDef(0, 0, 0, 0), m_pTarget(nullptr), m_nCommand(0), m_nFrames(0), m_bAnchor(0), m_bVisible(1),
      m_bEnabled(1), m_bMouse(MOUSE_NORMAL), m_bThird(0), m_bChecked(0), m_bSuppressed(0), m_pPicture(nullptr),
      m_pMask(nullptr), m_pPicture2(nullptr), m_nOther(0)
{
}

// Matches the whole trimmed word without regard to case, then falls back to atoi, so "Max" gives
// 2, "12" gives 12 and an unknown word gives 0. The words left and right share ids 1 and 2 with
// exit and max, so the receiver of the command decides what the number means.
int CTitleButton::ParseCommand(LPCSTR pszCommand)
{
    char sz[64];
    TrimCopy(pszCommand, sz, sizeof(sz));
    static const struct { const char* pszWord; int nId; } kWords[] = {
        {"exit", 1}, {"max", 2}, {"min", 3}, {"help", 4}, {"setting", 5}, {"photo", 6}, {"mute", 7}, {"left", 1}, {"right", 2}};
    for (const auto& w : kWords)
        if (lstrcmpiA(sz, w.pszWord) == 0)
            return w.nId;
    return atoi(sz);
}

int CTitleButton::ParseAnchor(LPCSTR pszAnchor)
{
    LPCSTR p = SkipBlanks(pszAnchor);
    // The second character is read only when the first is not the terminator, which keeps the read
    // inside an empty text.
    char c0 = (char)toupper((unsigned char)p[0]), c1 = c0 ? (char)toupper((unsigned char)p[1]) : 0;
    static const struct { char a, b; int n; } kCodes[] = {{'L', 'T', 1}, {'R', 'T', 2}, {'L', 'B', 3}, {'R', 'B', 4},
                                                          {'C', 'L', 5}, {'C', 'T', 6}, {'C', 'R', 7}, {'C', 'B', 8}};
    for (const auto& c : kCodes)
        if (c0 == c.a && c1 == c.b)
            return c.n;
    // Place treats 0 as centred in both directions, so an unknown code still gives a usable
    // position.
    return 0;
}

// Splits the text at its first two commas and lets sscanf read the rest. The object is allocated
// after the last check, so the early returns have nothing to free. The caller owns the result.
CTitleButton* CTitleButton::Create(LPCSTR pszDefinition, CResPack* pPack)
{
    if (pszDefinition == nullptr || pPack == nullptr)
        return nullptr;
    LPCSTR p1 = strchr(pszDefinition, ',');
    LPCSTR p2 = p1 ? strchr(p1 + 1, ',') : nullptr;
    if (p2 == nullptr)
        return nullptr;
    int nCommand = ParseCommand(CString(pszDefinition, (int)(p1 - pszDefinition)));
    if (nCommand == 0)
        return nullptr;
    int nAnchor = ParseAnchor(CString(p1 + 1, (int)(p2 - p1 - 1)));
    int l = 0, t = 0, r = 0, b = 0;
    char szPicture[260] = "";
    // All five conversions must succeed. The width 259 leaves room for the terminator, and %s ends
    // the picture name at the first white space.
    if (sscanf(SkipBlanks(p2 + 1), "(%d,%d,%d,%d),%259s", &l, &t, &r, &b, szPicture) != 5)
        return nullptr;
    if (!(r > l + 3 && r > t + 3))
        return nullptr;
    CFIBitmap* pPicture = pPack->GetPicture(szPicture);
    if (pPicture == nullptr)
        return nullptr;
    CTitleButton* pButton = new CTitleButton;
    pButton->m_nCommand = nCommand;
    pButton->m_bAnchor = (BYTE)nAnchor;
    pButton->m_rcDef.SetRect(l, t, r, b);
    pButton->m_pPicture = pPicture;
    return pButton;
}

void CTitleButton::Place(const RECT& rcFrame)
{
    // The definition rectangle gives the size (right - left, bottom - top) and, by its left and top, the
    // distance from the anchored edges; centred codes centre on that edge.
    int w = m_rcDef.Width(), h = m_rcDef.Height(), dx = m_rcDef.left, dy = m_rcDef.top;
    int cx = (rcFrame.left + rcFrame.right) / 2, cy = (rcFrame.top + rcFrame.bottom) / 2;
    int x, y;
    switch (m_bAnchor) {
    case 1: x = rcFrame.left + dx; y = rcFrame.top + dy; break;
    // With a frame from 0 to 800 and a definition of (10,5,30,25), w is 20 and dx is 10, so x is
    // 800 - 10 - 20 = 770.
    case 2: x = rcFrame.right - dx - w; y = rcFrame.top + dy; break;
    case 3: x = rcFrame.left + dx; y = rcFrame.bottom - dy - h; break;
    case 4: x = rcFrame.right - dx - w; y = rcFrame.bottom - dy - h; break;
    case 5: x = rcFrame.left + dx; y = cy - h / 2 + dy; break;
    case 6: x = cx - w / 2 + dx; y = rcFrame.top + dy; break;
    case 7: x = rcFrame.right - dx - w; y = cy - h / 2 + dy; break;
    case 8: x = cx - w / 2 + dx; y = rcFrame.bottom - dy - h; break;
    default: x = cx - w / 2 + dx; y = cy - h / 2 + dy; break;
    }
    // Nothing is redrawn here; a caller that moves a visible button has to repaint it.
    m_rect.SetRect(x, y, x + w, y + h);
}

void CTitleButton::Redraw()
{
    if (g_pElementHost)
        g_pElementHost->RedrawItem(&m_rect);
}

void CTitleButton::SetVisible(BOOL bVisible, BOOL bRedraw)
{
    // Comparing with 0 first matters because a BOOL such as 256 would become 0 when cut to a BYTE.
    m_bVisible = (BYTE)(bVisible != 0);
    if (bRedraw)
        Redraw();
}

void CTitleButton::SetEnabled(BOOL bEnabled, BOOL bRedraw)
{
    m_bEnabled = (BYTE)(bEnabled != 0);
    if (bRedraw)
        Redraw();
}

void CTitleButton::SetOther(int nOther, BOOL bRedraw)
{
    m_nOther = nOther;
    if (bRedraw)
        Redraw();
}

BOOL CTitleButton::HitTest(POINT pt) const
{
    // A disabled button still counts as hit here, whereas CanTakeMouse refuses it.
    return m_bVisible && m_pPicture && m_rect.PtInRect(pt);
}

CFIBitmap* CTitleButton::CurrentPicture() const
{
    return (m_nOther && m_pPicture2) ? m_pPicture2 : m_pPicture;
}

int CTitleButton::CurrentFrame() const
{
    if (!m_bVisible || m_pPicture == nullptr)
        return -1;
    // Disabled takes precedence over the mouse state, the check mark and suppression.
    if (!m_bEnabled)
        return 3;
    switch (m_bMouse) {
    case MOUSE_HOVER: return 1;
    // While pressed, a checked button shows the opposite look: frame 0 inside and 2 outside, the
    // reverse of an unchecked one.
    case MOUSE_PRESSED_IN: return m_bChecked ? 0 : 2;
    case MOUSE_PRESSED_OUT: return m_bChecked ? 2 : 0;
    default: return m_bSuppressed ? -1 : (m_bChecked ? 2 : 0);
    }
}

void CTitleButton::Draw(CFIBitmap* pTarget, int nOriginX, int nOriginY)
{
    int nFrame = CurrentFrame();
    CFIBitmap* pPicture = CurrentPicture();
    if (nFrame < 0 || pTarget == nullptr || pPicture == nullptr)
        return;
    // A strip with fewer frames shows its first for the states it has no frame for.
    if (nFrame >= GetFrameCount())
        nFrame = 0;
    int w = m_rect.Width();
    // The frame width is the button's own width: at 20 pixels wide, frame 2 covers 40 to 60 of the
    // strip. The height is limited to the picture's.
    RECT rcSource = {nFrame * w, 0, nFrame * w + w, std::min((int)m_rect.Height(), pPicture->GetHeight())};
    // A count given through SetFrameCount can exceed what the strip holds, so the source is
    // checked against the real width.
    if (rcSource.right > pPicture->GetWidth())
        return;
    int x = m_rect.left - nOriginX, y = m_rect.top - nOriginY;
    if (m_pMask)
        pTarget->MaskBlendToRect(m_pMask, &rcSource, pPicture, &rcSource, x, y);
    else
        pTarget->CopyToTransparent(pPicture, &rcSource, x, y);
}

int CTitleButton::GetFrameCount() const
{
    if (m_nFrames > 0)
        return m_nFrames;
    // An 80 pixel strip on a 20 pixel button counts as 4 frames. Before Place the width is 0 and
    // so is the result.
    CFIBitmap* pPicture = CurrentPicture();
    return (pPicture && m_rect.Width() > 0) ? pPicture->GetWidth() / m_rect.Width() : 0;
}

BOOL CTitleButton::CanTakeMouse() const
{
    return m_bVisible && m_bEnabled && m_pPicture && !m_bSuppressed;
}

BOOL CTitleButton::OnMouseDown(POINT pt)
{
    if (!CanTakeMouse() || !m_rect.PtInRect(pt))
        return FALSE;
    // Capture is requested at the press because the PRESSED_OUT state depends on moves from
    // outside the rectangle.
    if (g_pElementHost) {
        g_pElementHost->SetCapturedItem(this);
        g_pElementHost->SetCapture(m_pTarget);
    }
    m_bMouse = MOUSE_PRESSED_IN;
    Redraw();
    return TRUE;
}

// Makes at most one state change per call. The result tells whether the point is inside, not
// whether anything changed, so leaving the button repaints it and still returns FALSE.
BOOL CTitleButton::OnMouseMove(POINT pt)
{
    if (!CanTakeMouse())
        return FALSE;
    bool bInside = m_rect.PtInRect(pt) != 0;
    BYTE bOld = m_bMouse;
    if (m_bMouse == MOUSE_NORMAL && bInside) {
        m_bMouse = MOUSE_HOVER;
        const CString& strTip = (m_nOther && !m_strOtherTip.IsEmpty()) ? m_strOtherTip : m_strTip;
        if (g_pElementHost && !strTip.IsEmpty())
            g_pElementHost->SetToolTip(strTip, &m_rect);
    } else if (m_bMouse == MOUSE_HOVER && !bInside) {
        m_bMouse = MOUSE_NORMAL;
    } else if (m_bMouse == MOUSE_PRESSED_IN && !bInside) {
        m_bMouse = MOUSE_PRESSED_OUT;
    } else if (m_bMouse == MOUSE_PRESSED_OUT && bInside) {
        m_bMouse = MOUSE_PRESSED_IN;
    }
    if (bOld != m_bMouse)
        Redraw();
    return bInside;
}

BOOL CTitleButton::OnMouseUp(POINT pt)
{
    if (m_bMouse != MOUSE_PRESSED_IN && m_bMouse != MOUSE_PRESSED_OUT)
        return FALSE;
    bool bInside = m_rect.PtInRect(pt) != 0;
    // The button returns to rest before the command goes out, so the handler finds it unpressed.
    // The next move inside makes it hover again.
    m_bMouse = MOUSE_NORMAL;
    Redraw();
    if (g_pElementHost)
        g_pElementHost->SetCapturedItem(nullptr);
    // Releasing outside cancels the click, yet the event still counts as taken.
    if (!bInside)
        return TRUE;
    // With five or more frames the release is taken without sending a command. No member is read
    // after the command call, which matters if a handler deletes the button.
    if (GetFrameCount() < 5) {
        if (m_pTarget)
            m_pTarget->OnCommand(m_nCommand);
        else if (g_pElementHost)
            g_pElementHost->OnElementCommand(m_nCommand);
    }
    return TRUE;
}
