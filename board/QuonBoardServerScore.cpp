// The referee's game over: the score of the game (levels, the next banker and pay, stakes with
// their multipliers and the host's factor), the game-over message, its acknowledgement and the
// copy of the last game over that a returning player asks for.
#include "QuonBoard.h"

#include <algorithm>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

constexpr int kTopLevel = 8;           // a level above this ends the series
constexpr int kWinPoints = 120;        // the opposing side wins the game with this many points
constexpr int kFixedStake = 50;        // the stake of a series that ends at once
constexpr int kNextGameWait = 30;      // s before the next game

// What callback 10018 carries: the host may change the factor and answer nonzero.
struct ScoreFactorQuery
{
    DWORD dwOne;
    int32_t nStake;
    double dFactor;
};
static_assert(sizeof(ScoreFactorQuery) == 16);
static_assert(offsetof(ScoreFactorQuery, nStake) == 4);
static_assert(offsetof(ScoreFactorQuery, dFactor) == 8);

}  // namespace

void CQuonBoard::EnterGameOver()
{
    SetActiveSeat(-1, 0);
    ReportGameState(&m_state);
    GameOverBody body = {};
    FillGameOver(body);
    GameMsgBuffer out;
    if (!BuildGameOver(body, out)) {
        Log("CQuonBoard::EnterGameOver,the game-over message could not be built");
        return;
    }
    m_lastGameOver = out;
    BroadcastAndSave(out);
}

void CQuonBoard::FillGameOver(GameOverBody& body)
{
    BoardStateBlock& s = m_state;
    const int nBanker = IsSeat(s.nBanker) ? s.nBanker : 0;
    const int nBottom = std::clamp<int>(s.nBottomCount, 0, kBottomSlots);
    const bool bDry = s.nDryBottom != 0;
    const int p = s.nOpposingTotal;
    int nSmall = 0;
    int nBig = 0;
    for (int i = 0; i < nBottom && !bDry; i++) {
        nSmall += CardFace(s.anBottom[i]) == kSmallJoker;
        nBig += CardFace(s.anBottom[i]) == kBigJoker;
    }
    const bool bLast = m_bLastTrickBanker != FALSE;
    const int nJokerRise = nSmall + 2 * nBig;
    const bool bThreeBig = nBig == 3;
    const bool bScoreMode = (m_dwScoreFlags & 1) != 0;
    const bool bLevelCap = (m_dwScoreFlags & 2) != 0;

    // 1-3: who rises, and by how much.
    const bool bWin = p >= kWinPoints;
    int q;
    int r;
    if (bWin) {
        q = (nBanker + 1) % kSeatCount;
        r = bLast ? 0 : nJokerRise + 1;
        if (s.anSeatLevel[q] == 1)
            r = 0;
    } else {
        q = (nBanker + 2) % kSeatCount;
        r = bLast ? nJokerRise + 1 : 0;
    }
    if (bDry && s.nOption2 == 1)
        r = 0;
    if (bLevelCap) {
        if (bWin)
            r = s.anSeatLevel[q] == kTopLevel ? 0 : std::min(r, kTopLevel - s.anSeatLevel[q]);
        else if (s.nLevel != kTopLevel)
            r = std::min(r, kTopLevel - s.nLevel);
    }
    s.anSeatLevel[q] += r;
    s.anSeatLevel[(q + 2) % kSeatCount] += r;
    const int nRisenLevel = s.anSeatLevel[q];

    // 4-5: the series ends at once (fixed stake) or by passing the top level.
    const bool bFixedEnd = p == 0 || p >= 300 || (bWin && bThreeBig && !bLast);
    const bool bSeriesEnd = bFixedEnd || nRisenLevel > kTopLevel || (!bWin && bLast && bThreeBig && p > 0 && p < kWinPoints);

    // 6: the pay of the next game.
    int nPay = 0;
    if (bScoreMode) {
        nPay = (p < 80 ? (80 - p) / 10 : p > 150 ? (p - 150) / 10 : 0) + nJokerRise;
    } else if (p < 80) {
        nPay = (80 - p) / 10 + (bLast ? nJokerRise : 0);
    } else if (p >= kWinPoints) {
        nPay = (p > 150 ? (p - 150) / 10 : 0) + (bLast ? 0 : nJokerRise);
    }

    // 11 (counters first, so the body agrees with itself): the game counts in its series.
    s.nGamesPlayed++;
    s.nSeriesGames++;
    if (bSeriesEnd) {
        s.nSeriesDone++;
        s.nSeriesGames = 0;
        for (int32_t& nLevel : s.anSeatLevel)
            nLevel = 1;
        q = -1;
    }
    s.nSeriesStart = bSeriesEnd ? 1 : 0;
    s.nBanker = q;
    s.nLevel = bSeriesEnd ? 1 : nRisenLevel;
    if (nPay > 0 && !bSeriesEnd) {
        s.nPayBackPlayer = q;
        s.nPayPlayer = (q + 3) % kSeatCount;
        s.nPayCardCount = nPay;
    } else {
        s.nPayBackPlayer = -1;
        s.nPayPlayer = -1;
        s.nPayCardCount = bSeriesEnd ? 0 : nPay;
    }

    // 7-8: stakes and their multipliers.
    int anBase[kSeatCount];
    const int nStake = bFixedEnd ? kFixedStake : 3 * r + nPay + (bWin ? 1 : 0);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        bool bBankerSide = nSeat % 2 == nBanker % 2;
        anBase[nSeat] = (bBankerSide != bWin) ? nStake : -nStake;
    }
    int anStake[kSeatCount];
    std::copy(anBase, anBase + kSeatCount, anStake);
    if (m_nOptLevelMultiplyAt != 0 && !m_bLevelMultiplyUsed && (nRisenLevel >= m_nOptLevelMultiplyAt || bSeriesEnd)) {
        for (int& nSeatStake : anStake)
            nSeatStake *= nSeatStake > 0 ? m_nOptLevelMultiplier : 1;
        m_bLevelMultiplyUsed = TRUE;
    }
    if (bSeriesEnd)
        m_bLevelMultiplyUsed = FALSE;
    // The game number is the one the ready message named: the games played before this one.
    if (m_nOptMultiplyFromGame >= 1 && s.nGamesPlayed - 1 >= m_nOptMultiplyFromGame) {
        for (int& nSeatStake : anStake)
            nSeatStake *= nSeatStake > 0 ? m_nOptPositiveMultiplier : m_nOptOtherMultiplier;
    }
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        ScoreFactorQuery query = {1, anStake[nSeat], 1.0};
        if (QueryScoreFactor(&query, nSeat) != 0)
            anStake[nSeat] *= static_cast<int>(query.dFactor);
    }

    // 9: the seat records.
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        BoardPlayerInfo& seat = s.aSeat[nSeat];
        seat.nTotalScore += anStake[nSeat];
        if (anStake[nSeat] > 0)
            seat.nWins++;
        else if (anStake[nSeat] < 0)
            seat.nLosses++;
        else
            seat.nDraws++;
    }

    // The match: a number of games, or a level that a side reached (passing the top level ends a
    // level match too).
    bool bMatchOver = false;
    if (s.nMatchKind == 1)
        bMatchOver = s.nGamesPlayed >= s.nMatchTarget;
    else if (s.nMatchKind == 2)
        bMatchOver = s.nSeriesDone > 0 || *std::max_element(s.anSeatLevel, s.anSeatLevel + kSeatCount) >= s.nMatchTarget;
    s.nMatchOver = bMatchOver ? 1 : 0;

    // 10: the body.
    body = {};
    body.nGamesPlayed = s.nGamesPlayed;
    body.nSeriesDone = s.nSeriesDone;
    body.nSeriesGames = s.nSeriesGames;
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        body.anStake[nSeat] = anStake[nSeat];
        body.anBaseStake[nSeat] = anBase[nSeat];
        body.anTotalScore[nSeat] = s.aSeat[nSeat].nTotalScore;
        body.anLevel[nSeat] = s.anSeatLevel[nSeat];
    }
    body.nBottomCardPoints = s.nBottomCardPoints;
    body.nTrickPoints = s.nTrickPoints;
    body.nBottomScore = s.nBottomScore;
    body.nBottomMultiplier = s.nBottomMultiplier;
    body.nOpposingTotal = p;
    body.nLevelRise = r;
    body.nBigJokers = nBig;
    body.nSmallJokers = nSmall;
    body.nLastTrick = bLast ? 1 : 0;
    body.nSeriesEnded = bSeriesEnd ? 1 : 0;
    body.nWin = bWin ? 1 : 0;
    body.nDry = bDry ? 1 : 0;
    body.nNewBanker = q;
    body.nNewLevel = s.nLevel;
    body.nPayCount = nPay;
    body.nNextPayPlayer = s.nPayPlayer;
    body.nNextPayBackPlayer = s.nPayBackPlayer;
    body.nFirstSeat = bWin ? (nBanker + 1) % kSeatCount : nBanker;
    body.nNextWait = (bMatchOver && (s.nOption4 < 1 || nPay < s.nOption4)) ? -1 : kNextGameWait;
    body.nMatchOver = s.nMatchOver;
}

int CQuonBoard::OnServerMsgGameOverAck(const GameMsgView& msg)
{
    MsgSeatValue req;
    if (!ParseSeatValueRequest(MSG_C_GAME_OVER_ACK, msg, req)) {
        Log("CQuonBoard::OnServerMsgGameOverAck,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    // The first seat to answer closes the game; the others' answers come too late and are ignored.
    if (m_state.nSchedule != kScheduleGameOver)
        return 1;
    if (req.nValue != m_state.nGamesPlayed) {
        Log("CQuonBoard::OnServerMsgGameOverAck,seat=%d,game=%d,but game=%d", req.nSeat, req.nValue,
            m_state.nGamesPlayed);
        return 1;
    }
    int nContinue = 1;
    if (m_state.nMatchOver != 0) {
        int nPartner = IsSeat(m_state.nBanker) ? (m_state.nBanker + 2) % kSeatCount : -1;
        nContinue = (m_state.nOption4 >= 1 && m_state.nPayCardCount >= m_state.nOption4 && IsSeatPresent(nPartner)) ? 1 : 0;
    }
    SendContinueWord(nContinue);
    NotifyServerCallback(QVBCB_GAME_OVER_ACK);
    NotifyServerCallback(QVBCB_GAME_OVER_ACK2);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        if (BoardPlayerInfo* pPlayer = FindPlayerAtSeat(nSeat))
            *pPlayer = m_state.aSeat[nSeat];
    }
    SetSchedule(kScheduleReset);
    return 1;
}

INT_PTR CQuonBoard::OnServerEventLastGameOver(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    if (m_lastGameOver.empty())
        return kEventFailed;
    const int nSeat = static_cast<int>(p1);
    bool bWaiting = m_state.nSchedule == kScheduleGameOver ||
                    (m_state.nSchedule == kScheduleReset && IsSeat(nSeat) &&
                     !(m_state.aSeat[nSeat].dwFlags & kPlayerReady));
    void* pMsg = bWaiting ? m_lastGameOver.data() : nullptr;
    if (p3 != 0)
        *reinterpret_cast<void**>(p3) = pMsg;
    return reinterpret_cast<INT_PTR>(pMsg);
}
