// The seconds the turn clock shows: the server's time, unless "<game folder>\Temp\Temp.ini" exists,
// whose "WaitTime" of section "Setting" (default 0, at most a minute) then replaces it.
#pragma once

int TurnClockSeconds(const char* pszGameFolder, int nSeconds);
