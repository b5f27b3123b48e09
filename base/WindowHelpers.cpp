/*
 * Wraps Win32 calls for windows, GDI and the desktop; the functions keep no state between calls,
 * apart from one static pointer list. The two slide functions share a path: OffScreen works out a
 * point beyond the screen edge, and Slide walks the window between that point and its place,
 * holding the calling thread until the time is up. Functions that create a bitmap, font or region
 * hand it to the caller, who must delete it. SetDisplayMode and SetClipboardBitmap change state
 * that the whole desktop shares.
 */
#include "WindowHelpers.h"

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "LogFile.h"
#include "afxwin.h"

namespace {

// SWP_NOSIZE makes SetWindowPos ignore the 0, 0 passed as the size, so these flags move a window
// without resizing, raising or activating it.
const UINT kSlideFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED |
                         SWP_DEFERERASE;

// Moves the window from (x0, y0) to (x1, y1) linearly over dwDuration ms.
void Slide(HWND hWnd, int x0, int y0, int x1, int y1, DWORD dwDuration)
{
    // The duration is a divisor below, so 0 has to become 1.
    if (dwDuration < 1)
        dwDuration = 1;
    DWORD dwStart = GetTickCount();
    for (;;) {
        // The unsigned difference stays right even when the tick counter wraps to 0 between the
        // two readings.
        DWORD dwElapsed = GetTickCount() - dwStart;
        // The clamp makes the last step land exactly on (x1, y1), however late the thread wakes
        // up.
        if (dwElapsed > dwDuration)
            dwElapsed = dwDuration;
        // The product is taken in 64 bits so that a long duration cannot overflow it. From x0 =
        // 100 to x1 = -300, 50 ms into 200 ms gives 100 + 50 * -400 / 200 = 0.
        int x = x0 + (int)((long long)dwElapsed * (x1 - x0) / (long long)dwDuration);
        int y = y0 + (int)((long long)dwElapsed * (y1 - y0) / (long long)dwDuration);
        SetWindowPos(hWnd, nullptr, x, y, 0, 0, kSlideFlags);
        // The test follows the move, so the end position is set before the loop ends.
        if (dwElapsed >= dwDuration)
            break;
        Sleep(10);
    }
}

// Where the window lies just outside the screen edge of the direction, from (x, y) of a w x h window.
void OffScreen(int nDirection, int w, int h, int* px, int* py)
{
    // Just one coordinate is written, so the caller must preset both; the other axis keeps its
    // value. A window 200 wide going left gets x = -200, which puts its right edge at 0. The
    // default branch serves SLIDE_DOWN and unknown directions.
    switch (nDirection) {
    case SLIDE_LEFT: *px = -w; break;
    case SLIDE_RIGHT: *px = GetSystemMetrics(SM_CXSCREEN); break;
    case SLIDE_UP: *py = -h; break;
    default: *py = GetSystemMetrics(SM_CYSCREEN); break;
    }
}

} // namespace

void SlideWindowOut(HWND hWnd, int nDirection, const RECT* /*pTarget*/, DWORD dwDuration)
{
    RECT rc;
    if (!IsWindow(hWnd) || !GetWindowRect(hWnd, &rc))
        return;
    HWND hParent = GetParent(hWnd);
    // GetWindowRect gives screen coordinates, but a child window is positioned in its parent's
    // client coordinates. The style test is needed because GetParent also returns the owner of a
    // popup, which is still placed in screen coordinates.
    if (hParent != nullptr && (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, hParent, (POINT*)&rc, 2);
    int x = rc.left, y = rc.top;
    OffScreen(nDirection, rc.right - rc.left, rc.bottom - rc.top, &x, &y);
    Slide(hWnd, rc.left, rc.top, x, y, dwDuration);
}

// The target must be in the coordinates SetWindowPos expects: the parent's client area for a
// child, the screen otherwise.
void SlideWindowIn(HWND hWnd, int nDirection, const RECT* pTarget, DWORD dwDuration)
{
    if (!IsWindow(hWnd) || pTarget == nullptr)
        return;
    int w = pTarget->right - pTarget->left, h = pTarget->bottom - pTarget->top;
    int x = pTarget->left, y = pTarget->top;
    OffScreen(nDirection, w, h, &x, &y);
    // The window is put at the start point first, so that it does not show at its old place when
    // the slide begins.
    SetWindowPos(hWnd, nullptr, x, y, 0, 0, kSlideFlags);
    Slide(hWnd, x, y, pTarget->left, pTarget->top, dwDuration);
    // The slide leaves the size alone, so the target's width and height take effect here, at the
    // end.
    MoveWindow(hWnd, pTarget->left, pTarget->top, w, h, TRUE);
}

int MessageBoxWithIcon(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nStyle, UINT nIconId, HMODULE hModule)
{
    MSGBOXPARAMSA params = {};
    params.cbSize = sizeof(params);
    params.hwndOwner = hOwner;
    params.lpszText = pszText;
    params.lpszCaption = pszCaption;
    params.dwStyle = nStyle;
    // Without an icon id, the icon bits the caller put into nStyle stay in force.
    if (nIconId != 0) {
        params.dwStyle |= MB_USERICON;
        params.hInstance = hModule != nullptr ? hModule : AfxGetResourceHandle();
        params.lpszIcon = MAKEINTRESOURCEA(nIconId);
    }
    return MessageBoxIndirectA(&params);
}

BOOL OpenMailClient()
{
    char szClient[MAX_PATH] = {};
    // The size goes in as the buffer's capacity and comes back as the length of the data.
    LONG nSize = sizeof(szClient);
    if (RegQueryValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail", szClient, &nSize) != ERROR_SUCCESS ||
        szClient[0] == '\0')
        return FALSE;
    // The fixed text takes 41 characters and the client name at most 259, so 301 bytes with the
    // terminator fit into the 324 here.
    char szKey[MAX_PATH + 64];
    wsprintfA(szKey, "SOFTWARE\\Clients\\Mail\\%s\\shell\\open\\command", szClient);
    char szCommand[1024] = {};
    // The first query overwrote nSize with the length of the client name; without this reset the
    // second would see too small a buffer.
    nSize = sizeof(szCommand);
    if (RegQueryValueA(HKEY_LOCAL_MACHINE, szKey, szCommand, &nSize) != ERROR_SUCCESS || szCommand[0] == '\0')
        return FALSE;
    char szExpanded[2048];
    if (ExpandEnvironmentStringsA(szCommand, szExpanded, sizeof(szExpanded)) == 0)
        return FALSE;
    // ShellExecute returns a number dressed as a handle; values up to 32 are error codes.
    return (INT_PTR)ShellExecuteA(nullptr, "open", szExpanded, nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

// The path merely gives the shell something to look up; the icon index in info is dropped and the
// return value is the list itself. The list belongs to the system, so callers must not destroy it.
HIMAGELIST GetSystemImageList(BOOL bSmall)
{
    SHFILEINFOA info = {};
    UINT nFlags = SHGFI_SYSICONINDEX | (bSmall ? SHGFI_SMALLICON : 0);
    return (HIMAGELIST)SHGetFileInfoA("C:\\", 0, &info, sizeof(info), nFlags);
}

BOOL GetModuleDir(LPSTR pszBuffer)
{
    if (pszBuffer == nullptr)
        return FALSE;
    DWORD n = GetModuleFileNameA(nullptr, pszBuffer, MAX_PATH);
    // A return value equal to the buffer size means the path was cut off, which is treated like a
    // failure and leaves an empty string.
    if (n == 0 || n >= MAX_PATH) {
        pszBuffer[0] = '\0';
        return FALSE;
    }
    // Cutting after the last backslash keeps it: "C:\Games\a.exe" becomes "C:\Games\".
    char* pSlash = strrchr(pszBuffer, '\\');
    if (pSlash != nullptr)
        pSlash[1] = '\0';
    return TRUE;
}

BOOL SetDisplayMode(int nWidth, int nHeight, int nBitsPerPixel)
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    // Starting from the current settings fills in the present refresh rate, which dmFields below
    // asks to keep.
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        return FALSE;
    mode.dmBitsPerPel = nBitsPerPixel;
    mode.dmPelsWidth = nWidth;
    mode.dmPelsHeight = nHeight;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // CDS_TEST asks whether the mode would work without switching to it, so an unsupported mode
    // leaves the screen alone.
    if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
        return FALSE;
    // CDS_UPDATEREGISTRY also stores the mode for the user, so it outlasts the program.
    return ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY) == DISP_CHANGE_SUCCESSFUL;
}

void GetScreenSize(int* pnWidth, int* pnHeight)
{
    HDC hdc = GetDC(nullptr);
    if (pnWidth != nullptr)
        *pnWidth = GetDeviceCaps(hdc, HORZRES);
    if (pnHeight != nullptr)
        *pnHeight = GetDeviceCaps(hdc, VERTRES);
    ReleaseDC(nullptr, hdc);
}

BOOL PlaceChildWindow(HWND hWnd, int x, int y, int cx, int cy)
{
    if (hWnd == nullptr || !IsWindow(hWnd))
        return FALSE;
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    // The window's rectangle is mapped to the parent's client area so that it can be compared with
    // x and y. With no parent the mapping is from screen to screen and changes nothing.
    MapWindowPoints(nullptr, GetParent(hWnd), (POINT*)&rc, 2);
    if (rc.left == x && rc.top == y && rc.right - rc.left == cx && rc.bottom - rc.top == cy)
        return TRUE;
    return SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

HBITMAP CreateDib32(HDC hdc, int nWidth, int nHeight, void** ppBits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = nWidth;
    // A positive height makes the rows bottom-up: the first row in memory is the lowest one of the
    // picture.
    bi.bmiHeader.biHeight = nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // The pixel memory belongs to the bitmap and goes when the bitmap is deleted; on failure the
    // caller gets null instead of an unset pointer.
    if (ppBits != nullptr)
        *ppBits = hBitmap != nullptr ? pBits : nullptr;
    return hBitmap;
}

HFONT CreateDefaultFont()
{
    char szFace[LF_FACESIZE] = {};
    LoadStringA(AfxGetResourceHandle(), 29931, szFace, sizeof(szFace));
    return CreateFontA(14, 7, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, szFace);
}

BOOL AttachGdiHandle(CGdiObject* pObject, HGDIOBJ hNew)
{
    if (pObject == nullptr)
        return FALSE;
    pObject->DeleteObject();
    // A null hNew just empties the object and counts as success.
    return hNew != nullptr ? pObject->Attach(hNew) : TRUE;
}

BOOL StretchBitmapTo(HDC hdc, const RECT* pRect, HBITMAP hBitmap)
{
    BITMAP bm;
    if (hdc == nullptr || pRect == nullptr || hBitmap == nullptr || GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
        return FALSE;
    HDC hMem = CreateCompatibleDC(hdc);
    if (hMem == nullptr)
        return FALSE;
    // The old bitmap is kept so that it can be selected back before the DC is deleted; hBitmap is
    // then free for use in another DC.
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    // The stretch mode is read from the destination DC, hence hdc and not hMem.
    SetStretchBltMode(hdc, COLORONCOLOR);
    BOOL bOk = StretchBlt(hdc, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, hMem,
                          0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    return bOk;
}

HANDLE GetClipboardHandle(HWND hOwner, UINT nFormat)
{
    if (!OpenClipboard(hOwner))
        return nullptr;
    HANDLE h = GetClipboardData(nFormat);
    CloseClipboard();
    return h;
}

BOOL SetClipboardBitmap(HWND hOwner, HBITMAP hBitmap)
{
    if (hBitmap == nullptr || !OpenClipboard(hOwner))
        return FALSE;
    // Emptying makes hOwner the clipboard's owner, which SetClipboardData relies on.
    EmptyClipboard();
    // On success the system owns the bitmap and the caller must no longer delete it; on failure it
    // stays the caller's.
    BOOL bOk = SetClipboardData(CF_BITMAP, hBitmap) != nullptr;
    CloseClipboard();
    return bOk;
}

HRGN CreateRegionFromBitmap(HBITMAP hBitmap, COLORREF crKey, COLORREF crTolerance)
{
    BITMAP bm;
    if (hBitmap == nullptr || GetObjectA(hBitmap, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    int w = bm.bmWidth, h = bm.bmHeight;
    std::vector<DWORD> pixels((size_t)w * h);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // The negative height asks for top-down rows, so row y of the buffer is row y of the region.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC hdc = GetDC(nullptr);
    int nRows = GetDIBits(hdc, hBitmap, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    if (nRows != h)
        return nullptr;
    // The range runs upwards from the key only: 200 with tolerance 20 takes 200 to 220. The sum is
    // an int, so 250 + 20 does not wrap.
    auto inside = [](int v, int lo, int range) { return v >= lo && v <= lo + range; };
    auto isKey = [&](DWORD px) {
        // A DIB pixel holds red in bits 16 to 23 while a COLORREF holds it in the lowest byte, so
        // the channels are taken apart separately.
        return inside((px >> 16) & 0xFF, GetRValue(crKey), GetRValue(crTolerance)) &&
               inside((px >> 8) & 0xFF, GetGValue(crKey), GetGValue(crTolerance)) &&
               inside(px & 0xFF, GetBValue(crKey), GetBValue(crTolerance));
    };
    std::vector<RECT> rects;
    HRGN hResult = nullptr;
    // Turns the collected rectangles into one region and merges it into hResult. The first part
    // becomes the result itself; later parts are combined into it and deleted.
    auto flush = [&]() {
        if (rects.empty())
            return;
        std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
        RGNDATA* pData = (RGNDATA*)data.data();
        pData->rdh.dwSize = sizeof(RGNDATAHEADER);
        pData->rdh.iType = RDH_RECTANGLES;
        pData->rdh.nCount = (DWORD)rects.size();
        SetRect(&pData->rdh.rcBound, 0, 0, w, h);
        memcpy(pData->Buffer, rects.data(), rects.size() * sizeof(RECT));
        HRGN hPart = ExtCreateRegion(nullptr, (DWORD)data.size(), pData);
        if (hPart != nullptr) {
            if (hResult == nullptr) {
                hResult = hPart;
            } else {
                CombineRgn(hResult, hResult, hPart, RGN_OR);
                DeleteObject(hPart);
            }
        }
        rects.clear();
    };
    for (int y = 0; y < h; y++) {
        const DWORD* pRow = &pixels[(size_t)y * w];
        // The two inner loops advance x: one skips key pixels, the next runs over the pixels to
        // keep. In a row of 6 with key pixels at 0, 1 and 4, this yields the spans 2 to 4 and 5 to
        // 6, right ends excluded.
        for (int x = 0; x < w;) {
            while (x < w && isKey(pRow[x]))
                x++;
            int nStart = x;
            while (x < w && !isKey(pRow[x]))
                x++;
            // A row that ends in key pixels leaves nStart at w, with no run to store.
            if (x > nStart)
                rects.push_back({nStart, y, x, y + 1});
            // At most one rectangle is added per turn, so the equality test cannot be stepped
            // over.
            if (rects.size() == 800)
                flush();
        }
    }
    // Takes the remainder below 800. If every pixel matched the key, hResult is still null.
    flush();
    return hResult;
}

BOOL CPointerList::InsertAt(int i, void* p)
{
    if (i < 0 || i > m_nCount)
        return FALSE;
    if (m_nCount == m_nCapacity) {
        // realloc acts as malloc on the first call, when the array is null. The result goes into
        // its own pointer because the old array stays valid when growing fails.
        void** ppGrown = (void**)realloc(m_ppItems, (size_t)(m_nCapacity + 10) * sizeof(void*));
        if (ppGrown == nullptr)
            return FALSE;
        m_ppItems = ppGrown;
        m_nCapacity += 10;
    }
    // Source and target overlap, hence memmove. With 5 items, inserting at 2 shifts 3 pointers;
    // inserting at the end shifts none.
    memmove(m_ppItems + i + 1, m_ppItems + i, (size_t)(m_nCount - i) * sizeof(void*));
    m_ppItems[i] = p;
    m_nCount++;
    return TRUE;
}

void CPointerList::RemoveAt(int i)
{
    if (i < 0 || i >= m_nCount)
        return;
    // Closes the gap; the object the pointer refers to is not freed, and the capacity stays.
    memmove(m_ppItems + i, m_ppItems + i + 1, (size_t)(m_nCount - i - 1) * sizeof(void*));
    m_nCount--;
}

CPointerList& GetStaticPointerList()
{
    // Built on the first call; its destructor frees the array but not what the stored pointers
    // refer to.
    static CPointerList list;
    return list;
}
