// TurnClockSeconds. See TurnClock.h.
#include "TurnClock.h"

#include <windows.h>

#include <cstdio>

#include "DelayBounds.h"

int TurnClockSeconds(const char* pszGameFolder, int nSeconds)
{
    char szIni[MAX_PATH];
    int nLen = snprintf(szIni, sizeof(szIni), "%s\\Temp\\Temp.ini", pszGameFolder != nullptr ? pszGameFolder : "");
    // The file's existence is tested first, because GetPrivateProfileIntA would give the default 0
    // for a missing file too and the server's time would be lost. A path too long for the buffer
    // counts as missing.
    if (nLen < 0 || nLen >= static_cast<int>(sizeof(szIni)) || GetFileAttributesA(szIni) == INVALID_FILE_ATTRIBUTES)
        return nSeconds;
    return BoundDelay(static_cast<int>(GetPrivateProfileIntA("Setting", "WaitTime", 0, szIni)), kMaxWaitSeconds,
                      "Temp.ini turn time");
}
