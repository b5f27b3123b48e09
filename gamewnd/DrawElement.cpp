/*
 * Keeps the state shared by the rectangles of the layout (place, visibility, names, border
 * pictures) and ties each one to the element host. Create registers an element and the destructor
 * takes it out again. Changes of place or visibility go on to the virtual child hooks, while
 * drawing runs through DrawClipped, which narrows the target's clip before it calls the virtual
 * draw methods.
 */
#include "DrawElement.h"

#include <string.h>

#include "ElementHost.h"
#include "FIBitmap.h"
#include "IniFile.h"
#include "ResPack.h"

namespace {

const char* const kBorderKeys[CDrawElement::BORDER_COUNT] = {"bkp_lt", "bkp_top", "bkp_rt", "bkp_right",
                                                               "bkp_rb", "bkp_bottom", "bkp_lb", "bkp_left"};

}  // namespace

CDrawElement::CDrawElement(int nType)
    : m_nType(nType), m_rect(0, 0, 0, 0), m_bVisible(TRUE), m_pParent(nullptr), m_rcBorder(0, 0, 0, 0),
      m_nReserved1(0), m_nReserved2(0)
{
    m_subElements.SetSize(0, 10);
    memset(m_pBorder, 0, sizeof(m_pBorder));
}

CDrawElement::~CDrawElement()
{
    if (g_pElementHost)
        g_pElementHost->RemoveElement(this);
}

BOOL CDrawElement::Create(LPCSTR pszName, LPCSTR pszSection, CDrawElement* pParent)
{
    // Null names become empty strings, and DrawClipped draws nothing for an element with an empty
    // name.
    m_strName = pszName ? pszName : "";
    m_strSection = pszSection ? pszSection : "";
    m_pParent = pParent;
    // Registration precedes OnCreate, so a FALSE from OnCreate leaves the element in the host's
    // list until its destructor runs.
    if (g_pElementHost)
        g_pElementHost->AddElement(this);
    return OnCreate();
}

void CDrawElement::MakeCurrent()
{
    if (g_pElementHost)
        g_pElementHost->SetCurrentElement(this);
}

CDrawElement* CDrawElement::HitElement(int x, int y)
{
    return (m_bVisible && m_rect.PtInRect(CPoint(x, y))) ? this : nullptr;
}

void CDrawElement::SetRect(const RECT& rect)
{
    if (EqualRect(&m_rect, &rect))
        return;
    m_rect = rect;
    LayoutChildren();
}

void CDrawElement::SetVisible(BOOL bVisible)
{
    // Compared as truth values, so going from 1 to 5 is no change and ShowChildren is not called.
    if ((m_bVisible != 0) == (bVisible != 0))
        return;
    m_bVisible = bVisible;
    ShowChildren();
}

void CDrawElement::Invalidate(const RECT* pMargins)
{
    OnInvalidate();
    if (g_pElementHost == nullptr)
        return;
    CRect rc = m_rect;
    if (pMargins) {
        // The four values are offsets from the element's top-left corner, not insets: for an
        // element at (100, 50), margins (10, 5, 60, 25) give (110, 55, 160, 75).
        rc.SetRect(m_rect.left + pMargins->left, m_rect.top + pMargins->top, m_rect.left + pMargins->right,
                   m_rect.top + pMargins->bottom);
    }
    g_pElementHost->RedrawElement(this, &rc);
}

void CDrawElement::DrawClipped(CFIBitmap* pTarget, const RECT* pRect)
{
    if (pTarget == nullptr || !m_bVisible || m_strName.IsEmpty() || m_rect.IsRectEmpty())
        return;
    CRect rcClip = m_rect;
    if (pRect && !rcClip.IntersectRect(&m_rect, pRect))
        return;
    // The caller's clip is put back at the end; an empty saved rectangle is restored as null.
    RECT rcOld = pTarget->GetClipRect();
    pTarget->SetClipRect(&rcClip);
    if (HasBackground())
        Draw(pTarget);
    DrawItems(pTarget);
    pTarget->SetClipRect(IsRectEmpty(&rcOld) ? nullptr : &rcOld);
}

void CDrawElement::ReadBorderPictures(CIniFile* pIni, CResPack* pPack)
{
    for (int i = 0; i < BORDER_COUNT; ++i) {
        // Cleared first, so a missing key or a null pack leaves no picture in this slot.
        m_pBorder[i] = nullptr;
        char szName[260] = "";
        if (pIni && pPack && pIni->GetString(m_strSection, kBorderKeys[i], "", szName, sizeof(szName)) > 0)
            m_pBorder[i] = pPack->FindOrLoadPicture(szName);
    }
}

void CDrawElement::DrawBorder(CFIBitmap* pTarget)
{
    const CRect& rc = m_rect;
    // A picture of width 0 would never advance the loop. An element 100 wide with a picture 30
    // wide gets tiles at offsets 0, 30, 60 and 90, the last one reaching past the right edge.
    if (CFIBitmap* p = m_pBorder[BORDER_TOP]; p && p->GetWidth() > 0)
        for (int x = rc.left; x < rc.right; x += p->GetWidth())
            pTarget->CopyToTransparent(p, nullptr, x, rc.top);
    if (CFIBitmap* p = m_pBorder[BORDER_BOTTOM]; p && p->GetWidth() > 0)
        for (int x = rc.left; x < rc.right; x += p->GetWidth())
            pTarget->CopyToTransparent(p, nullptr, x, rc.bottom - p->GetHeight());
    if (CFIBitmap* p = m_pBorder[BORDER_LEFT]; p && p->GetHeight() > 0)
        for (int y = rc.top; y < rc.bottom; y += p->GetHeight())
            pTarget->CopyToTransparent(p, nullptr, rc.left, y);
    if (CFIBitmap* p = m_pBorder[BORDER_RIGHT]; p && p->GetHeight() > 0)
        for (int y = rc.top; y < rc.bottom; y += p->GetHeight())
            pTarget->CopyToTransparent(p, nullptr, rc.right - p->GetWidth(), y);
    // Corners come last so that they cover the ends of the tiled edges.
    if (CFIBitmap* p = m_pBorder[BORDER_LT])
        pTarget->CopyToTransparent(p, nullptr, rc.left, rc.top);
    if (CFIBitmap* p = m_pBorder[BORDER_RT])
        pTarget->CopyToTransparent(p, nullptr, rc.right - p->GetWidth(), rc.top);
    if (CFIBitmap* p = m_pBorder[BORDER_LB])
        pTarget->CopyToTransparent(p, nullptr, rc.left, rc.bottom - p->GetHeight());
    if (CFIBitmap* p = m_pBorder[BORDER_RB])
        pTarget->CopyToTransparent(p, nullptr, rc.right - p->GetWidth(), rc.bottom - p->GetHeight());
}
