/*
 * Plays effect sounds, simple waves, MIDI and music files over four separate routes. Effects are
 * kept in a list of owned sound objects, looked up by name, which is the path for files and an
 * instance and id pair for resources. The sound switch is tested by the effect and simple wave
 * routes, while MIDI and music files ignore it. MIDI commands pass through one replaceable sender,
 * and music calls go straight to the player binding.
 */
#include "QVPub.h"

#include <afxwin.h>
#include <mmsystem.h>

CQVPub thePub;

namespace {

HWND MainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
}

PFN_MCISENDSTRING g_pfnSendMci = ::mciSendStringA;

void SendMci(LPCSTR pszCommand, HWND hNotify = nullptr)
{
    g_pfnSendMci(pszCommand, nullptr, 0, hNotify);
}

}  // namespace

void SetMciSender(PFN_MCISENDSTRING pfnSend)
{
    g_pfnSendMci = pfnSend != nullptr ? pfnSend : ::mciSendStringA;
}

CQVPub::CQVPub() : m_bSoundOn(TRUE), m_bMusicPlaying(FALSE)
{
    m_arrSounds.SetSize(0, 10);
}

CQVPub::~CQVPub()
{
    for (INT_PTR i = 0; i < m_arrSounds.GetSize(); ++i)
        delete (CDSSound*)m_arrSounds[i];
    m_arrSounds.RemoveAll();
}

CString CQVPub::ResourceSoundName(UINT nId)
{
    CString strName;
    // An instance at 4194304 and id 101 give "4194304_101". Playing and stopping must both use
    // this name, or the stop finds nothing.
    strName.Format("%d_%d", (int)(INT_PTR)AfxGetInstanceHandle(), (int)nId);
    return strName;
}

CDSSound* CQVPub::FindSound(LPCSTR pszName) const
{
    for (INT_PTR i = 0; i < m_arrSounds.GetSize(); ++i) {
        CDSSound* pSound = (CDSSound*)m_arrSounds[i];
        if (lstrcmpiA(pSound->m_szName, pszName) == 0)
            return pSound;
    }
    return nullptr;
}

void CQVPub::RemoveAt(int nIndex)
{
    delete (CDSSound*)m_arrSounds[nIndex];
    m_arrSounds.RemoveAt(nIndex);
}

void CQVPub::ReleaseFinished()
{
    // Counts down because RemoveAt shifts the later entries; going up would skip the one that
    // moves into the freed place.
    for (int i = (int)m_arrSounds.GetSize() - 1; i >= 0; --i) {
        if (!((CDSSound*)m_arrSounds[i])->IsPlaying())
            RemoveAt(i);
    }
}

void CQVPub::PlayEffect(LPCSTR pszName, LPCSTR pszPath, UINT nId, DWORD dwFlags)
{
    // Runs even while sound is switched off, so finished sounds are still released.
    ReleaseFinished();
    if (!m_bSoundOn)
        return;
    HWND hMain = MainWindow();
    for (int i = 0; i < (int)m_arrSounds.GetSize(); ++i) {
        CDSSound* pSound = (CDSSound*)m_arrSounds[i];
        if (lstrcmpiA(pSound->m_szName, pszName) != 0)
            continue;
        // With no main window the existing entry is dropped and nothing is played; otherwise the
        // loaded sound is reused. Returning at once keeps the loop off the shifted index.
        if (hMain == nullptr)
            RemoveAt(i);
        else
            pSound->Play(dwFlags);
        return;
    }
    CDSSound* pSound = new CDSSound(pszName, hMain);
    // A failed creation skips loading; after that a path selects the file and a null path the
    // resource.
    BOOL bLoaded = !pSound->m_bCreateFailed
        && (pszPath != nullptr ? pSound->LoadFile(pszPath) : pSound->LoadResource(AfxGetInstanceHandle(), nId));
    if (!bLoaded) {
        delete pSound;
        return;
    }
    // The list owns the sound from here on.
    m_arrSounds.Add(pSound);
    pSound->Play(dwFlags);
}

void CQVPub::StopEffect(LPCSTR pszName)
{
    for (int i = 0; i < (int)m_arrSounds.GetSize(); ++i) {
        CDSSound* pSound = (CDSSound*)m_arrSounds[i];
        if (lstrcmpiA(pSound->m_szName, pszName) == 0) {
            pSound->Stop();
            RemoveAt(i);
            return;
        }
    }
}

void CQVPub::DSPlaySoundFile(LPCSTR pszPath, DWORD dwFlags)
{
    if (pszPath != nullptr && *pszPath != '\0')
        PlayEffect(pszPath, pszPath, 0, dwFlags);
}

void CQVPub::DSPlaySoundRes(UINT nId, DWORD dwFlags)
{
    // Only the low 16 bits count, in the name and the lookup alike: 65637 is treated as 101.
    PlayEffect(ResourceSoundName(nId & 0xFFFF), nullptr, nId & 0xFFFF, dwFlags);
}

void CQVPub::DSStopSoundFile(LPCSTR pszPath)
{
    if (pszPath != nullptr)
        StopEffect(pszPath);
}

void CQVPub::DSStopSoundRes(UINT nId)
{
    StopEffect(ResourceSoundName(nId & 0xFFFF));
}

void CQVPub::PlaySoundRes(UINT nId)
{
    if (!m_bSoundOn)
        return;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    ::PlaySoundA(nullptr, hInstance, SND_PURGE);
    ::PlaySoundA(MAKEINTRESOURCEA(nId), hInstance, SND_RESOURCE | SND_ASYNC);
}

void CQVPub::PlaySoundFile(LPCSTR pszPath)
{
    if (!m_bSoundOn)
        return;
    ::PlaySoundA(nullptr, AfxGetInstanceHandle(), SND_PURGE);
    ::PlaySoundA(pszPath, nullptr, SND_FILENAME | SND_ASYNC);
}

void CQVPub::PlayMidi(LPCSTR pszPath)
{
    // The alias can name only one open device at a time, so the previous tune is closed first.
    // When nothing is open the close merely fails, and the result is not looked at.
    SendMci("close sq");
    CString strCommand;
    strCommand.Format("open %s type sequencer alias sq", pszPath != nullptr ? pszPath : "");
    SendMci(strCommand);
    SendMci("play sq from 0 notify", MainWindow());
    // Set whatever MCI answered, so it records a request rather than audible music.
    m_bMusicPlaying = TRUE;
}

void CQVPub::StopMidi()
{
    SendMci("close sq");
    m_bMusicPlaying = FALSE;
}

int CQVPub::PlayMp3File(LPCSTR pszPath, int nValue)
{
    return m_musicPlayer.PlayFile(pszPath, nValue);
}

int CQVPub::StopMp3File(LPCSTR pszPath)
{
    return m_musicPlayer.StopPlayName(pszPath);
}

int CQVPub::StopMp3ById(int nId)
{
    return m_musicPlayer.StopPlayID(nId);
}

int CQVPub::CloseAllMusic()
{
    return m_musicPlayer.CloseAll();
}

int CQVPub::DeleteMusic(int nId)
{
    return m_musicPlayer.DeleteMusic(nId);
}

int CQVPub::SetMusicVolume(int nVolume)
{
    return m_musicPlayer.SetVolume(nVolume);
}

int CQVPub::SetMusicMute(int bMute)
{
    return m_musicPlayer.SetMute(bMute);
}

int CQVPub::GetMusicMute()
{
    return m_musicPlayer.GetMute();
}

int CQVPub::SetMusicVolumeF(int nValue)
{
    return m_musicPlayer.SetVolumeF(nValue);
}

int CQVPub::SetMusicVolumeD(int nValue)
{
    return m_musicPlayer.SetVolumeD(nValue);
}
