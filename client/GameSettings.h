// The eight game settings of the profile section "Settings", in their stored order.
#pragma once

#include <cstdint>

struct GameSettings
{
    int32_t nHaveSound;         // "HaveSound", default 0
    int32_t nPermitWatch;       // "PermitWatch", default 1
    int32_t nClockwise;         // "Clockwise", default 0
    int32_t nQuonTip;           // "QuonTip", default 0
    int32_t nAutoShowResult;    // "AutoShowResult", default 0
    int32_t nUseSmallCard;      // "UseSmallCard", default 0
    int32_t nTableTip;          // "TableTip", default 1
    int32_t nShowMoveScoreCard; // "ShowMoveScoreCard", default 0
};
static_assert(sizeof(GameSettings) == 32);
