// SaveSampleHistory. See SampleFile.h.
#include "SampleFile.h"

#include "HistoryFile.h"
#include "LogFile.h"

// Saves one recorded game in a single pass; Save runs only after Open succeeds, and either failing
// gives FALSE.
BOOL SaveSampleHistory(LPCSTR pszPath, const HistoryRecord& record, const BYTE* pBlock, int nOwnSeat)
{
    CHistoryFile file;
    if (!file.Open(pszPath, TRUE) || !file.Save(record, pBlock, nOwnSeat)) {
        theLog.WriteLine("[SaveSampleHistory] cannot write %s", pszPath);
        return FALSE;
    }
    file.Close();
    return TRUE;
}
