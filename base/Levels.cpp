/*
 * Turns days and points into levels and bonuses, the day levels from an ascending table and the
 * point levels from a doubling formula.
 */
#include "Levels.h"

static const int kDayBounds[13] = { 0, 1, 300, 610, 930, 1260, 1600, 1950, 2310, 2680, 3060, 3450, 3850 };

int LevelOfDays(int nDays)
{
    int nLevel = 0;
    // Stops at the first bound not reached, so the table must ascend: 650 days passes 610, fails
    // 930 and gives 3.
    for (int i = 1; i <= 12 && nDays >= kDayBounds[i]; ++i)
        nLevel = i;
    return nLevel;
}

int LevelFloorOfDays(int nLevel)
{
    return (nLevel >= 2 && nLevel <= 12) ? kDayBounds[nLevel] : 0;
}

static int WholeDays(time_t tStart, time_t tNow)
{
    if (tNow == 0)
        tNow = time(nullptr);
    return (int)((tNow - tStart) / 86400);
}

int LevelSince(time_t tStart, time_t tNow)
{
    return LevelOfDays(WholeDays(tStart, tNow));
}

int BonusOfDays(int nDays)
{
    if (nDays < 930)
        return 5;
    if (nDays < 1950)
        return 10;
    if (nDays < 3060)
        return 15;
    return 20;
}

int BonusSince(time_t tStart, time_t tNow)
{
    return BonusOfDays(WholeDays(tStart, tNow));
}

long long LevelFloorOfPoints(int nLevel)
{
    if (nLevel < 2 || nLevel > 20)
        return 0;
    // Level 2 gives 500, level 4 gives 500 << 2 = 2000.
    return 500LL << (nLevel - 2);
}

int LevelOfPoints(long long nPoints)
{
    if (nPoints < 1)
        return 0;
    int nLevel = 1;
    while (nLevel < 20 && nPoints >= LevelFloorOfPoints(nLevel + 1))
        ++nLevel;
    return nLevel;
}
