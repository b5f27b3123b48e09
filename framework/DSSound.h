// One wave loaded into a DirectSound buffer with eight duplicates, so that up to nine copies of the
// sound can sound at once.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

// How the DirectSound object is made; tests replace it. Null restores DirectSoundCreate.
typedef HRESULT(WINAPI* PFN_DIRECTSOUNDCREATE)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
void SetDirectSoundCreate(PFN_DIRECTSOUNDCREATE pfnCreate);

class CDSSound
{
public:
    // Creates the DirectSound object (default device) with the normal cooperative level on the main
    // window; pszName is the wave file's path or "<instance>_<id>" for a resource.
    CDSSound(LPCSTR pszName, HWND hMainWnd);
    ~CDSSound();

    CDSSound(const CDSSound&) = delete;
    CDSSound& operator=(const CDSSound&) = delete;

    // Reads a PCM wave file (RIFF "WAVE", "fmt " with format 1, "data") into the buffer.
    BOOL LoadFile(LPCSTR pszPath);
    // The same from a "WAVE" resource of the module.
    BOOL LoadResource(HINSTANCE hInstance, UINT nId);

    // Plays the buffer when it is not playing, else the first idle duplicate; FALSE when all nine
    // play (the request is dropped) or the sound is not usable. dwFlags 1 loops.
    BOOL Play(DWORD dwFlags);
    // TRUE while the buffer or a duplicate plays.
    BOOL IsPlaying() const;
    // Stops every copy that plays and sets it back to the start.
    void Stop();

    LPDIRECTSOUND m_pDirectSound;
    LPDIRECTSOUNDBUFFER m_pBuffer;
    LPDIRECTSOUNDBUFFER m_pDuplicates[8];
    BOOL m_bUsable;             // the program had a main window
    BOOL m_bCreateFailed;       // DirectSoundCreate failed
    char m_szName[1024];

private:
    BOOL Load(HMMIO hmmio);
};
