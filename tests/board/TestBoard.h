// An in-process CQuonBoard for tests that need its seams: the protected state is reachable, the
// callback records are kept, and players can be seated in one call.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "board/QuonBoard.h"

class CTestBoard : public CQuonBoard
{
public:
    using CQuonBoard::m_aSeatHand;
    using CQuonBoard::m_anSeatHandCount;
    using CQuonBoard::m_bBottomOpen;
    using CQuonBoard::m_dwBottomShown;
    using CQuonBoard::m_aOwnHand;
    using CQuonBoard::m_nOwnHandCount;
    using CQuonBoard::m_exportMsg;
    using CQuonBoard::m_dwExportSize;
    using CQuonBoard::m_nOwnSeat;
    using CQuonBoard::m_dwOwnUserID;
    using CQuonBoard::m_bOnlooker;
    using CQuonBoard::m_players;
    using CQuonBoard::BuildBoardExport;

    struct Call
    {
        DWORD dwCode;
        int nValue;
        BYTE byFlag;
        void* pData;
        std::string strText;
    };

    explicit CTestBoard(int nMode, const BoardEnvBlock* pEnv = nullptr)
    {
        Init(nMode, &CTestBoard::Callback, reinterpret_cast<INT_PTR>(this), pEnv);
    }

    static int WINAPI Callback(BoardCallbackRecord* pRecord)
    {
        auto* pBoard = reinterpret_cast<CTestBoard*>(pRecord->lpParam);
        Call call = {pRecord->dwCode, pRecord->nValue, pRecord->byFlag, pRecord->pData, ""};
        if (pRecord->dwCode == QVBCB_LOG)
            call.strText = static_cast<const char*>(pRecord->pData);
        pBoard->m_calls.push_back(call);
        return 1;
    }

    // Seats "p0".."p3" (UserID 100 + seat, Identify 1); server boards only.
    void SeatFourPlayers()
    {
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            BoardPlayerInfo info = {};
            info.dwUserID = 100 + nSeat;
            info.byIdentify = 1;
            info.bySeat = static_cast<BYTE>(nSeat);
            info.szName[0] = 'p';
            info.szName[1] = static_cast<char>('0' + nSeat);
            OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
        }
        m_calls.clear();
    }

    // Gives a seat a hand on the server.
    void SetSeatHand(int nSeat, const std::vector<int>& cards)
    {
        m_anSeatHandCount[nSeat] = static_cast<int>(cards.size());
        for (int i = 0; i < kHandSlots; i++)
            MakeCardRecord(i < static_cast<int>(cards.size()) ? cards[i] : kCardNone, m_aSeatHand[nSeat][i]);
    }

    bool Logged(const std::string& strText) const
    {
        for (const Call& call : m_calls) {
            if (call.dwCode == QVBCB_LOG && call.strText == strText)
                return true;
        }
        return false;
    }

    int CountCalls(DWORD dwCode) const
    {
        int n = 0;
        for (const Call& call : m_calls)
            n += call.dwCode == dwCode;
        return n;
    }

    std::vector<Call> m_calls;
};

// Registers a side for the life of one test and puts back what was there before.
class CSideScope
{
public:
    CSideScope(int nMode, const CQuonBoard::Side& side) : m_nMode(nMode), m_saved(*CQuonBoard::GetSide(nMode))
    {
        CQuonBoard::RegisterSide(nMode, side);
    }
    ~CSideScope() { CQuonBoard::RegisterSide(m_nMode, m_saved); }

private:
    int m_nMode;
    CQuonBoard::Side m_saved;
};
