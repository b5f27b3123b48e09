// Helpers for windows, the desktop and GDI: slide animations, message boxes with an icon, the default
// mail client, the system image list, the display mode, 32-bit DIB sections, a default font, the
// clipboard, a region cut from a bitmap by a colour range, and a process-wide pointer list.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "FileUtil.h"

class CGdiObject;

// Directions of the slide animations.
enum SlideDirection
{
    SLIDE_LEFT = 0,
    SLIDE_RIGHT = 1,
    SLIDE_UP = 2,
    SLIDE_DOWN = 3,
};

// Moves the window from its place off the screen edge, linearly in time over dwDuration ms (below 1: 1).
void SlideWindowOut(HWND hWnd, int nDirection, const RECT* pTarget, DWORD dwDuration);
// Puts the window just outside the screen edge, slides it to the target and moves it there.
void SlideWindowIn(HWND hWnd, int nDirection, const RECT* pTarget, DWORD dwDuration);

// MessageBoxIndirect; with an icon id the icon comes from hModule (or the current resource module).
int MessageBoxWithIcon(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nStyle, UINT nIconId = 0,
                       HMODULE hModule = nullptr);
// Starts the default mail client's "open" command; false when it is not registered.
BOOL OpenMailClient();
HIMAGELIST GetSystemImageList(BOOL bSmall);
// The program's folder with its trailing backslash (buffer of MAX_PATH).
BOOL GetModuleDir(LPSTR pszBuffer);
BOOL SetDisplayMode(int nWidth, int nHeight, int nBitsPerPixel);
void GetScreenSize(int* pnWidth, int* pnHeight);

// The file-system helpers under their second names.
inline BOOL CheckFileExists(LPCSTR pszPath) { return PathExists(pszPath); }
inline BOOL DeleteFolderTree(LPCSTR pszPath) { return DeleteTree(pszPath); }
inline BOOL CreateFolderPath(LPCSTR pszPath) { return CreatePath(pszPath); }
inline BOOL TrimToFolder(LPSTR pszPath) { return TrimToDirectory(pszPath); }

// Moves and sizes a child window (no z-order change, no activation) unless it stands there already:
// the system makes every move a round trip, also one to the same place. True when it stands there.
BOOL PlaceChildWindow(HWND hWnd, int x, int y, int cx, int cy);

// A 32-bit bottom-up DIB section of the DC (the screen when null).
HBITMAP CreateDib32(HDC hdc, int nWidth, int nHeight, void** ppBits);
inline HBITMAP CreateDib32(int nWidth, int nHeight) { return CreateDib32(nullptr, nWidth, nHeight, nullptr); }
// Height 14, width 7, weight 500, character set 1, face name from string 29931 of the resource module.
HFONT CreateDefaultFont();
// Deletes the object's handle, then attaches the new one.
BOOL AttachGdiHandle(CGdiObject* pObject, HGDIOBJ hNew);
// The bitmap stretched into the rectangle (stretch mode COLORONCOLOR).
BOOL StretchBitmapTo(HDC hdc, const RECT* pRect, HBITMAP hBitmap);
// The clipboard's data handle of that format (still the clipboard's).
HANDLE GetClipboardHandle(HWND hOwner, UINT nFormat = CF_BITMAP);
BOOL SetClipboardBitmap(HWND hOwner, HBITMAP hBitmap);

// The region of the pixels whose colour lies outside crKey ... crKey + crTolerance (per channel).
HRGN CreateRegionFromBitmap(HBITMAP hBitmap, COLORREF crKey, COLORREF crTolerance);

// A growable array of pointers (grows by 10, storage from malloc) that lives for the whole process.
class CPointerList
{
public:
    CPointerList() = default;
    ~CPointerList() { free(m_ppItems); }
    CPointerList(const CPointerList&) = delete;
    CPointerList& operator=(const CPointerList&) = delete;

    int GetCount() const { return m_nCount; }
    void* GetAt(int i) const { return i >= 0 && i < m_nCount ? m_ppItems[i] : nullptr; }
    // False when memory runs out or the index lies outside 0 ... count.
    BOOL InsertAt(int i, void* p);
    BOOL Add(void* p) { return InsertAt(m_nCount, p); }
    void RemoveAt(int i);

private:
    void** m_ppItems = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
};

// The process-wide list (the skinned dialogs' cache).
CPointerList& GetStaticPointerList();
