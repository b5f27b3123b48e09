// CGameTable: the deal thread's work. See GameTable.h.
#include "GameTable.h"

#include <algorithm>

#include "DelayBounds.h"
#include "GameBoxes.h"

namespace {

const int kBigJokerCode = 53;
const int kSmallJokerCode = 52;
const int kDealPollMs = 5000;  // how long a deal laid at once waits for its next batch between looks

}  // namespace

void CGameTable::DealAcknowledge(int nCount)
{
    CallUnlessDealEnds([this, nCount] { Send(DealAckCall(nCount)); });
}

void CGameTable::EndDeal()
{
    if (m_hDealEnd != nullptr)
        SetEvent(m_hDealEnd);
}

void CGameTable::BeginDeal()
{
    if (m_hDealEnd != nullptr)
        ResetEvent(m_hDealEnd);
}

bool CGameTable::IsDealEnding() const
{
    return m_hDealEnd != nullptr && WaitForSingleObject(m_hDealEnd, 0) == WAIT_OBJECT_0;
}

void CGameTable::CallUnlessDealEnds(const std::function<void()>& fn)
{
    // Tested again on the user-interface thread: the thread that ends the deal sets the request there.
    m_ui.CallOnUiThread([this, &fn] {
        if (!IsDealEnding())
            fn();
    });
}

void CGameTable::AddDealtCard(int32_t nCard)
{
    CardRecord rec = {};
    if (m_nHand < kHandCapacity && m_binding.Event(BEV_CARD_RECORD, 0, nCard, reinterpret_cast<INT_PTR>(&rec)) == 1) {
        rec.nMark = 0;
        m_aHand[m_nHand++] = rec;
    }
}

void CGameTable::TurnUpShownCards(int nDealt, bool& bShownDone)
{
    // A colour shown during the deal is turned up card by card beside the shower.
    int nShowSeat = BoardStateWord(kBlockLastShowSeat, -1);
    if (BoardStateWord(kBlockSeriesStart) != 0 && nShowSeat >= 0 && nShowSeat < 4 && !bShownDone) {
        int nShown = std::clamp(BoardStateWord(kBlockShownCount), 0, 12);
        int k = std::min(nDealt - BoardStateWord(kBlockFirstShown), nShown);
        if (k > 0) {
            SetBoardStateWord(kBlockTricks + 96 * nShowSeat, kBigJokerCode);
            for (int j = 0; j < k; j++)
                SetBoardStateWord(kBlockTricks + 96 * nShowSeat + 4 * (j + 1), BoardStateWord(kBlockShown + 4 * j, -1));
            SetBoardStateWord(kBlockTrickCounts + 4 * nShowSeat, k + 1);
            if (k == nShown) {
                CardRecord rec = {};
                int32_t nLast = BoardStateWord(kBlockShown + 4 * (nShown - 1), -1);
                if (m_binding.Event(BEV_CARD_RECORD, 0, nLast, reinterpret_cast<INT_PTR>(&rec)) == 1 &&
                    rec.nCode % 54 < kSmallJokerCode)
                    SetBoardStateWord(kBlockTrump, rec.nSuit);
                bShownDone = true;
            }
            m_ui.LightRepaint();
        }
    }
}

void CGameTable::LayDealtCard(int32_t nCard, int nDealt, bool& bShownDone)
{
    TurnUpShownCards(nDealt, bShownDone);
    m_ui.PlaySeatSound(SND_DEAL, m_nOwnSeat);
    m_ui.AnimateDeal();
    AddDealtCard(nCard);
    SortHand();
    UpdateColourButtons();
}

bool CGameTable::IsDealOvertaken()
{
    if (m_bReplay)
        return false;
    int nStage = BoardStateWord(kBlockSchedule);
    return (nStage != STAGE_DEAL && nStage != STAGE_SHOW) || m_ui.IsOvertaken();
}

void CGameTable::LayRestOfDeal(bool& bShownDone)
{
    // The hand shown is the board's hand, whatever the deal has laid of it so far.
    TurnUpShownCards(kHandCapacity, bShownDone);
    CopyHand();
    SortHand();
    UpdateColourButtons();
    if (BoardStateWord(kBlockSchedule) == STAGE_DEAL)
        DealAcknowledge(-1);
    m_ui.LightRepaint();
}

int CGameTable::DealInterval() const
{
    return BoundDelay(BoardStateWord(kBlockDealInterval), kMaxPauseMs, "deal interval");
}

void CGameTable::LayDealAtOnce()
{
    int nDealt = std::clamp(BoardStateWord(kBlockHandCount), 0, kHandCapacity);
    for (int i = m_nHand; i < nDealt; i++)
        AddDealtCard(BoardStateWord(kBlockHand + 4 * i, -1));
    SortHand();
    UpdateColourButtons();
    if (m_bReplay) {
        m_ui.OnReplayDealLaid();
    } else {
        Send(DealAckCall(-1));
    }
    m_ui.LightRepaint();
}

int CGameTable::DoDealCard()
{
    CallUnlessDealEnds([this] {
        UseAvatarSize(true);
        m_ui.PlaceAvatars(m_nAvatarWidth, m_nAvatarHeight);
    });
    // Ended from outside (a new game, another replay, the view closing): nothing more is laid or
    // acknowledged, the deal that follows does that. A lost connection acknowledges what there is.
    auto lost = [this] { return IsDealEnding() || (!m_bReplay && !m_ui.IsConnected()); };
    auto giveUp = [this] {
        DealAcknowledge(-1);
        CallUnlessDealEnds([this] { m_ui.LightRepaint(); });
        return 0;
    };
    bool bShownDone = false;
    // The deal is laid for the eye: once the game has gone on past it, or further game messages
    // wait, the rest is laid at once and the table catches up.
    auto overtaken = [this] {
        bool bOvertaken = false;
        CallUnlessDealEnds([this, &bOvertaken] { bOvertaken = IsDealOvertaken(); });
        return bOvertaken;
    };
    // At once: what has come is laid and acknowledged, and so is each batch that follows, until the
    // whole deal is in the hand or the game has gone on.
    auto catchUp = [&] {
        for (;;) {
            bool bDone = true;
            int nHave = 0;
            CallUnlessDealEnds([&] {
                LayRestOfDeal(bShownDone);
                int nStage = BoardStateWord(kBlockSchedule);
                nHave = BoardStateWord(kBlockHandCount);
                bDone = (nStage != STAGE_DEAL && nStage != STAGE_SHOW) || nHave >= BoardStateWord(kBlockDealCount);
            });
            if (bDone)
                return 0;
            if (!SleepUnless(kDealPollMs, [&] { return lost() || BoardStateWord(kBlockHandCount) != nHave; }) && lost())
                return giveUp();
        }
    };
    // A pause between cards; false when it ended early, then the deal ends or is laid at once.
    auto pause = [&](int nMs) { return SleepUnless(nMs, [&] { return lost() || overtaken(); }); };
    auto stop = [&] { return lost() ? giveUp() : catchUp(); };
    for (int i = 0; i < BoardStateWord(kBlockDealCount);) {
        if (lost())
            return giveUp();
        int nInterval = DealInterval();
        if (nInterval > 0) {
            DWORD dwStart = GetTickCount();
            CallUnlessDealEnds([this] { m_ui.LightRepaint(); });
            int nRest = nInterval - static_cast<int>(GetTickCount() - dwStart);
            if (nRest > 0 && !pause(nRest))
                return stop();
        } else if (overtaken()) {
            return catchUp();
        }
        if (lost())
            return giveUp();
        int nDealt = BoardStateWord(kBlockHandCount);
        if (BoardStateWord(kBlockQueryLeft) == nDealt - i)
            DealAcknowledge(nDealt);
        if (!m_bReplay) {
            // The server's deal messages raise the dealt count while the thread waits.
            while (i >= BoardStateWord(kBlockHandCount)) {
                if (!pause(500))
                    return stop();
            }
        } else if (i >= nDealt) {
            break;
        }
        int32_t nCard = BoardStateWord(kBlockHand + 4 * std::min(i, kHandCapacity - 1), -1);
        i++;
        CallUnlessDealEnds([this, nCard, i, &bShownDone] { LayDealtCard(nCard, i, bShownDone); });
    }
    if (m_bReplay) {
        CallUnlessDealEnds([this] { m_ui.OnReplayDealLaid(); });
        return 0;
    }
    return catchUp();
}
