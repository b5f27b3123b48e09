// The client's wait: sleeps, optionally in steps that each dispatch one waiting message.
#pragma once

// With nStep 0 (the usual form) one plain sleep of nTotal ms. With 0 < nStep <= nTotal it sleeps in
// steps of nStep ms and after each dispatches at most one waiting message of the thread. A negative
// step or one above the total gives one plain sleep; a total below 1 with a nonzero step returns at once.
void PumpWait(int nTotal, int nStep);
