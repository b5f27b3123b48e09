/*
 * Loads the music player library on demand and forwards each request to a function looked up by
 * name. A playback or volume call passes through Ready, which asks the library whether it is
 * usable and otherwise goes through Bind, and then checks its own function pointer. The module
 * handle and the pointers belong together: Bind fills them after a successful load and Free clears
 * them, so a later call can load the library again.
 */
#include "QVMPBinding.h"

#include <afx.h>

CQVMPDll::CQVMPDll()
    : m_hLibrary(nullptr), m_pfnInit(nullptr), m_pfnIsValid(nullptr), m_pfnPlayFile(nullptr),
      m_pfnStopPlayName(nullptr), m_pfnStopPlayID(nullptr), m_pfnCloseAll(nullptr), m_pfnDeleteMusic(nullptr),
      m_pfnSetVolume(nullptr), m_pfnSetMute(nullptr), m_pfnGetMute(nullptr), m_pfnSetVolumeF(nullptr),
      m_pfnSetVolumeD(nullptr)
{
}

CQVMPDll::~CQVMPDll()
{
    Free();
}

// Loading and lookup happen once per loaded library, but the init function is called on each Bind,
// so a player that stops reporting itself ready is initialised again without a reload. A missing
// export only leaves its own pointer null, except for QVMPInit, which decides the result.
BOOL CQVMPDll::Bind()
{
    if (m_hLibrary == nullptr) {
        m_hLibrary = ::LoadLibraryA("QVMPDll.dll");
        if (m_hLibrary == nullptr)
            return FALSE;
        m_pfnInit = (PFN_QVMPINIT)::GetProcAddress(m_hLibrary, "QVMPInit");
        m_pfnIsValid = (PFN_QVMPISVALID)::GetProcAddress(m_hLibrary, "QVMPIsValid");
        m_pfnPlayFile = (PFN_QVMPPLAYFILE)::GetProcAddress(m_hLibrary, "QVMPPlayFile");
        m_pfnStopPlayName = (PFN_QVMPSTOPPLAYNAME)::GetProcAddress(m_hLibrary, "QVMPStopPlayName");
        m_pfnStopPlayID = (PFN_QVMPSTOPPLAYID)::GetProcAddress(m_hLibrary, "QVMPStopPlayID");
        m_pfnCloseAll = (PFN_QVMPCLOSEALL)::GetProcAddress(m_hLibrary, "QVMPCloseAll");
        m_pfnDeleteMusic = (PFN_QVMPDELETEMUSIC)::GetProcAddress(m_hLibrary, "QVMPDeleteMusic");
        m_pfnSetVolume = (PFN_QVMPSETVOLUME)::GetProcAddress(m_hLibrary, "QVMPSetVolume");
        m_pfnSetMute = (PFN_QVMPSETMUTE)::GetProcAddress(m_hLibrary, "QVMPSetMute");
        m_pfnGetMute = (PFN_QVMPGETMUTE)::GetProcAddress(m_hLibrary, "QVMPGetMute");
        m_pfnSetVolumeF = (PFN_QVMPSETVOLUMEF)::GetProcAddress(m_hLibrary, "QVMPSetVolumeF");
        m_pfnSetVolumeD = (PFN_QVMPSETVOLUMED)::GetProcAddress(m_hLibrary, "QVMPSetVolumeD");
    }
    return m_pfnInit != nullptr && m_pfnInit() != 0;
}

void CQVMPDll::Free()
{
    if (m_hLibrary != nullptr)
        ::FreeLibrary(m_hLibrary);
    // Cleared because the addresses may lead into an unloaded module; the null handle also makes a
    // second Free harmless.
    m_hLibrary = nullptr;
    m_pfnInit = nullptr;
    m_pfnIsValid = nullptr;
    m_pfnPlayFile = nullptr;
    m_pfnStopPlayName = nullptr;
    m_pfnStopPlayID = nullptr;
    m_pfnCloseAll = nullptr;
    m_pfnDeleteMusic = nullptr;
    m_pfnSetVolume = nullptr;
    m_pfnSetMute = nullptr;
    m_pfnGetMute = nullptr;
    m_pfnSetVolumeF = nullptr;
    m_pfnSetVolumeD = nullptr;
}

BOOL CQVMPDll::Ready()
{
    // The handle is tested first. Without a QVMPIsValid export this test fails, and each call
    // initialises the player again.
    if (m_hLibrary != nullptr && m_pfnIsValid != nullptr && m_pfnIsValid() != 0)
        return TRUE;
    return Bind();
}

int CQVMPDll::PlayFile(LPCSTR pszFile, int nValue)
{
    if (!Ready() || m_pfnPlayFile == nullptr)
        return 0;
    CString strFile;
    // A null path becomes an empty string, so Format is not handed a null pointer.
    strFile.Format("%s", pszFile != nullptr ? pszFile : "");
    return m_pfnPlayFile(strFile, nValue);
}

int CQVMPDll::StopPlayName(LPCSTR pszFile)
{
    if (!Ready() || m_pfnStopPlayName == nullptr)
        return 0;
    CString strFile;
    strFile.Format("%s", pszFile != nullptr ? pszFile : "");
    return m_pfnStopPlayName(strFile);
}

int CQVMPDll::StopPlayID(int nId)
{
    return (Ready() && m_pfnStopPlayID != nullptr) ? m_pfnStopPlayID(nId) : 0;
}

int CQVMPDll::CloseAll()
{
    return (Ready() && m_pfnCloseAll != nullptr) ? m_pfnCloseAll() : 0;
}

int CQVMPDll::DeleteMusic(int nId)
{
    return (Ready() && m_pfnDeleteMusic != nullptr) ? m_pfnDeleteMusic(nId) : 0;
}

int CQVMPDll::SetVolume(int nVolume)
{
    // The remainder is passed on: 70 stays 70, 130 becomes 30 and 100 becomes 0.
    return (Ready() && m_pfnSetVolume != nullptr) ? m_pfnSetVolume(nVolume % 100) : 0;
}

int CQVMPDll::SetMute(int bMute)
{
    return (Ready() && m_pfnSetMute != nullptr) ? m_pfnSetMute(bMute) : 0;
}

int CQVMPDll::GetMute()
{
    return (Ready() && m_pfnGetMute != nullptr) ? m_pfnGetMute() : 0;
}

int CQVMPDll::SetVolumeF(int nValue)
{
    return (Ready() && m_pfnSetVolumeF != nullptr) ? m_pfnSetVolumeF(nValue) : 0;
}

int CQVMPDll::SetVolumeD(int nValue)
{
    return (Ready() && m_pfnSetVolumeD != nullptr) ? m_pfnSetVolumeD(nValue) : 0;
}
