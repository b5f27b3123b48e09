// portrex.dll: the players' portrait icons by number.
#pragma once

#include <windows.h>

// The portrait icon of a number (32 by 32 pixels), or null when there is none; the caller owns the
// icon and destroys it with DestroyIcon.
typedef HICON(WINAPI* PFN_GETICON)(int nIcon);

// The numbers that have a portrait: 0 to kPortraitCount - 1.
const int kPortraitCount = 64;
