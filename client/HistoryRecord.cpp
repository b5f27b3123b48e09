/*
 * Keeps the messages of one game in fixed-size arrays: an accepted message has its head words
 * copied unchanged and its cards put in a list of fixed length. Record first checks the stated
 * body length against the bytes at hand, then against the message's kind, and after that reads the
 * counts and picks a list. A refused message leaves the lists and their counts as they were. Clear
 * has to run before the first message of a game, since Record appends at the counts and leaves
 * unused card places as Clear filled them.
 */
#include "HistoryRecord.h"

#include <cstring>

#include "BoardRecords.h"
#include "LogFile.h"
#include "ReplayHost.h"

namespace {

int32_t Word(const BYTE* pMsg, int n)
{
    // Copied rather than read through a cast pointer, because the message buffer need not be
    // aligned for 32-bit words. Word 0 is the message code and word 1 the body length.
    int32_t v;
    memcpy(&v, pMsg + 4 * n, sizeof(v));
    return v;
}

void FillCodes(int32_t* p, int n)
{
    for (int i = 0; i < n; i++)
        p[i] = -1;
}

// The message's cards: nCount of them (-1: none) after a body of cbFixed bytes. The body length must
// say exactly that, and the cards must fit nCapacity. Returns the card count, or -1 when refused.
int CheckCards(const BYTE* pMsg, int cbFixed, int32_t nCount, int nCapacity, LPCSTR pszKind)
{
    int n = nCount == -1 ? 0 : nCount;
    // The range is tested before the length, so 4 * n cannot overflow. A deal of 5 cards, for
    // example, must state a body of 24 + 4 * 5 = 44 bytes.
    if (n < 0 || n > nCapacity || Word(pMsg, 1) != cbFixed + 4 * n)
    {
        theLog.WriteLine("[HistoryRecord::Record] %s: %d cards in a body of %d bytes not recorded", pszKind,
            nCount, Word(pMsg, 1));
        return -1;
    }
    return n;
}

// Bytes of a kind's body before its cards: its count and kind words lie within them.
int FixedBody(DWORD dwCode)
{
    switch (dwCode)
    {
    case MSG_DEAL:
    case MSG_SET_JOKER:
        return 24;
    case MSG_SHOW_COLOUR:
        return 28;
    case MSG_PICK:
    case MSG_TAKE_OUT:
        return 20;
    case MSG_PAY_INFO:
        return 40;
    case MSG_PAY:
    case MSG_BOTTOM:
    case MSG_ROUND_END:
        return 16;
    case MSG_GAME_OVER:
        // The body length leaves out the three header words: 42 words in all give 4 * 39 = 156
        // bytes.
        return 4 * (kGameOverWords - 3);
    default:
        return -1;
    }
}

// A full list is logged once a game: a server that goes on sending fills no log.
BOOL ListFull(int nCount, int nCapacity, LPCSTR pszKind, BOOL& bLogged)
{
    // The callers pass one flag for all kinds, so after the first full list a second kind filling
    // up is not logged either.
    if (nCount < nCapacity)
        return FALSE;
    if (!bLogged)
        theLog.WriteLine("[HistoryRecord::Record] %s list full (%d), message not recorded (further ones unlogged)",
                         pszKind, nCapacity);
    bLogged = TRUE;
    return TRUE;
}

}  // namespace

void HistoryRecord::Clear()
{
    // Zeroing the whole object resets counts and logged flags, and requires the record to stay
    // plain data. The card lists are set to -1 afterwards, or this would wipe them.
    memset(this, 0, sizeof(*this));
    FillCodes(&played[0][0], 4 * kSeatPlayedCards);
    for (DealEntry& e : deals)
        FillCodes(e.cards, kDealCards);
    FillCodes(showCards, kShowCards);
    FillCodes(&payCards[0][0], 2 * kPayCards);
    for (BottomEntry& e : bottom)
        FillCodes(e.cards, kBottomCards);
    for (JokerEntry& e : jokers)
        FillCodes(e.cards, kJokerCards);
    for (PlayEntry& e : plays)
        FillCodes(e.cards, kPlayCards);
    FillCodes(roundEnd.cards, kRoundEndCards);
}

BOOL HistoryRecord::Record(const BYTE* pMsg, int cbMsg, const BYTE* pBlock)
{
    if (!pMsg || cbMsg < kServerHeaderSize)
        return FALSE;
    int32_t nBody = Word(pMsg, 1);
    // Bytes beyond the stated body are tolerated; a body longer than the bytes received is not.
    if (nBody < 0 || nBody > cbMsg - kServerHeaderSize)
    {
        theLog.WriteLine("[HistoryRecord::Record] body of %d bytes in a message of %d", nBody, cbMsg);
        return FALSE;
    }
    DWORD dwCode = static_cast<DWORD>(Word(pMsg, 0));
    int cbFixed = FixedBody(dwCode);
    if (cbFixed < 0)
        return FALSE;
    // This must precede the switch, whose cases read count and kind words that a shorter message
    // would not contain.
    if (nBody < cbFixed)
    {
        theLog.WriteLine("[HistoryRecord::Record] message %08X with a body of %d bytes not recorded", dwCode, nBody);
        return FALSE;
    }
    auto copyWords = [pMsg](int32_t* pTo, int nFromWord, int nWords) { memcpy(pTo, pMsg + 4 * nFromWord, 4 * nWords); };

    switch (dwCode)
    {
    case MSG_DEAL: {
        // Word 5: where in the hand the cards go; replay puts them there.
        int n = CheckCards(pMsg, 24, Word(pMsg, 6), kDealCards, "deal");
        int32_t nStart = Word(pMsg, 5);
        // Comparing with kHandSlot - n instead of adding n to the start keeps a huge start value
        // from overflowing.
        if (n >= 0 && (nStart < 0 || nStart > kHandSlot - n))
        {
            theLog.WriteLine("[HistoryRecord::Record] deal of %d cards from %d not recorded", n, nStart);
            return FALSE;
        }
        if (n < 0 || ListFull(nDeals, kMaxDeals, "deal", bFullLogged))
            return FALSE;
        DealEntry& e = deals[nDeals++];
        copyWords(e.head, 0, kDealHeadWords);
        copyWords(e.cards, kDealHeadWords, n);
        return TRUE;
    }
    case MSG_SHOW_COLOUR: {
        int n = CheckCards(pMsg, 28, Word(pMsg, 9), kShowCards, "show colour");
        if (n < 0 || ListFull(nShows, kMaxShows, "show colour", bFullLogged))
            return FALSE;
        copyWords(showHeads[nShows++], 0, kShowHeadWords);
        // The heads add up, but one card list serves all shows, each writing from its beginning.
        copyWords(showCards, kShowHeadWords, n);
        return TRUE;
    }
    case MSG_PICK:
        // A pick carries no cards, so the count of 0 makes the body exactly 20 bytes.
        if (CheckCards(pMsg, 20, 0, 0, "pick") < 0 || ListFull(nPicks, kMaxPicks, "pick", bFullLogged))
            return FALSE;
        copyWords(pickHeads[nPicks++], 0, kPickHeadWords);
        return TRUE;
    case MSG_PAY_INFO:
        if (CheckCards(pMsg, 40, 0, 0, "pay information") < 0)
            return FALSE;
        copyWords(payInfo, 0, kPayInfoHeadWords);
        return TRUE;
    case MSG_PAY: {
        int n = CheckCards(pMsg, 16, Word(pMsg, 5), kPayCards, "pay");
        if (n < 0 || ListFull(nPays, kMaxPays, "pay", bFullLogged))
            return FALSE;
        copyWords(payHeads[nPays++], 0, kPayHeadWords);
        int32_t nKind = Word(pMsg, 4);
        // The card list is chosen by kind, 1 for the first and 2 for the second. Other kinds, and
        // a count of -1, keep just the head.
        if (Word(pMsg, 5) != -1 && (nKind == 1 || nKind == 2))
            copyWords(payCards[nKind - 1], kPayHeadWords, n);
        return TRUE;
    }
    case MSG_BOTTOM: {
        // Kind word: 1 the bottom given, 2 the bottom laid; bit 31 (negative) a dry bottom.
        int n = CheckCards(pMsg, 16, Word(pMsg, 5), kBottomCards, "bottom");
        int32_t nKind = Word(pMsg, 4);
        if (n < 0 || (nKind != 1 && nKind != 2 && nKind >= 0))
            return FALSE;
        // Kind 2 alone selects the second entry; 1 and every negative word go to the first.
        BottomEntry& e = bottom[nKind == 2 ? 1 : 0];
        // A later bottom replaces the entry, so old codes are erased first in case the new list is
        // shorter.
        FillCodes(e.cards, kBottomCards);
        copyWords(e.head, 0, kBottomHeadWords);
        copyWords(e.cards, kBottomHeadWords, n);
        return TRUE;
    }
    case MSG_SET_JOKER: {
        // m bottom cards, then n hand cards and n bottom cards: all are kept, so that the head and
        // its cards always make the whole message again.
        int32_t nExchange = Word(pMsg, 7), nBottom = Word(pMsg, 8);
        // Each count is bounded before they are summed, so the sum cannot overflow. With 6 bottom
        // and 6 exchanged cards it is 6 + 2 * 6 = 18, which just fills the list.
        if (nExchange < 0 || nBottom < 0 || nExchange > kJokerCards || nBottom > kJokerCards)
        {
            theLog.WriteLine("[HistoryRecord::Record] set joker: counts %d, %d not recorded", nExchange, nBottom);
            return FALSE;
        }
        int n = CheckCards(pMsg, 24, nBottom + 2 * nExchange, kJokerCards, "set joker");
        if (n < 0 || ListFull(nJokers, kMaxJokers, "set joker", bFullLogged))
            return FALSE;
        JokerEntry& e = jokers[nJokers++];
        copyWords(e.head, 0, kJokerHeadWords);
        copyWords(e.cards, kJokerHeadWords, n);
        return TRUE;
    }
    case MSG_TAKE_OUT: {
        int n = CheckCards(pMsg, 20, Word(pMsg, 5), kPlayCards, "play");
        int32_t nSeat = Word(pMsg, 3);
        // Only the play recorded last is compared, by its whole head and its cards. Plays without
        // cards are never taken for repeats. Testing before ListFull keeps a repeat from being
        // reported as a full list.
        if (n > 0 && nPlays > 0 && memcmp(plays[nPlays - 1].head, pMsg, sizeof(plays[0].head)) == 0 &&
            memcmp(plays[nPlays - 1].cards, pMsg + 4 * kPlayHeadWords, 4 * n) == 0)
        {
            // The same cards played again by the same seat (a repeated message): the play is recorded once.
            if (!bRepeatLogged)
                theLog.WriteLine("[HistoryRecord::Record] play of seat %d repeated, not recorded (further ones unlogged)",
                                 nSeat);
            bRepeatLogged = TRUE;
            return FALSE;
        }
        if (n < 0 || ListFull(nPlays, kMaxPlays, "play", bFullLogged))
            return FALSE;
        // The seat indexes the played lists below, so it is checked before the play is appended.
        if (nSeat < 0 || nSeat > 3)
        {
            theLog.WriteLine("[HistoryRecord::Record] play of seat %d not recorded", nSeat);
            return FALSE;
        }
        PlayEntry& e = plays[nPlays++];
        copyWords(e.head, 0, kPlayHeadWords);
        // A count of -1 stores a list of zeros, while a count of 0 goes on and leaves the list as
        // Clear filled it.
        if (Word(pMsg, 5) == -1)
        {
            memset(e.cards, 0, sizeof(e.cards));
            return TRUE;
        }
        copyWords(e.cards, kPlayHeadWords, n);
        for (int i = 0; i < n; i++)
        {
            // The play itself is already stored; a full seat list only stops the running
            // collection of that seat's cards.
            if (nPlayed[nSeat] >= kSeatPlayedCards)
            {
                theLog.WriteLine("[HistoryRecord::Record] played cards of seat %d full", nSeat);
                break;
            }
            played[nSeat][nPlayed[nSeat]++] = e.cards[i];
        }
        return TRUE;
    }
    case MSG_ROUND_END: {
        int n = CheckCards(pMsg, 16, Word(pMsg, 3), kRoundEndCards, "round end");
        if (n < 0)
            return FALSE;
        FillCodes(roundEnd.cards, kRoundEndCards);
        copyWords(roundEnd.head, 0, kRoundEndHeadWords);
        copyWords(roundEnd.cards, kRoundEndHeadWords, n);
        return TRUE;
    }
    case MSG_GAME_OVER:
        if (CheckCards(pMsg, 4 * (kGameOverWords - 3), 0, 0, "game over") < 0)
            return FALSE;
        // These values are taken from the state block as it stands when the game ends. Without a
        // block they keep their earlier values and the message is still recorded.
        if (pBlock)
        {
            nOverLevel = BlockWord(pBlock, kBlockLevel);
            nOverPayPlayer = BlockWord(pBlock, kBlockPayPlayer);
            nOverPayBackPlayer = BlockWord(pBlock, kBlockPayBackPlayer);
            nOverPayCount = BlockWord(pBlock, kBlockPayCount);
            nOverTrump = BlockWord(pBlock, kBlockTrump);
            nOverBanker = BlockWord(pBlock, kBlockBanker);
            nOverSeriesStart = BlockWord(pBlock, kBlockSeriesStart);
        }
        copyWords(gameOver, 0, kGameOverWords);
        return TRUE;
    default:
        return FALSE;
    }
}
