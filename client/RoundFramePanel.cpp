/*
 * After the base layout, moves the first child window inside the element's edge and clips it to a
 * rounded region; without a live child window it stops there.
 */
#include "RoundFramePanel.h"

void CRoundFramePanel::LayoutChildren()
{
    CPictureElement::LayoutChildren();
    const ChildRecord* pFirst = GetChildCount() > 0 ? GetChild(0) : nullptr;
    if (!pFirst || !pFirst->hWnd || !::IsWindow(pFirst->hWnd))
        return;
    CRect rc = GetRect();
    rc.DeflateRect(1, 1);
    ::MoveWindow(pFirst->hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    // The window takes ownership of the region.
    HRGN hRegion = CreateRoundRectRgn(0, 0, rc.Width() + 1, rc.Height() + 1, 3, 3);
    // After a failed call the region is still ours to delete.
    if (hRegion && !::SetWindowRgn(pFirst->hWnd, hRegion, TRUE))
        DeleteObject(hRegion);
}
