// Case-insensitive match of a text against a pattern with '*' (any run of characters) and '?' (any
// one character); double-byte characters count as one.
#pragma once

#include <windows.h>

BOOL WildcardMatch(LPCSTR pszText, LPCSTR pszPattern);
