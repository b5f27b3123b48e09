// CBoardHost. See BoardHost.h.
#include "BoardHost.h"

#include <string.h>

#include <stdexcept>

#include "TestPaths.h"

// If the library does not load, the function pointers keep their null defaults. A missing export
// leaves its pointer null as well, and IsLoaded() reports both cases, so ask it before creating a
// board.
CBoardHost::CBoardHost()
{
    std::string path = quontest::ProgramFolder() + "\\Quon_Board.dll";
    m_hLib = LoadLibraryA(path.c_str());
    if (m_hLib == nullptr)
        return;
    m_pfnCreate = reinterpret_cast<PFNQVBOARDCREATE>(GetProcAddress(m_hLib, "QVBoardCreate"));
    m_pfnDestory = reinterpret_cast<PFNQVBOARDDESTORY>(GetProcAddress(m_hLib, "QVBoardDestory"));
    m_pfnEvent = reinterpret_cast<PFNQVBOARDEVENT>(GetProcAddress(m_hLib, "QVBoardEvent"));
    m_pfnVersion = reinterpret_cast<PFNQVBOARDVERSION>(GetProcAddress(m_hLib, "QVBoardVersion"));
}

// The board goes first, because the function that destroys it lives in the library. m_calls still
// exists at this point, so callbacks made during the destruction can be recorded.
CBoardHost::~CBoardHost()
{
    if (m_hBoard != nullptr && m_pfnDestory != nullptr)
        m_pfnDestory(m_hBoard);
    if (m_hLib != nullptr)
        FreeLibrary(m_hLib);
}

// A host holds one board at a time: a second call destroys the first board. The recorded calls are
// kept until Clear().
HQVBOARD CBoardHost::Create(int nMode, const BoardEnvBlock* pEnv, INT_PTR lpParam)
{
    if (m_hBoard != nullptr)
        m_pfnDestory(m_hBoard);
    // Callback casts this parameter back to a CBoardHost, so a value other than 0 must be the
    // address of a live host.
    m_hBoard = m_pfnCreate(nMode, Callback, lpParam != 0 ? lpParam : reinterpret_cast<INT_PTR>(this), 0, pEnv);
    return m_hBoard;
}

INT_PTR CBoardHost::Event(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return m_pfnEvent(m_hBoard, nCode, p1, p2, p3);
}

// Passes no length; the receiver has to find it in the message header.
INT_PTR CBoardHost::Message(const std::vector<BYTE>& msg, DWORD dwUserID, BYTE byIdentify)
{
    return Event(QVBE_MESSAGE, dwUserID, byIdentify, reinterpret_cast<INT_PTR>(msg.data()));
}

int WINAPI CBoardHost::Callback(BoardCallbackRecord* pRecord)
{
    auto* pHost = reinterpret_cast<CBoardHost*>(pRecord->lpParam);
    HostCall call;
    call.dwCode = pRecord->dwCode;
    call.nValue = pRecord->nValue;
    call.byFlag = pRecord->byFlag;
    call.pData = pRecord->pData;
    // Bounded by the array size, because a name that fills szName has no terminating zero.
    call.strName.assign(pRecord->szName, strnlen(pRecord->szName, sizeof(pRecord->szName)));
    switch (pRecord->dwCode) {
    case QVBCB_LOG:
        call.strText = static_cast<const char*>(pRecord->pData);
        // Recorded before the throw, so that the test still finds the line.
        pHost->m_calls.push_back(call);
        if (pHost->m_bThrowOnLog)
            throw std::runtime_error("host fails while logging");
        return pHost->m_nResult;
    case QVBCB_SEND_ALL:
    case QVBCB_SEND_SEAT:
    case QVBCB_SEND_PLAYER:
    case QVBCB_SEND_ONLOOKERS:
    case QVBCB_SEND_NAMED:
    case QVBCB_SEND_SERVER:
    case QVBCB_SAVE_HISTORY:
        // Without data the call is still recorded, with an empty msg.
        if (pRecord->pData != nullptr) {
            const BYTE* p = static_cast<const BYTE*>(pRecord->pData);
            DWORD dwCode = 0;
            DWORD cbBody = 0;
            memcpy(&dwCode, p, 4);
            memcpy(&cbBody, p + 4, 4);
            // A code with the top bit set has a third header word: with a body of 20 bytes, 32
            // bytes are copied, otherwise 28.
            size_t cbHeader = (dwCode & 0x80000000) ? 12 : 8;
            call.msg.assign(p, p + cbHeader + cbBody);
        }
        break;
    default:
        break;
    }
    pHost->m_calls.push_back(call);
    return pHost->m_nResult;
}

std::vector<HostCall> CBoardHost::CallsOf(DWORD dwCode) const
{
    std::vector<HostCall> calls;
    for (const HostCall& call : m_calls) {
        if (call.dwCode == dwCode)
            calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> CBoardHost::Logs() const
{
    std::vector<std::string> logs;
    for (const HostCall& call : m_calls) {
        if (call.dwCode == QVBCB_LOG)
            logs.push_back(call.strText);
    }
    return logs;
}

// Compares whole lines; part of a line does not match.
bool CBoardHost::Logged(const std::string& strText) const
{
    for (const std::string& str : Logs()) {
        if (str == strText)
            return true;
    }
    return false;
}

// Only fills in a record; the caller has to send it to a board.
BoardPlayerInfo MakePlayer(DWORD dwUserID, BYTE byIdentify, int nSeat, const char* pszName)
{
    BoardPlayerInfo info = {};
    info.dwUserID = dwUserID;
    info.byIdentify = byIdentify;
    info.bySeat = static_cast<BYTE>(nSeat);
    // Copies at most one byte less than the array holds. The record was zeroed, so a name that is
    // cut off still ends with a zero.
    strncpy(info.szName, pszName, sizeof(info.szName) - 1);
    return info;
}
