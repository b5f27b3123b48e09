/*
 * Paints an element's background and docks child windows inside its rectangle. ReadBackground
 * chooses a draw mode and the pictures, which Draw then uses before it adds the border. AddChild
 * keeps an ordered list of window records, and LayoutChildren walks it, each window taking a strip
 * off the rectangle still free, so the order of the list decides who gets what. AddChild and
 * ShowChildren make the windows follow m_bVisible.
 */
#include "PictureElement.h"

#include <algorithm>

#include "FIBitmap.h"
#include "IniFile.h"
#include "ResPack.h"
#include "SkinText.h"

namespace {

// The body picture repeated from the rectangle's top-left corner.
void TilePicture(CFIBitmap* pTarget, const CFIBitmap* pPicture, const CRect& rc)
{
    int w = pPicture->GetWidth(), h = pPicture->GetHeight();
    // A picture without size would keep the loops below from ever advancing.
    if (w <= 0 || h <= 0)
        return;
    for (int y = rc.top; y < rc.bottom; y += h)
        for (int x = rc.left; x < rc.right; x += w) {
            // Tiles at the far edges are cut: a 100 wide picture over 250 pixels gives two whole
            // tiles and one of 50.
            RECT rcSource = {0, 0, std::min(w, (int)rc.right - x), std::min(h, (int)rc.bottom - y)};
            pTarget->CopyTo(pPicture, &rcSource, x, y);
        }
}

}  // namespace

CPictureElement::CPictureElement()
    : CDrawElement(TYPE_PICTURE), m_pBody(nullptr), m_pChannel(nullptr), m_crFill(0), m_nDrawMode(DRAW_NONE)
{
    m_children.SetSize(0, 10);
}

CPictureElement::~CPictureElement()
{
    // Only the records are deleted here; the windows themselves are left alone.
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        delete (ChildRecord*)m_children[i];
    m_children.RemoveAll();
}

const CPictureElement::ChildRecord* CPictureElement::GetChild(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_children.GetSize())
        return nullptr;
    return (const ChildRecord*)m_children[nIndex];
}

int CPictureElement::AddChild(HWND hWnd, DWORD dwFlags, const RECT& rc)
{
    // A window already listed keeps its old flags and rectangle; the new ones are ignored.
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (((ChildRecord*)m_children[i])->hWnd == hWnd)
            return (int)i;
    ChildRecord* pRecord = new ChildRecord{hWnd, dwFlags, rc};
    // The window shows while its area does (a pane made or hidden before the area keeps up with it).
    if (hWnd != nullptr && ::IsWindow(hWnd))
        ::ShowWindow(hWnd, m_bVisible ? SW_SHOW : SW_HIDE);
    int nAnchor = dwFlags & 0xFF;
    if (nAnchor >= ANCHOR_LEFT && nAnchor <= ANCHOR_BOTTOM) {
        // Edge-anchored windows go before the first record without a maximum size (a filler).
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
            // A record with neither flag takes all the remaining space in LayoutChildren, so a
            // window placed after it would get nothing.
            if ((((ChildRecord*)m_children[i])->dwFlags & (FLAG_MAX_WIDTH | FLAG_MAX_HEIGHT)) == 0) {
                m_children.InsertAt(i, pRecord);
                return (int)i;
            }
        }
    }
    return (int)m_children.Add(pRecord);
}

void CPictureElement::RemoveChild(HWND hWnd)
{
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        ChildRecord* pRecord = (ChildRecord*)m_children[i];
        if (pRecord->hWnd == hWnd) {
            m_children.RemoveAt(i);
            // The window is neither hidden nor destroyed, and the others keep their places until
            // the next LayoutChildren.
            delete pRecord;
            return;
        }
    }
}

void CPictureElement::LayoutChildren()
{
    // In a 400 x 300 area, a left window limited to 100 leaves 300 x 300, a bottom one limited to
    // 50 then leaves 300 x 250, and a filler takes that.
    CRect rcFree = m_rect;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        const ChildRecord* p = (const ChildRecord*)m_children[i];
        if (p->hWnd == nullptr || !::IsWindow(p->hWnd))
            continue;
        // With nothing left, a window shrinks to zero instead of keeping its old place over the
        // others.
        if (rcFree.IsRectEmpty()) {
            ::MoveWindow(p->hWnd, 0, 0, 0, 0, FALSE);
            continue;
        }
        int nWantW = p->rcWanted.right - p->rcWanted.left;
        int nWantH = p->rcWanted.bottom - p->rcWanted.top;
        int w = rcFree.Width(), h = rcFree.Height();
        // The wanted size counts only with its flag; otherwise the window takes all that is free
        // in that direction.
        if ((p->dwFlags & FLAG_MAX_WIDTH) && nWantW < w)
            w = nWantW;
        if ((p->dwFlags & FLAG_MAX_HEIGHT) && nWantH < h)
            h = nWantH;
        switch (p->dwFlags & 0xFF) {
        case ANCHOR_LEFT:
            ::MoveWindow(p->hWnd, rcFree.left, rcFree.top, w, rcFree.Height(), TRUE);
            rcFree.left += w;
            break;
        case ANCHOR_TOP:
            ::MoveWindow(p->hWnd, rcFree.left, rcFree.top, rcFree.Width(), h, TRUE);
            rcFree.top += h;
            break;
        case ANCHOR_RIGHT:
            ::MoveWindow(p->hWnd, rcFree.right - w, rcFree.top, w, rcFree.Height(), TRUE);
            rcFree.right -= w;
            break;
        case ANCHOR_BOTTOM:
            ::MoveWindow(p->hWnd, rcFree.left, rcFree.bottom - h, rcFree.Width(), h, TRUE);
            rcFree.bottom -= h;
            break;
        default:
            ::MoveWindow(p->hWnd, rcFree.left, rcFree.top, rcFree.Width(), rcFree.Height(), TRUE);
            // Empties the rest, so later records end up at zero size.
            rcFree.SetRectEmpty();
            break;
        }
    }
}

void CPictureElement::ShowChildren()
{
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        HWND hWnd = ((ChildRecord*)m_children[i])->hWnd;
        if (hWnd && ::IsWindow(hWnd))
            ::ShowWindow(hWnd, m_bVisible ? SW_SHOW : SW_HIDE);
    }
}

void CPictureElement::ReadBackground(CIniFile* pIni, CResPack* pPack)
{
    // Reset first, so a second reading keeps no mode or picture of the first.
    m_nDrawMode = DRAW_NONE;
    m_pBody = m_pChannel = nullptr;
    if (pIni == nullptr)
        return;
    char szValue[260] = "";
    pIni->GetString(m_strSection, "bkp_draw", "", szValue, sizeof(szValue));
    switch (SkipBlanks(szValue)[0]) {
    case 'C': case 'c': m_nDrawMode = DRAW_CENTRED; break;
    case 'L': case 'l': m_nDrawMode = DRAW_STRETCHED; break;
    case 'P': case 'p': m_nDrawMode = DRAW_TILED; break;
    case 'S': case 's':
        m_nDrawMode = DRAW_SOLID;
        m_crFill = ColourAfterComma(szValue);
        break;
    default: break;
    }
    // Relies on the picture modes having values above DRAW_SOLID; a new one must follow that.
    if (m_nDrawMode > DRAW_SOLID && pPack) {
        char szName[260] = "";
        if (pIni->GetString(m_strSection, "bkp_pic", "", szName, sizeof(szName)) > 0)
            m_pBody = pPack->FindOrLoadPicture(szName);
        szName[0] = 0;
        if (pIni->GetString(m_strSection, "bkp_chn", "", szName, sizeof(szName)) > 0)
            m_pChannel = pPack->FindOrLoadPicture(szName);
    }
    ReadBorderPictures(pIni, pPack);
}

void CPictureElement::Draw(CFIBitmap* pTarget)
{
    if (pTarget == nullptr || m_rect.IsRectEmpty())
        return;
    int w = m_rect.Width(), h = m_rect.Height();
    if (m_nDrawMode == DRAW_SOLID) {
        CRect rcFill = m_rect;
        RECT rcClip = pTarget->GetClipRect();
        if (!IsRectEmpty(&rcClip))
            rcFill.IntersectRect(&rcFill, &rcClip);
        if (!rcFill.IsRectEmpty())
            pTarget->FillRect(rcFill.left, rcFill.top, rcFill.Width(), rcFill.Height(), m_crFill);
    } else if (m_pBody && m_pBody->IsValid()) {
        // A channel picture overrides the draw mode: the body is then tiled even if centring or
        // stretching was asked for.
        if (m_pChannel && m_pChannel->IsValid()) {
            // The tiled body seen through the channel picture stretched to the element.
            CFIBitmap body, channel;
            if (body.Create(w, h, 24) && channel.Create(w, h, 24)) {
                // The work bitmaps start at 0, 0; the position of m_rect enters only in the blend.
                TilePicture(&body, m_pBody, CRect(0, 0, w, h));
                RECT rcAll = {0, 0, w, h};
                channel.StretchTo(m_pChannel, &rcAll, nullptr);
                pTarget->MaskBlendTo(&channel, &body, nullptr, m_rect.left, m_rect.top);
            }
        } else if (m_nDrawMode == DRAW_TILED) {
            TilePicture(pTarget, m_pBody, m_rect);
        } else if (m_nDrawMode == DRAW_CENTRED && m_pBody->GetWidth() >= w && m_pBody->GetHeight() >= h) {
            // Shows the middle of a larger body: 500 x 400 over 300 x 200 starts at 100, 100. A
            // body smaller in either direction is stretched instead.
            int sx = (m_pBody->GetWidth() - w) / 2, sy = (m_pBody->GetHeight() - h) / 2;
            RECT rcSource = {sx, sy, sx + w, sy + h};
            pTarget->CopyTo(m_pBody, &rcSource, m_rect.left, m_rect.top);
        } else {
            CFIBitmap stretched;
            RECT rcAll = {0, 0, w, h};
            if (stretched.Create(w, h, 24) && stretched.StretchTo(m_pBody, &rcAll, nullptr))
                pTarget->CopyTo(&stretched, nullptr, m_rect.left, m_rect.top);
        }
    }
    // Drawn last so that it lies over the background, and also when there is none.
    DrawBorder(pTarget);
}
