/*
 * Maps the lobby's shared block, takes the lobby's window handle from it and sends messages to
 * that window. The mapping and its view are kept for the whole process and between calls are
 * either both set or both null. GetRoomLobbyWindow and PostRoomRefresh find nothing until
 * OpenRoomRecord has succeeded, while SendRoomNotice opens the block itself.
 */
#include "RoomRecord.h"

#include <string.h>

#include "GbkText.h"

namespace {

HANDLE g_hMapping = nullptr;
BYTE* g_pView = nullptr;

}  // namespace

BOOL OpenRoomRecord()
{
    if (g_pView != nullptr)
        return TRUE;
    g_hMapping = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kRoomRecordName);
    if (g_hMapping == nullptr)
        return FALSE;
    g_pView = (BYTE*)::MapViewOfFile(g_hMapping, FILE_MAP_WRITE, 0, 0, kRoomRecordSize);
    if (g_pView == nullptr) {
        ::CloseHandle(g_hMapping);
        g_hMapping = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CloseRoomRecord()
{
    if (g_pView != nullptr)
        ::UnmapViewOfFile(g_pView);
    if (g_hMapping != nullptr)
        ::CloseHandle(g_hMapping);
    g_pView = nullptr;
    g_hMapping = nullptr;
}

BOOL IsRoomRecordOpen()
{
    return g_pView != nullptr;
}

HWND GetRoomLobbyWindow()
{
    if (g_pView == nullptr)
        return nullptr;
    DWORD dwHandle = 0;
    memcpy(&dwHandle, g_pView + kRoomLobbyWindowOffset, sizeof(dwHandle));
    // Window handles keep their meaning in 32 bits, on 64-bit Windows as well.
    HWND hWnd = (HWND)(ULONG_PTR)dwHandle;
    // The block can still name a window that has since been destroyed, so a stale handle is turned
    // into null.
    return (hWnd != nullptr && ::IsWindow(hWnd)) ? hWnd : nullptr;
}

void PostRoomRefresh()
{
    if (HWND hLobby = GetRoomLobbyWindow())
        ::PostMessageA(hLobby, kRoomRefreshMessage, kRoomRefreshWParam, 0);
}

BOOL SendRoomNotice(LPCSTR pszText, int32_t nValue, WPARAM wParam)
{
    // Remembers who opened the block, so that one the caller already had open stays open.
    BOOL bOpened = FALSE;
    if (!IsRoomRecordOpen()) {
        if (!OpenRoomRecord())
            return FALSE;
        bOpened = TRUE;
    }
    BOOL bSent = FALSE;
    if (HWND hLobby = GetRoomLobbyWindow()) {
        RoomNotice notice = {};
        if (pszText != nullptr)
            GbkCopy(notice.szText, sizeof(notice.szText), pszText);  // never half a character
        notice.nValue = nValue;
        COPYDATASTRUCT cds = {};
        cds.dwData = kRoomNoticeTag;
        cds.cbData = sizeof(notice);
        // A pointer to the local notice is enough, because SendMessageA returns only after the
        // lobby has handled the message.
        cds.lpData = &notice;
        ::SendMessageA(hLobby, WM_COPYDATA, wParam, (LPARAM)&cds);
        // Says that the window was found; the lobby's own answer is not looked at.
        bSent = TRUE;
    }
    if (bOpened)
        CloseRoomRecord();
    return bSent;
}
