// The game protocol's builders and parsers: every message survives a round trip with the length
// the protocol gives, and truncated, over-long or over-count messages are refused.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "board/GameMessages.h"

namespace {

// Reads the 32-bit word at nIndex, counted from the start of the message: word 0 is the code, word
// 1 the declared body length. The copy through memcpy avoids an unaligned or wrongly typed read of
// the byte buffer. Nothing checks the range, so the buffer must hold at least 4 * nIndex + 4
// bytes.
DWORD Word(const GameMsgBuffer& msg, size_t nIndex)
{
    DWORD dw = 0;
    memcpy(&dw, msg.data() + 4 * nIndex, 4);
    return dw;
}

// Overwrites one word in place and never resizes the buffer. A test that adds or drops bytes must
// therefore store the new length in word 1 itself.
void SetWord(GameMsgBuffer& msg, size_t nIndex, DWORD dw)
{
    memcpy(msg.data() + 4 * nIndex, &dw, 4);
}

// The reader gets a bare pointer, so the length word is all it can know of the body's size, and
// the buffer must really hold that many bytes. A failed read is recorded as a test failure, but
// the caller still receives the view and goes on.
GameMsgView View(const GameMsgBuffer& msg)
{
    GameMsgView view;
    EXPECT_TRUE(ReadGameMsgView(msg.data(), view));
    return view;
}

// One message kind: how to build a sample, whether a buffer parses, the expected body length, and
// which body word holds a count (for the over-count cases), or -1.
struct MessageCase
{
    // Appears in failure messages and also selects the bytes per counted card in the over-capacity
    // case, so renaming either set-joker case means changing the comparison there too.
    const char* pszName;
    std::function<bool(GameMsgBuffer&)> build;
    // True needs both: the parser accepts the view, and the parsed result equals the sample
    // captured in the lambda.
    std::function<bool(const GameMsgView&)> parseAndCompare;
    // Bytes after the header, so the 8 or 12 header bytes are not part of it.
    DWORD cbBody;
    // Counted from the start of the body. The test adds the header's words to turn it into an
    // index for SetWord.
    int nCountWord;
    // The largest count the message's card array takes; the refusal test tries one more. It is 0
    // and unread where nCountWord is -1.
    int nCapacity;
};

// Compares the whole object, with its unused array slots and any padding, so T must be a plain
// struct and both sides must start from the same fill.
template <typename T>
bool SameBytes(const T& a, const T& b)
{
    return memcmp(&a, &b, sizeof(T)) == 0;
}

// Records are compared bytewise; zero-fill both sides first so unused slots agree.
template <typename T>
T Zeroed()
{
    T t;
    // Filling the raw bytes also clears padding, which SameBytes would otherwise compare as
    // garbage.
    memset(&t, 0, sizeof(t));
    return t;
}

// Builds one case per message kind, each with its own sample. The lambdas capture by value because
// every sample goes out of scope at the end of its block, long before a test calls them. Each
// expected length is written as the fixed words plus the cards actually sent, so it checks the
// builder independently.
std::vector<MessageCase> AllMessages()
{
    std::vector<MessageCase> cases;

    // These codes share one layout of two words. The code is passed to both builder and parser, so
    // each one gets a case of its own.
    for (DWORD dwCode : {MSG_C_WATCH, MSG_C_READY, MSG_C_GAME_OVER_ACK, MSG_C_DEAL_ACK, MSG_C_PICK}) {
        // The value of -1 shows that the sign survives the trip through unsigned words.
        MsgSeatValue msg = {2, -1};
        cases.push_back({"seat and value",
                         [=](GameMsgBuffer& out) { return BuildSeatValueRequest(dwCode, msg, out); },
                         [=](const GameMsgView& v) {
                             MsgSeatValue got = {};
                             return ParseSeatValueRequest(dwCode, v, got) && SameBytes(got, msg);
                         },
                         8, -1, 0});
    }

    {
        // Five fixed words and no card list, hence 20 bytes and no count word.
        MsgShowRequest msg = {1, 2, 2, 53, 3};
        cases.push_back({"show request", [=](GameMsgBuffer& out) { return BuildShowRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             MsgShowRequest got = {};
                             return ParseShowRequest(v, got) && SameBytes(got, msg);
                         },
                         20, -1, 0});
    }
    {
        // Two fixed words (8 bytes) and four cards of 4 bytes give 24. Only the counted cards
        // travel, so the remaining slots match just because both structs were zero-filled.
        auto msg = Zeroed<MsgPayRequest>();
        msg.nSeat = 3;
        msg.nCount = 4;
        for (int i = 0; i < 4; i++)
            msg.anCards[i] = 50 + i;
        cases.push_back({"pay request", [=](GameMsgBuffer& out) { return BuildPayRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgPayRequest>();
                             return ParsePayRequest(v, got) && SameBytes(got, msg);
                         },
                         8 + 16, 1, kTrickSlots});
    }
    {
        // Three fixed words come before the six cards, 12 + 24 bytes. The count is body word 2;
        // the field not set here stays zero on both sides.
        auto msg = Zeroed<MsgBottomRequest>();
        msg.nSeat = 0;
        msg.nCount = 6;
        for (int i = 0; i < 6; i++)
            msg.anCards[i] = 100 + i;
        cases.push_back({"bottom request", [=](GameMsgBuffer& out) { return BuildBottomRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgBottomRequest>();
                             return ParseBottomRequest(v, got) && SameBytes(got, msg);
                         },
                         12 + 24, 2, kBottomSlots});
    }
    {
        // One count governs two arrays, the hand cards and the bottom cards. A count of 2
        // therefore sends four cards, 16 bytes after the three fixed words, and each further count
        // costs 8 bytes.
        auto msg = Zeroed<MsgSetJokerRequest>();
        msg.nSeat = 1;
        msg.nKind = kSetJokerSet;
        msg.nCount = 2;
        msg.anHandCards[0] = 52;
        msg.anHandCards[1] = 107;
        msg.anBottomCards[0] = 3;
        msg.anBottomCards[1] = 60;
        cases.push_back({"set-joker request", [=](GameMsgBuffer& out) { return BuildSetJokerRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgSetJokerRequest>();
                             return ParseSetJokerRequest(v, got) && SameBytes(got, msg);
                         },
                         12 + 16, 2, kBottomSlots});
    }
    {
        // Three fixed words and three cards: 12 + 12 bytes.
        auto msg = Zeroed<MsgTakeOutRequest>();
        msg.nSeat = 2;
        msg.nPosition = 3;
        msg.nCount = 3;
        msg.anCards[0] = 13;
        msg.anCards[1] = 67;
        msg.anCards[2] = 121;
        cases.push_back({"take-out request", [=](GameMsgBuffer& out) { return BuildTakeOutRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgTakeOutRequest>();
                             return ParseTakeOutRequest(v, got) && SameBytes(got, msg);
                         },
                         12 + 12, 2, kTrickSlots});
    }
    {
        // The body has the same length whatever the name's length. The zero fill matters here as
        // well, since the bytes behind the name's terminator take part in the comparison.
        auto msg = Zeroed<MsgTrusteeRequest>();
        msg.nOn = 1;
        // The name is not plain ASCII, so its bytes must pass through unchanged.
        strcpy(msg.szName, "玩家一");
        cases.push_back({"trustee request", [=](GameMsgBuffer& out) { return BuildTrusteeRequest(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgTrusteeRequest>();
                             return ParseTrusteeRequest(v, got) && SameBytes(got, msg);
                         },
                         24, -1, 0});
    }
    {
        MsgContinue msg = {1};
        cases.push_back({"continue", [=](GameMsgBuffer& out) { return BuildContinue(msg, out); },
                         [=](const GameMsgView& v) {
                             MsgContinue got = {};
                             return ParseContinue(v, got) && got.nContinue == 1;
                         },
                         4, -1, 0});
    }
    {
        // Two lists follow the four fixed words: 39 hand cards and 6 bottom cards, so 16 + 4 * 45
        // = 196 bytes. The count word named in the case is the hand's; the bottom entries of -1
        // must come back as -1.
        auto msg = Zeroed<MsgWatchInfo>();
        msg.nSeat = 1;
        msg.nPermit = 1;
        msg.nHandCount = 39;
        msg.nBottomCount = 6;
        for (int i = 0; i < 39; i++)
            msg.anHand[i] = i * 4;
        for (int i = 0; i < 6; i++)
            msg.anBottom[i] = -1;
        cases.push_back({"watch info", [=](GameMsgBuffer& out) { return BuildWatchInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgWatchInfo>();
                             return ParseWatchInfo(v, got) && SameBytes(got, msg);
                         },
                         16 + 4 * 45, 2, kHandSlots});
    }
    {
        // Three words, an array of four and one more word make eight words, 32 bytes.
        MsgReadyInfo msg = {3, 1, 0, {1, 2, 3, 4}, 7};
        cases.push_back({"ready info", [=](GameMsgBuffer& out) { return BuildReadyInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             MsgReadyInfo got = {};
                             return ParseReadyInfo(v, got) && SameBytes(got, msg);
                         },
                         32, -1, 0});
    }
    {
        // The body is filled as a plain run of 39 words, 156 bytes, so the struct must consist of
        // 32-bit fields without padding. A field added to it needs the loop bound and the length
        // here changed as well.
        GameOverBody body;
        int32_t* pWords = reinterpret_cast<int32_t*>(&body);
        // The values run -7, -4, -1, 2 and so on: all differ and none is zero, so a swapped or
        // dropped word shows up in the comparison.
        for (int i = 0; i < 39; i++)
            pWords[i] = i * 3 - 7;
        cases.push_back({"game over", [=](GameMsgBuffer& out) { return BuildGameOver(body, out); },
                         [=](const GameMsgView& v) {
                             GameOverBody got = {};
                             // The last word, index 38, must be nMatchOver: 38 * 3 - 7 = 107. This
                             // ties the end of the struct to its place in the message.
                             return ParseGameOver(v, got) && SameBytes(got, body) && got.nMatchOver == 38 * 3 - 7;
                         },
                         156, -1, 0});
    }
    {
        // Six fixed words and eight cards, 24 + 32 bytes. nFirst of 8 makes this a later batch,
        // not the one that opens a deal.
        auto msg = Zeroed<MsgDealBatch>();
        msg.nSeat = 0;
        msg.nPerSeat = 39;
        msg.nFirst = 8;
        msg.nCount = 8;
        msg.nInterval = 500;
        msg.nQueryLeft = 2;
        for (int i = 0; i < 8; i++)
            msg.anCards[i] = 150 + i;
        cases.push_back({"deal batch", [=](GameMsgBuffer& out) { return BuildDealBatch(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgDealBatch>();
                             return ParseDealBatch(v, got) && SameBytes(got, msg);
                         },
                         24 + 32, 3, kHandSlots});
    }
    {
        // The length depends on nTurnedCount in body word 6, not on nCount in word 1: seven fixed
        // words and two turned cards give 28 + 8 bytes.
        auto msg = Zeroed<MsgShowInfo>();
        msg.nSeat = 2;
        msg.nCount = 1;
        msg.nMatching = 1;
        msg.nSuitShown = 53;
        msg.nSuitChosen = -1;
        msg.nWait = -1;
        msg.nTurnedCount = 2;
        msg.anTurned[0] = 52;
        msg.anTurned[1] = 14;
        cases.push_back({"show info", [=](GameMsgBuffer& out) { return BuildShowInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgShowInfo>();
                             return ParseShowInfo(v, got) && SameBytes(got, msg);
                         },
                         28 + 8, 6, kShowSlots});
    }
    {
        MsgPickInfo msg = {1, 3, 0, 4, 77};
        cases.push_back({"pick info", [=](GameMsgBuffer& out) { return BuildPickInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             MsgPickInfo got = {};
                             return ParsePickInfo(v, got) && SameBytes(got, msg);
                         },
                         20, -1, 0});
    }
    {
        MsgPayInfo msg = {0, 2, 1, 2, 1, 3, 0, 5, 0, 30};
        cases.push_back({"pay info", [=](GameMsgBuffer& out) { return BuildPayInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             MsgPayInfo got = {};
                             return ParsePayInfo(v, got) && SameBytes(got, msg);
                         },
                         40, -1, 0});
    }
    {
        // The cards come out as 53, 107, 161, 53, 107. The repeated codes must pass, as the parser
        // is only expected to check the layout.
        auto msg = Zeroed<MsgPayResult>();
        msg.nSeat = 3;
        msg.nKind = 1;
        msg.nCount = 5;
        msg.nWait = 2;
        for (int i = 0; i < 5; i++)
            msg.anCards[i] = 53 + 54 * (i % 3);
        cases.push_back({"pay result", [=](GameMsgBuffer& out) { return BuildPayResult(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgPayResult>();
                             return ParsePayResult(v, got) && SameBytes(got, msg);
                         },
                         16 + 20, 2, kTrickSlots});
    }
    {
        auto msg = Zeroed<MsgBottomInfo>();
        msg.nBanker = 2;
        // The kind and a flag bit share one word, and both must survive together.
        msg.dwKind = 1 | kBottomKindDry;
        msg.nCount = 6;
        msg.nWait = 30;
        for (int i = 0; i < 6; i++)
            msg.anCards[i] = 10 * i;
        cases.push_back({"bottom info", [=](GameMsgBuffer& out) { return BuildBottomInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgBottomInfo>();
                             return ParseBottomInfo(v, got) && SameBytes(got, msg);
                         },
                         16 + 24, 2, kBottomSlots});
    }
    {
        // Six fixed words are followed by the six bottom cards and by two pairs for the exchange:
        // 24 + 4 * (6 + 4) = 64 bytes. nCount in word 4 sizes both exchange arrays, while
        // nBottomCount sizes the bottom on its own.
        auto msg = Zeroed<MsgSetJokerInfo>();
        msg.nSeat = 1;
        msg.nKind = 3;
        msg.nWait = 0;
        msg.nFlag = 2;
        msg.nCount = 2;
        msg.nBottomCount = 6;
        for (int i = 0; i < 6; i++)
            msg.anBottom[i] = 20 + i;
        msg.anHandCards[0] = 52;
        msg.anHandCards[1] = 53;
        msg.anBottomCards[0] = 20;
        msg.anBottomCards[1] = 21;
        cases.push_back({"set-joker info", [=](GameMsgBuffer& out) { return BuildSetJokerInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgSetJokerInfo>();
                             return ParseSetJokerInfo(v, got) && SameBytes(got, msg);
                         },
                         24 + 4 * (6 + 4), 4, kBottomSlots});
    }
    {
        // Five fixed words and two cards: 20 + 8 bytes.
        auto msg = Zeroed<MsgTakeOutInfo>();
        msg.nSeat = 3;
        msg.nPosition = 3;
        msg.nCount = 2;
        msg.nPoints = 25;
        msg.nPause = 1500;
        msg.anCards[0] = 21;
        msg.anCards[1] = 75;
        cases.push_back({"take-out info", [=](GameMsgBuffer& out) { return BuildTakeOutInfo(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgTakeOutInfo>();
                             return ParseTakeOutInfo(v, got) && SameBytes(got, msg);
                         },
                         20 + 8, 2, kTrickSlots});
    }
    {
        // Here the count is the very first body word, followed by three more fixed words and six
        // cards.
        auto msg = Zeroed<MsgRoundEnd>();
        msg.nCount = 6;
        msg.nPoints = 35;
        msg.nMultiplier = 2;
        msg.nDisplayTime = 3000;
        for (int i = 0; i < 6; i++)
            msg.anCards[i] = 3 + 13 * (i % 4);
        cases.push_back({"round end", [=](GameMsgBuffer& out) { return BuildRoundEnd(msg, out); },
                         [=](const GameMsgView& v) {
                             auto got = Zeroed<MsgRoundEnd>();
                             return ParseRoundEnd(v, got) && SameBytes(got, msg);
                         },
                         16 + 24, 0, kBottomSlots});
    }
    return cases;
}

}  // namespace

TEST(GameMessages, EveryMessageRoundTripsWithItsLength)
{
    for (const MessageCase& c : AllMessages()) {
        GameMsgBuffer msg;
        // A failed build ends the test, because the checks below read header words that the buffer
        // might not have.
        ASSERT_TRUE(c.build(msg)) << c.pszName;
        GameMsgView view = View(msg);
        EXPECT_EQ(view.cbBody, c.cbBody) << c.pszName;
        // The buffer must end exactly where the declared body does, with nothing left over.
        EXPECT_EQ(msg.size(), view.cbHeader + c.cbBody) << c.pszName;
        // One bit of the code tells the direction, and with it the header size: three words from
        // the server, two from a client.
        bool bServer = (view.dwCode & kServerMsgBit) != 0;
        EXPECT_EQ(view.cbHeader, bServer ? 12u : 8u) << c.pszName;
        if (bServer) {
            // The third word of a server header is 1 in every built message.
            EXPECT_EQ(Word(msg, 2), 1u) << c.pszName;
        } else if (view.dwCode != MSG_C_TRUSTEE) {
            // A client body starts right after the 8-byte header, so its first word is word 2 of
            // the message. The cast is needed because Word returns an unsigned value and
            // FirstBodyWord may be negative. The trustee request is exempt.
            EXPECT_EQ(FirstBodyWord(view), static_cast<int>(Word(msg, 2))) << c.pszName;
        }
        EXPECT_TRUE(c.parseAndCompare(view)) << c.pszName;
    }
}

// Each variant starts from a fresh copy of a valid message and changes one property, keeping the
// rest consistent, so that a refusal comes from the property under test.
TEST(GameMessages, TruncatedOverlongAndOvercountMessagesAreRefused)
{
    for (const MessageCase& c : AllMessages()) {
        GameMsgBuffer msg;
        ASSERT_TRUE(c.build(msg)) << c.pszName;
        size_t cbHeader = View(msg).cbHeader;

        // Truncated by one word: the declared length is shorter than the layout needs.
        GameMsgBuffer shorter(msg.begin(), msg.end() - 4);
        // The length word shrinks along with the bytes; otherwise the view would claim four bytes
        // that the buffer no longer has. A pay request of four cards then declares 20 bytes where
        // its count needs 24.
        SetWord(shorter, 1, Word(msg, 1) - 4);
        EXPECT_FALSE(c.parseAndCompare(View(shorter))) << c.pszName << " truncated";

        // One word too many.
        GameMsgBuffer longer = msg;
        longer.insert(longer.end(), 4, 0);
        SetWord(longer, 1, Word(msg, 1) + 4);
        EXPECT_FALSE(c.parseAndCompare(View(longer))) << c.pszName << " over-long";

        // Another code.
        GameMsgBuffer other = msg;
        // Flipping one bit of the code leaves length and body valid, so the parser has only the
        // code to object to.
        SetWord(other, 0, Word(msg, 0) ^ 0x100);
        EXPECT_FALSE(c.parseAndCompare(View(other))) << c.pszName << " other code";

        // Fixed-length messages have no count to damage, so the remaining variants do not apply.
        if (c.nCountWord < 0)
            continue;
        // Turns the body index into a message index: for the deal batch, 12 / 4 + 3 = 6.
        size_t nCountIndex = cbHeader / 4 + c.nCountWord;
        // A count beyond the slot's capacity, with a length that matches it.
        GameMsgBuffer over = msg;
        int32_t nOld = static_cast<int32_t>(Word(msg, nCountIndex));
        // The cards to add so that the buffer really holds capacity + 1 of them, beyond the nOld
        // already present.
        int nExtra = c.nCapacity + 1 - nOld;
        // Each count in the two set-joker messages stands for two cards, 8 bytes. With 4 the
        // length would not match the count, and the message would be refused for that and not for
        // its capacity.
        int nPerCard = (std::string(c.pszName) == "set-joker request") ? 8 : 4;
        if (std::string(c.pszName) == "set-joker info")
            nPerCard = 8;
        SetWord(over, nCountIndex, c.nCapacity + 1);
        over.insert(over.end(), static_cast<size_t>(nExtra * nPerCard), 0);
        // Recomputed from the real size, so length and count agree and only the capacity is
        // exceeded.
        SetWord(over, 1, static_cast<DWORD>(over.size() - cbHeader));
        EXPECT_FALSE(c.parseAndCompare(View(over))) << c.pszName << " over capacity";

        // A negative count (other than the -1 some messages allow).
        GameMsgBuffer negative = msg;
        // -2 is used because some messages accept -1.
        SetWord(negative, nCountIndex, static_cast<DWORD>(-2));
        EXPECT_FALSE(c.parseAndCompare(View(negative))) << c.pszName << " negative count";

        // A count that disagrees with the length.
        GameMsgBuffer mismatch = msg;
        // The count rises by one with no card added, so the declared length falls short of what
        // the layout needs.
        SetWord(mismatch, nCountIndex, static_cast<DWORD>(nOld + 1));
        EXPECT_FALSE(c.parseAndCompare(View(mismatch))) << c.pszName << " count and length differ";
    }
}

// A count of -1 sends no cards at all, so the body shrinks to its fixed words: 12 bytes for the
// take-out request, 8 for the pay request and 16 for the pay result.
TEST(GameMessages, TheServerMayChooseWhereTheCountIsMinusOne)
{
    GameMsgBuffer msg;
    MsgTakeOutRequest take = {1, 0, -1, {}};
    ASSERT_TRUE(BuildTakeOutRequest(take, msg));
    EXPECT_EQ(View(msg).cbBody, 12u);
    MsgTakeOutRequest got = {};
    ASSERT_TRUE(ParseTakeOutRequest(View(msg), got));
    EXPECT_EQ(got.nCount, -1);

    MsgPayRequest pay = {2, -1, {}};
    ASSERT_TRUE(BuildPayRequest(pay, msg));
    EXPECT_EQ(View(msg).cbBody, 8u);
    MsgPayRequest gotPay = {};
    ASSERT_TRUE(ParsePayRequest(View(msg), gotPay));
    EXPECT_EQ(gotPay.nCount, -1);

    MsgPayResult prompt = {3, 1, -1, 30, {}};
    ASSERT_TRUE(BuildPayResult(prompt, msg));
    EXPECT_EQ(View(msg).cbBody, 16u);

    // Where -1 has no meaning it is refused.
    MsgRoundEnd round = {-1, 0, 2, 3000, {}};
    // The builder itself refuses the count, so such a message never reaches a parser.
    EXPECT_FALSE(BuildRoundEnd(round, msg));
    MsgDealBatch deal = {};
    // One card more than the array holds is likewise refused when building.
    deal.nCount = kHandSlots + 1;
    EXPECT_FALSE(BuildDealBatch(deal, msg));
}

TEST(GameMessages, HeaderAndRoomMessages)
{
    GameMsgView view;
    EXPECT_FALSE(ReadGameMsgView(nullptr, view));
    // Only the header and one word exist in memory here, so the reader has to reject the length
    // from the header before it touches the body.
    DWORD adwHuge[3] = {MSG_S_CONTINUE, kMaxMsgBody + 1, 1};
    EXPECT_FALSE(ReadGameMsgView(adwHuge, view));
    DWORD adwEmpty[2] = {MSG_C_READY, 0};
    ASSERT_TRUE(ReadGameMsgView(adwEmpty, view));
    // A header with an empty body is valid; -1 stands for the missing first word.
    EXPECT_EQ(FirstBodyWord(view), -1);

    MsgRoomPlayer room = {};
    strcpy(room.szName, "zhang");
    // Set for all four codes, yet only the trustee message carries it; the others must come back
    // with 0.
    room.nOn = 1;
    GameMsgBuffer msg;
    for (DWORD dwCode : {(DWORD)MSG_ROOM_OFFLINE, (DWORD)MSG_ROOM_ONLINE, (DWORD)MSG_ROOM_ABSENT,
                         (DWORD)MSG_ROOM_TRUSTEE}) {
        ASSERT_TRUE(BuildRoomPlayer(dwCode, room, msg));
        MsgRoomPlayer got = {};
        ASSERT_TRUE(ParseRoomPlayer(View(msg), got)) << dwCode;
        EXPECT_STREQ(got.szName, "zhang");
        EXPECT_EQ(got.nOn, dwCode == MSG_ROOM_TRUSTEE ? 1 : 0);
    }
    // Name offsets as the room service sends them: 8 for 553, 16 for the trustee message.
    ASSERT_TRUE(BuildRoomPlayer(MSG_ROOM_OFFLINE, room, msg));
    // Offset 8 means that this message has two header words and the name directly behind them.
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.data() + 8), "zhang");
    ASSERT_TRUE(BuildRoomPlayer(MSG_ROOM_TRUSTEE, room, msg));
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.data() + 16), "zhang");
    // Word 2 lies at offset 8, ahead of the name. With it cleared the trustee message is refused.
    SetWord(msg, 2, 0);
    MsgRoomPlayer got = {};
    EXPECT_FALSE(ParseRoomPlayer(View(msg), got));

    // A name that fills its field is cut at the field, never read beyond the body.
    GameMsgBuffer longName = {0x29, 0x02, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
    // The bytes 0x29, 0x02 are code 553 in little-endian order, and the length is 3. The body is
    // just "abc" without a terminator, so the parser has to add one.
    ASSERT_TRUE(ParseRoomPlayer(View(longName), got));
    EXPECT_STREQ(got.szName, "abc");
    // The same code with a length of 0 has no room for a name and is refused.
    GameMsgBuffer noName = {0x29, 0x02, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(ParseRoomPlayer(View(noName), got));
}
