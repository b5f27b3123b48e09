#include "WindowManagerCheck.h"

#include "X11WindowManager.h"

namespace {

// The property Wine's X11 driver sets on every window it made an X window for: that window's id.
const char kX11WindowProperty[] = "__wine_x11_whole_window";

}  // namespace

BOOL HasWindowManager(HWND hWnd)
{
    if (hWnd == nullptr)
        return TRUE;
    HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    unsigned long nXWindow = (unsigned long)(ULONG_PTR)::GetPropA(hRoot != nullptr ? hRoot : hWnd, kX11WindowProperty);
    if (nXWindow == 0)
        return TRUE;
    return X11DisplayIsManaged(nXWindow) != 0 ? TRUE : FALSE;
}
