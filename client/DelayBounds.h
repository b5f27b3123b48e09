// The pauses and waits the table takes from the server (and the turn clock's local setting) are cut
// to what a person can use: no value from outside holds the table longer than that.
#pragma once

const int kMaxPauseMs = 10000;    // a pause for the eye: the deal interval, the pause after a trick
const int kMaxWaitMs = 60000;     // a wait: the pay information, the round-end display
const int kMaxWaitSeconds = kMaxWaitMs / 1000;

// nValue within 0..nMax; one log line naming pszWhat when it had to be cut.
int BoundDelay(int nValue, int nMax, const char* pszWhat);
