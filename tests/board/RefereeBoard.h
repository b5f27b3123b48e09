// A server board in-process for the referee's tests: the ini folder and the shuffle's seed are set
// before Init, four players "p0".."p3" (UserID 100 + seat, Identify 1) are seated, and every
// callback is kept with a copy of the message or text it carried.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "board/QuonBoard.h"

class CRefereeBoard : public CQuonBoard
{
public:
    using CQuonBoard::m_aSeatHand;
    using CQuonBoard::m_anSeatHandCount;
    using CQuonBoard::m_anDeck;
    using CQuonBoard::m_nDealt;
    using CQuonBoard::m_dwBottomShown;
    using CQuonBoard::m_bBigJokerShown;
    using CQuonBoard::m_nPickCounter;
    using CQuonBoard::m_bLastTrickBanker;
    using CQuonBoard::m_dwScoreFlags;

    struct Call
    {
        DWORD dwCode = 0;
        int nValue = 0;
        BYTE byFlag = 0;
        std::vector<BYTE> msg;   // message codes: the whole message
        std::string strText;     // code 13
    };

    CRefereeBoard(const std::string& strFolder, DWORD dwSeed, bool bSeat = true)
    {
        SetServiceFolder(strFolder.c_str());
        SetShuffleSeed(dwSeed);
        Init(kBoardModeServer, &CRefereeBoard::Callback, reinterpret_cast<INT_PTR>(this), nullptr);
        if (bSeat) {
            for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
                BoardPlayerInfo info = {};
                info.dwUserID = 100 + nSeat;
                info.byIdentify = 1;
                info.bySeat = static_cast<BYTE>(nSeat);
                info.szName[0] = 'p';
                info.szName[1] = static_cast<char>('0' + nSeat);
                OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
            }
        }
        m_calls.clear();
    }

    static int WINAPI Callback(BoardCallbackRecord* pRecord)
    {
        auto* pBoard = reinterpret_cast<CRefereeBoard*>(pRecord->lpParam);
        Call call;
        call.dwCode = pRecord->dwCode;
        call.nValue = pRecord->nValue;
        call.byFlag = pRecord->byFlag;
        switch (pRecord->dwCode) {
        case QVBCB_LOG:
            call.strText = static_cast<const char*>(pRecord->pData);
            break;
        case QVBCB_SEND_ALL:
        case QVBCB_SEND_SEAT:
        case QVBCB_SEND_PLAYER:
        case QVBCB_SEND_ONLOOKERS:
        case QVBCB_SAVE_HISTORY: {
            DWORD adwHeader[2];
            memcpy(adwHeader, pRecord->pData, sizeof(adwHeader));
            const BYTE* p = static_cast<const BYTE*>(pRecord->pData);
            call.msg.assign(p, p + 12 + adwHeader[1]);
            break;
        }
        case QVBCB_SCORE_FACTOR:
            // {u32 1, i32 stake, double factor}: answer with the test's factor, or not at all.
            pBoard->m_calls.push_back(call);
            if (pBoard->m_dFactor == 0)
                return 0;
            memcpy(static_cast<BYTE*>(pRecord->pData) + 8, &pBoard->m_dFactor, sizeof(double));
            return 1;
        default:
            break;
        }
        pBoard->m_calls.push_back(call);
        return 1;
    }

    // A request from the seat's own player through event 1.
    INT_PTR Send(int nSeat, const std::vector<BYTE>& msg)
    {
        return OnEvent(QVBE_MESSAGE, 100 + nSeat, 1, reinterpret_cast<INT_PTR>(msg.data()));
    }
    INT_PTR SendSeatValue(DWORD dwCode, int nSeat, int nValue)
    {
        std::vector<BYTE> msg;
        BuildSeatValueRequest(dwCode, {nSeat, nValue}, msg);
        return Send(nSeat, msg);
    }
    INT_PTR SendShow(int nSeat, int nCount, int nSuitShown, int nSuitChosen, int nMatching = 0)
    {
        std::vector<BYTE> msg;
        BuildShowRequest({nSeat, nCount, nMatching, nSuitShown, nSuitChosen}, msg);
        return Send(nSeat, msg);
    }

    // Callbacks of one code, and of those the ones that carry one message code.
    std::vector<Call> CallsOf(DWORD dwCode, DWORD dwMsgCode = 0) const
    {
        std::vector<Call> out;
        for (const Call& call : m_calls) {
            if (call.dwCode != dwCode)
                continue;
            DWORD dwCodeOfMsg = 0;
            if (call.msg.size() >= 4)
                memcpy(&dwCodeOfMsg, call.msg.data(), 4);
            if (dwMsgCode == 0 || dwCodeOfMsg == dwMsgCode)
                out.push_back(call);
        }
        return out;
    }

    bool Logged(const std::string& strText) const
    {
        for (const Call& call : m_calls) {
            if (call.dwCode == QVBCB_LOG && call.strText == strText)
                return true;
        }
        return false;
    }

    void SetSeatHand(int nSeat, const std::vector<int>& cards)
    {
        m_anSeatHandCount[nSeat] = static_cast<int>(cards.size());
        for (int i = 0; i < kHandSlots; i++)
            MakeCardRecord(i < static_cast<int>(cards.size()) ? cards[i] : kCardNone, m_aSeatHand[nSeat][i]);
    }

    std::vector<int> SeatHand(int nSeat) const
    {
        std::vector<int> cards;
        for (int i = 0; i < m_anSeatHandCount[nSeat]; i++)
            cards.push_back(m_aSeatHand[nSeat][i].nCard);
        return cards;
    }

    std::vector<Call> m_calls;
    double m_dFactor = 0;    // the score factor the host answers to 10018 (0: no answer)
};

// A message a callback carried, parsed with the protocol's own parser.
template <typename T, typename Parse>
T ParseCall(const CRefereeBoard::Call& call, Parse parse)
{
    T out = {};
    GameMsgView view;
    if (!ReadGameMsgView(call.msg.data(), view) || !parse(view, out))
        ADD_FAILURE() << "message does not parse";
    return out;
}
