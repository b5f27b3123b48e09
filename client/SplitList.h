// Splits a comma-separated list in place (the sound player's file lists).
#pragma once

// Items start after their leading blanks and end at their comma, trailing blanks cut; at most
// nMaxItems pointers into pszText are stored. Returns the number of items; 0 for an empty text, no
// pointer array or nMaxItems below 1.
int SplitList(char* pszText, char** ppItems, int nMaxItems);
