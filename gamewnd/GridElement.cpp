/*
 * Splits a rectangle between two child elements and a bar, with sizes from an ini section that the
 * profile may override. LoadInfo sets the parts, minimum sizes, bar and buttons; LayoutChildren
 * turns them into the children's rectangles and m_rcBar, which drawing, hit testing and dragging
 * then read. A drag changes the parts and a button changes the show flags, and both run
 * LayoutChildren again. The destructor saves the state under the section name, so a later LoadInfo
 * of that section can find it.
 */
#include "GridElement.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ElementHost.h"
#include "FIBitmap.h"
#include "IniFile.h"
#include "ProfileSection.h"
#include "ResPack.h"
#include "SkinText.h"
#include "TitleButton.h"

CGridElement::CGridElement()
    : CDrawElement(TYPE_GRID), m_pLeft(nullptr), m_pRight(nullptr), m_bStacked(0), m_bDrag(1), m_nHideButtons(3),
      m_nBarSize(0), m_bBarPicture(0), m_crBar(0), m_pBarStart(nullptr), m_pBarEnd(nullptr), m_pBarMiddle(nullptr),
      m_bKeep1(0), m_bKeep2(0), m_nKeepSize(0), m_nLeftPart(4), m_nRightPart(1), m_nTotal(5), m_nMinLeft(60),
      m_nMinRight(60), m_nKeepWidth(0), m_bForceHide(0), m_nSpliteFrom(0), m_bLeftShow(1), m_bRightShow(1),
      m_rcBar(0, 0, 0, 0), m_bDragging(FALSE), m_nDragOffset(0), m_nLastSpan(0), m_bPixelParts(FALSE)
{
    m_buttons.SetSize(0, 10);
}

CGridElement::~CGridElement()
{
    // Saving comes before the deletes because SaveState asks the children whether they are
    // visible. Without a section name there is no profile section to write to.
    if (!m_strSection.IsEmpty())
        SaveState();
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        delete (CTitleButton*)m_buttons[i];
    delete m_pLeft;
    delete m_pRight;
}

void CGridElement::SetChildren(CDrawElement* pLeft, CDrawElement* pRight)
{
    m_pLeft = pLeft;
    m_pRight = pRight;
}

CTitleButton* CGridElement::MakeButton(CIniFile* pIni, CResPack* pPack, LPCSTR pszKey, int nCommand)
{
    CString strPicture = IniString(pIni, m_strSection, pszKey);
    strPicture.Trim();
    CFIBitmap* pPicture = strPicture.IsEmpty() || pPack == nullptr ? nullptr : pPack->GetPicture(strPicture);
    if (pPicture == nullptr)
        return nullptr;
    CString strKey = pszKey;
    int nFrames = pIni->GetInt(m_strSection, strKey + "_chn", 4);
    if (nFrames < 1)
        nFrames = 4;
    CTitleButton* pButton = new CTitleButton;
    pButton->SetPicture(pPicture);
    CString strHide = IniString(pIni, m_strSection, strKey + "_hide");
    strHide.Trim();
    if (!strHide.IsEmpty())
        pButton->SetSecondPicture(pPack->GetPicture(strHide));
    pButton->SetCommand(nCommand);
    pButton->SetTarget(this);
    // The picture is a row of frames, so the button is one frame wide: 120 pixels with 4 frames
    // give 30.
    pButton->SetDefinitionRect(CRect(0, 0, pPicture->GetWidth() / nFrames, pPicture->GetHeight()), 0);
    return pButton;
}

BOOL CGridElement::LoadInfo(CIniFile* pIni, LPCSTR pszSection, CResPack* pPack)
{
    if (pIni == nullptr)
        return FALSE;
    if (pszSection && *pszSection)
        m_strSection = pszSection;
    LPCSTR S = m_strSection;
    m_bStacked = FirstLetter(IniString(pIni, S, "frame")) == 'T';

    int a = 0, b = 0, c = 0;
    // A missing or partial value leaves a or b at 0 and selects the defaults below; "3:2" gives
    // parts 3 and 2 of 5.
    sscanf(IniString(pIni, S, "defsize"), "%d:%d", &a, &b);
    if (a > 0 && b > 0) {
        m_nLeftPart = (SHORT)a, m_nRightPart = (SHORT)b, m_nTotal = (SHORT)(a + b);
    } else if (m_bStacked) {
        m_nLeftPart = 1, m_nRightPart = 2, m_nTotal = 3;
    } else {
        m_nLeftPart = 4, m_nRightPart = 1, m_nTotal = 5;
    }

    // This size counts only for a solid bar: no slpic means no bar, and a picture bar takes its
    // thickness from the middle picture.
    m_nBarSize = (BYTE)pIni->GetInt(S, "slsize", 0);
    CString strBar = SkipBlanks(IniString(pIni, S, "slpic"));
    m_bBarPicture = 0;
    if (strBar.IsEmpty()) {
        m_nBarSize = 0;
    } else if (strBar[0] == 's' || strBar[0] == 'S') {
        m_crBar = ColourAfterComma(strBar);
    } else {
        m_bBarPicture = 1;
        CString strStart = IniString(pIni, S, "slpicl"), strEnd = IniString(pIni, S, "slpicr"),
                strMiddle = IniString(pIni, S, "slpicm");
        m_pBarStart = pPack && !strStart.IsEmpty() ? pPack->GetPicture(strStart) : nullptr;
        m_pBarEnd = pPack && !strEnd.IsEmpty() ? pPack->GetPicture(strEnd) : nullptr;
        m_pBarMiddle = pPack && !strMiddle.IsEmpty() ? pPack->GetPicture(strMiddle) : nullptr;
        // Thickness is measured across the bar, so a stacked grid uses the height. Without a
        // middle picture the bar has size 0, even if end pictures were loaded.
        m_nBarSize = m_pBarMiddle ? (BYTE)(m_bStacked ? m_pBarMiddle->GetHeight() : m_pBarMiddle->GetWidth()) : 0;
    }

    a = b = c = 0;
    sscanf(IniString(pIni, S, "keeparea"), "%d,%d,%d", &a, &b, &c);
    m_bKeep1 = (BYTE)a, m_bKeep2 = (BYTE)b, m_nKeepSize = (SHORT)c;
    a = 60, b = 60;
    // sscanf leaves unread numbers alone, so "80" means 80 on the left and 60 on the right.
    sscanf(IniString(pIni, S, "minsize"), "%d,%d", &a, &b);
    m_nMinLeft = (SHORT)a, m_nMinRight = (SHORT)b;
    switch (FirstLetter(IniString(pIni, S, "keepwidth"))) {
    case 'L': m_nKeepWidth = 1; break;
    case 'R': m_nKeepWidth = 2; break;
    default: m_nKeepWidth = 0; break;
    }
    m_bDrag = (BYTE)pIni->GetInt(S, "drag", 1);
    CString strHide = IniString(pIni, S, "hide");
    // The value 1 stands for the left button and 2 for the right; a missing or unknown letter
    // keeps both.
    m_nHideButtons = 3;
    switch (FirstLetter(strHide)) {
    case 'N': m_nHideButtons = 0; break;
    case 'L': m_nHideButtons = 1; break;
    case 'R': m_nHideButtons = 2; break;
    case 'A': m_nHideButtons = 3; break;
    default: break;
    }
    if (m_nHideButtons & 1)
        if (CTitleButton* p = MakeButton(pIni, pPack, "btn_left", CMD_LEFT))
            m_buttons.Add(p);
    if (m_nHideButtons & 2)
        if (CTitleButton* p = MakeButton(pIni, pPack, "btn_right", CMD_RIGHT))
            m_buttons.Add(p);
    // The profile comes last so that saved values win over the ini, and because it needs
    // m_nKeepWidth to set m_bPixelParts.
    ReadProfile();
    return TRUE;
}

void CGridElement::ReadProfile()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    CProfileSection section(pApp, "GD_" + m_strSection);
    // A stored zero never replaces the current value (a side hidden at exit shows again).
    auto Read = [&](LPCSTR pszKey, int nCurrent) {
        int n = (int)section.GetInt(pszKey, nCurrent);
        return n != 0 ? n : nCurrent;
    };
    m_bForceHide = (BYTE)Read("ForceHide", m_bForceHide);
    m_nSpliteFrom = (BYTE)Read("SpliteFrom", m_nSpliteFrom);
    m_bLeftShow = (BYTE)Read("LeftShow", m_bLeftShow);
    m_bRightShow = (BYTE)Read("RightShow", m_bRightShow);
    int nLeft = Read("LeftWidth", m_nLeftPart), nRight = Read("RightWidth", m_nRightPart);
    int nTotal = Read("TotalWidth", m_nTotal);
    if (nLeft > 0 && nRight > 0 && nTotal > 0 && nLeft < 0x8000 && nRight < 0x8000 && nTotal < 0x8000) {
        m_nLeftPart = (SHORT)nLeft, m_nRightPart = (SHORT)nRight, m_nTotal = (SHORT)nTotal;
        // Stored widths of a kept-width grid are the pixels of its last layout (only those are saved).
        m_bPixelParts = m_nKeepWidth != 0 && section.GetInt("TotalWidth", 0) != 0;
    }
}

void CGridElement::SaveState()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    CString strSection = "GD_" + m_strSection;
    pApp->WriteProfileInt(strSection, "ForceHide", m_bForceHide);
    pApp->WriteProfileInt(strSection, "SpliteFrom", m_nSpliteFrom);
    pApp->WriteProfileInt(strSection, "LeftShow", m_pLeft ? (m_pLeft->IsVisible() != 0) : m_bLeftShow);
    pApp->WriteProfileInt(strSection, "RightShow", m_pRight ? (m_pRight->IsVisible() != 0) : m_bRightShow);
    // A kept-width grid that was never laid out has no pixels to keep: zeros leave the ini's proportions.
    bool bWidths = m_nKeepWidth == 0 || m_bPixelParts;
    pApp->WriteProfileInt(strSection, "LeftWidth", bWidths ? m_nLeftPart : 0);
    pApp->WriteProfileInt(strSection, "RightWidth", bWidths ? m_nRightPart : 0);
    pApp->WriteProfileInt(strSection, "TotalWidth", bWidths ? m_nTotal : 0);
}

void CGridElement::LayoutChildren()
{
    int nSpan = Span();
    int nBar = m_nBarSize;
    // With a span of 500, a bar of 10 and parts 4 and 1 of 5, 490 pixels are free: the left side
    // gets 392 and the right 98.
    int nFree = std::max(0, nSpan - nBar);
    bool bLeft = m_bLeftShow && m_pLeft, bRight = m_bRightShow && m_pRight;
    int nLeft;
    // A side alone takes all the free space, and the parts stay untouched for when both show
    // again.
    if (!bLeft)
        nLeft = 0;
    else if (!bRight)
        nLeft = nFree;
    else {
        // At the first layout after a start with saved pixel parts, m_nLastSpan is 0 and nTotal +
        // nBar stands in: 490 + 10 gives 500, so the kept side comes out at its saved pixels.
        int nTotal = m_nTotal > 0 ? m_nTotal : m_nLeftPart + m_nRightPart;
        // Pixel parts from the last run belong to a layout whose free span was their total.
        int nLastSpan = m_nLastSpan > 0 ? m_nLastSpan : (m_bPixelParts ? nTotal + nBar : 0);
        // The kept part is scaled by the previous free span, not the new one. With parts 200 and
        // 290 of 490, a bar of 10 and a last span of 500, growing to 700 leaves a kept left side
        // at 200; a kept right side stays at 290 and the left gets 690 - 290 = 400.
        if (m_nKeepWidth == 1 && nLastSpan > 0)
            nLeft = m_nLeftPart * (nLastSpan - nBar) / std::max(1, nTotal);
        else if (m_nKeepWidth == 2 && nLastSpan > 0)
            nLeft = nFree - m_nRightPart * (nLastSpan - nBar) / std::max(1, nTotal);
        else
            nLeft = nTotal > 0 ? nFree * m_nLeftPart / nTotal : nFree / 2;
        // Minimum sizes: the right side's first, then the left side's.
        nLeft = std::min(nLeft, nFree - m_nMinRight);
        // Applied second, the left minimum wins when both do not fit: 100 free pixels with
        // minimums of 60 give 60 and 40.
        nLeft = std::max(nLeft, (int)m_nMinLeft);
        nLeft = std::min(std::max(nLeft, 0), nFree);
        if (m_nKeepWidth != 0 && nFree > 0) {
            // Keep the kept side's pixels as the new proportions.
            m_nLeftPart = (SHORT)std::max(1, nLeft);
            // Parts are at least 1 because ReadProfile takes a stored zero as missing.
            m_nRightPart = (SHORT)std::max(1, nFree - nLeft);
            m_nTotal = (SHORT)(m_nLeftPart + m_nRightPart);
            m_bPixelParts = TRUE;
        }
    }
    // Updated only now, since the sums above need the span of the layout before.
    m_nLastSpan = nSpan;
    CRect rcLeft = m_rect, rcBar = m_rect, rcRight = m_rect;
    if (m_bStacked) {
        rcLeft.bottom = rcLeft.top + nLeft;
        rcBar.top = rcLeft.bottom;
        rcBar.bottom = rcBar.top + std::min(nBar, nSpan);
        rcRight.top = rcBar.bottom;
    } else {
        rcLeft.right = rcLeft.left + nLeft;
        rcBar.left = rcLeft.right;
        rcBar.right = rcBar.left + std::min(nBar, nSpan);
        rcRight.left = rcBar.right;
    }
    m_rcBar = rcBar;
    if (m_pLeft) {
        m_pLeft->SetVisible(bLeft);
        m_pLeft->SetRect(bLeft ? rcLeft : CRect(0, 0, 0, 0));
    }
    if (m_pRight) {
        m_pRight->SetVisible(bRight);
        m_pRight->SetRect(bRight ? rcRight : CRect(0, 0, 0, 0));
    }
    PlaceButtons();
}

void CGridElement::PlaceButtons()
{
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
        CTitleButton* p = (CTitleButton*)m_buttons[i];
        bool bLeftButton = p->GetCommand() == CMD_LEFT;
        // The left button sits near the bar's start, the right one near its end; each shows its
        // second picture while its side is hidden.
        CRect rcFrame = m_rcBar;
        // Each button gets half of the bar's length: on a stacked bar from 0 to 400 the left one
        // is placed within 0 to 200, the right one within 200 to 400.
        if (m_bStacked)
            bLeftButton ? (void)(rcFrame.right = rcFrame.CenterPoint().x) : (void)(rcFrame.left = rcFrame.CenterPoint().x);
        else
            bLeftButton ? (void)(rcFrame.bottom = rcFrame.CenterPoint().y) : (void)(rcFrame.top = rcFrame.CenterPoint().y);
        p->Place(rcFrame);
        p->SetOther(bLeftButton ? !m_bLeftShow : !m_bRightShow, FALSE);
        p->SetVisible(m_nBarSize > 0, FALSE);
    }
}

void CGridElement::ShowChildren()
{
    if (m_pLeft)
        m_pLeft->SetVisible(m_bVisible && m_bLeftShow);
    if (m_pRight)
        m_pRight->SetVisible(m_bVisible && m_bRightShow);
}

void CGridElement::ShowSide(BOOL bLeft, BOOL bShow)
{
    // The references let one body serve both sides. Hiding the left side while the right is hidden
    // brings the right one back.
    BYTE& bFlag = bLeft ? m_bLeftShow : m_bRightShow;
    BYTE& bOther = bLeft ? m_bRightShow : m_bLeftShow;
    bFlag = (BYTE)(bShow != 0);
    if (!bFlag)
        bOther = 1;         // never both hidden
    LayoutChildren();
    Invalidate();
}

void CGridElement::OnCommand(int nId)
{
    if (nId == CMD_LEFT)
        ShowSide(TRUE, !m_bLeftShow);
    else if (nId == CMD_RIGHT)
        ShowSide(FALSE, !m_bRightShow);
}

BOOL CGridElement::DrawItems(CFIBitmap* pTarget)
{
    // Order matters: the children first, then the bar, then its buttons on top.
    if (m_pLeft)
        m_pLeft->DrawClipped(pTarget, nullptr);
    if (m_pRight)
        m_pRight->DrawClipped(pTarget, nullptr);
    if (!m_rcBar.IsRectEmpty()) {
        if (!m_bBarPicture) {
            CRect rc = m_rcBar;
            RECT rcClip = pTarget->GetClipRect();
            if (!IsRectEmpty(&rcClip))
                rc.IntersectRect(&rc, &rcClip);
            if (!rc.IsRectEmpty())
                pTarget->FillRect(rc.left, rc.top, rc.Width(), rc.Height(), m_crBar);
        } else if (m_pBarMiddle) {
            // The middle picture is repeated along the bar; a step of 0 would never reach the end,
            // hence the nStep test.
            int nStep = m_bStacked ? m_pBarMiddle->GetWidth() : m_pBarMiddle->GetHeight();
            for (int p = m_bStacked ? m_rcBar.left : m_rcBar.top; nStep > 0 && p < (m_bStacked ? m_rcBar.right : m_rcBar.bottom);
                 p += nStep)
                pTarget->CopyTo(m_pBarMiddle, nullptr, m_bStacked ? p : m_rcBar.left, m_bStacked ? m_rcBar.top : p);
            if (m_pBarStart)
                pTarget->CopyToTransparent(m_pBarStart, nullptr, m_rcBar.left, m_rcBar.top);
            if (m_pBarEnd)
                pTarget->CopyToTransparent(m_pBarEnd, nullptr,
                                           m_bStacked ? m_rcBar.right - m_pBarEnd->GetWidth() : m_rcBar.left,
                                           m_bStacked ? m_rcBar.top : m_rcBar.bottom - m_pBarEnd->GetHeight());
        }
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            ((CTitleButton*)m_buttons[i])->Draw(pTarget);
    }
    return TRUE;
}

CDrawElement* CGridElement::HitElement(int x, int y)
{
    if (!m_bVisible || !m_rect.PtInRect(CPoint(x, y)))
        return nullptr;
    // The bar is tested before the children so that the grid itself gets the mouse there; points
    // that no child claims fall to the grid as well.
    if (m_rcBar.PtInRect(CPoint(x, y)))
        return this;
    for (CDrawElement* p : {m_pLeft, m_pRight})
        if (p)
            if (CDrawElement* pHit = p->HitElement(x, y))
                return pHit;
    return this;
}

int CGridElement::OnButtonDown(int x, int y)
{
    POINT pt = {x, y};
    // Buttons lie on the bar, so they get the press first and a click on one starts no drag.
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        if (((CTitleButton*)m_buttons[i])->OnMouseDown(pt))
            return 1;
    // With one side hidden there is no split to move, so no drag starts.
    if (!m_bDrag || !m_rcBar.PtInRect(pt) || !m_bLeftShow || !m_bRightShow)
        return 0;
    m_bDragging = TRUE;
    // Remembers where the bar was gripped: pressed at 395 with the bar at 392, the offset is 3 and
    // the bar does not jump under the pointer.
    m_nDragOffset = m_bStacked ? y - m_rcBar.top : x - m_rcBar.left;
    if (g_pElementHost)
        g_pElementHost->SetCapture(this);
    return 1;
}

int CGridElement::OnMouseMove(int x, int y, UINT nFlags)
{
    POINT pt = {x, y};
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        ((CTitleButton*)m_buttons[i])->OnMouseMove(pt);
    if (!m_bDragging)
        return 0;
    if (x == -1000 && y == -1000 && nFlags == 1) {
        m_bDragging = FALSE;    // capture lost
        return 0;
    }
    int nFree = Span() - m_nBarSize;
    // A pointer at 303 with offset 3 and the grid at 0 asks for 300 pixels; of 490 free ones the
    // right side gets 190.
    int nLeft = (m_bStacked ? y - m_rect.top : x - m_rect.left) - m_nDragOffset;
    nLeft = std::min(nLeft, nFree - m_nMinRight);
    nLeft = std::max(nLeft, (int)m_nMinLeft);
    nLeft = std::min(std::max(nLeft, 0), nFree);
    if (nFree <= 0)
        return 1;
    // With 300 and 190 as parts the total equals the free span, so LayoutChildren arrives at the
    // same split.
    m_nLeftPart = (SHORT)std::max(1, nLeft);
    m_nRightPart = (SHORT)std::max(1, nFree - nLeft);
    m_nTotal = (SHORT)(m_nLeftPart + m_nRightPart);
    LayoutChildren();
    Invalidate();
    return 1;
}

int CGridElement::OnButtonUp(int x, int y)
{
    POINT pt = {x, y};
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        if (((CTitleButton*)m_buttons[i])->OnMouseUp(pt))
            return 1;
    if (!m_bDragging)
        return 0;
    m_bDragging = FALSE;
    return 1;
}
