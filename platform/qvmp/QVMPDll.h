// QVMPDll.dll: the platform's player of music files. Each file plays under an id; the volume is
// 0 to 99 for all of them, and mute silences all.
#pragma once

#include <windows.h>

extern "C" {
// 1 when the player is ready.
typedef int(WINAPI* PFN_QVMPINIT)(void);
typedef int(WINAPI* PFN_QVMPISVALID)(void);
// Starts a file; nLoops 0 plays until stopped, else that many times. The id (> 0), or 0.
typedef int(WINAPI* PFN_QVMPPLAYFILE)(const char* pszFile, int nLoops);
// The number of pieces stopped.
typedef int(WINAPI* PFN_QVMPSTOPPLAYNAME)(const char* pszFile);
typedef int(WINAPI* PFN_QVMPSTOPPLAYID)(int nId);
typedef int(WINAPI* PFN_QVMPCLOSEALL)(void);
// Forgets a piece by id (stopping it); 1 when there was one.
typedef int(WINAPI* PFN_QVMPDELETEMUSIC)(int nId);
// The previous volume.
typedef int(WINAPI* PFN_QVMPSETVOLUME)(int nVolume);
typedef int(WINAPI* PFN_QVMPSETMUTE)(int bMute);
typedef int(WINAPI* PFN_QVMPGETMUTE)(void);
// The volume as a share of full volume in thousandths (0 to 1000); the previous volume.
typedef int(WINAPI* PFN_QVMPSETVOLUMEF)(int nPermille);
// The volume changed by a step (may be negative), kept within 0 to 99; the new volume.
typedef int(WINAPI* PFN_QVMPSETVOLUMED)(int nStep);
}
