// Every channel message: built, framed, sent through the reassembler (plain and compressed) and
// read back field for field; and the lengths that the parsers refuse.
#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "FrameReassembler.h"

#include <string.h>

#include <functional>
#include <set>

#include "QuonGTest.h"

namespace {

// Checks the channel message builders against their parsers, and both against the framing and
// compression code. AllMessages pairs built frames with a lambda that parses a frame and compares
// the fields. The first test runs that lambda on the frame as built, then on what the reassembler
// returns for its plain and, where possible, compressed form, and finally checks that the message
// table is fully covered. The other tests damage frames by shortening bodies or patching inner
// lengths, and expect a refusal or a text that stops at its bound.
struct RoundTrip
{
    const char* pszWhat;
    CGameFrame frame;
    // Called up to three times per entry, long after AllMessages has returned, so the lambdas hold
    // copies of the locals they compare with and must not capture them by reference.
    std::function<void(CGameFrame&)> check;  // parses and compares
};

ChannelPlayerRecord Player(DWORD dwSeat, const char* pszAccount, const char* pszNick, DWORD dwValue)
{
    // Zeroed first because the records are later compared with memcmp, which also sees the bytes
    // after each name's NUL.
    ChannelPlayerRecord record = {};
    record.dwSeat = dwSeat;
    CopyTextField(record.szAccountName, sizeof(record.szAccountName), pszAccount);
    CopyTextField(record.szNickname, sizeof(record.szNickname), pszNick);
    record.dwValue = dwValue;
    return record;
}

std::vector<RoundTrip> AllMessages()
{
    std::vector<RoundTrip> all;
    all.push_back({"enter room", BuildEnterRoom("张三的账号", "room", "enter", 77, 3), [](CGameFrame& f) {
                       EnterRoomBody body;
                       ASSERT_TRUE(ParseEnterRoom(f, body));
                       EXPECT_STREQ(body.szAccountName, "张三的账号");
                       EXPECT_STREQ(body.szRoomText, "room");
                       EXPECT_STREQ(body.szEnterText, "enter");
                       EXPECT_EQ(body.wEnterValue, 77);
                       EXPECT_EQ(body.wSeat, 3);
                       EXPECT_EQ(body.dwEnterKind, ENTER_KIND);
                   }});

    // Static so that the lambda below can use the array without capturing it, and so that it still
    // exists when the lambda runs.
    static const ChannelPlayerRecord players[] = {Player(0, "a", "甲", 1), Player(1, "b", "乙", 2),
                                                  Player(2, "c", "丙", 3), Player(3, "d", "丁", 4)};
    // The blocks have different lengths, 6 and 1, so a parser that mixed them up would be noticed.
    // The last argument says that the second block is present.
    all.push_back({"enter reply", BuildEnterRoomReply(1, 5, players, 4, "blockA", 6, "B", 1, TRUE), [](CGameFrame& f) {
                       EnterRoomReply reply;
                       ASSERT_TRUE(ParseEnterRoomReply(f, reply));
                       EXPECT_EQ(reply.dwStatus, 1u);
                       ASSERT_EQ(reply.wPlayerCount, 4);
                       EXPECT_EQ(reply.wRoomValue, 5);
                       EXPECT_EQ(memcmp(reply.pRecords, players, sizeof(players)), 0);
                       ASSERT_EQ(reply.dwBlockALength, 6u);
                       EXPECT_EQ(memcmp(reply.pBlockA, "blockA", 6), 0);
                       ASSERT_EQ(reply.dwBlockBLength, 1u);
                       EXPECT_EQ(reply.pBlockB[0], 'B');
                   }});
    // Sends only the first two of the four players. With FALSE the second block is left out, which
    // the parser must report as length 0 and a null pointer.
    all.push_back({"enter reply without second block", BuildEnterRoomReply(1, 5, players, 2, "A", 1, nullptr, 0, FALSE),
                   [](CGameFrame& f) {
                       EnterRoomReply reply;
                       ASSERT_TRUE(ParseEnterRoomReply(f, reply));
                       EXPECT_EQ(reply.wPlayerCount, 2);
                       EXPECT_EQ(reply.dwBlockALength, 1u);
                       EXPECT_EQ(reply.dwBlockBLength, 0u);
                       EXPECT_EQ(reply.pBlockB, nullptr);
                   }});
    // With status 4 a reply without a body is valid and yields no players. The refusal test below
    // shows that status 1 with the same empty body is rejected.
    all.push_back({"enter refused", BuildEmptyMessage(MSG_ENTER_ROOM_REPLY, 4), [](CGameFrame& f) {
                       EnterRoomReply reply;
                       ASSERT_TRUE(ParseEnterRoomReply(f, reply));
                       EXPECT_EQ(reply.dwStatus, 4u);
                       EXPECT_EQ(reply.wPlayerCount, 0);
                   }});

    for (DWORD dwId : {MSG_IDLE, MSG_LEAVE, MSG_LEAVE_SECOND, MSG_NO_REPLY_REQUEST, MSG_REGISTER_PROCESS, MSG_LOCAL_ADDRESS,
                       MSG_CLOSE_APP, MSG_TRUSTEE_VALUE}) {
        // Status 3 is passed for each id, but only ids with FRAME_REPLY_BIT keep it; for the
        // others the frame must read back 0.
        all.push_back({"empty", BuildEmptyMessage(dwId, 3), [dwId](CGameFrame& f) {
                           EXPECT_TRUE(CheckChannelFrame(f, dwId));
                           EXPECT_EQ(f.GetLength(), 0u);
                           EXPECT_EQ(f.GetStatus(), (dwId & FRAME_REPLY_BIT) ? 3u : 0u);
                       }});
    }

    // The name has 24 characters and the field holds 19 plus the NUL, so "_name" is lost.
    all.push_back({"trustee quit request", BuildTrusteeQuitRequest("a_very_long_account_name"), [](CGameFrame& f) {
                       std::string name;
                       ASSERT_TRUE(ParseTrusteeQuitRequest(f, name));
                       EXPECT_EQ(name, "a_very_long_account");  // cut to 19 and a NUL
                   }});
    all.push_back({"option flags", BuildOptionFlags(2, 0xABCD), [](CGameFrame& f) {
                       OptionFlagsBody body;
                       ASSERT_TRUE(ParseOptionFlags(f, body));
                       EXPECT_EQ(body.dwValue, 0xABCDu);
                       EXPECT_EQ(body.dwZero, 0u);
                       EXPECT_EQ(body.adwFlags[1], 1u);
                   }});

    // Blocks of three and one entries, with different contents, so that exchanged blocks or
    // lengths would not compare equal.
    RoomDataMessage room = {5, 6, {1, 2, 3}, {9}};
    all.push_back({"room data", BuildRoomData(room), [room](CGameFrame& f) {
                       RoomDataMessage got;
                       ASSERT_TRUE(ParseRoomData(f, got));
                       EXPECT_EQ(got.dwWordA, 5u);
                       EXPECT_EQ(got.dwWordB, 6u);
                       EXPECT_EQ(got.block1, room.block1);
                       EXPECT_EQ(got.block2, room.block2);
                   }});

    OpenPageOrder order = {0, MB_YESNO, IDYES, 1, 0, 0xFFFFFFFF, 950, "请访问", "http://example.invalid/page"};
    // With TRUE the order's code page 950 travels in the frame. With FALSE it is not sent, and the
    // parser has to supply the default instead of 950.
    for (BOOL bCodePage : {TRUE, FALSE}) {
        all.push_back({"open page", BuildOpenPage(order, bCodePage), [order, bCodePage](CGameFrame& f) {
                           OpenPageOrder got;
                           ASSERT_TRUE(ParseOpenPage(f, got));
                           EXPECT_EQ(got.dwBoxSelector, order.dwBoxSelector);
                           EXPECT_EQ(got.dwBoxType, order.dwBoxType);
                           EXPECT_EQ(got.dwExpectedButton, order.dwExpectedButton);
                           EXPECT_EQ(got.dwOpenFlag, order.dwOpenFlag);
                           EXPECT_EQ(got.dwCloseFlag, order.dwCloseFlag);
                           EXPECT_EQ(got.dwQuitFlag, order.dwQuitFlag);
                           EXPECT_EQ(got.dwCodePage, bCodePage ? 950u : OPEN_PAGE_DEFAULT_CODE_PAGE);
                           EXPECT_EQ(got.strFirstText, order.strFirstText);
                           EXPECT_EQ(got.strSecondText, order.strSecondText);
                       }});
    }

    // The three notices share one body layout, so one lambda serves them all. It does not look at
    // the id; the frame comparison in the round-trip test does that.
    for (DWORD dwId : {MSG_PLAYER_LOST, MSG_PLAYER_BACK, MSG_TRUSTEE_QUIT}) {
        all.push_back({"player notice", BuildPlayerNotice(dwId, 1, "李四"), [](CGameFrame& f) {
                           std::string name;
                           ASSERT_TRUE(ParsePlayerNotice(f, name));
                           EXPECT_EQ(name, "李四");
                       }});
    }
    all.push_back({"leave allowed", BuildLeaveAllowed(0), [](CGameFrame& f) {
                       // Starts at 99 so that the expected 0 can only come from the parser.
                       DWORD dw = 99;
                       ASSERT_TRUE(ParseLeaveAllowed(f, dw));
                       EXPECT_EQ(dw, 0u);
                   }});

    MessageBoxRequest box = {12, MB_OKCANCEL | MB_ICONQUESTION, 5, 1, "继续吗？"};
    all.push_back({"message box", BuildMessageBox(box), [box](CGameFrame& f) {
                       MessageBoxRequest got;
                       ASSERT_TRUE(ParseMessageBox(f, got));
                       EXPECT_EQ(got.dwRequestId, 12u);
                       EXPECT_EQ(got.dwBoxType, box.dwBoxType);
                       EXPECT_EQ(got.dwHelpId, 5u);
                       EXPECT_EQ(got.dwWantText, 1u);
                       EXPECT_EQ(got.strText, box.strText);
                   }});
    // The casts give both list elements the same type, which the loop needs to deduce its list.
    // The null entry checks that an answer without text is told apart through bHasText.
    for (const char* pszText : {(const char*)"继续吗？", (const char*)nullptr}) {
        all.push_back({"message box answer", BuildMessageBoxAnswer(12, IDCANCEL, pszText), [pszText](CGameFrame& f) {
                           MessageBoxAnswer got;
                           ASSERT_TRUE(ParseMessageBoxAnswer(f, got));
                           EXPECT_EQ(f.GetStatus(), 0u);
                           EXPECT_EQ(got.dwRequestId, 12u);
                           EXPECT_EQ(got.dwButton, (DWORD)IDCANCEL);
                           EXPECT_EQ(got.bHasText, pszText != nullptr);
                           EXPECT_EQ(got.strText, pszText ? pszText : "");
                       }});
    }
    // The bytes of each value are unequal, so a wrong byte order would show: 0x3930 would come
    // back as 0x3039.
    all.push_back({"local address answer", BuildLocalAddressAnswer(0x0100007F, 0x3930), [](CGameFrame& f) {
                       LocalAddressBody body;
                       ASSERT_TRUE(ParseLocalAddressAnswer(f, body));
                       EXPECT_EQ(body.dwAddress, 0x0100007Fu);
                       EXPECT_EQ(body.dwPort, 0x3930u);
                   }});

    ShowMessageOrder show = {29915, MB_ICONSTOP, 7, "文本"};
    all.push_back({"show message", BuildShowMessage(show), [show](CGameFrame& f) {
                       ShowMessageOrder got;
                       ASSERT_TRUE(ParseShowMessage(f, got));
                       EXPECT_EQ(got.dwStringId, show.dwStringId);
                       EXPECT_EQ(got.dwBoxType, show.dwBoxType);
                       EXPECT_EQ(got.dwThird, 7u);
                       EXPECT_EQ(got.strText, show.strText);
                   }});

    OwnPlayerRecord own = {};
    CopyTextField(own.szName, sizeof(own.szName), "me");
    // Fills the rest with distinct values from 0 to 253, all within a byte, so that a shifted or
    // repeated byte makes the memcmp fail.
    for (int i = 0; i < 24; ++i)
        own.abRest[i] = (BYTE)(i * 11);
    all.push_back({"own player record", BuildOwnPlayerRecord(own), [own](CGameFrame& f) {
                       OwnPlayerRecord got;
                       ASSERT_TRUE(ParseOwnPlayerRecord(f, got));
                       EXPECT_EQ(memcmp(&got, &own, sizeof(own)), 0);
                   }});
    all.push_back({"tip window", BuildTipWindow("http://tip.invalid/", "今日提示", 320, 200), [](CGameFrame& f) {
                       TipWindowBody body;
                       ASSERT_TRUE(ParseTipWindow(f, body));
                       EXPECT_STREQ(body.szPage, "http://tip.invalid/");
                       EXPECT_STREQ(body.szTitle, "今日提示");
                       EXPECT_EQ(body.dwWidth, 320u);
                       EXPECT_EQ(body.dwHeight, 200u);
                   }});
    for (DWORD dwId : {MSG_ENTER_REFUSED, MSG_DISCONNECT}) {
        all.push_back({"text message", BuildTextMessage(dwId, 4, "房间已满"), [](CGameFrame& f) {
                           std::string text;
                           ASSERT_TRUE(ParseTextMessage(f, text));
                           // The parser hands out only the text, so the status is read from the
                           // frame itself.
                           EXPECT_EQ(f.GetStatus(), 4u);
                           EXPECT_EQ(text, "房间已满");
                       }});
    }
    all.push_back({"trustee change", BuildTrusteeChange(1, 2, 0x0305, "王五"), [](CGameFrame& f) {
                       TrusteeChange change;
                       ASSERT_TRUE(ParseTrusteeChange(f, change));
                       EXPECT_EQ(change.dwStatus, 1u);
                       EXPECT_EQ(change.wKind, 2);
                       EXPECT_EQ(change.wValue, 0x0305);
                       EXPECT_EQ(change.strName, "王五");
                   }});

    std::vector<ScoreRecord> scores(3);
    // The vector value-initialises its records, which keeps the bytes after the short names
    // defined for the memcmp below.
    for (int i = 0; i < 3; ++i) {
        CopyTextField(scores[i].szName, sizeof(scores[i].szName), i == 1 ? "赵六" : "x");
        scores[i].dwValue = (DWORD)i;
        // Gives -40, -10 and 20, so the scores cross zero and a lost sign would be seen.
        scores[i].nScore = -40 + 30 * i;
    }
    all.push_back({"score list", BuildScoreList(1, scores), [scores](CGameFrame& f) {
                       std::vector<ScoreRecord> got;
                       ASSERT_TRUE(ParseScoreList(f, got));
                       ASSERT_EQ(got.size(), 3u);
                       EXPECT_EQ(memcmp(got.data(), scores.data(), 3 * sizeof(ScoreRecord)), 0);
                       EXPECT_EQ(got[0].nScore, -40);
                   }});
    all.push_back({"port-80 header", BuildPort80Header(6000, 1), [](CGameFrame& f) {
                       Port80Body body;
                       ASSERT_TRUE(ParsePort80Header(f, body));
                       EXPECT_EQ(body.dwPort, 6000u);
                       EXPECT_EQ(body.dwValue, 1u);
                   }});
    // The second text is 200 characters long and must come back as 127, the rest of its field
    // being the NUL.
    all.push_back({"registration request", BuildServerRequest("first", std::string(200, 'q').c_str()), [](CGameFrame& f) {
                       ServerRequestBody body;
                       ASSERT_TRUE(ParseServerRequest(f, body));
                       EXPECT_STREQ(body.szFirst, "first");
                       EXPECT_EQ(std::string(body.szSecond), std::string(127, 'q'));
                   }});
    all.push_back({"registration reply", BuildServerReply(1, 4242, "ok"), [](CGameFrame& f) {
                       ServerReply reply;
                       ASSERT_TRUE(ParseServerReply(f, reply));
                       EXPECT_EQ(reply.dwStatus, 1u);
                       EXPECT_EQ(reply.dwNumber, 4242u);
                       EXPECT_EQ(reply.strText, "ok");
                   }});
    return all;
}

}  // namespace

// Each step narrows down a failure: first builder and parser alone, then the same frame through
// the stream. SCOPED_TRACE names the entry, since the checks sit in shared lambdas.
TEST(ChannelMessages, EveryMessageRoundTripsThroughTheStream)
{
    std::vector<RoundTrip> all = AllMessages();
    std::set<DWORD> covered;
    for (RoundTrip& trip : all) {
        SCOPED_TRACE(trip.pszWhat);
        covered.insert(trip.frame.GetId());
        const ChannelMessageInfo* pInfo = FindChannelMessage(trip.frame.GetId());
        // An assertion rather than an expectation, because the pointer is dereferenced next.
        ASSERT_NE(pInfo, nullptr);
        // Being sendable is demanded only of messages whose table entry has the direction
        // TO_SERVER.
        if (pInfo->nDirection == TO_SERVER) {
            EXPECT_TRUE(trip.frame.IsSendable());
        }
        // A failed ASSERT inside the lambda ends only the lambda, so the loop still goes on to the
        // stream passes.
        trip.check(trip.frame);

        // The same frame after the wire: plain, and compressed where the body is long enough.
        for (BOOL bCompress : {FALSE, TRUE}) {
            // Compression changes the frame in place, so it works on a copy and trip.frame stays
            // as the reference.
            CGameFrame sent = trip.frame;
            // Only the compressed pass can be skipped, when CompressFrame reports that it did
            // nothing. The plain pass never calls it.
            if (bCompress && !CompressFrame(sent))
                continue;
            // A new reassembler for each pass, so that no bytes left from an earlier frame can
            // affect the result.
            CFrameReassembler reassembler;
            reassembler.Append(sent.GetData(), sent.GetSize());
            CGameFrame got;
            ASSERT_EQ(reassembler.Pop(got), CFrameReassembler::FRAME_READY);
            // Compared with the uncompressed original, so the reassembler must already have
            // unpacked the body when it reports the frame ready.
            EXPECT_EQ(got, trip.frame);
            trip.check(got);
        }
    }

    size_t nCount = 0;
    const ChannelMessageInfo* pTable = GetChannelMessages(nCount);
    // A message added to the table without an entry in AllMessages fails here. EXPECT lets the
    // loop list every gap in one run.
    for (size_t i = 0; i < nCount; ++i)
        EXPECT_TRUE(covered.count(pTable[i].dwId)) << pTable[i].pszName << " has no round trip";
}

TEST(ChannelMessages, ParsersRefuseBodiesWhoseLengthsDoNotAddUp)
{
    // Rebuilds the frame from a shorter body, so the frame is consistent in itself and only the
    // lengths written inside the body are wrong. nDrop must not exceed the body length.
    auto Cut = [](CGameFrame frame, size_t nDrop) {
        std::vector<BYTE> body(frame.GetBody(), frame.GetBody() + frame.GetLength() - nDrop);
        return CGameFrame(frame.GetId(), frame.GetStatus(), body);
    };
    ChannelPlayerRecord players[2] = {};

    EnterRoomReply enter;
    // Block A announces 2 bytes, but only the "A" is left.
    CGameFrame cutA = Cut(BuildEnterRoomReply(1, 0, players, 2, "AB", 2, nullptr, 0, FALSE), 1);
    EXPECT_FALSE(ParseEnterRoomReply(cutA, enter));  // block A cut
    CGameFrame tooMany = BuildEnterRoomReply(1, 0, players, 2, nullptr, 0, nullptr, 0, FALSE);
    // The player count starts at the first body byte. Patching it in place leaves the body size as
    // it was, so only the count disagrees.
    tooMany.GetBody()[0] = 3;  // three players announced, two present
    EXPECT_FALSE(ParseEnterRoomReply(tooMany, enter));
    CGameFrame badB = BuildEnterRoomReply(1, 0, players, 0, nullptr, 0, "xyz", 3, TRUE);
    badB = Cut(badB, 1);
    EXPECT_FALSE(ParseEnterRoomReply(badB, enter));
    // Status 1 requires the player count, so an empty body is refused here.
    CGameFrame noCount = BuildEmptyMessage(MSG_ENTER_ROOM_REPLY, 1);
    EXPECT_FALSE(ParseEnterRoomReply(noCount, enter));

    RoomDataMessage room;
    EXPECT_FALSE(ParseRoomData(Cut(BuildRoomData({1, 2, {1, 2, 3}, {4}}), 1), room));
    CGameFrame hugeBlock = BuildRoomData({1, 2, {1}, {}});
    // The length follows the two 4-byte words, hence offset 8. The value is close enough to 2^32
    // that a 32-bit sum could wrap: 0xFFFFFFF0 + 16 is 0, which a careless bound check would
    // accept.
    WriteLE32(hugeBlock.GetBody() + 8, 0xFFFFFFF0);  // n1 far beyond the body
    EXPECT_FALSE(ParseRoomData(hugeBlock, room));

    OpenPageOrder page;
    CGameFrame longTexts = BuildOpenPage({0, 0, 0, 0, 0, 0, 936, "a", "b"}, FALSE);
    // Six 4-byte fields come first, so n sits at offset 24. The two one-letter texts with their
    // NULs take 4 bytes, which makes 5 the smallest wrong value.
    WriteLE32(longTexts.GetBody() + 24, 5);  // n one beyond the body
    EXPECT_FALSE(ParseOpenPage(longTexts, page));

    std::vector<ScoreRecord> scores(2);
    std::vector<ScoreRecord> got;
    // Dropping 3 bytes leaves the second record incomplete; the list must be refused as a whole.
    EXPECT_FALSE(ParseScoreList(Cut(BuildScoreList(1, scores), 3), got));

    EnterRoomBody enterBody;
    // This body and the next two have a fixed size, so a single missing byte is enough for a
    // refusal.
    EXPECT_FALSE(ParseEnterRoom(Cut(BuildEnterRoom("a", "b", "c", 1, 1), 1), enterBody));
    TipWindowBody tip;
    EXPECT_FALSE(ParseTipWindow(Cut(BuildTipWindow("a", "b", 1, 1), 1), tip));
    OwnPlayerRecord own = {};
    EXPECT_FALSE(ParseOwnPlayerRecord(Cut(BuildOwnPlayerRecord(own), 1), own));
    MessageBoxRequest box;
    // The four 4-byte fields before the text need 16 bytes, and this body has 15.
    EXPECT_FALSE(ParseMessageBox(CGameFrame(MSG_MESSAGE_BOX, 0, "123456789012345", 15), box));
    std::string name;
    EXPECT_FALSE(ParsePlayerNotice(BuildEmptyMessage(MSG_PLAYER_LOST), name));
    EXPECT_FALSE(ParsePlayerNotice(BuildLeaveAllowed(1), name));  // not a player notice
    DWORD dw;
    // Two bytes cannot hold the 4-byte value.
    EXPECT_FALSE(ParseLeaveAllowed(CGameFrame(MSG_LEAVE_ALLOWED, 0, "ab", 2), dw));
}

TEST(ChannelMessages, TextsCutByTheBodyEndStopThere)
{
    // A peer that forgets the NUL: the text ends with the body, nothing beyond it is read.
    std::string text;
    // The body is exactly the four letters without a NUL, so the parser has to take the end from
    // the body length.
    ASSERT_TRUE(ParseTextMessage(CGameFrame(MSG_ENTER_REFUSED, 0, "full", 4), text));
    EXPECT_EQ(text, "full");

    OpenPageOrder order;
    CGameFrame page = BuildOpenPage({0, 0, 0, 0, 0, 0, 936, "first", ""}, FALSE);
    WriteLE32(page.GetBody() + 24, 3);  // n covers "fir" only; the rest is the code page
    ASSERT_TRUE(ParseOpenPage(page, order));
    EXPECT_EQ(order.strFirstText, "fir");
    EXPECT_EQ(order.strSecondText, "");
    // The texts start at offset 28 and n is 3, so the code page is read from offset 31, where the
    // "st" of "first" now lies. The expected value is taken from those same bytes rather than from
    // 936, which was not sent.
    EXPECT_EQ(order.dwCodePage, ReadLE32(page.GetBody() + 28 + 3));
}
