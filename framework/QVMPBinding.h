// CQVMPDll: the binding of the platform's music-file player "QVMPDll.dll", loaded by name on first
// use. Every wrapper makes sure the player is bound and ready first; a missing function does nothing
// and yields 0.
#pragma once

#include <windows.h>

#include "QVMPDll.h"

class CQVMPDll
{
public:
    CQVMPDll();
    ~CQVMPDll();

    CQVMPDll(const CQVMPDll&) = delete;
    CQVMPDll& operator=(const CQVMPDll&) = delete;

    // Loads the library when needed, looks up its functions and returns what "QVMPInit" returns
    // (0 when the library or the function is missing).
    BOOL Bind();
    void Free();

    int PlayFile(LPCSTR pszFile, int nValue);
    int StopPlayName(LPCSTR pszFile);
    int StopPlayID(int nId);
    int CloseAll();
    int DeleteMusic(int nId);
    int SetVolume(int nVolume);
    int SetMute(int bMute);
    int GetMute();
    int SetVolumeF(int nValue);
    int SetVolumeD(int nValue);

    HMODULE m_hLibrary;
    PFN_QVMPINIT m_pfnInit;
    PFN_QVMPISVALID m_pfnIsValid;
    PFN_QVMPPLAYFILE m_pfnPlayFile;
    PFN_QVMPSTOPPLAYNAME m_pfnStopPlayName;
    PFN_QVMPSTOPPLAYID m_pfnStopPlayID;
    PFN_QVMPCLOSEALL m_pfnCloseAll;
    PFN_QVMPDELETEMUSIC m_pfnDeleteMusic;
    PFN_QVMPSETVOLUME m_pfnSetVolume;
    PFN_QVMPSETMUTE m_pfnSetMute;
    PFN_QVMPGETMUTE m_pfnGetMute;
    PFN_QVMPSETVOLUMEF m_pfnSetVolumeF;
    PFN_QVMPSETVOLUMED m_pfnSetVolumeD;

private:
    // Bound and the player reports itself ready (binds again while it does not).
    BOOL Ready();
};
