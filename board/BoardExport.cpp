// Board export and import: the whole board as one viewer may see it, wrapped in message 0x80000280
// on the server and read back on the client; the export hook message 0x80000281.
//
// Export layout: version word, then the framework part (version word, record count, the 88-byte
// player records), then the 1572-byte state block masked for the viewer.
#include "QuonBoard.h"

#include <string.h>

#include <new>

namespace {

const DWORD kMaxExportSize = 64 * 1024;   // an export must stay below this

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

bool InRange(int32_t n, int32_t nMax)
{
    return n >= 0 && n <= nMax;
}

// Counts that size slots of the block must fit them; anything else is a broken export.
bool IsStateBlockSound(const BoardStateBlock& block)
{
    if (!InRange(block.nHandCount, kHandSlots) || !InRange(block.nCapturedCount, kCapturedSlots) ||
        !InRange(block.nBottomPointCount, kShowSlots) || !InRange(block.nShowTurnedCount, kShowSlots) ||
        !InRange(block.nBottomCount, kBottomSlots) || !InRange(block.nSchedule, kScheduleGameOver) ||
        !InRange(block.nDecks, kMaxDecks) || block.nShowCount > kTrickSlots)
        return false;
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        if (!InRange(block.anTrickCount[nSeat], kTrickSlots))
            return false;
    }
    return true;
}

}  // namespace

// ---- Events and messages of the frame -----------------------------------------------------------

INT_PTR CBoard::OnEventSendBoard(int nViewerSeat, DWORD dwViewerFlags, const char* pszName)
{
    if (pszName == nullptr || pszName[0] == '\0') {
        Log("CBoard::OnEvent(%d),no player name", (int)QVBE_SEND_BOARD);
        return kEventFailed;
    }
    if (!BuildBoardExport(nViewerSeat, dwViewerFlags))
        return kEventFailed;
    SendToNamed(m_exportMsg.Data(), pszName);
    return kEventHandled;
}

BOOL CBoard::BuildBoardExport(int nViewerSeat, DWORD dwViewerFlags)
{
    try {
        CBoardBuffer msg(m_dwExportSize);
        const DWORD adwHeader[3] = {MSG_BOARD_EXPORT, 0, 1};
        if (!msg.Append(adwHeader, sizeof(adwHeader))) {
            Log("%s : %d Out of Memory !", "Board", __LINE__);
            return FALSE;
        }
        if (!ExportBoardData(msg, -1, 255, nViewerSeat, dwViewerFlags))
            return FALSE;
        if (msg.Length() >= kMaxExportSize) {
            Log("%s : %d, ExportData more than 64K (%08x)", "Board", __LINE__, (unsigned)msg.Length());
            return FALSE;
        }
        DWORD cbBody = static_cast<DWORD>(msg.Length() - sizeof(adwHeader));
        msg.Patch(4, &cbBody, sizeof(cbBody));
        m_dwExportSize = static_cast<DWORD>(msg.Length());
        m_exportMsg = std::move(msg);
    } catch (const std::bad_alloc&) {
        Log("%s : %d Out of Memory !", "Board", __LINE__);
        return FALSE;
    }
    return TRUE;
}

INT_PTR CBoard::OnEventExportHook(INT_PTR* pWords)
{
    if (pWords == nullptr) {
        Log("CBoard::OnEvent(%d),no buffer", (int)QVBE_EXPORT_HOOK);
        return kEventFailed;
    }
    CBoardBuffer msg(m_dwExportSize);
    const DWORD adwHeader[3] = {MSG_BOARD_HOOK, 0, 1};
    if (!msg.Append(adwHeader, sizeof(adwHeader)) || !OnExportHook(msg))
        return kEventFailed;
    if (msg.Length() >= kMaxExportSize) {
        Log("%s : %d, ExportData more than 64K (%08x)", "Board", __LINE__, (unsigned)msg.Length());
        return kEventFailed;
    }
    DWORD cbBody = static_cast<DWORD>(msg.Length() - sizeof(adwHeader));
    msg.Patch(4, &cbBody, sizeof(cbBody));
    m_exportMsg = std::move(msg);
    pWords[2] = reinterpret_cast<INT_PTR>(m_exportMsg.Data());
    return kEventHandled;
}

INT_PTR CBoard::OnEventImportHook(const void* pBuffer)
{
    if (pBuffer == nullptr) {
        Log("CBoard::OnEvent(%d),no buffer", (int)QVBE_IMPORT_HOOK);
        return kEventFailed;
    }
    DWORD dwFirst = 0;
    memcpy(&dwFirst, pBuffer, sizeof(dwFirst));
    return OnImportHook(pBuffer) ? kEventHandled : kEventFailed;
}

int CBoard::OnBoardExportMessage(const GameMsgView& msg)
{
    CBoardBuffer buffer;
    if (!buffer.Assign(msg.pBody, msg.cbBody))
        return 0;
    return ImportBoardData(buffer) ? 1 : 0;
}

// ---- The framework part -------------------------------------------------------------------------

int CBoard::ExportBoardData(CBoardBuffer& buffer, int nMinusOne, int n255, int nViewerSeat, DWORD dwViewerFlags)
{
    if (!buffer.AppendDword(kBoardVersionWord)) {
        Log("BOARD_EXP_DWORD(0x%08X) failed!", (unsigned)kBoardVersionWord);
        return 0;
    }
    DWORD dwCount = static_cast<DWORD>(m_players.size());
    if (!buffer.AppendDword(dwCount)) {
        Log("BOARD_EXP_DWORD(0x%08X) failed!", (unsigned)dwCount);
        return 0;
    }
    if (!m_players.empty() && !buffer.Append(m_players.data(), m_players.size() * sizeof(BoardPlayerInfo))) {
        Log("BOARD_EXP_LPDATA() failed!");
        return 0;
    }
    return 1;
}

BOOL CBoard::ReadFrameworkPart(CBoardBuffer& buffer, std::vector<BoardPlayerInfo>& players)
{
    DWORD dwVersion = 0;
    DWORD dwCount = 0;
    if (!buffer.ReadDword(dwVersion) || dwVersion != kBoardVersionWord) {
        Log("Board version=0x%08X,should=0x%08X", (unsigned)dwVersion, (unsigned)kBoardVersionWord);
        return FALSE;
    }
    if (!buffer.ReadDword(dwCount) || dwCount > buffer.Remaining() / sizeof(BoardPlayerInfo)) {
        Log("BOARD_IMP_LPDATA() failed!");
        return FALSE;
    }
    players.resize(dwCount);
    if (dwCount > 0 && !buffer.Read(players.data(), dwCount * sizeof(BoardPlayerInfo))) {
        Log("BOARD_IMP_LPDATA() failed!");
        return FALSE;
    }
    for (BoardPlayerInfo& info : players)
        info.szName[kPlayerNameSize - 1] = '\0';
    return TRUE;
}

void CBoard::CommitFrameworkPart(const std::vector<BoardPlayerInfo>& players)
{
    // Records are overwritten in place, new ones appended, surplus ones removed.
    m_players = players;
    if (m_env.byOwnIdentifyPlusOne == 0)
        return;
    BYTE byOwnIdentify = static_cast<BYTE>(m_env.byOwnIdentifyPlusOne - 1);
    for (const BoardPlayerInfo& info : m_players) {
        if (info.dwUserID == m_env.dwOwnUserID && info.byIdentify == byOwnIdentify) {
            memcpy(m_szOwnName, info.szName, kPlayerNameSize);
            m_dwOwnUserID = info.dwUserID;
            m_byOwnIdentify = info.byIdentify;
            m_nOwnSeat = info.bySeat & ~kSeatOnlookerBit;
            m_bOnlooker = (info.bySeat & kSeatOnlookerBit) != 0;
            break;
        }
    }
}

int CBoard::ImportBoardData(CBoardBuffer& buffer)
{
    std::vector<BoardPlayerInfo> players;
    if (!ReadFrameworkPart(buffer, players))
        return 0;
    CommitFrameworkPart(players);
    return 1;
}

// ---- The game board -----------------------------------------------------------------------------

int CQuonBoard::OnExportHook(CBoardBuffer& msg)
{
    return 1;
}

int CQuonBoard::OnImportHook(const void* pBuffer)
{
    return 1;
}

bool CQuonBoard::CanViewerSeeHand(int nSeat, int nViewerSeat, DWORD dwViewerFlags) const
{
    if (!IsSeat(nSeat))
        return false;
    return dwViewerFlags == kViewerSeesAll || m_state.anWatchPermit[nSeat] != 0;
}

int CQuonBoard::BottomCardForViewer(int nSlot, int nViewerSeat, DWORD dwViewerFlags) const
{
    if (nSlot < 0 || nSlot >= kBottomSlots)
        return kCardNone;
    int nCard = m_state.anBottom[nSlot];
    if (nCard == kCardNone || m_bBottomOpen)
        return nCard;
    if (m_state.nSchedule >= kScheduleBottom) {
        // The banker has the bottom from the bottom phase on; nobody else sees it.
        bool bBanker = IsSeat(nViewerSeat) && nViewerSeat == m_state.nBanker &&
                       (dwViewerFlags == kViewerSeesAll || m_state.anWatchPermit[nViewerSeat] != 0);
        return bBanker ? nCard : kCardNone;
    }
    // Before that only the cards turned up for everybody are known.
    return (m_dwBottomShown & (1u << nSlot)) ? nCard : kCardNone;
}

int CQuonBoard::ExportBoardData(CBoardBuffer& buffer, int nMinusOne, int n255, int nViewerSeat, DWORD dwViewerFlags)
{
    if (!buffer.AppendDword(kBoardVersionWord)) {
        Log("BOARD_EXP_DWORD(0x%08X) failed!", (unsigned)kBoardVersionWord);
        return 0;
    }
    if (!CBoardClient::ExportBoardData(buffer, nMinusOne, n255, nViewerSeat, dwViewerFlags)) {
        Log("call CBoardClient::ExportBoardData(0x%08X,%d,%d,%d,%d) failed!", (unsigned)(UINT_PTR)&buffer, nMinusOne,
            n255, nViewerSeat, (int)dwViewerFlags);
        return 0;
    }

    BoardStateBlock block = m_state;
    // 1. The hand fields carry the viewer's seat's hand, its cards only when the viewer may see them.
    int nHand = IsSeat(nViewerSeat) ? m_anSeatHandCount[nViewerSeat] : 0;
    bool bSeeHand = CanViewerSeeHand(nViewerSeat, nViewerSeat, dwViewerFlags);
    block.nHandCount = nHand;
    for (int i = 0; i < kHandSlots; i++)
        block.anHand[i] = (i < nHand && bSeeHand) ? m_aSeatHand[nViewerSeat][i].nCard : kCardNone;
    // 2. Bottom cards only as far as the viewer may know them.
    for (int i = 0; i < kBottomSlots; i++)
        block.anBottom[i] = BottomCardForViewer(i, nViewerSeat, dwViewerFlags);
    // 3. While dealing, the interval at which the viewer catches up with the deal.
    if (block.nSchedule == kScheduleDeal)
        block.nDealInterval = nHand > 30 ? 0 : nHand > 20 ? 100 : nHand > 10 ? 200 : 300;
    // 4. During the show every viewer is the one to act.
    if (block.nSchedule == kScheduleShow)
        block.nActiveSeat = nViewerSeat;

    if (!buffer.Append(&block, sizeof(block))) {
        Log("BOARD_EXP_LPDATA() failed!");
        return 0;
    }
    return 1;
}

int CQuonBoard::ImportBoardData(CBoardBuffer& buffer)
{
    DWORD dwVersion = 0;
    if (!buffer.ReadDword(dwVersion) || dwVersion != kBoardVersionWord) {
        Log("Board version=0x%08X,should=0x%08X", (unsigned)dwVersion, (unsigned)kBoardVersionWord);
        return 0;
    }
    std::vector<BoardPlayerInfo> players;
    if (!ReadFrameworkPart(buffer, players))
        return 0;
    BoardStateBlock block;
    if (!buffer.Read(&block, sizeof(block))) {
        Log("BOARD_IMP_LPDATA() failed!");
        return 0;
    }
    if (!IsStateBlockSound(block)) {
        Log("CQuonBoard::ImportBoardData,state block out of range");
        return 0;
    }
    for (BoardPlayerInfo& seat : block.aSeat)
        seat.szName[kPlayerNameSize - 1] = '\0';

    CommitFrameworkPart(players);
    m_state = block;
    ResetTrickFromState();
    ReportRefresh();
    RebuildOwnHand();
    FillShowCards();
    NotifyClientCallback(QVBN_IMPORTED, 0, &m_state, 0);
    return 1;
}

void CQuonBoard::ResetTrickFromState()
{
    // The imported block is the whole trick: what the board knew of earlier tricks (a trick that
    // closed, plays refused after it) goes; the position is the number of seats that have played
    // since the leader (all four: the trick is closed). The block does not say whether the lead is free; the next prompt does.
    m_bTrickClosed = FALSE;
    m_nRefusedAfterClose = 0;
    m_bFreeLead = FALSE;
    m_nTrickPosition = 0;
    const int nLeader = m_state.nTrickLeader;
    if (m_state.nSchedule != kScheduleTakeOut || !IsSeat(nLeader))
        return;
    while (m_nTrickPosition < kSeatCount && m_state.anTrickCount[(nLeader + m_nTrickPosition) % kSeatCount] > 0)
        m_nTrickPosition++;
    if (m_nTrickPosition == kSeatCount) {
        // All four have played: the block shows a closed trick.
        m_bTrickClosed = TRUE;
        m_nTrickPosition = 0;
    }
}

void CQuonBoard::FillShowCards()
{
    if (m_state.nSchedule != kScheduleShow || !IsSeat(m_state.nShowSeat) || m_state.nShowCount <= 0 ||
        m_state.nShowSuit < 0)
        return;
    int nCard = CardIdFromSuitRank(m_state.nShowSuit, m_state.nLevel);
    int nCount = m_state.nShowCount;
    for (int i = 0; i < nCount; i++)
        m_state.anTrick[m_state.nShowSeat][i] = nCard;
    m_state.anTrickCount[m_state.nShowSeat] = nCount;
}
