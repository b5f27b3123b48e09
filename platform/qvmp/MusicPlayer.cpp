// Plays music files through MCI, one alias per piece ("qvmp<id>"). A piece whose device cannot be
// opened (no sound device, unknown format) is still listed under its id, so that stopping and
// deleting behave the same whether it sounds or not.
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#include "QVMPDll.h"

namespace {

// A piece stays in g_pieces under its id whether or not MCI opened it. Commands go to the alias
// only while bOpen is true.
struct Piece
{
    std::string strFile;
    bool bOpen;
};

// Guards the variables below. DllMain creates it at process attach, before an export can take it.
CRITICAL_SECTION g_cs;
bool g_bReady = false;
std::map<int, Piece> g_pieces;
// Ids start at 1, so that 0 can stand for failure in QVMPPlayFile.
int g_nNextId = 1;
int g_nVolume = 99;
int g_bMute = 0;

struct Lock
{
    Lock() { EnterCriticalSection(&g_cs); }
    ~Lock() { LeaveCriticalSection(&g_cs); }
};

// Both numbers are passed to each format. One with a single %d uses the id and ignores nValue.
void Send(const char* pszFormat, int nId, int nValue = 0)
{
    char sz[128];
    snprintf(sz, sizeof(sz), pszFormat, nId, nValue);
    mciSendStringA(sz, nullptr, 0, nullptr);
}

// Applies volume and mute to an open piece (MCI volume 0 to 1000).
void ApplyVolume(int nId, const Piece& piece)
{
    // Scales 0 to 99 onto 0 to 1000 with integer division: 99 gives 1000, 50 gives 505. Mute sends
    // 0 but leaves g_nVolume alone, so unmuting brings the old level back.
    if (piece.bOpen)
        Send("setaudio qvmp%d volume to %d", nId, g_bMute ? 0 : g_nVolume * 1000 / 99);
}

void ClosePiece(int nId, Piece& piece)
{
    if (piece.bOpen)
        Send("close qvmp%d", nId);
    piece.bOpen = false;
}

// The caller must hold the lock. The value is clamped before it is stored, and the volume before
// the change is returned.
int SetVolumeLocked(int nVolume)
{
    int nOld = g_nVolume;
    g_nVolume = nVolume < 0 ? 0 : (nVolume > 99 ? 99 : nVolume);
    for (auto& [nId, piece] : g_pieces)
        ApplyVolume(nId, piece);
    return nOld;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&g_cs);
    else if (dwReason == DLL_PROCESS_DETACH)
        DeleteCriticalSection(&g_cs);
    return TRUE;
}

extern "C" int WINAPI QVMPInit(void)
{
    Lock lock;
    g_bReady = true;
    return 1;
}

extern "C" int WINAPI QVMPIsValid(void)
{
    Lock lock;
    return g_bReady ? 1 : 0;
}

extern "C" int WINAPI QVMPPlayFile(const char* pszFile, int nLoops)
{
    if (pszFile == nullptr || *pszFile == '\0')
        return 0;
    Lock lock;
    if (!g_bReady)
        return 0;
    int nId = g_nNextId++;
    Piece piece{pszFile, false};
    char sz[MAX_PATH + 64];
    // The quotes keep a path with spaces together as one MCI argument.
    snprintf(sz, sizeof(sz), "open \"%s\" alias qvmp%d", pszFile, nId);
    piece.bOpen = mciSendStringA(sz, nullptr, 0, nullptr) == 0;
    if (piece.bOpen) {
        // Set before the play command, so that the first sound already has the current volume and
        // mute.
        ApplyVolume(nId, piece);
        Send(nLoops == 0 ? "play qvmp%d from 0 repeat" : "play qvmp%d from 0", nId);
    }
    g_pieces[nId] = piece;
    return nId;
}

extern "C" int WINAPI QVMPStopPlayName(const char* pszFile)
{
    if (pszFile == nullptr)
        return 0;
    Lock lock;
    int nStopped = 0;
    for (auto it = g_pieces.begin(); it != g_pieces.end();) {
        // Compares the whole path as it was passed to QVMPPlayFile, ignoring case. The loop goes
        // on after a match, because the same file may be playing under several ids.
        if (lstrcmpiA(it->second.strFile.c_str(), pszFile) == 0) {
            ClosePiece(it->first, it->second);
            it = g_pieces.erase(it);
            ++nStopped;
        } else {
            ++it;
        }
    }
    return nStopped;
}

extern "C" int WINAPI QVMPStopPlayID(int nId)
{
    Lock lock;
    auto it = g_pieces.find(nId);
    if (it == g_pieces.end())
        return 0;
    ClosePiece(it->first, it->second);
    g_pieces.erase(it);
    return 1;
}

extern "C" int WINAPI QVMPCloseAll(void)
{
    Lock lock;
    int nCount = (int)g_pieces.size();
    for (auto& [nId, piece] : g_pieces)
        ClosePiece(nId, piece);
    // The map is emptied only after the loop, as erasing inside it would invalidate the iteration.
    // The ready flag, volume and mute stay as they are.
    g_pieces.clear();
    return nCount;
}

extern "C" int WINAPI QVMPDeleteMusic(int nId)
{
    return QVMPStopPlayID(nId);
}

extern "C" int WINAPI QVMPSetVolume(int nVolume)
{
    Lock lock;
    return SetVolumeLocked(nVolume);
}

extern "C" int WINAPI QVMPSetMute(int bMute)
{
    Lock lock;
    int nOld = g_bMute;
    g_bMute = bMute ? 1 : 0;
    for (auto& [nId, piece] : g_pieces)
        ApplyVolume(nId, piece);
    return nOld;
}

extern "C" int WINAPI QVMPGetMute(void)
{
    Lock lock;
    return g_bMute;
}

extern "C" int WINAPI QVMPSetVolumeF(int nPermille)
{
    Lock lock;
    // Rounds down: 1000 becomes 99 and 500 becomes 49. Values outside the range are clamped by
    // SetVolumeLocked.
    return SetVolumeLocked(nPermille * 99 / 1000);
}

extern "C" int WINAPI QVMPSetVolumeD(int nStep)
{
    Lock lock;
    // From 95, a step of 10 asks for 105 and stores 99. Reading g_nVolume afterwards returns the
    // clamped result instead of the previous volume.
    SetVolumeLocked(g_nVolume + nStep);
    return g_nVolume;
}
