// CBoardLibrary: Quon_Board.dll loaded by its Windows path and reached only through its four
// exports, as every host of the rules library reaches it.
#pragma once

#include "board/BoardTypes.h"

#include <string>

class CBoardLibrary
{
public:
    CBoardLibrary() = default;
    ~CBoardLibrary();
    CBoardLibrary(const CBoardLibrary&) = delete;
    CBoardLibrary& operator=(const CBoardLibrary&) = delete;

    // Loads <pszFolder>\Quon_Board.dll and finds the four exports; FALSE (nothing kept) when the
    // file or any export is missing.
    BOOL Load(LPCSTR pszFolder);
    BOOL IsLoaded() const { return m_hLib != nullptr; }
    void Unload();

    HQVBOARD Create(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv) const;
    // A client-mode board for the player of the seat, set up as the game client sets up its own:
    // the own UserID in the environment (code page 936), then the own player. Null, with a log
    // line, when the board cannot be created.
    HQVBOARD CreateClient(PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, int nSeat, DWORD dwUserID,
                          LPCSTR pszName) const;
    void Destroy(HQVBOARD hBoard) const;
    INT_PTR Event(HQVBOARD hBoard, int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0) const;
    std::string Version() const;

private:
    HMODULE m_hLib = nullptr;
    PFNQVBOARDCREATE m_pfnCreate = nullptr;
    PFNQVBOARDDESTORY m_pfnDestory = nullptr;
    PFNQVBOARDEVENT m_pfnEvent = nullptr;
    PFNQVBOARDVERSION m_pfnVersion = nullptr;
};
