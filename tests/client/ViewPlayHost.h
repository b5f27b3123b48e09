// The table host of the table view's whole-game test, behind a small interface: the host's headers
// (the library's own records) and the client's do not meet in one file.
#pragma once

#include <windows.h>

#include <string>

namespace viewplay {

// Starts a table host on a thread of its own with its ini in the folder: nClients client seats and
// the [Settings] lines given; the table plays the other seats as present players, a moment for each
// move. Its port, or 0 when it cannot start.
UINT StartTableHost(const std::string& strFolder, int nClients, const std::string& strSettings);
void StopTableHost();

}  // namespace viewplay
