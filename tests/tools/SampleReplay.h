// A history file replayed to its end through the client's history file class, with a host that
// keeps what replay feeds. Kept apart from the board's headers, which do not mix with the client's.
#pragma once

#include <windows.h>

#include <vector>

struct SampleReplay
{
    BOOL bEveryStepRead = FALSE;
    BOOL bFromHeaderToGameOver = FALSE;  // the first step read the header, the last the game over
    int nSteps = 0;
    std::vector<DWORD> fedIds;    // message id of each message fed to the board, in order
    int nOwnSeat = -1;
};

SampleReplay ReplayToEnd(LPCSTR pszPath);
