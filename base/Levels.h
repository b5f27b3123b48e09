// Level and bonus tables of the player's days and points.
#pragma once

#include <time.h>

// Level 0 below 1 day; levels 1-12 from 1, 300, 610, 930, 1260, 1600, 1950, 2310, 2680, 3060, 3450, 3850.
int LevelOfDays(int nDays);
// The lower bound of levels 2-12, 0 otherwise.
int LevelFloorOfDays(int nLevel);
// LevelOfDays of whole days between the start and now (tNow 0) or the given time.
int LevelSince(time_t tStart, time_t tNow = 0);
// 5 below 930 days, 10 below 1950, 15 below 3060, else 20.
int BonusOfDays(int nDays);
int BonusSince(time_t tStart, time_t tNow = 0);
// Level 0 below 1 point; levels 1-20 from 1, 500, 1000 and then doubling up to 131072000.
int LevelOfPoints(long long nPoints);
// The lower bound of levels 2-20, 0 otherwise.
long long LevelFloorOfPoints(int nLevel);
