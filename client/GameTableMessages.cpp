// CGameTable: the server's messages to the table, the game record and the board. See GameTable.h.
#include "GameTable.h"

#include <cstring>

#include "LogFile.h"
#include "SplitList.h"
#include "TaskMessages.h"

namespace {

// One row of the message table; the first row with a matching id wins, a zero id ends the table.
struct GameMessageRow
{
    DWORD dwId;
    DWORD dwZero;
    void (CGameTable::*pfnHandler)(const BYTE* pMsg);
    DWORD dwAdjust;
};

// The match is on the whole id, bit 31 included, so 0x2F003 and 0x8002F003 need a row each. An id
// without a row never reaches a handler.
const GameMessageRow kMessageTable[] = {
    {0x2F003, 0, &CGameTable::OnGameMessage, 0},
    {0x2F004, 0, &CGameTable::OnGameMessage, 0},
    {0x2F00A, 0, &CGameTable::OnGameMessage, 0},
    {0x2F00B, 0, &CGameTable::OnGameMessage, 0},
    {0x2F00C, 0, &CGameTable::OnGameMessage, 0},
    {0x2F00E, 0, &CGameTable::OnGameMessage, 0},
    {0x2F00F, 0, &CGameTable::OnGameMessage, 0},
    {0x2F010, 0, &CGameTable::OnGameMessage, 0},
    {0x2F011, 0, &CGameTable::OnGameMessage, 0},
    {0x2F005, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F002, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F003, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F004, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F005, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00A, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00B, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00C, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00D, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00E, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F00F, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F010, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F011, 0, &CGameTable::OnGameMessage, 0},
    {0x8002F012, 0, &CGameTable::OnGameMessage, 0},
    {0x80000280, 0, &CGameTable::OnGameMessage, 0},
    {584, 0, &CGameTable::OnSkinMessage, 0},
    {517, 0, &CGameTable::OnAdvertMessage, 0},
    {0x2F013, 0, &CGameTable::OnGameMessage, 0},
    {0x2F014, 0, &CGameTable::OnGameMessage, 0},
    {0x2F016, 0, &CGameTable::OnGameMessage, 0},
    {0x2F015, 0, &CGameTable::OnGameMessage, 0},
    {0x2F017, 0, &CGameTable::OnGameMessage, 0},
    {0x2F018, 0, &CGameTable::OnGameMessage, 0},
    {0, 0, nullptr, 0},
};

// Caps the body length that MessageLength reports: a length word of 70000 counts as 65536.
const DWORD kMaxBody = 65536;

// The whole length of a message: a 12-byte header when bit 31 of the id is set, else 8 bytes.
size_t MessageLength(const BYTE* pMsg)
{
    DWORD adw[2];
    memcpy(adw, pMsg, sizeof(adw));
    // With a length word of 20, id 0x8002F003 gives 12 + 20 = 32 bytes and id 0x2F003 gives 8 + 20
    // = 28.
    size_t nHeader = (adw[0] & 0x80000000u) != 0 ? 12 : 8;
    return nHeader + (adw[1] > kMaxBody ? kMaxBody : adw[1]);
}

// Copies the word out, so pMsg needs no alignment. Nothing checks n against the message's length:
// the caller must know that the word exists.
int32_t Word(const BYTE* pMsg, int n)
{
    int32_t w;
    memcpy(&w, pMsg + 4 * n, sizeof(w));
    return w;
}

}  // namespace

std::vector<CString>& CGameTable::NoticeSenders()
{
    // One list for the whole program: every table shares it, and it outlives them.
    static std::vector<CString> senders;
    return senders;
}

// True means that a handler ran, not that it succeeded. The handlers read the id again from pMsg,
// so dwId must equal the message's first word.
bool CGameTable::DispatchMessage(DWORD dwId, const BYTE* pMsg)
{
    if (dwId == 0 || pMsg == nullptr)
        return false;
    for (const GameMessageRow* pRow = kMessageTable; pRow->dwId != 0; pRow++) {
        if (pRow->dwId == dwId) {
            (this->*pRow->pfnHandler)(pMsg);
            return true;
        }
    }
    return false;
}

void CGameTable::OnSkinMessage(const BYTE* pMsg)
{
    size_t cbMsg = MessageLength(pMsg);
    // Id 584 has bit 31 clear and so an 8-byte header: the data handed on starts after the first
    // body word, and a body of 4 bytes or less hands on nothing.
    if (cbMsg > 12)
        m_ui.OnSkinData(pMsg + 12, cbMsg - 12);
}

void CGameTable::OnAdvertMessage(const BYTE* pMsg)
{
    m_ui.OnAdvertEvent(pMsg);
}

void CGameTable::OnNoticeSenders(const BYTE* pMsg, size_t cbMsg)
{
    std::string strNames, strAddress;
    // An unreadable message leaves both the old sender list and the old chat address in place.
    if (!ReadNoticeSenders(pMsg, cbMsg, strNames, strAddress))
        return;
    NoticeSenders() = SplitNames(strNames.c_str());
    m_ui.SetChatAddress(strAddress.c_str());
}

INT_PTR CGameTable::PassToBoard(const BYTE* pMsg)
{
    INT_PTR nResult = m_binding.Event(BEV_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(pMsg));
    // The deal is laid only after the board has had the message; the result returned is still the
    // board's.
    if (m_bDealAtOnce && static_cast<DWORD>(Word(pMsg, 0)) == MSG_DEAL)
        LayDealAtOnce();
    return nResult;
}

void CGameTable::OnGameMessage(const BYTE* pMsg)
{
    const DWORD dwId = static_cast<DWORD>(Word(pMsg, 0));
    const size_t cbMsg = MessageLength(pMsg);
    // The mask wants bit 31 as well as the 0x2F000 bits: 0x8002F003 is recorded, 0x2F003 and
    // 0x80000280 are not. Recording comes before PassToBoard, so the state passed along is the one
    // from before the board gets this message.
    if (!m_bOnlooker && !m_bNotRecording && !m_bReplay && (dwId & 0x8002F000u) == 0x8002F000u)
        m_pRecord->Record(pMsg, static_cast<int>(cbMsg), GetBoardState());
    if (!m_bOnlooker && !m_bReplay && dwId >= 0x2F013 && dwId <= 0x2F017)
        m_ui.OnTaskMessage(dwId, pMsg, cbMsg);
    // Unlike the task messages above, this one is also handled for an onlooker.
    if (dwId == 0x2F018 && !m_bReplay)
        OnNoticeSenders(pMsg, cbMsg);
    PassToBoard(pMsg);
}
