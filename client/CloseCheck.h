// The decision whether the game window may close now, from what the table knows: the connection, the
// user's role, the free-leave flag and the board's state block. Questions to the user go through the
// given function (a string id in, the button pressed out).
#pragma once

#include <windows.h>

#include <functional>

// Results besides 0 (stay) and 1 (close now).
const int CLOSE_CHECK_EXIT_DIALOG = 2;  // ask with the exit dialog; the window stays either way

// Resource strings of the questions.
const UINT IDS_CLOSE_FREE_LEAVE = 6;
const UINT IDS_CLOSE_MATCH_UNDER_WAY = 6102;
const UINT IDS_CLOSE_PAY_DONE = 6105;
const UINT IDS_CLOSE_IN_ROUND = 6106;

struct CloseCheckInput
{
    BOOL bConnected = FALSE;    // the game channel's socket is open
    BOOL bOnlooker = FALSE;
    BOOL bFreeLeave = FALSE;    // no game binds the player
    BOOL bOwnSeatAway = FALSE;  // no own player record, or under trusteeship
    const BYTE* pBlock = nullptr;  // the board's state block, null while none is known
    int nOwnSeat = 0;
};

// 1 close, 0 stay, CLOSE_CHECK_EXIT_DIALOG. ask returns IDYES for Yes.
int CheckCloseGame(const CloseCheckInput& in, const std::function<int(UINT nStringId)>& ask);
