// A test host of Quon_Board.dll: loads the library by its Windows path, creates boards and keeps a
// copy of every callback record (and of the message or text it points to) for the test to check.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "board/BoardTypes.h"

struct HostCall
{
    DWORD dwCode = 0;
    int nValue = 0;
    BYTE byFlag = 0;
    std::string strName;        // words 3-8
    std::string strText;        // code 13: the log line
    std::vector<BYTE> msg;      // message codes: the whole message
    void* pData = nullptr;      // the data word as given
};

class CBoardHost
{
public:
    CBoardHost();
    ~CBoardHost();

    bool IsLoaded() const { return m_hLib != nullptr && m_pfnCreate && m_pfnDestory && m_pfnEvent && m_pfnVersion; }

    // Creates a board; lpParam 0 means "this host".
    HQVBOARD Create(int nMode, const BoardEnvBlock* pEnv = nullptr, INT_PTR lpParam = 0);
    INT_PTR Event(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    INT_PTR Message(const std::vector<BYTE>& msg, DWORD dwUserID = 0, BYTE byIdentify = 0);

    // Calls and log lines of one code since the last Clear().
    std::vector<HostCall> CallsOf(DWORD dwCode) const;
    std::vector<std::string> Logs() const;
    bool Logged(const std::string& strText) const;
    void Clear() { m_calls.clear(); }

    HQVBOARD m_hBoard = nullptr;
    PFNQVBOARDCREATE m_pfnCreate = nullptr;
    PFNQVBOARDDESTORY m_pfnDestory = nullptr;
    PFNQVBOARDEVENT m_pfnEvent = nullptr;
    PFNQVBOARDVERSION m_pfnVersion = nullptr;

    std::vector<HostCall> m_calls;
    bool m_bThrowOnLog = false;   // the callback throws while handling a log line
    int m_nResult = 1;            // what the callback answers

    // The host callback; the record's parameter is the CBoardHost.
    static int WINAPI Callback(BoardCallbackRecord* pRecord);

private:
    HMODULE m_hLib = nullptr;
};

// Adds a seated player to a server board (event 4097).
BoardPlayerInfo MakePlayer(DWORD dwUserID, BYTE byIdentify, int nSeat, const char* pszName);
