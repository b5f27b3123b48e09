/*
 * Plays one PCM wave sound through DirectSound, with duplicate buffers so that it can overlap
 * itself. The constructor creates the device, LoadFile or LoadResource opens the wave data for
 * Load, which fills the main buffer and duplicates it, and Play then uses the first idle buffer.
 * An object holds a single sound for its lifetime, since Load refuses a second one.
 */
#include "DSSound.h"

#include <stdlib.h>
#include <string.h>

#include "GbkText.h"

namespace {

// Shared by the whole process; a change affects only CDSSound objects constructed afterwards.
PFN_DIRECTSOUNDCREATE g_pfnCreate = DirectSoundCreate;

BOOL IsBufferPlaying(LPDIRECTSOUNDBUFFER pBuffer)
{
    DWORD dwStatus = 0;
    return pBuffer != nullptr && SUCCEEDED(pBuffer->GetStatus(&dwStatus)) && (dwStatus & DSBSTATUS_PLAYING) != 0;
}

}  // namespace

// Null restores the system's own function.
void SetDirectSoundCreate(PFN_DIRECTSOUNDCREATE pfnCreate)
{
    g_pfnCreate = pfnCreate != nullptr ? pfnCreate : DirectSoundCreate;
}

CDSSound::CDSSound(LPCSTR pszName, HWND hMainWnd)
    : m_pDirectSound(nullptr), m_pBuffer(nullptr), m_pDuplicates(), m_bUsable(FALSE), m_bCreateFailed(FALSE), m_szName()
{
    GbkCopy(m_szName, sizeof(m_szName), pszName != nullptr ? pszName : "");
    if (FAILED(g_pfnCreate(nullptr, &m_pDirectSound, nullptr)) || m_pDirectSound == nullptr) {
        m_pDirectSound = nullptr;
        m_bCreateFailed = TRUE;
        return;
    }
    // Without a window no cooperative level is set and m_bUsable stays FALSE: a sound can still be
    // loaded, but Play refuses it.
    if (hMainWnd != nullptr) {
        m_pDirectSound->SetCooperativeLevel(hMainWnd, DSSCL_NORMAL);
        m_bUsable = TRUE;
    }
}

// The buffers are released before the DirectSound object that created them.
CDSSound::~CDSSound()
{
    for (LPDIRECTSOUNDBUFFER& pDuplicate : m_pDuplicates) {
        if (pDuplicate != nullptr)
            pDuplicate->Release();
        pDuplicate = nullptr;
    }
    if (m_pBuffer != nullptr)
        m_pBuffer->Release();
    if (m_pDirectSound != nullptr)
        m_pDirectSound->Release();
}

BOOL CDSSound::LoadFile(LPCSTR pszPath)
{
    HMMIO hmmio = ::mmioOpenA((LPSTR)pszPath, nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (hmmio == nullptr)
        return FALSE;
    BOOL bResult = Load(hmmio);
    ::mmioClose(hmmio, 0);
    return bResult;
}

BOOL CDSSound::LoadResource(HINSTANCE hInstance, UINT nId)
{
    HRSRC hResource = ::FindResourceA(hInstance, MAKEINTRESOURCEA(nId), "WAVE");
    HGLOBAL hData = hResource != nullptr ? ::LoadResource(hInstance, hResource) : nullptr;
    void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    DWORD dwSize = hResource != nullptr ? ::SizeofResource(hInstance, hResource) : 0;
    if (pData == nullptr || dwSize == 0)
        return FALSE;
    // Opens the resource bytes as a memory file, so Load reads them through the same mmio calls as
    // a file on disk.
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = (HPSTR)pData;
    info.cchBuffer = (LONG)dwSize;
    HMMIO hmmio = ::mmioOpenA(nullptr, &info, MMIO_READ);
    if (hmmio == nullptr)
        return FALSE;
    BOOL bResult = Load(hmmio);
    ::mmioClose(hmmio, 0);
    return bResult;
}

// Walks the RIFF chunks in order: the WAVE form, "fmt " and then "data". The caller keeps hmmio
// and closes it.
BOOL CDSSound::Load(HMMIO hmmio)
{
    if (m_pDirectSound == nullptr || m_pBuffer != nullptr)
        return FALSE;
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (::mmioDescend(hmmio, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return FALSE;
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (::mmioDescend(hmmio, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || chunk.cksize < sizeof(PCMWAVEFORMAT))
        return FALSE;
    WAVEFORMATEX format = {};
    // Reads no more than the structure holds: a 16-byte chunk is read whole, and of a 40-byte one
    // only the first 18 bytes. The ascend below skips the rest.
    LONG nFormat = (LONG)(chunk.cksize < sizeof(format) ? chunk.cksize : sizeof(format));
    if (::mmioRead(hmmio, (HPSTR)&format, nFormat) != nFormat || format.wFormatTag != WAVE_FORMAT_PCM)
        return FALSE;
    format.cbSize = 0;
    ::mmioAscend(hmmio, &chunk, 0);
    chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (::mmioDescend(hmmio, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || chunk.cksize == 0)
        return FALSE;

    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    desc.dwBufferBytes = chunk.cksize;
    desc.lpwfxFormat = &format;
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &m_pBuffer, nullptr)) || m_pBuffer == nullptr) {
        m_pBuffer = nullptr;
        return FALSE;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    BOOL bRead = FALSE;
    // Lock may return the range in two pieces, the second null when there is no wrap, so both are
    // filled in file order.
    if (SUCCEEDED(m_pBuffer->Lock(0, chunk.cksize, &p1, &n1, &p2, &n2, 0))) {
        bRead = ::mmioRead(hmmio, (HPSTR)p1, (LONG)n1) == (LONG)n1
                && (p2 == nullptr || ::mmioRead(hmmio, (HPSTR)p2, (LONG)n2) == (LONG)n2);
        m_pBuffer->Unlock(p1, n1, p2, n2);
    }
    // Dropping the half-filled buffer also leaves m_pBuffer null, so that Load can be tried again.
    if (!bRead) {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
        return FALSE;
    }
    // Duplicates share the sample memory of the main buffer but have their own play position. One
    // that fails stays null and is passed over later; the load still succeeds.
    for (LPDIRECTSOUNDBUFFER& pDuplicate : m_pDuplicates) {
        if (FAILED(m_pDirectSound->DuplicateSoundBuffer(m_pBuffer, &pDuplicate)))
            pDuplicate = nullptr;
    }
    return TRUE;
}

// Bit 0 of dwFlags asks for looping; the other bits are ignored. When every buffer is busy the
// call returns FALSE and interrupts nothing.
BOOL CDSSound::Play(DWORD dwFlags)
{
    if (!m_bUsable || m_pBuffer == nullptr)
        return FALSE;
    DWORD dwPlay = (dwFlags & 1) ? DSBPLAY_LOOPING : 0;
    if (!IsBufferPlaying(m_pBuffer))
        return SUCCEEDED(m_pBuffer->Play(0, 0, dwPlay));
    for (LPDIRECTSOUNDBUFFER pDuplicate : m_pDuplicates) {
        if (pDuplicate != nullptr && !IsBufferPlaying(pDuplicate))
            return SUCCEEDED(pDuplicate->Play(0, 0, dwPlay));
    }
    return FALSE;
}

BOOL CDSSound::IsPlaying() const
{
    if (IsBufferPlaying(m_pBuffer))
        return TRUE;
    for (LPDIRECTSOUNDBUFFER pDuplicate : m_pDuplicates) {
        if (IsBufferPlaying(pDuplicate))
            return TRUE;
    }
    return FALSE;
}

// Stop keeps the play position, so it is set back to 0; otherwise the next Play would go on from
// the middle.
void CDSSound::Stop()
{
    if (IsBufferPlaying(m_pBuffer)) {
        m_pBuffer->Stop();
        m_pBuffer->SetCurrentPosition(0);
    }
    for (LPDIRECTSOUNDBUFFER pDuplicate : m_pDuplicates) {
        if (IsBufferPlaying(pDuplicate)) {
            pDuplicate->Stop();
            pDuplicate->SetCurrentPosition(0);
        }
    }
}
