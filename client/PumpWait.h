// The client's pauses for the eye. A pause never blocks the window: the user-interface thread keeps
// painting, answering timers, sent messages and socket notices while it waits, holds the player's
// input back until the pause is over, and ends early when the game has moved on (further game
// messages wait) or the window is being closed.
#pragma once

#include <windows.h>

#include <functional>

// Why a pause ended.
enum class PauseEnd
{
    Elapsed,    // the whole time passed
    Overtaken,  // the caller's test said the game has moved on
    Closing,    // a close or quit waits in the queue (left there for the thread's own loop)
};

// The user-interface thread's pause of nMs milliseconds (nothing below 1). Mouse and keyboard input,
// posted commands and system commands stay queued for after the pause; everything else is handled
// as it comes. bOvertaken (may be empty) is asked between steps.
PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken);

// The same pause holding back only what would disturb the game: the mouse and keyboard input of
// hHeld and its children, posted commands and the close. Input for every other window (the chat
// pane, the frame's title bar) is handled as it comes. The held input is handled in its order once
// the pause is over, or once it has been held nHoldMs, whichever comes first.
PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken, HWND hHeld, int nHoldMs);

// A worker thread's sleep of nMs milliseconds, in short steps, that ends as soon as bStop (may be
// empty) says so; true when it slept the whole time.
bool SleepUnless(int nMs, const std::function<bool()>& bStop);

// Held back by a pause: input of the player and the commands it leads to.
bool IsHeldDuringPause(unsigned int nMessage);
