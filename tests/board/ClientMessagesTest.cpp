// What the client board refuses: server messages with a wrong length or count, or naming what
// cannot be (a seat outside the table, a card the own hand does not hold, a full hand), change
// nothing; commands that are not valid now send nothing. And the queries of the client host.
#include "QuonGTest.h"
#include "ClientBoardTest.h"

namespace {

// Checks the client board in both directions: what it takes from the server and what it lets out
// to it. The helpers build a good message and spoil one thing in it, then set the length word
// again, so that the body and not the header is at fault. The table tests compare the board before
// and after each refused case. The other tests deliver messages to reach a phase and a turn, give
// a command through OnEvent, and parse what Sent returns to check the fields.
typedef std::vector<int> Cards;

// nByte counts bytes from the start of the message, header included, and the four bytes must lie
// inside it, as nothing here checks the size.
void PutWord(GameMsgBuffer& msg, size_t nByte, int32_t nValue)
{
    memcpy(msg.data() + nByte, &nValue, 4);
}

void FixLength(GameMsgBuffer& msg)
{
    // Byte 4 holds the body length, the message size less the header. Without this step a resized
    // message would be at odds with its own header, whatever its body says.
    PutWord(msg, 4, static_cast<int32_t>(msg.size() - kServerHeaderSize));
}

GameMsgBuffer Truncated(GameMsgBuffer msg)
{
    // Takes off the last body word: a body of 20 bytes becomes 16, and the length word then says
    // 16.
    msg.resize(msg.size() - 4);
    FixLength(msg);
    return msg;
}

GameMsgBuffer Lengthened(GameMsgBuffer msg)
{
    // Four bytes of 0xFF are one extra word of -1.
    msg.insert(msg.end(), 4, 0xFF);
    FixLength(msg);
    return msg;
}

// Body word nWord set to nValue, nExtraWords words of -1 appended so that the length fits the count.
GameMsgBuffer Patched(GameMsgBuffer msg, int nWord, int32_t nValue, int nExtraWords = 0)
{
    // Words are counted from the start of the body, so word 2 lies at kServerHeaderSize + 8.
    PutWord(msg, kServerHeaderSize + 4 * nWord, nValue);
    // In Patched(WatchMsg(0), 2, 65, 63) the body already has two hand cards, and 63 more make the
    // 65 that the count claims. The length then fits and only the limit of 64 is broken.
    msg.insert(msg.end(), 4 * static_cast<size_t>(nExtraWords), 0xFF);
    FixLength(msg);
    return msg;
}

GameMsgBuffer GameOverMsg()
{
    GameOverBody body = {};
    GameMsgBuffer out;
    BuildGameOver(body, out);
    return out;
}

GameMsgBuffer WatchMsg(int nSeat)
{
    // Word 2 is the hand count, 2 for the cards 30 and 31; the broken watch cases overwrite it.
    MsgWatchInfo m = {nSeat, 1, 2, 1, {30, 31}, {12}};
    GameMsgBuffer out;
    BuildWatchInfo(m, out);
    return out;
}

GameMsgBuffer ContinueMsg()
{
    MsgContinue m = {1};
    GameMsgBuffer out;
    BuildContinue(m, out);
    return out;
}

// A client in the take-out phase with the own seat to lead, holding 18, 13, 53 and 29.
void SetUpMidGame(CClientBoard& board)
{
    board.Deliver(ReadyMsg(0, 1, 0, 0));
    // The cases lean on these four cards: 18 and 53 are held, while 19, 77 and 107 are not. They
    // also leave room for 60 more in a hand of 64.
    board.Deliver(DealMsg(0, 0, {18, 13, 53, 29}));
    board.Deliver(BottomMsg(0, 1, 60, {}));
    board.Deliver(TurnMsg(0, 0, 0, 30));
    // Comes after the own turn, so the board has received a play as well as a hand before the bad
    // message arrives.
    board.Deliver(PlayMsg(3, 3, {44}));
    board.Clear();
}

struct BadMessage
{
    // Shown in the trace of a failing case, and also compared in the loop to pick out the one case
    // that needs more setup.
    const char* pszWhat;
    GameMsgBuffer msg;
};

}  // namespace

TEST(ClientMessages, EveryBrokenOrImpossibleMessageIsRefusedAndChangesNothing)
{
    // Counts are broken in two ways: larger than the words present, and over the limit with enough
    // words appended to match. Limits are passed by one: 4 held cards and 61 dealt make 65 for 64
    // places, 25 played cards exceed 24, and 13 bottom cards exceed 12.
    const std::vector<BadMessage> cases = {
        {"continue short", Truncated(ContinueMsg())},
        {"continue long", Lengthened(ContinueMsg())},
        {"watch short", Truncated(WatchMsg(0))},
        {"watch hand count over the length", Patched(WatchMsg(0), 2, 3)},
        {"watch hand count over 64", Patched(WatchMsg(0), 2, 65, 63)},
        {"watch seat 4", Patched(WatchMsg(0), 0, 4)},
        {"ready short", Truncated(ReadyMsg(0, 1, 0, 0))},
        {"ready long", Lengthened(ReadyMsg(0, 1, 0, 0))},
        {"ready seat -1", ReadyMsg(-1, 1, 0, 0)},
        {"ready banker 7", ReadyMsg(0, 1, 7, 0)},
        {"game over short", Truncated(GameOverMsg())},
        {"game over long", Lengthened(GameOverMsg())},
        {"deal short", Truncated(DealMsg(0, 4, {1, 2}))},
        {"deal count over the length", Patched(DealMsg(0, 4, {1, 2}), 3, 3)},
        {"deal count over 64", Patched(DealMsg(0, 4, {1, 2}), 3, 65, 63)},
        {"deal to another seat", DealMsg(1, 4, {1, 2})},
        {"deal past a full hand", DealMsg(0, 4, Cards(61, 1))},
        {"deal first index -1", DealMsg(0, -1, {1})},
        {"show short", Truncated(ShowMsg(1, 10, 1, 2, -1, 8, {5}))},
        {"show turned count over 12", Patched(ShowMsg(1, 10, 1, 2, -1, 8, {5}), 6, 13, 12)},
        {"show seat 4", ShowMsg(4, 10, 1, 2, -1, 8)},
        {"show suit 60", ShowMsg(1, 10, 1, 60, -1, 8)},
        {"show 25 cards", ShowMsg(1, 10, 25, 2, -1, 8)},
        {"show trump 4", ShowMsg(1, 10, 1, 2, 4, 8)},
        {"pick short", Truncated(PickMsg(1, 0, 5, -1, -1))},
        {"pick seat 5", PickMsg(5, 0, 5, -1, -1)},
        {"pick index past the bottom", PickMsg(1, 1, 0, 6, 30)},
        {"pick index -2", PickMsg(1, 1, 0, -2, 30)},
        {"pay info short", Truncated(PayInfoMsg(0, 1, 3, 0, 1, 0))},
        {"pay info kind 3", PayInfoMsg(0, 1, 3, 0, 1, 3)},
        {"pay info banker -1", PayInfoMsg(-1, 1, 3, 0, 1, 0)},
        {"pay info count 25", PayInfoMsg(0, 1, 3, 0, 25, 0)},
        {"pay info jokers without a PayPlayer", PayInfoMsg(0, 1, -1, 0, 1, 1)},
        {"pay short", Truncated(PayMsg(3, 1, 0, {40}))},
        {"pay count over 24", Patched(PayMsg(3, 1, 0, {40}), 2, 25, 24)},
        {"pay kind 3", PayMsg(3, 3, 0, {40})},
        {"pay seat 4", PayMsg(4, 1, 0, {40})},
        {"bottom short", Truncated(BottomMsg(0, 2, 0, {18}))},
        {"bottom count over 12", Patched(BottomMsg(0, 2, 0, {18}), 2, 13, 12)},
        {"bottom kind 3", BottomMsg(0, 3, 0, {18})},
        {"bottom banker 4", BottomMsg(4, 1, 0, {1})},
        {"bottom laid from cards the banker lacks", BottomMsg(0, 2, 0, {77})},
        {"set joker short", Truncated(SetJokerMsg(0, 3, 0, 0, {7}, {53}, {7}))},
        {"set joker count over the length", Patched(SetJokerMsg(0, 3, 0, 0, {7}, {53}, {7}), 4, 2)},
        {"set joker count over 12", Patched(SetJokerMsg(0, 3, 0, 0, {7}, {53}, {7}), 4, 13, 24)},
        {"set joker kind 4", SetJokerMsg(0, 4, 0, 0, {})},
        {"set joker of a joker not held", SetJokerMsg(0, 3, 0, 0, {7}, {107}, {7})},
        {"take out short", Truncated(PlayMsg(0, 0, {18}))},
        {"take out count over 24", Patched(PlayMsg(0, 0, {18}), 2, 25, 24)},
        {"take out position 4", PlayMsg(1, 4, {18})},
        {"take out seat -1", PlayMsg(-1, 0, {18})},
        {"take out of a card not held", PlayMsg(0, 0, {19})},
        {"take out of no card", PlayMsg(0, 0, {})},
        {"take out points -5", PlayMsg(1, 3, {2}, -5, 0)},
        {"take back into a full hand", PlayMsg(0, 0, Cards(24, 1), 0, -1)},
        {"round end short", Truncated(RoundEndMsg(5, 2, 3000, {29}))},
        {"round end count over 12", Patched(RoundEndMsg(5, 2, 3000, {29}), 0, 13, 12)},
        {"round end multiplier -1", RoundEndMsg(5, -1, 3000, {29})},
    };

    for (const BadMessage& bad : cases) {
        SCOPED_TRACE(bad.pszWhat);
        // A new board for each case, so a message that was wrongly accepted cannot disturb the
        // cases after it.
        CClientBoard board(0);
        SetUpMidGame(board);
        // Taking back 24 cards into the four of the setup would give 28 and fit, so this case
        // needs a full hand first. The branch goes by the case's text: if the entry is renamed
        // without changing this line, the extra deal is lost.
        if (std::string(bad.pszWhat) == "take back into a full hand")
            board.Deliver(DealMsg(0, 4, Cards(60, 1)));   // 64 cards: nothing more fits
        // Drops what the extra deal reported; the checks below expect no notification and a single
        // log line.
        board.Clear();
        // This must be a copy. GetState gives access to the live block, and a reference to it
        // would be compared with itself.
        BoardStateBlock before = board.GetState();
        // The hand records, their count and the trick position are members of the board beside the
        // state block, so the comparison of the block alone would not notice a change in them.
        CardRecord aHandBefore[kHandSlots];
        memcpy(aHandBefore, board.m_aOwnHand, sizeof(aHandBefore));
        int nHandBefore = board.m_nOwnHandCount;
        int nPositionBefore = board.m_nTrickPosition;

        // A refused server message gives kEventNotHandled, while a refused command in the next
        // test gives kEventFailed.
        EXPECT_EQ(board.Deliver(bad.msg), kEventNotHandled);
        EXPECT_EQ(memcmp(&before, &board.GetState(), sizeof(before)), 0);
        EXPECT_EQ(memcmp(aHandBefore, board.m_aOwnHand, sizeof(aHandBefore)), 0);
        EXPECT_EQ(board.m_nOwnHandCount, nHandBefore);
        EXPECT_EQ(board.m_nTrickPosition, nPositionBefore);
        EXPECT_TRUE(board.Notes().empty());
        EXPECT_TRUE(board.Sent().empty());
        // A refusal is not silent: each case must leave exactly one log line.
        EXPECT_EQ(board.Logs().size(), 1u);
    }
}

TEST(ClientMessages, CommandsThatAreNotValidNowSendNothing)
{
    CClientBoard board(0);
    board.Deliver(ReadyMsg(0, 1, 1, 0));
    board.Deliver(DealMsg(0, 0, {18, 13, 53, 29}));
    board.Deliver(ShowMsg(-1, 0, 0, -1, -1, 8));   // phase 2, nobody's turn but the show

    int32_t nCount = 0;
    int32_t nReason = 0;
    const int anHeld[] = {18};
    const int anNotHeld[] = {41};
    struct Case
    {
        const char* pszWhat;
        int nEvent;
        // The three arguments of OnEvent in order. Pointers travel as INT_PTR, and 0 in a
        // pointer's place is a null pointer.
        INT_PTR p1, p2, p3;
    };
    // The first five cases ask for something that belongs to another phase; the rest are wrong in
    // their arguments. The only level card in the hand is 13, of suit 1, so a show of suit 0 has
    // nothing to show. The pay query claims 65 records over an array of 64 and must be refused
    // before the last one is read.
    const Case cases[] = {
        {"pick outside the pick phase", 10012, 0, 1, 0},
        {"pay outside the pay phases", 10014, 1, -1, 0},
        {"bottom outside the bottom phase", 10015, -1, -1, 0},
        {"set joker outside its phase", 10016, 0, 0, 0},
        {"take out outside the take-out phase", 10018, 0, -1, 0},
        {"show of a suit without level cards", 10011, 0, 4, 0},
        {"show of suit 9", 10011, 9, 4, 0},
        {"hand without a count word", 10003, 0, 0, reinterpret_cast<INT_PTR>(board.m_aOwnHand)},
        {"hand without records", 10003, 0, reinterpret_cast<INT_PTR>(&nCount), 0},
        {"pay query without records", 10013, 18, 4, 0},
        {"pay query of a count over 64", 10013, 18, 65, reinterpret_cast<INT_PTR>(board.m_aOwnHand)},
        {"play check without a reason word", 10017, 0, 1, reinterpret_cast<INT_PTR>(anHeld)},
        {"play check without cards", 10017, reinterpret_cast<INT_PTR>(&nReason), 1, 0},
        {"score flag 3", 10023, 3, 1, 0},
        {"last game over on a client", 10024, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        board.Clear();
        // One board serves all the cases, which works because a refused command leaves its state
        // as it was; the memcmp below checks this each time.
        BoardStateBlock before = board.GetState();
        EXPECT_EQ(board.OnEvent(c.nEvent, c.p1, c.p2, c.p3), kEventFailed);
        EXPECT_TRUE(board.Sent().empty());
        EXPECT_EQ(memcmp(&before, &board.GetState(), sizeof(before)), 0);
    }

    // The own turn to play: only held cards, 1-24 of them, or the server's choice.
    board.Deliver(TurnMsg(0, 0, 0, 30));
    // One card over the limit of 24; the values do not matter for the count.
    const int anTooMany[25] = {};
    // 18 is held once, so each entry is in the hand when looked at alone and only the pair is
    // impossible.
    const int anTwice[] = {18, 18};
    const Case plays[] = {
        {"a card not held", 10018, 0, 1, reinterpret_cast<INT_PTR>(anNotHeld)},
        {"no card", 10018, 0, 0, reinterpret_cast<INT_PTR>(anHeld)},
        {"25 cards", 10018, 0, 25, reinterpret_cast<INT_PTR>(anTooMany)},
        {"a count without cards", 10018, 0, 1, 0},
        {"the same card twice", 10018, 0, 2, reinterpret_cast<INT_PTR>(anTwice)},
    };
    for (const Case& c : plays) {
        SCOPED_TRACE(c.pszWhat);
        board.Clear();
        EXPECT_EQ(board.OnEvent(c.nEvent, c.p1, c.p2, c.p3), kEventFailed);
        EXPECT_TRUE(board.Sent().empty());
    }
    board.Clear();
    // A count of -1 is the form that needs no card list. The count 1 with a null list was refused
    // just above.
    EXPECT_EQ(board.OnEvent(10018, 0, -1, 0), kEventHandled);
    ASSERT_EQ(board.Sent().size(), 1u);

    // Without an own seat no request can name its sender.
    CClientBoard nobody(0);
    BoardPlayerInfo none = {};
    // The constructor has already set seat 0. Seat 9 is outside the table, and sending it in a
    // second own-player event leaves the board without an own seat.
    none.bySeat = 9;
    nobody.OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&none));
    nobody.Clear();
    EXPECT_EQ(nobody.OnEvent(10020, -1, 1, 0), kEventFailed);
    EXPECT_TRUE(nobody.Sent().empty());
}

TEST(ClientMessages, AJokerShowAsksForTheSuitAndACancelSendsNothing)
{
    CClientBoard board(0);
    // 52, 106 and 160 are the same small joker, as one deck has 54 cards: 52 + 54 = 106 and 106 +
    // 54 = 160.
    board.Deliver(DealMsg(0, 0, {52, 106, 160, 13}));
    board.Deliver(ShowMsg(-1, 0, 0, -1, -1, 8));
    board.Clear();
    board.m_nSuitAnswer = -1;
    // A cancelled question gives kEventNotHandled, not the kEventFailed of a command that is
    // refused.
    EXPECT_EQ(board.OnEvent(10011, kSmallJoker, 4, 0), kEventNotHandled);
    EXPECT_EQ(board.Notes(), (std::vector<std::string>{"10005/0/0"}));
    EXPECT_TRUE(board.Sent().empty());

    board.Clear();
    board.m_nSuitAnswer = 2;
    EXPECT_EQ(board.OnEvent(10011, kSmallJoker, 4, 0), kEventHandled);
    ASSERT_EQ(board.Sent().size(), 1u);
    // Sent returns a new vector on each call. The named copy keeps the bytes alive while the view
    // is read and parsed.
    std::vector<BYTE> msg = board.Sent()[0];
    GameMsgView view;
    ReadGameMsgView(msg.data(), view);
    MsgShowRequest show;
    ASSERT_TRUE(ParseShowRequest(view, show));
    // The three small jokers count and 13 does not. The suit field names the joker, and the answer
    // 2 goes into a field of its own.
    EXPECT_EQ(show.nMatching, 3);
    EXPECT_EQ(show.nSuitShown, kSmallJoker);
    EXPECT_EQ(show.nSuitChosen, 2);
}

TEST(ClientMessages, ASmallJokerShowWithoutSmallJokersShowsTheBigOne)
{
    CClientBoard board(0);
    // 53 is a big joker and the hand has no small one, so the command below asks for a card that
    // is not there.
    board.Deliver(DealMsg(0, 0, {53, 13}));
    board.Deliver(ShowMsg(-1, 0, 0, -1, -1, 8));
    board.Clear();
    EXPECT_EQ(board.OnEvent(10011, kSmallJoker, 2, 0), kEventHandled);
    std::vector<BYTE> msg = board.Sent().at(0);
    GameMsgView view;
    ReadGameMsgView(msg.data(), view);
    MsgShowRequest show;
    ASSERT_TRUE(ParseShowRequest(view, show));
    EXPECT_EQ(show.nSuitShown, kBigJoker);
    EXPECT_EQ(show.nMatching, 1);
    // No suit goes with this show. m_nSuitAnswer is still -1 here, which cancelled the show of
    // three small jokers above, yet this command is handled.
    EXPECT_EQ(show.nSuitChosen, -1);
}

TEST(ClientMessages, AShowWithNoTimeLeftIsAnsweredWithAPass)
{
    CClientBoard board(0);
    board.Deliver(DealMsg(0, 0, {13}));
    board.Deliver(ShowMsg(-1, 0, 0, -1, -1, 8));
    board.Clear();
    // The last argument, the wait, is 0. The test gives no command after it, so the one message in
    // Sent was produced inside Deliver.
    board.Deliver(ShowMsg(1, 10, 2, 2, -1, 0));
    ASSERT_EQ(board.Sent().size(), 1u);
    std::vector<BYTE> msg = board.Sent()[0];
    GameMsgView view;
    ReadGameMsgView(msg.data(), view);
    MsgShowRequest pass;
    ASSERT_TRUE(ParseShowRequest(view, pass));
    EXPECT_EQ(pass.nSeat, 0);
    // -1 in the count marks the pass. The 2 matching cards and suit 2 repeat the show being passed
    // on, and suit 2 also fills the chosen suit, although the show itself had -1 there.
    EXPECT_EQ(pass.nCount, -1);
    EXPECT_EQ(pass.nMatching, 2);
    EXPECT_EQ(pass.nSuitShown, 2);
    EXPECT_EQ(pass.nSuitChosen, 2);
}

TEST(ClientMessages, APayQueryLetsOnlyTheHighestUnmarkedCardGo)
{
    CClientBoard board(0);
    // Level 0 (the twos), no trump: the two of suit 1 ranks above a plain seven, a five lowest.
    CardRecord hand[3];
    // Card numbers run by suit in steps of 13 with the two first: 18 = 13 + 5 is the seven of suit
    // 1, 13 its two, and 29 = 26 + 3 the five of suit 2.
    MakeCardRecord(18, hand[0]);
    MakeCardRecord(13, hand[1]);
    MakeCardRecord(29, hand[2]);
    INT_PTR pHand = reinterpret_cast<INT_PTR>(hand);
    // The query works on the records passed in, not on the board's own hand: this board was never
    // dealt a card.
    EXPECT_EQ(board.OnEvent(10013, 13, 3, pHand), kEventHandled);
    EXPECT_EQ(board.OnEvent(10013, 18, 3, pHand), kEventFailed);
    EXPECT_EQ(board.OnEvent(10013, 29, 3, pHand), kEventFailed);
    // The flag takes the two out of the comparison, so the seven becomes the highest card left and
    // may go, while the five still may not.
    hand[1].nFlag = 1;   // the two is already marked to go
    EXPECT_EQ(board.OnEvent(10013, 18, 3, pHand), kEventHandled);
    EXPECT_EQ(board.OnEvent(10013, 29, 3, pHand), kEventFailed);
}

TEST(ClientMessages, APlayCheckGivesTheReasonWord)
{
    CClientBoard board(0);
    board.Deliver(DealMsg(0, 0, {18, 13, 31}));
    board.Deliver(TurnMsg(3, 0, 0, 30));
    // Seat 3 leads one card, and 40 = 39 + 1 belongs to suit 3. This fixes both the count and the
    // suit that the checks below are measured by.
    board.Deliver(PlayMsg(3, 0, {40}));
    board.Deliver(TurnMsg(0, 1, 0, 30));
    // Starts at -1 so that a reason word the board never wrote would show up in the comparison.
    int32_t nReason = -1;
    INT_PTR pReason = reinterpret_cast<INT_PTR>(&nReason);
    const int anTwo[] = {18, 13};
    EXPECT_EQ(board.OnEvent(10017, pReason, 2, reinterpret_cast<INT_PTR>(anTwo)), kEventFailed);
    // Two cards against a lead of one: the count decides, whatever the cards are.
    EXPECT_EQ(nReason, kTakeOutCountDiffers);
    // The lead is suit 3; the hand holds 31 (suit 2), 18 (suit 1) and 13 (a level card): any one follows.
    const int anOne[] = {18};
    EXPECT_EQ(board.OnEvent(10017, pReason, 1, reinterpret_cast<INT_PTR>(anOne)), kEventHandled);
    EXPECT_EQ(nReason, kTakeOutValid);

    // A lead of two different faces is a bad lead.
    CClientBoard leader(0);
    leader.Deliver(DealMsg(0, 0, {18, 13}));
    leader.Deliver(TurnMsg(0, 0, 0, 30));
    EXPECT_EQ(leader.OnEvent(10017, pReason, 2, reinterpret_cast<INT_PTR>(anTwo)), kEventFailed);
    // The reason word still held kTakeOutValid from the check before, so this value must come from
    // the leader's own check.
    EXPECT_EQ(nReason, kTakeOutBadLead);
}

TEST(ClientMessages, HandAndFlagQueries)
{
    CClientBoard board(0);
    board.Deliver(DealMsg(0, 0, {18, 13}));
    int32_t nCount = 0;
    CardRecord records[kHandSlots];
    EXPECT_EQ(board.OnEvent(10003, 0, reinterpret_cast<INT_PTR>(&nCount), reinterpret_cast<INT_PTR>(records)),
              kEventHandled);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(records[0].nCard, 18);
    EXPECT_EQ(records[1].nSuit, 1);
    // The first slot after the two cards reads kCardNone, so a caller can also find the end of the
    // hand without the count.
    EXPECT_EQ(records[2].nCard, kCardNone);

    EXPECT_EQ(board.OnEvent(10023, 1, 1, 0), kEventHandled);
    EXPECT_EQ(board.OnEvent(10023, 2, 1, 0), kEventHandled);
    // The first argument is the flag's value and the second switches it on or off: 1 and 2
    // together give 3, and taking 1 away leaves 2. The flags go one at a time, as the value 3 was
    // refused as a command above.
    EXPECT_EQ(board.m_dwScoreFlags, 3u);
    EXPECT_EQ(board.OnEvent(10023, 1, 0, 0), kEventHandled);
    EXPECT_EQ(board.m_dwScoreFlags, 2u);
}

TEST(ClientMessages, SimpleRequestsCarryTheOwnSeatAndName)
{
    CClientBoard board(3);
    struct Case
    {
        int nEvent;
        INT_PTR p2;
        DWORD dwCode;
    };
    // These three commands share one request layout, so a single loop can check them: the second
    // argument comes back as nValue, and the seat is the board's own and not the -1 passed in.
    for (const Case& c : {Case{10020, 1, MSG_C_READY}, Case{10022, 0, MSG_C_WATCH}, Case{10010, 12, MSG_C_DEAL_ACK}}) {
        board.Clear();
        EXPECT_EQ(board.OnEvent(c.nEvent, -1, c.p2, 0), kEventHandled);
        std::vector<BYTE> msg = board.Sent().at(0);
        GameMsgView view;
        ReadGameMsgView(msg.data(), view);
        MsgSeatValue req;
        ASSERT_TRUE(ParseSeatValueRequest(c.dwCode, view, req));
        EXPECT_EQ(req.nSeat, 3);
        EXPECT_EQ(req.nValue, c.p2);
    }
    board.Clear();
    EXPECT_EQ(board.OnEvent(10021, -1, 1, 0), kEventHandled);
    std::vector<BYTE> msg = board.Sent().at(0);
    GameMsgView view;
    ReadGameMsgView(msg.data(), view);
    MsgTrusteeRequest trustee;
    ASSERT_TRUE(ParseTrusteeRequest(view, trustee));
    EXPECT_EQ(trustee.nOn, 1);
    // The command carries no name; "me" was given by the constructor's own-player event.
    EXPECT_STREQ(trustee.szName, "me");
}
