// The column block of the chat control's member list (and the own-row block, which has the same
// layout): u32 size of the used part, u32 column count n (2 to 5), n u32 slot sizes, then n text
// slots of those sizes, each holding a zero-terminated text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum { CHAT_BLOCK_MAX = 1024, CHAT_MIN_COLUMNS = 2, CHAT_MAX_COLUMNS = 5 };

// Reads the texts of a block of nSize bytes. FALSE (and nothing filled) when the block is null, its
// size is out of range or differs from its header, the count is not 2 to 5, or the slots do not
// fit the size. A text without its terminator in the slot is cut at the slot's end.
BOOL ParseChatColumns(const BYTE* pBlock, int nSize, std::vector<std::string>& texts);

// The widths of columns that want the given widths in a list nAvailable pixels wide: as wanted
// when they fit; otherwise the widest are cut to one common width, so that the rest fit whole,
// never below their floors (then the total may exceed nAvailable).
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& floors, int nAvailable);
