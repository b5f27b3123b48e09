// A client board for tests: the own player set, every callback kept (sent messages copied whole,
// the suit question of a joker show answered as the test says), the pause after a closing trick
// recorded instead of slept, and builders of the server messages a test feeds in.
#pragma once

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/QuonBoard.h"

// Feeds a client board server messages and commands and records what it calls back, so that a test
// can act and then look. Deliver hands a built message to OnEvent, the board answers through the
// static Callback, and each call is appended to m_calls. Notes, Sent and Logs are filtered copies
// of that one list, so Clear belongs between the setup and the step under test. The pauses are
// kept apart in a static list that all boards share. The builders after the class fill a message
// struct and leave its bytes to the Build functions.
class CClientBoard : public CQuonBoard
{
public:
    using CQuonBoard::m_aOwnHand;
    using CQuonBoard::m_nOwnHandCount;
    using CQuonBoard::m_bOwnHasJoker;
    using CQuonBoard::m_dwScoreFlags;
    using CQuonBoard::m_nTrickPosition;
    using CQuonBoard::m_bFreeLead;
    using CQuonBoard::m_nAreaTableId;
    using CQuonBoard::m_env;

    struct Call
    {
        DWORD dwCode;
        int nValue;
        int nFlag;
        std::vector<BYTE> msg;     // code 8: the whole message
        std::string strText;       // codes 10 and 13
    };

    explicit CClientBoard(int nOwnSeat, bool bOnlooker = false, const BoardEnvBlock* pEnv = nullptr)
    {
        // The object's address travels as lpParam and comes back in each record; the static
        // Callback has no other way to reach its board. It must be passed as a CClientBoard
        // pointer, since Callback casts it back to exactly that type.
        Init(kBoardModeClient, &CClientBoard::Callback, reinterpret_cast<INT_PTR>(this), pEnv);
        SetTrickPause(&CClientBoard::RecordPause);
        BoardPlayerInfo info = {};
        // Seat and onlooker mark share one byte: an onlooker at seat 2 is 2 | kSeatOnlookerBit.
        info.bySeat = static_cast<BYTE>(nOwnSeat | (bOnlooker ? kSeatOnlookerBit : 0));
        strcpy(info.szName, "me");
        OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&info));
        // What Init and the own-player event reported is dropped here, so a test starts with an
        // empty list.
        m_calls.clear();
        // The pause hook gets no board pointer, so the list is static: creating a second board in
        // a test also empties what the first one recorded.
        s_pauses.clear();
    }

    static int WINAPI Callback(BoardCallbackRecord* pRecord)
    {
        auto* pBoard = reinterpret_cast<CClientBoard*>(pRecord->lpParam);
        Call call = {pRecord->dwCode, pRecord->nValue, pRecord->byFlag, {}, ""};
        // The text is copied into a std::string, so the recorded call does not depend on the
        // buffer behind pData after the callback has returned.
        if (pRecord->dwCode == QVBCB_LOG || pRecord->dwCode == QVBCB_GAMEEVT_LOADDISOBJ)
            call.strText = static_cast<const char*>(pRecord->pData);
        if (pRecord->dwCode == QVBCB_SEND_SERVER) {
            const BYTE* p = static_cast<const BYTE*>(pRecord->pData);
            DWORD cbBody = 0;
            // The body length is the second 32-bit word of the header. memcpy reads it without
            // asking for an aligned pointer; a body of 8 bytes then gives a copy of
            // kClientHeaderSize + 8 bytes.
            memcpy(&cbBody, p + 4, 4);
            call.msg.assign(p, p + kClientHeaderSize + cbBody);
        }
        // The answer goes back through pData, not through the return value, so it must be written
        // before the callback returns.
        if (pRecord->dwCode == QVBN_CHOOSE_SUIT)
            *static_cast<int32_t*>(pRecord->pData) = pBoard->m_nSuitAnswer;
        // Recorded before the result is chosen, so an object that the test refuses still appears
        // in the list.
        pBoard->m_calls.push_back(call);
        if (pRecord->dwCode == QVBCB_GAMEEVT_LOADDISOBJ)
            return pBoard->m_nObjectResult;
        return 1;
    }

    static VOID WINAPI RecordPause(DWORD dwMilliseconds) { s_pauses.push_back(dwMilliseconds); }

    INT_PTR Deliver(const GameMsgBuffer& msg)
    {
        return OnEvent(QVBE_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(msg.data()));
    }

    // Notifications (10001-10016) since the last Clear, as "code/seat/flag".
    std::vector<std::string> Notes() const
    {
        std::vector<std::string> notes;
        for (const Call& call : m_calls) {
            // Sent messages, logs and object lines lie outside this range and are left out. Code
            // 10005 with value 0 and flag 0 reads "10005/0/0".
            if (call.dwCode >= QVBN_IMPORTED && call.dwCode <= QVBN_ACTIVE_SEAT)
                notes.push_back(std::to_string(call.dwCode) + "/" + std::to_string(call.nValue) + "/" +
                                std::to_string(call.nFlag));
        }
        return notes;
    }

    // Messages handed to the server since the last Clear.
    std::vector<std::vector<BYTE>> Sent() const
    {
        std::vector<std::vector<BYTE>> sent;
        for (const Call& call : m_calls) {
            if (call.dwCode == QVBCB_SEND_SERVER)
                sent.push_back(call.msg);
        }
        return sent;
    }

    std::vector<std::string> Logs() const
    {
        std::vector<std::string> logs;
        for (const Call& call : m_calls) {
            if (call.dwCode == QVBCB_LOG)
                logs.push_back(call.strText);
        }
        return logs;
    }

    // Compares the whole text, so a trailing space in a log line has to be in the expected string
    // too.
    bool Logged(const std::string& strText) const
    {
        std::vector<std::string> logs = Logs();
        return std::find(logs.begin(), logs.end(), strText) != logs.end();
    }

    // The own hand of the block, sorted.
    std::vector<int> Hand() const
    {
        std::vector<int> hand(m_state.anHand, m_state.anHand + m_state.nHandCount);
        std::sort(hand.begin(), hand.end());
        return hand;
    }

    std::vector<int> Slot(int nSeat) const
    {
        // Keeps the order in which the slot holds the cards, unlike Hand. nSeat indexes the arrays
        // unchecked and must be a seat of the table.
        return std::vector<int>(m_state.anTrick[nSeat], m_state.anTrick[nSeat] + m_state.anTrickCount[nSeat]);
    }

    // Leaves s_pauses as it is; only a new board empties that list.
    void Clear() { m_calls.clear(); }

    std::vector<Call> m_calls;
    // -1 cancels the suit question; a suit number such as 2 answers it.
    int32_t m_nSuitAnswer = -1;
    int m_nObjectResult = 1;
    static std::vector<DWORD> s_pauses;
};

// ---- Server messages as a test writes them ----
inline GameMsgBuffer ReadyMsg(int nSeat, int nReady, int nBanker, int nGame)
{
    MsgReadyInfo m = {nSeat, nReady, nBanker, {0, 0, 0, 0}, nGame};
    GameMsgBuffer out;
    BuildReadyInfo(m, out);
    return out;
}

inline GameMsgBuffer DealMsg(int nSeat, int nFirst, const std::vector<int>& cards)
{
    // The count word follows the vector, and the copy below does not check the room in anCards. A
    // test that needs a count over the limit therefore patches the finished bytes instead of
    // passing a longer list.
    MsgDealBatch m = {nSeat, 39, nFirst, static_cast<int32_t>(cards.size()), 500, 2, {}};
    std::copy(cards.begin(), cards.end(), m.anCards);
    GameMsgBuffer out;
    BuildDealBatch(m, out);
    return out;
}

inline GameMsgBuffer ShowMsg(int nSeat, int nCount, int nMatching, int nSuit, int nChosen, int nWait,
                             const std::vector<int>& turned = {})
{
    MsgShowInfo m = {nSeat, nCount, nMatching, nSuit, nChosen, nWait, static_cast<int32_t>(turned.size()), {}};
    std::copy(turned.begin(), turned.end(), m.anTurned);
    GameMsgBuffer out;
    BuildShowInfo(m, out);
    return out;
}

inline GameMsgBuffer PickMsg(int nSeat, int nCounter, int nWait, int nIndex, int nCard)
{
    MsgPickInfo m = {nSeat, nCounter, nWait, nIndex, nCard};
    GameMsgBuffer out;
    BuildPickInfo(m, out);
    return out;
}

inline GameMsgBuffer PayInfoMsg(int nBanker, int nTrump, int nPayPlayer, int nPayBackPlayer, int nPayCount, int nKind)
{
    // nBanker fills the first two words and nTrump the third and fifth, so a test cannot make them
    // differ through this builder.
    MsgPayInfo m = {nBanker, nBanker, nTrump, 1, nTrump, nPayPlayer, nPayBackPlayer, nPayCount, nKind, 0};
    GameMsgBuffer out;
    BuildPayInfo(m, out);
    return out;
}

// A prompt when cards is empty and bPrompt is set.
inline GameMsgBuffer PayMsg(int nSeat, int nKind, int nWait, const std::vector<int>& cards, bool bPrompt = false)
{
    // The count word tells a prompt from an empty payment: an empty list gives -1 with bPrompt and
    // 0 without it.
    MsgPayResult m = {nSeat, nKind, bPrompt ? -1 : static_cast<int32_t>(cards.size()), nWait, {}};
    std::copy(cards.begin(), cards.end(), m.anCards);
    GameMsgBuffer out;
    BuildPayResult(m, out);
    return out;
}

inline GameMsgBuffer BottomMsg(int nBanker, DWORD dwKind, int nWait, const std::vector<int>& cards)
{
    MsgBottomInfo m = {nBanker, dwKind, static_cast<int32_t>(cards.size()), nWait, {}};
    std::copy(cards.begin(), cards.end(), m.anCards);
    GameMsgBuffer out;
    BuildBottomInfo(m, out);
    return out;
}

inline GameMsgBuffer SetJokerMsg(int nSeat, int nKind, int nWait, int nFlag, const std::vector<int>& bottom,
                                 const std::vector<int>& handCards = {}, const std::vector<int>& bottomCards = {})
{
    // handCards and bottom each supply a count word, bottomCards does not. It has to be as long as
    // handCards, as in the pair {53} and {7}.
    MsgSetJokerInfo m = {nSeat, nKind, nWait, nFlag, static_cast<int32_t>(handCards.size()),
                         static_cast<int32_t>(bottom.size()), {}, {}, {}};
    std::copy(bottom.begin(), bottom.end(), m.anBottom);
    std::copy(handCards.begin(), handCards.end(), m.anHandCards);
    std::copy(bottomCards.begin(), bottomCards.end(), m.anBottomCards);
    GameMsgBuffer out;
    BuildSetJokerInfo(m, out);
    return out;
}

inline GameMsgBuffer TurnMsg(int nSeat, int nPosition, int nFreeLead, int nWait)
{
    // A turn and a play share this struct. The count -1 makes it a turn, and the fourth and fifth
    // words then hold the free lead and the wait, where PlayMsg puts the points and the pause.
    MsgTakeOutInfo m = {nSeat, nPosition, -1, nFreeLead, nWait, {}};
    GameMsgBuffer out;
    BuildTakeOutInfo(m, out);
    return out;
}

inline GameMsgBuffer PlayMsg(int nSeat, int nPosition, const std::vector<int>& cards, int nPoints = 0, int nPause = 0)
{
    MsgTakeOutInfo m = {nSeat, nPosition, static_cast<int32_t>(cards.size()), nPoints, nPause, {}};
    std::copy(cards.begin(), cards.end(), m.anCards);
    GameMsgBuffer out;
    BuildTakeOutInfo(m, out);
    return out;
}

inline GameMsgBuffer RoundEndMsg(int nPoints, int nMultiplier, int nDisplay, const std::vector<int>& cards)
{
    MsgRoundEnd m = {static_cast<int32_t>(cards.size()), nPoints, nMultiplier, nDisplay, {}};
    std::copy(cards.begin(), cards.end(), m.anCards);
    GameMsgBuffer out;
    BuildRoundEnd(m, out);
    return out;
}

// The first trick of a board whose own seat is 1 and is dealt the hand given (card 5 among it):
// seat 0 leads 40, seat 1 plays 5, seat 2 plays 47. Returns the trick's closing play, not delivered:
// seat 3 plays 46, the trick is worth 10 points and pauses the table 1,500 ms.
inline GameMsgBuffer PlayFirstTrickToItsClose(CClientBoard& board, const std::vector<int>& hand)
{
    board.Deliver(DealMsg(1, 0, hand));
    board.Deliver(TurnMsg(0, 0, 0, 30));
    board.Deliver(PlayMsg(0, 0, {40}));
    board.Deliver(PlayMsg(1, 1, {5}));
    board.Deliver(PlayMsg(2, 2, {47}));
    // Handed back undelivered, so the caller can call Clear first and then see only what the
    // closing play causes.
    return PlayMsg(3, 3, {46}, 10, 1500);
}
