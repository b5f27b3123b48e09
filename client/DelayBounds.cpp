// BoundDelay. See DelayBounds.h.
#include "DelayBounds.h"

#include "LogFile.h"

// With nMax 500, -3 becomes 0 and 900 becomes 500; values already in range are not logged.
int BoundDelay(int nValue, int nMax, const char* pszWhat)
{
    if (nValue >= 0 && nValue <= nMax)
        return nValue;
    int nBound = nValue < 0 ? 0 : nMax;
    theLog.WriteLine("[BoundDelay] %s of %d cut to %d", pszWhat, nValue, nBound);
    return nBound;
}
