// Counts the requests to repaint a window (InvalidateRect, InvalidateRgn, RedrawWindow with
// RDW_INVALIDATE) that the code of one module makes, window by window: while the counter lives, the
// module's imports of those functions lead through it. Each such call is a request to the server,
// however much of the window already waits for its paint. One counter at a time, on the thread
// that makes the windows.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

namespace quontest {

class CInvalidationCounter
{
public:
    explicit CInvalidationCounter(HMODULE hModule = GetModuleHandleA(nullptr))
    {
        HMODULE hUser = GetModuleHandleA("user32.dll");
        Hook(hModule, (void*)GetProcAddress(hUser, "InvalidateRect"), (void*)&CountedInvalidateRect,
             (void**)&s_pfnInvalidateRect);
        Hook(hModule, (void*)GetProcAddress(hUser, "InvalidateRgn"), (void*)&CountedInvalidateRgn,
             (void**)&s_pfnInvalidateRgn);
        Hook(hModule, (void*)GetProcAddress(hUser, "RedrawWindow"), (void*)&CountedRedrawWindow,
             (void**)&s_pfnRedrawWindow);
        Counts().clear();
    }
    ~CInvalidationCounter()
    {
        for (const Patch& patch : m_patches)
            Write(patch.ppSlot, patch.pOriginal);
    }
    CInvalidationCounter(const CInvalidationCounter&) = delete;
    CInvalidationCounter& operator=(const CInvalidationCounter&) = delete;

    // FALSE when the module imports none of the three functions (nothing would be counted).
    BOOL IsHooked() const { return !m_patches.empty(); }
    int Count(HWND hWnd) const { return Counts()[hWnd]; }
    void Reset() { Counts().clear(); }

private:
    struct Patch
    {
        void** ppSlot;
        void* pOriginal;
    };
    std::vector<Patch> m_patches;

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

    static void Write(void** ppSlot, void* pValue)
    {
        DWORD dwOld = 0;
        if (VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld)) {
            *ppSlot = pValue;
            VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
        }
    }

    // Every slot of the module's import table that holds pTarget is pointed at pHook.
    void Hook(HMODULE hModule, void* pTarget, void* pHook, void** ppOriginal)
    {
        if (hModule == nullptr || pTarget == nullptr)
            return;
        BYTE* pBase = (BYTE*)hModule;
        const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(pBase + ((const IMAGE_DOS_HEADER*)pBase)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0)
            return;
        for (const IMAGE_IMPORT_DESCRIPTOR* pDesc = (const IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress);
             pDesc->Name != 0; ++pDesc) {
            for (void** ppSlot = (void**)(pBase + pDesc->FirstThunk); *ppSlot != nullptr; ++ppSlot) {
                if (*ppSlot != pTarget)
                    continue;
                *ppOriginal = pTarget;
                m_patches.push_back({ppSlot, pTarget});
                Write(ppSlot, pHook);
            }
        }
    }
};

}  // namespace quontest
