/*
 * Walks up the parent windows to the nearest standard dialog and turns the font that dialog
 * reports into a LOGFONTA.
 */
#include "ODDialogFont.h"

void ODGetHostFont(HWND hWnd, BOOL bParentFallback, LOGFONTA* pFont)
{
    if (!pFont)
        return;
    HFONT hFont = nullptr;
    for (HWND hParent = hWnd ? ::GetParent(hWnd) : nullptr; hParent; hParent = ::GetParent(hParent)) {
        char szClass[16] = "";
        GetClassNameA(hParent, szClass, sizeof(szClass));
        if (lstrcmpA(szClass, "#32770") == 0) {
            hFont = (HFONT)::SendMessageA(hParent, WM_GETFONT, 0, 0);
            break;
        }
    }
    if (!hFont && bParentFallback && hWnd && ::GetParent(hWnd))
        hFont = (HFONT)::SendMessageA(::GetParent(hWnd), WM_GETFONT, 0, 0);
    LOGFONTA lf = {};
    if (hFont && ::GetObjectA(hFont, sizeof(lf), &lf)) {
        *pFont = lf;
        return;
    }
    // If this fails too, *pFont keeps what the caller put in, so a caller can fill in a default
    // beforehand.
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
        *pFont = lf;
}
