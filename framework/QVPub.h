// CQVPub (the global thePub): everything that sounds. Effect sounds through DirectSound (up to nine
// copies of one sound at once), simple sounds through the system's wave player, MIDI music through
// the MCI sequencer and music files through the platform's player library. Every failure is silent:
// it only means nothing is heard. User-interface thread only.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <mmsystem.h>

#include "DSSound.h"
#include "QVMPBinding.h"

class CQVPub
{
public:
    CQVPub();
    ~CQVPub();

    CQVPub(const CQVPub&) = delete;
    CQVPub& operator=(const CQVPub&) = delete;

    // Effect sounds (silent while the sound switch is off); dwFlags 1 loops.
    void DSPlaySoundFile(LPCSTR pszPath, DWORD dwFlags = 0);
    void DSPlaySoundRes(UINT nId, DWORD dwFlags = 0);
    void DSLoopSoundFile(LPCSTR pszPath) { DSPlaySoundFile(pszPath, 1); }
    void DSLoopSoundRes(UINT nId) { DSPlaySoundRes(nId, 1); }
    // Stops every copy of the sound, releases it and removes it from the list.
    void DSStopSoundFile(LPCSTR pszPath);
    void DSStopSoundRes(UINT nId);

    // The system's wave player (one sound at a time; silent while the switch is off).
    void PlaySoundRes(UINT nId);
    void PlaySoundFile(LPCSTR pszPath);

    // MIDI music through the MCI sequencer under the alias "sq".
    void PlayMidi(LPCSTR pszPath);
    void StopMidi();

    // Music files through the player library.
    int PlayMp3File(LPCSTR pszPath, int nValue = 0);
    int StopMp3File(LPCSTR pszPath);
    int StopMp3ById(int nId);
    int CloseAllMusic();
    int DeleteMusic(int nId);
    int SetMusicVolume(int nVolume);   // taken modulo 100
    int SetMusicMute(int bMute);
    int GetMusicMute();
    int SetMusicVolumeF(int nValue);
    int SetMusicVolumeD(int nValue);

    // The name of a wave resource in the sound list: "<instance>_<id>".
    static CString ResourceSoundName(UINT nId);
    // The sound of that name (case ignored), or null.
    CDSSound* FindSound(LPCSTR pszName) const;
    int GetSoundCount() const { return (int)m_arrSounds.GetSize(); }

    BOOL m_bSoundOn;          // 0 silences effect and simple sounds
    BOOL m_bMusicPlaying;     // MIDI music started and not stopped
    CPtrArray m_arrSounds;    // CDSSound*, grows by 10
    CQVMPDll m_musicPlayer;

private:
    void PlayEffect(LPCSTR pszName, LPCSTR pszPath, UINT nId, DWORD dwFlags);
    void StopEffect(LPCSTR pszName);
    void ReleaseFinished();
    void RemoveAt(int nIndex);
};

extern CQVPub thePub;

// How MCI command strings are sent (mciSendStringA); tests replace it. Null restores the default.
typedef MCIERROR(WINAPI* PFN_MCISENDSTRING)(LPCSTR, LPSTR, UINT, HWND);
void SetMciSender(PFN_MCISENDSTRING pfnSend);
