// One step of the message pump that the network client's waits run on the user-interface thread,
// so that window messages, timers and socket notices are handled while a wait lasts.
#pragma once

#include <windows.h>

// Takes one message (when there is none, waits up to dwMaxWaitMs for one to come, without spending
// the processor), lets the thread's framework object pre-translate it, then translates and
// dispatches it. FALSE when the message was WM_QUIT: it is posted again for the main loop, and the
// wait should end.
BOOL PumpOneMessage(DWORD dwMaxWaitMs = 1);
