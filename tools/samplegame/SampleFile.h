// Writes a recorded game as a history file through the client's history file class. Kept apart
// from the table: the client's board records and the rules library's headers do not mix.
#pragma once

#include <windows.h>

#include "HistoryRecord.h"

// FALSE, with a log line, when the file cannot be written whole.
BOOL SaveSampleHistory(LPCSTR pszPath, const HistoryRecord& record, const BYTE* pBlock, int nOwnSeat);
