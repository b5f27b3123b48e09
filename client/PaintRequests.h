// The areas of a window asked to be repainted since it last painted, so that an area already asked
// for is not asked for again: the system merges the areas anyway, but every InvalidateRect is a
// request to the server. Used on the window's own thread; the paint clears it (BeginPaint validates
// the whole update region).
#pragma once

#include <windows.h>

class CPaintRequests
{
public:
    CPaintRequests() = default;
    ~CPaintRequests();
    CPaintRequests(const CPaintRequests&) = delete;
    CPaintRequests& operator=(const CPaintRequests&) = delete;

    // Invalidates pRect of hWnd (nullptr: the client area) without erasing, unless all of it was
    // asked for since the last Painted().
    void Invalidate(HWND hWnd, const RECT* pRect);
    // The window paints: everything asked for is drawn.
    void Painted();

private:
    HRGN m_hAsked = nullptr;
};
