// Cutting a text into fields at a separator character.
#pragma once

#include <windows.h>

// Copies field i (from 1) of the text, cut at every cSep, into the i-th buffer that follows, for i up
// to nCount; each buffer holds nFieldSize bytes (a longer field is cut). Returns the number of fields
// in the text (separators + 1), which may exceed nCount; 0 for a count of 0 or a null text.
int ODSplitString(char cSep, LPCSTR pszText, int nCount, int nFieldSize, ...);
