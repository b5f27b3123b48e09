// CGameTable: the player's selection, the right click, the game commands and the seat order.
// See GameTable.h.
#include "GameTable.h"

#include <algorithm>

namespace {

// Joker values as they stand in a record's nSuit. IsJoker and the joker order tests compare that
// field, so a joker's nSuit is 52 or 53.
const int kSmallJoker = 52;
const int kBigJoker = 53;
const int kJokerOrderSpan = 8;  // the joker order rule looks at the first cards of the hand

// The text that tells why the library refused a play (its reason word 1-6). A refused lead of more
// than three cards is a throw the rules do not allow; the strict rule's refusals (a pair or triple
// held back, reasons 4-6) have no text of their own and take the general one.
int TakeOutReasonString(int nReason, int nCount)
{
    // nCount is the number of cards the player had marked: for reason 1, three cards give 6079 and
    // four give 6080.
    switch (nReason) {
    case 1: return nCount > 3 ? 6080 : 6079;   // the lead's cards are not one face
    case 2: return 6078;                       // the count differs from the lead's
    case 3: return 6076;                       // the hand could have followed the lead's suit
    default: return 6075;
    }
}

bool IsJoker(const CardRecord& rec)
{
    return rec.nSuit == kSmallJoker || rec.nSuit == kBigJoker;
}

}  // namespace

// Both fields must match; nColour is compared with nSuit. An empty hand gives 0.
int CGameTable::CountCards(const CardRecord* pHand, int nCount, int nRank, int nColour)
{
    int n = 0;
    for (int i = 0; i < nCount; i++)
        n += (pHand[i].nRank == nRank && pHand[i].nSuit == nColour) ? 1 : 0;
    return n;
}

int CGameTable::HitTestCards(POINT pt, const CardRecord* pCards, int nCount, int nStep, SIZE card, RECT area,
                             int nRaise)
{
    for (int i = nCount - 1; i >= 0; i--) {
        int nLeft = area.left + i * nStep;
        // The strips do not overlap. With three cards from x = 100, a step of 20 and a card width
        // of 70, card 0 answers for 100-119, card 1 for 120-139 and card 2 for 140-209.
        int nWidth = i == nCount - 1 ? card.cx : nStep;
        // A marked card's whole rectangle moves up by nRaise, so a click in the gap left below it
        // hits nothing and gives -1.
        int nTop = area.bottom - card.cy - (pCards[i].nMark != 0 ? nRaise : 0);
        if (pt.x >= nLeft && pt.x < nLeft + nWidth && pt.y >= nTop && pt.y < nTop + card.cy)
            return i;
    }
    return -1;
}

bool CGameTable::IsNextSeat(int nSeat) const
{
    // Adding 3 modulo 4 steps one seat back without going negative: from own seat 0 the next seat
    // is 3 clockwise and 1 otherwise.
    return nSeat == (m_settings.nClockwise ? (m_nOwnSeat + 3) % 4 : (m_nOwnSeat + 1) % 4);
}

int CGameTable::ScreenPosition(int nSeat) const
{
    // The own seat always comes out as 0. The 4 added keeps the remainder from going negative for
    // seats 0-3. The seat that IsNextSeat accepts lands at position 3 in either direction, so the
    // two methods must change together.
    return m_settings.nClockwise ? (nSeat - m_nOwnSeat + 4) % 4 : (m_nOwnSeat - nSeat + 4) % 4;
}

void CGameTable::RemoveFromReplayHand(int nSeat, const int32_t* pCards, int nCount)
{
    if (m_pReplayDisplay == nullptr || nSeat < 0 || nSeat > 3)
        return;
    // The row keeps its order: a step back returns the cards and sorts the row as it was.
    CardRecord* pHand = m_pReplayDisplay->seatHand[nSeat];
    int32_t& nHand = m_pReplayDisplay->nSeatHand[nSeat];
    // nHand is a reference into the replay display, so the clamped count is stored there before it
    // bounds the search and the copy below.
    nHand = std::clamp<int32_t>(nHand, 0, kHandSlot);
    for (int c = 0; c < nCount; c++) {
        // Each played card takes out at most one record: two equal codes in pCards remove two
        // records, and a code not found in the row is skipped.
        for (int i = nHand - 1; i >= 0; i--) {
            if (pHand[i].nCode == pCards[c]) {
                std::copy(pHand + i + 1, pHand + nHand, pHand + i);
                // After the shift the last slot still holds a duplicate of its neighbour, so it
                // gets the 0xFF pattern that also stands for an empty slot in a cleared hand.
                memset(&pHand[nHand - 1], 0xFF, sizeof(CardRecord));
                nHand--;
                break;
            }
        }
    }
}

// The codes come out in hand order, and an empty vector means nothing is marked. Any nonzero mark
// counts.
std::vector<int32_t> CGameTable::MarkedCards() const
{
    std::vector<int32_t> cards;
    for (int i = 0; i < m_nHand; i++) {
        if (m_aHand[i].nMark != 0)
            cards.push_back(m_aHand[i].nCode);
    }
    return cards;
}

// The index is not tested here; the caller must pass one from 0 to m_nHand - 1, as OnTableClick
// does.
void CGameTable::ToggleHandCard(int nIndex)
{
    m_aHand[nIndex].nMark = m_aHand[nIndex].nMark != 0 ? 0 : 1;
    m_ui.LightRepaint();
}

bool CGameTable::JokerOrderAllows(int nIndex)
{
    // A refused click says why: the jokers go in big ones first and come back small ones first.
    const CardRecord& card = m_aHand[nIndex];
    // This relies on the hand being sorted highest first, with big jokers in front of small ones.
    // With an unmarked big joker at 0, marking the small one at 1 is refused with 6110.
    if (card.nSuit == kSmallJoker && card.nMark == 0) {
        for (int i = 0; i < nIndex; i++) {
            if (m_aHand[i].nSuit == kBigJoker && m_aHand[i].nMark == 0) {
                RefuseClick(6110);
                return false;
            }
        }
    }
    // The way back looks behind the card instead: a big joker at 0 cannot be unmarked while a
    // small one at 1 is marked. The search ends at the eighth card or the end of the hand,
    // whichever comes first.
    if (card.nSuit == kBigJoker && card.nMark != 0) {
        for (int i = nIndex + 1; i < std::min(m_nHand, kJokerOrderSpan); i++) {
            if (m_aHand[i].nSuit == kSmallJoker && m_aHand[i].nMark != 0) {
                RefuseClick(6111);
                return false;
            }
        }
    }
    return true;
}

void CGameTable::RefuseClick(int nStringId)
{
    if (!m_bReplay)
        m_ui.Notice(m_ui.String(nStringId), MB_OK);
}

void CGameTable::OnTableClick(int nHandIndex, int nBottomIndex)
{
    if (m_bOnlooker || GetBoardState() == nullptr)
        return;
    const int nStage = BoardStateWord(kBlockSchedule);
    // An index past the hand counts as no hand card, so the click can still be taken as one on the
    // bottom cards.
    if (nHandIndex >= m_nHand)
        nHandIndex = -1;
    if (nHandIndex >= 0) {
        if (OwnSeatTrustee() && !m_bReplay) {
            m_ui.Notice(m_ui.String(6081), MB_OK);
            return;
        }
        const CardRecord& card = m_aHand[nHandIndex];
        // This stands before the active-seat test, so a level card or joker clicked during the
        // deal or the show is sent whichever seat is active.
        if ((nStage == STAGE_DEAL || nStage == STAGE_SHOW) &&
            (card.nRank == BoardStateWord(kBlockLevel) || IsJoker(card)))
            Send(ShowColourCall(card.nSuit, m_nHand));
        // In these stages the mark must not change here: the deal and the show use the click as a
        // show, and the pay to set-joker stages toggle in the switch below after their own checks.
        // In the other stages the card is toggled even when another seat is active, so a player
        // can prepare a play ahead of the turn.
        bool bOwnRules = nStage == STAGE_DEAL || nStage == STAGE_SHOW || (nStage >= STAGE_PAY && nStage <= STAGE_SET_JOKER);
        if (!bOwnRules)
            ToggleHandCard(nHandIndex);
    }
    if (BoardStateWord(kBlockActiveSeat, -1) != m_nOwnSeat)
        return;

    if (nHandIndex < 0) {
        // The count comes from the board's block and is cut to the size of m_aBottom before it
        // bounds the index and the loops.
        const int nBottom = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
        if (nBottomIndex < 0 || nBottomIndex >= nBottom)
            return;
        if (nStage == STAGE_PICK) {
            if (BoardStateWord(kBlockBottom + 4 * nBottomIndex, 0) == -1)
                Send(PickCall(nBottomIndex));
        } else if (nStage == STAGE_SET_JOKER) {
            CardRecord& rec = m_aBottom[nBottomIndex];
            int nMarkedBottom = 0;
            for (int i = 0; i < nBottom; i++)
                nMarkedBottom += m_aBottom[i].nMark == 1 ? 1 : 0;
            int nRefusal = 0;
            // With unmarked weights 10, 20 and 30, a click on 20 is refused because 10 must go
            // first. Once 10 and 20 are marked, 10 cannot come back before 20.
            for (int i = 0; i < nBottom; i++) {
                const CardRecord& other = m_aBottom[i];
                if (rec.nMark == 0 && other.nMark == 0 && other.nWeight < rec.nWeight)
                    nRefusal = 6112;   // the lowest goes first
                if (rec.nMark != 0 && other.nMark == 1 && other.nWeight > rec.nWeight)
                    nRefusal = 6112;   // the highest comes back first
            }
            // A bottom card can be marked only while the hand has more marks than the bottom: two
            // against one passes, one against one is refused. This comes after the loop, so its
            // text replaces 6112 when both apply.
            if (rec.nMark == 0 && CountMarked() <= nMarkedBottom)
                nRefusal = 6113;
            if (nRefusal != 0) {
                RefuseClick(nRefusal);
            } else {
                rec.nMark = rec.nMark != 0 ? 0 : 1;
                m_ui.LightRepaint();
            }
        }
        return;
    }

    // A reference, not a copy: after ToggleHandCard, card.nMark is the new mark, and the set-joker
    // case depends on that.
    CardRecord& card = m_aHand[nHandIndex];
    switch (nStage) {
    case STAGE_PAY:
    case STAGE_PAY_BACK: {
        bool bPay = nStage == STAGE_PAY;
        int nPayer = BoardStateWord(bPay ? kBlockPayPlayer : kBlockPayBackPlayer, -1);
        if (nPayer != m_nOwnSeat)
            return;
        // Cards of these ranks are passed over without a notice, both when paying and when paying
        // back.
        if (card.nRank == 3 || card.nRank == 8 || card.nRank == 11)
            return;
        int nPayCount = BoardStateWord(kBlockPayCount);
        if (card.nMark == 0) {
            // The limit binds only new marks; a marked card can always be taken back, also when
            // the count is full.
            if (CountMarked() >= nPayCount) {
                if (!m_bReplay)
                    m_ui.Notice(FormatString(6072, nPayCount), MB_OK);
                return;
            }
            // Only the first payment asks the library whether the card may go, judged against the
            // whole hand; -1 refuses it. Paying back has no such test.
            if (bPay && m_binding.Event(BEV_MAY_PAY, card.nCode, m_nHand, reinterpret_cast<INT_PTR>(m_aHand)) == -1)
                return;
        }
        ToggleHandCard(nHandIndex);
        // With a pay count of 2, one mark leaves the button disabled and the second enables it;
        // the limit above keeps a third from being added.
        m_ui.EnableButton(bPay ? ID_BTN_PAY : ID_BTN_PAY_BACK, CountMarked() == nPayCount);
        break;
    }
    case STAGE_BOTTOM:
        if (!JokerOrderAllows(nHandIndex))
            return;
        ToggleHandCard(nHandIndex);
        // Here the marks have no upper limit. One card too many simply disables the button again
        // until a card is unmarked.
        m_ui.EnableButton(ID_BTN_SET_BOTTOM_CARD, CountMarked() == BoardStateWord(kBlockBottomCount));
        break;
    case STAGE_SET_JOKER: {
        if (!IsJoker(card))
            return;
        // In this kind a click on a joker is the whole answer and nothing gets marked. The button
        // is disabled first because it would send the other answer, kJokerCountNone.
        if (BoardStateWord(kBlockJokerKind) == 1) {
            m_ui.EnableButton(ID_BTN_FINISH_SET_JOKER, false);
            Send(SetJokerCall(kJokerCountDecline));
            return;
        }
        if (!JokerOrderAllows(nHandIndex))
            return;
        int nLimit = BoardStateWord(kBlockJokerCount);
        if (card.nMark == 0 && CountMarked() >= nLimit) {
            m_ui.Notice(FormatString(6063, nLimit), MB_OK);
            return;
        }
        ToggleHandCard(nHandIndex);
        // The bottom records follow the hand: the lowest goes in with a marked joker, the highest
        // comes back with an unmarked one.
        const int nBottom = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
        // With unmarked weights 5, 9 and 1200, the first marked joker takes 5 and the second 9;
        // 1200 is never taken because of the limit of 1000. Unmarking a joker then frees 9 before
        // 5. If no record qualifies, nPick stays -1 and only the hand's mark changes.
        int nPick = -1;
        for (int i = 0; i < nBottom; i++) {
            const CardRecord& rec = m_aBottom[i];
            if (card.nMark != 0 && rec.nMark == 0 && rec.nWeight < 1000 &&
                (nPick < 0 || rec.nWeight < m_aBottom[nPick].nWeight))
                nPick = i;
            if (card.nMark == 0 && rec.nMark == 1 && (nPick < 0 || rec.nWeight > m_aBottom[nPick].nWeight))
                nPick = i;
        }
        if (nPick >= 0)
            m_aBottom[nPick].nMark = card.nMark != 0 ? 1 : 0;
        m_ui.LightRepaint();
        break;
    }
    case STAGE_TAKE_OUT:
        // The mark was already toggled before the active-seat test; toggling again here would undo
        // it.
        m_ui.EnableButton(ID_BTN_TAKEOUT, CountMarked() > 0);
        break;
    default:
        break;
    }
}

void CGameTable::OnRightClick()
{
    if (m_bOnlooker || BoardStateWord(kBlockActiveSeat, -1) != m_nOwnSeat)
        return;
    // Indexed by the stage's distance from STAGE_PAY, so the order of the buttons must follow the
    // order of the stages.
    static const int kStageButtons[] = {ID_BTN_PAY, ID_BTN_PAY_BACK, ID_BTN_SET_BOTTOM_CARD, ID_BTN_FINISH_SET_JOKER,
                                        ID_BTN_TAKEOUT};
    int nStage = BoardStateWord(kBlockSchedule);
    if (nStage < STAGE_PAY || nStage > STAGE_TAKE_OUT)
        return;
    int nId = kStageButtons[nStage - STAGE_PAY];
    // The enabled state carries the card-count conditions set in OnTableClick, so a right click
    // cannot get past them.
    if (m_ui.IsButtonShown(nId) && m_ui.IsButtonEnabled(nId))
        OnGameCommand(nId);
}

bool CGameTable::OnGameCommand(int nId)
{
    if (!m_bReplay && GetBoardState() == nullptr)
        return true;
    // These commands stay open under trusteeship. The trusteeship button has to be among them, as
    // it is also the way out.
    bool bFreeCommand = nId == ID_BTN_TRUSTPLAY || nId == ID_BTN_LAST_ROUND || nId == ID_BTN_BOTTOM_CARD ||
                        nId == ID_BTN_READHIS || (nId >= ID_CMD_TASK_DRAW && nId <= ID_CMD_LOOKUP);
    if (!bFreeCommand && OwnSeatTrustee()) {
        m_ui.Notice(m_ui.String(6081), MB_OK);
        return true;
    }
    // Taken once for the whole command. pMarked points into this vector and is valid only until
    // the method returns, so the answers to AskLater, which run later, must not use it.
    std::vector<int32_t> marked = MarkedCards();
    const int nMarked = static_cast<int>(marked.size());
    const INT_PTR pMarked = reinterpret_cast<INT_PTR>(marked.data());
    switch (nId) {
    case ID_BTN_PAY:
    case ID_BTN_PAY_BACK: {
        int nPayCount = BoardStateWord(kBlockPayCount);
        // A replay sends whatever is marked. In a live game the clock stops only when the count
        // fits, so a refused press leaves it running.
        if (nMarked == nPayCount || m_bReplay) {
            m_ui.StopTurnClock();
            Send(PayCall(nId == ID_BTN_PAY ? 1 : 2, nMarked, marked.data()));
        } else {
            m_ui.Notice(FormatString(nId == ID_BTN_PAY ? 6071 : 6072, nPayCount), MB_OK);
        }
        return true;
    }
    case ID_BTN_SET_BOTTOM_CARD: {
        int nBottom = BoardStateWord(kBlockBottomCount);
        if (nMarked == nBottom || m_bReplay) {
            m_ui.StopTurnClock();
            Send(LayBottomCall(nMarked, marked.data(), true));
        } else {
            m_ui.Notice(FormatString(6073, nBottom), MB_OK);
        }
        return true;
    }
    case ID_BTN_FINISH_SET_JOKER: {
        int nKind = BoardStateWord(kBlockJokerKind);
        // Kind 1 is a yes-or-no choice: the button gives kJokerCountNone, a click on a joker the
        // other answer. Kind 2 lets the player choose cards, and any other kind leaves the choice
        // to the server.
        if (nKind == 1) {
            Send(SetJokerCall(kJokerCountNone));
        } else if (nKind == 2) {
            if (nMarked == 0 && !m_bReplay) {
                // Yes lets the rules set the jokers; No, the default and the count-down's answer,
                // keeps the hand as it is and the choice open.
                m_ui.AskLater(m_ui.String(6062), MB_YESNO | MB_DEFBUTTON2, 10, [this](int nAnswer) {
                    if (nAnswer != IDNO && IsOwnJokerDecision(2))
                        Send(SetJokerCall(kJokerCountServerChooses));
                });
            } else {
                // The count sent is that of the marked bottom cards, while the hand's jokers go
                // along as the second list.
                std::vector<int32_t> bottom;
                for (const CardRecord& rec : m_aBottom) {
                    if (rec.nMark == 1)
                        bottom.push_back(rec.nCode);
                }
                m_ui.StopTurnClock();
                Send(SetJokerCall(static_cast<int>(bottom.size()), bottom.data(), marked.data()));
            }
        } else {
            Send(SetJokerCall(kJokerCountServerChooses));
        }
        return true;
    }
    case ID_BTN_TRUSTPLAY: {
        // Leaving trusteeship needs no question, and the button is disabled before the request
        // goes out.
        if (OwnSeatTrustee()) {
            m_ui.EnableButton(ID_BTN_TRUSTPLAY, false);
            Send(TrusteeCall(0));
            return true;
        }
        if (!m_bReplay) {
            int nQuestion = 0;
            int nStage = BoardStateWord(kBlockSchedule);
            int nPenalty = BoardStateWord(kBlockOption4);
            // A match with a goal under way comes first. Otherwise a positive nPenalty asks 6108
            // during a game, and between games 6107 only if the pay count has reached it and the
            // payer is on the own side. With no question the request goes out at once.
            if (IsMatchWithGoalUnderWay(GetBoardState())) {
                nQuestion = 6101;
            } else if (nPenalty > 0) {
                bool bNoGame = nStage == STAGE_RESET || nStage == STAGE_GAME_OVER;
                // Partners sit two seats apart, so an even difference means the same side: payer 3
                // and own seat 1 give 6 % 2 = 0.
                bool bOwnSide = (BoardStateWord(kBlockPayPlayer, -1) - m_nOwnSeat + 4) % 2 == 0;
                if (!bNoGame)
                    nQuestion = 6108;
                else if (nPenalty <= BoardStateWord(kBlockPayCount) && bOwnSide)
                    nQuestion = 6107;
            }
            if (nQuestion != 0) {
                // Asked once the message being handled (if any) is done; the seat goes into
                // trusteeship only if it is not there already by then.
                m_ui.AskLater(m_ui.String(nQuestion), MB_YESNO | MB_DEFBUTTON2, 0, [this](int nAnswer) {
                    if (nAnswer == IDYES && !OwnSeatTrustee())
                        EnterTrusteeship();
                });
                return true;
            }
        }
        EnterTrusteeship();
        return true;
    }
    case ID_BTN_TAKEOUT: {
        if (nMarked == 0) {
            if (!m_bReplay)
                m_ui.Notice(m_ui.String(6074), MB_OK);
            return true;
        }
        // The library writes its reason through this pointer; 0 lets the play go out.
        int32_t nReason = 0;
        m_binding.Event(BEV_CHECK_PLAY, reinterpret_cast<INT_PTR>(&nReason), nMarked, pMarked);
        if (nReason == 0) {
            m_ui.StopTurnClock();
            // Hidden before the play is sent, which also makes a right click do nothing, since
            // OnRightClick needs the button shown.
            m_ui.ShowButton(ID_BTN_TAKEOUT, false);
            Send(TakeOutCall(nMarked, marked.data(), true));
        } else if (nReason >= 1 && nReason <= 6) {
            // The cards drop at once and the player may choose again while the notice says why;
            // the turn's clock runs on as before. With nothing marked there is nothing to play.
            ClearMarks();
            m_ui.EnableButton(ID_BTN_TAKEOUT, false);
            if (!m_bReplay) {
                m_ui.PlaySeatSound(SND_INVALID, m_nOwnSeat);
                // nMarked was counted before ClearMarks, so the text still fits the play that was
                // refused.
                m_ui.Notice(m_ui.String(TakeOutReasonString(nReason, nMarked)), MB_OK);
            }
        }
        return true;
    }
    case ID_BTN_START:
        Send(ReadyCall(m_settings.nPermitWatch));
        m_ui.StopTurnClock();
        return true;
    case ID_BTN_SPADE:
    case ID_BTN_HEART:
    case ID_BTN_CLUB:
    case ID_BTN_DIAMOND:
        // The colour comes from the button's distance from ID_BTN_SPADE, so the four ids must keep
        // their order. The hand count goes along, as with a show made by clicking a card.
        Send(ShowColourCall(ShowButtonColour(nId - ID_BTN_SPADE), m_nHand));
        return true;
    case ID_BTN_JOKER:
        Send(ShowColourCall(JokerShowColour(), m_nHand));
        return true;
    default:
        return false;
    }
}
