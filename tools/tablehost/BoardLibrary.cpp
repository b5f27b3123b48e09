// CBoardLibrary. See BoardLibrary.h.
#include "BoardLibrary.h"

#include "FrameBody.h"
#include "LogFile.h"

#include <string.h>

// Loads the rules DLL, keeps its four entry points as function pointers and forwards board calls
// through them. Load fills the handle and all four pointers together or leaves them null, so each
// wrapper tests only the pointer it is about to call. CreateClient builds on Create and Event.
// Boards are not tracked here, so a caller must destroy its own boards before Unload or the
// destructor releases the DLL.
CBoardLibrary::~CBoardLibrary()
{
    Unload();
}

BOOL CBoardLibrary::Load(LPCSTR pszFolder)
{
    Unload();
    std::string path = std::string(pszFolder != nullptr ? pszFolder : "") + "\\Quon_Board.dll";
    HMODULE hLib = LoadLibraryA(path.c_str());
    if (hLib == nullptr) {
        theLog.WriteLine("[CBoardLibrary::Load] cannot load %s (error %lu)", path.c_str(), GetLastError());
        return FALSE;
    }
    m_pfnCreate = reinterpret_cast<PFNQVBOARDCREATE>(GetProcAddress(hLib, "QVBoardCreate"));
    m_pfnDestory = reinterpret_cast<PFNQVBOARDDESTORY>(GetProcAddress(hLib, "QVBoardDestory"));
    m_pfnEvent = reinterpret_cast<PFNQVBOARDEVENT>(GetProcAddress(hLib, "QVBoardEvent"));
    m_pfnVersion = reinterpret_cast<PFNQVBOARDVERSION>(GetProcAddress(hLib, "QVBoardVersion"));
    if (!m_pfnCreate || !m_pfnDestory || !m_pfnEvent || !m_pfnVersion) {
        theLog.WriteLine("[CBoardLibrary::Load] %s lacks an export", path.c_str());
        // Stored before Unload so that Unload releases the module just loaded and clears whichever
        // exports were found.
        m_hLib = hLib;
        Unload();
        return FALSE;
    }
    m_hLib = hLib;
    return TRUE;
}

void CBoardLibrary::Unload()
{
    if (m_hLib != nullptr)
        FreeLibrary(m_hLib);
    m_hLib = nullptr;
    m_pfnCreate = nullptr;
    m_pfnDestory = nullptr;
    m_pfnEvent = nullptr;
    m_pfnVersion = nullptr;
}

HQVBOARD CBoardLibrary::Create(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam,
                               const BoardEnvBlock* pEnv) const
{
    if (m_pfnCreate == nullptr)
        return nullptr;
    return m_pfnCreate(nMode, pfnCallback, lpParam, 0, pEnv);
}

HQVBOARD CBoardLibrary::CreateClient(PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, int nSeat, DWORD dwUserID,
                                     LPCSTR pszName) const
{
    BoardEnvBlock env = {};
    env.dwSize = sizeof(env);
    env.dwCodePage = 936;
    strcpy(env.szMode, "Client");
    env.dwOwnUserID = dwUserID;
    env.byOwnIdentifyPlusOne = 1;
    HQVBOARD hBoard = Create(kBoardModeClient, pfnCallback, lpParam, &env);
    if (hBoard == nullptr) {
        theLog.WriteLine("[CBoardLibrary::CreateClient] no client board for seat %d", nSeat);
        return nullptr;
    }
    BoardPlayerInfo own = {};
    own.dwUserID = dwUserID;
    own.bySeat = (BYTE)nSeat;
    CopyTextField(own.szName, sizeof(own.szName), pszName);
    // The own player is sent as an event after creation because the event needs the board handle;
    // its UserID repeats the one given in env.
    Event(hBoard, QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own));
    return hBoard;
}

void CBoardLibrary::Destroy(HQVBOARD hBoard) const
{
    if (m_pfnDestory != nullptr && hBoard != nullptr)
        m_pfnDestory(hBoard);
}

INT_PTR CBoardLibrary::Event(HQVBOARD hBoard, int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3) const
{
    // With nothing loaded the result is 0, which a caller cannot tell from a 0 returned by the
    // board.
    if (m_pfnEvent == nullptr)
        return 0;
    return m_pfnEvent(hBoard, nCode, p1, p2, p3);
}

std::string CBoardLibrary::Version() const
{
    char szVersion[32] = {};
    // An unloaded library and an export that reports failure both give an empty string.
    if (m_pfnVersion == nullptr || !m_pfnVersion(szVersion))
        return std::string();
    return szVersion;
}
