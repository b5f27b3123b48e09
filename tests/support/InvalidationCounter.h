// Counts the requests to repaint a window (InvalidateRect, InvalidateRgn, RedrawWindow with
// RDW_INVALIDATE) that the code of one module makes, window by window: while the counter lives, the
// module's imports of those functions lead through it. Each such call is a request to the server,
// however much of the window already waits for its paint. One counter at a time, on the thread
// that makes the windows.
#pragma once

#include <windows.h>

#include <map>

#include "ImportPatch.h"

namespace quontest {

class CInvalidationCounter
{
public:
    explicit CInvalidationCounter(HMODULE hModule = GetModuleHandleA(nullptr))
    {
        HMODULE hUser = GetModuleHandleA("user32.dll");
        s_pfnInvalidateRect = (decltype(s_pfnInvalidateRect))GetProcAddress(hUser, "InvalidateRect");
        s_pfnInvalidateRgn = (decltype(s_pfnInvalidateRgn))GetProcAddress(hUser, "InvalidateRgn");
        s_pfnRedrawWindow = (decltype(s_pfnRedrawWindow))GetProcAddress(hUser, "RedrawWindow");
        m_patch.Hook(hModule, (void*)s_pfnInvalidateRect, (void*)&CountedInvalidateRect);
        m_patch.Hook(hModule, (void*)s_pfnInvalidateRgn, (void*)&CountedInvalidateRgn);
        m_patch.Hook(hModule, (void*)s_pfnRedrawWindow, (void*)&CountedRedrawWindow);
        Counts().clear();
    }
    CInvalidationCounter(const CInvalidationCounter&) = delete;
    CInvalidationCounter& operator=(const CInvalidationCounter&) = delete;

    // FALSE when the module imports none of the three functions (nothing would be counted).
    BOOL IsHooked() const { return m_patch.IsHooked(); }
    int Count(HWND hWnd) const { return Counts()[hWnd]; }
    void Reset() { Counts().clear(); }

private:
    CImportPatch m_patch;

    static inline decltype(&::InvalidateRect) s_pfnInvalidateRect = nullptr;
    static inline decltype(&::InvalidateRgn) s_pfnInvalidateRgn = nullptr;
    static inline decltype(&::RedrawWindow) s_pfnRedrawWindow = nullptr;

    static std::map<HWND, int>& Counts()
    {
        static std::map<HWND, int> counts;
        return counts;
    }
    static BOOL WINAPI CountedInvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase)
    {
        Counts()[hWnd]++;
        return s_pfnInvalidateRect(hWnd, pRect, bErase);
    }
    static BOOL WINAPI CountedInvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
    {
        Counts()[hWnd]++;
        return s_pfnInvalidateRgn(hWnd, hRgn, bErase);
    }
    static BOOL WINAPI CountedRedrawWindow(HWND hWnd, const RECT* pRect, HRGN hRgn, UINT uFlags)
    {
        if (uFlags & RDW_INVALIDATE)
            Counts()[hWnd]++;
        return s_pfnRedrawWindow(hWnd, pRect, hRgn, uFlags);
    }
};

}  // namespace quontest
