// The lobby's room record: a block of shared memory named "QV_ROOM_REC" that the lobby keeps. The
// game client opens it only to find the lobby's window and send it short notices; it never writes
// into the block.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

const char kRoomRecordName[] = "QV_ROOM_REC";
const DWORD kRoomRecordSize = 42536;
// Offset of the lobby window's handle (32-bit) in the block.
const DWORD kRoomLobbyWindowOffset = 13036;
// The refresh message posted to the lobby (WM_USER + 142) and its wParam.
const UINT kRoomRefreshMessage = WM_USER + 142;
const WPARAM kRoomRefreshWParam = 4;
// The data tag of a notice sent with WM_COPYDATA.
const ULONG_PTR kRoomNoticeTag = 0xFFF03001;

// What a notice carries: 40 bytes.
struct RoomNotice
{
    char szText[32];     // at most 31 characters, zero-filled
    int32_t nValue;
    int32_t nZero;
};
static_assert(sizeof(RoomNotice) == 40, "a room notice is 40 bytes");
static_assert(offsetof(RoomNotice, nValue) == 32);
static_assert(offsetof(RoomNotice, nZero) == 36);

// Opens and maps the block for writing; TRUE when mapped (an open block stays as it is).
BOOL OpenRoomRecord();
// Unmaps and closes the block.
void CloseRoomRecord();
BOOL IsRoomRecordOpen();
// The lobby window named by the open block, or null.
HWND GetRoomLobbyWindow();
// Posts the refresh message to the lobby window when the block is open and the window exists.
void PostRoomRefresh();
// Sends the lobby a notice (WM_COPYDATA with wParam); opens the block for the call when it is not
// open and closes it again. FALSE when the block or the window is missing.
BOOL SendRoomNotice(LPCSTR pszText, int32_t nValue, WPARAM wParam);
