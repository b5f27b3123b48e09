/*
 * Draws or copies a portrait icon through WithIcon, which loads the icon library, lends the icon
 * to a callback and then releases both. The callback must not keep the handle it is given.
 */
#include "PlayerIcon.h"

#include "GameFolder.h"
#include "LogFile.h"
#include "portrex.h"

namespace {

// Runs fn(icon) with the library's icon of the number, then frees icon and library.
template <typename Fn>
BOOL WithIcon(int nIcon, Fn fn)
{
    if (nIcon < 0)
        return FALSE;
    char szPath[MAX_PATH] = {};
    // A missing file returns quietly, while a file that is there but does not load is logged.
    if (!GetGameFolder("qvworld", "portrex.dll", szPath, sizeof(szPath))
        || ::GetFileAttributesA(szPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    HMODULE hLibrary = ::LoadLibraryA(szPath);
    if (hLibrary == nullptr) {
        theLog.WriteLine("[PlayerIcon] load %s failed (%lu)", szPath, ::GetLastError());
        return FALSE;
    }
    BOOL bResult = FALSE;
    PFN_GETICON pfnGetIcon = (PFN_GETICON)::GetProcAddress(hLibrary, "GetIcon");
    if (pfnGetIcon != nullptr) {
        if (HICON hIcon = pfnGetIcon(nIcon)) {
            bResult = fn(hIcon);
            ::DestroyIcon(hIcon);
        }
    }
    ::FreeLibrary(hLibrary);
    return bResult;
}

}  // namespace

BOOL DrawPlayerIcon(HDC hdc, int x, int y, int nIcon)
{
    return WithIcon(nIcon, [&](HICON hIcon) { return ::DrawIconEx(hdc, x, y, hIcon, 32, 32, 0, nullptr, DI_NORMAL); });
}

HICON GetPlayerIcon(int nIcon)
{
    HICON hCopy = nullptr;
    WithIcon(nIcon, [&](HICON hIcon) {
        // The lent icon is destroyed when the callback returns, so the caller gets a copy of its
        // own, which outlives the library too.
        hCopy = ::CopyIcon(hIcon);
        return hCopy != nullptr;
    });
    return hCopy;
}
