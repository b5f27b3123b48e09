// Splits comma-separated lists: the sound player's file lists, the notice-sender names.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

// Items start after their leading blanks (spaces, tabs) and end at their comma, trailing blanks cut;
// at most nMaxItems pointers into pszText are stored. Returns the number of items; 0 for an empty
// text, no pointer array or nMaxItems below 1.
int SplitList(char* pszText, char** ppItems, int nMaxItems);

// The items of the list that are not empty once their blanks are cut, the first nMaxItems of them.
std::vector<CString> SplitNames(LPCSTR pszText, size_t nMaxItems = SIZE_MAX);
