// The game's sounds: "sound.ini" in the program folder names, per sound number, up to six files of
// the "sound" folder; one of them is chosen at random.
#pragma once

#include <afxwin.h>

#include "Random.h"

// The full path of sound n's file (the number without its top bit), or "" when the ini names none
// or the file is missing (one log line each).
CString FindSeatSoundFile(LPCSTR pszProgramFolder, int nSound, int nSeat, CRandom& random);
// Whether a seat sound plays now: only with a known state block and "HaveSound" on; in the
// background only the dealing sound (2) and the ambient sounds (16-18); without a connection only
// in replay.
bool MayPlaySeatSound(int nSound, bool bBlockKnown, bool bHaveSound, bool bForeground, bool bConnected, bool bReplay);
// A name ending in "mp3", any case.
bool IsMp3Name(LPCSTR pszName);
// Plays a sound file: mp3 through the music player, anything else as a wave.
void PlaySoundFile(LPCSTR pszPath);
