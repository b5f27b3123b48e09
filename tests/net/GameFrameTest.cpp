// Frames, their byte layout, compression and the binding of the compression library.
#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "GameFrame.h"
#include "ZipLibrary.h"

#include <string.h>

#include "QuonGTest.h"

namespace {

// Pins the byte format of game frames by comparing what the builders, parsers and compression
// calls produce with byte arrays written by hand. Bytes and AppendText assemble the expected
// arrays, and the tests then compare whole frames or hand the arrays to Assign and a parser. The
// numbers are little-endian, and the top bit of the id decides whether a status word follows the
// id and length. Later tests bind the compression library by DLL name and take frames through
// CompressFrame and ExpandFrame, checking refusals as well as round trips.
std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int n : values)
        out.push_back((BYTE)n);
    return out;
}

// Appends a fixed-width text field: the characters of psz, then zeros up to nField. "alice" in 20
// bytes gives 5 letters and 15 zeros; a text of nField characters or more is cut there and gets no
// terminator.
void AppendText(std::vector<BYTE>& bytes, const char* psz, size_t nField)
{
    size_t n = strlen(psz);
    for (size_t i = 0; i < nField; ++i)
        bytes.push_back(i < n ? (BYTE)psz[i] : 0);
}

}  // namespace

TEST(GameFrame, HeaderIsTwelveBytesExactlyForAnswerForms)
{
    EXPECT_EQ(FrameHeaderLength(512), 8u);
    EXPECT_EQ(FrameHeaderLength(0x2F00E), 8u);
    EXPECT_EQ(FrameHeaderLength(0x4002F00E), 8u);  // compressed, request form
    // The top bit alone selects the 12-byte form: 0x200 has 8 bytes, 0x80000200 has 12. The
    // compression bit 0x40000000 leaves the length as it is.
    EXPECT_EQ(FrameHeaderLength(0x80000200), 12u);
    EXPECT_EQ(FrameHeaderLength(0xC002F010), 12u);
    EXPECT_EQ(FrameHeaderLength(FRAME_ID_DISCONNECT), 12u);

    CGameFrame reply(0x80000219, 7, nullptr, 0);
    EXPECT_EQ(reply.GetSize(), 12u);
    // Id 0x80000219 comes out low byte first as 19 02 00 80, then a zero body length, then the
    // status 7.
    EXPECT_EQ(reply.Bytes(), Bytes({0x19, 0x02, 0, 0x80, 0, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(reply.GetStatus(), 7u);

    CGameFrame request(513, 7, nullptr, 0);  // no status word in the 8-byte form
    EXPECT_EQ(request.Bytes(), Bytes({0x01, 0x02, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(request.GetStatus(), 0u);
}

TEST(GameFrame, AssignTakesOnlyOneWholeFrame)
{
    CGameFrame frame;
    // Id 0x0201 is 513, and the length word 2 covers just AA BB, not the 8 header bytes.
    std::vector<BYTE> ok = Bytes({0x01, 0x02, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB});
    ASSERT_TRUE(frame.Assign(ok.data(), ok.size()));
    EXPECT_EQ(frame.GetId(), 513u);
    EXPECT_EQ(frame.GetBody()[1], 0xBB);

    EXPECT_FALSE(frame.Assign(ok.data(), ok.size() - 1));  // body cut short
    // A failed Assign also clears what the earlier successful one had stored, so no old frame
    // stays behind.
    EXPECT_TRUE(frame.IsEmpty());
    ok.push_back(0);
    EXPECT_FALSE(frame.Assign(ok.data(), ok.size()));  // a byte too many
    // The top bit of this id calls for 12 header bytes and only 10 are given, so the length must
    // be checked against the longer form before the status is read.
    std::vector<BYTE> shortReply = Bytes({0x00, 0x02, 0, 0x80, 0, 0, 0, 0, 1, 0});  // 12-byte header cut
    EXPECT_FALSE(frame.Assign(shortReply.data(), shortReply.size()));
}

TEST(GameFrame, ClientSendsUpTo65536BytesWhole)
{
    // The limit counts header and body together: 8 bytes of header plus this body is exactly
    // FRAME_MAX_SEND, and one more byte is refused.
    std::vector<BYTE> body(FRAME_MAX_SEND - 8);
    EXPECT_TRUE(CGameFrame(0x2F00E, 0, body).IsSendable());
    body.push_back(0);
    EXPECT_FALSE(CGameFrame(0x2F00E, 0, body).IsSendable());
    // The reply form spends 4 more bytes on its status word, so its largest body is 4 bytes
    // shorter.
    body.resize(FRAME_MAX_SEND - 12);
    EXPECT_TRUE(CGameFrame(0x80000230, 0, body).IsSendable());
    body.push_back(0);
    EXPECT_FALSE(CGameFrame(0x80000230, 0, body).IsSendable());
}

// Layouts written out by hand, byte for byte.
TEST(ChannelLayout, EnterRoomRequest)
{
    CGameFrame frame = BuildEnterRoom("alice", "room-86", "text-44", 0x1234, 0x00050002);
    // The body length 108 is 20 + 40 + 40 for the three text fields plus 8 for the tail.
    std::vector<BYTE> want = Bytes({0x00, 0x02, 0, 0, 108, 0, 0, 0});
    AppendText(want, "alice", 20);
    AppendText(want, "room-86", 40);
    AppendText(want, "text-44", 40);
    // 0x1234 becomes 34 12, and 0x00050002 leaves only 02 00; its high half, 5, does not appear in
    // the frame.
    std::vector<BYTE> tail = Bytes({0x34, 0x12, 0x02, 0x00, 3, 0, 0, 0});  // low 16 bits of the seat
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(frame.Bytes(), want);
}

TEST(ChannelLayout, OptionFlagsSetTheFlagOfTheirKind)
{
    // The 28 body bytes are two 4-byte words followed by five 4-byte flags; the lone 1 starts
    // after four empty flags.
    std::vector<BYTE> want = Bytes({0x74, 0x01, 0, 0, 28, 0, 0, 0,  //
                                    9, 0, 0, 0, 0, 0, 0, 0,  // value, zero
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(BuildOptionFlags(4, 9).Bytes(), want);  // kind 4: the fifth flag

    // Indexed by kind, giving the flag index that must be 1, or -1 for none. Kind 3 sets index 2
    // but kind 4 sets index 4, so index 3 stays 0 for the kinds tried here.
    const int flagOfKind[] = {-1, 0, 1, 2, 4, -1};
    for (int nKind = 0; nKind <= 5; ++nKind) {
        OptionFlagsBody body;
        ASSERT_TRUE(ParseOptionFlags(BuildOptionFlags(nKind, 1), body));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(body.adwFlags[i], i == flagOfKind[nKind] ? 1u : 0u) << "kind " << nKind << " flag " << i;
    }
}

TEST(ChannelLayout, MessageBoxAnswerAndDisconnectNotice)
{
    // Length 11 is two 4-byte words plus "ok" with its terminator. 42 is 0x2A and IDYES is 6.
    std::vector<BYTE> answer = Bytes({0x30, 0x02, 0, 0x80, 11, 0, 0, 0, 0, 0, 0, 0,  //
                                      0x2A, 0, 0, 0, 6, 0, 0, 0, 'o', 'k', 0});
    EXPECT_EQ(BuildMessageBoxAnswer(42, IDYES, "ok").Bytes(), answer);

    // The length 3 counts the terminator of "xy"; the 8 sits in the status word, outside the body.
    std::vector<BYTE> bye = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 8, 0, 0, 0, 'x', 'y', 0});
    EXPECT_EQ(BuildTextMessage(MSG_DISCONNECT, 8, "xy").Bytes(), bye);

    // 8080 is 0x1F90, stored as 90 1F 00 00.
    std::vector<BYTE> port80 = Bytes({0x63, 0x06, 0, 0, 8, 0, 0, 0, 0x50, 0, 0, 0, 0x90, 0x1F, 0, 0});
    EXPECT_EQ(BuildPort80Header(80, 8080).Bytes(), port80);
}

TEST(ChannelLayout, EnterReplyReadFromHandWrittenBytes)
{
    std::vector<BYTE> bytes = Bytes({0x00, 0x02, 0, 0x80, 0, 0, 0, 0, 0x01, 0x07, 0, 0,  // status 0x701
                                     1, 0, 0x63, 0});                                      // 1 player, room 99
    // One player record takes 48 bytes: the seat word, two 20-byte names and a value word.
    std::vector<BYTE> record = Bytes({2, 0, 0xA8, 0x03});  // seat 2, code page 936 in the high word
    AppendText(record, "bob", 20);
    AppendText(record, "Bobby", 20);
    std::vector<BYTE> value = Bytes({0x10, 0, 0, 0});
    record.insert(record.end(), value.begin(), value.end());
    bytes.insert(bytes.end(), record.begin(), record.end());
    // Each block is a 4-byte length and then that many bytes, with no padding: the second length
    // follows "AB" directly.
    std::vector<BYTE> blocks = Bytes({2, 0, 0, 0, 'A', 'B', 1, 0, 0, 0, 'C'});
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    // The length word is filled in last, once the total is known: 75 bytes less the 12-byte header
    // is 63. With the zero left in place Assign would refuse the frame.
    WriteLE32(&bytes[4], (DWORD)(bytes.size() - 12));

    CGameFrame frame;
    ASSERT_TRUE(frame.Assign(bytes.data(), bytes.size()));
    EnterRoomReply reply;
    ASSERT_TRUE(ParseEnterRoomReply(frame, reply));
    EXPECT_EQ(reply.dwStatus, 0x701u);
    EXPECT_EQ(reply.wPlayerCount, 1);
    EXPECT_EQ(reply.wRoomValue, 99);
    // The whole word is kept, so code page 0x03A8 and seat 2 read back as 0x03A80002.
    EXPECT_EQ(reply.pRecords[0].dwSeat, 0x03A80002u);
    EXPECT_STREQ(reply.pRecords[0].szAccountName, "bob");
    EXPECT_STREQ(reply.pRecords[0].szNickname, "Bobby");
    EXPECT_EQ(reply.pRecords[0].dwValue, 16u);
    ASSERT_EQ(reply.dwBlockALength, 2u);
    EXPECT_EQ(memcmp(reply.pBlockA, "AB", 2), 0);
    ASSERT_EQ(reply.dwBlockBLength, 1u);
    EXPECT_EQ(reply.pBlockB[0], 'C');
}

TEST(ZipLibrary, BindsQVZipByNameAndRemembersAFailure)
{
    EXPECT_TRUE(CZipLibrary::Default().Bind());

    CZipLibrary missing("QVZipMissing.dll");
    EXPECT_FALSE(missing.Bind());
    // The second call must give the same answer as the first, since the failure is remembered.
    EXPECT_FALSE(missing.Bind());
    BYTE ab[4] = {};
    ULONG dw = sizeof(ab);
    EXPECT_EQ(missing.Uncompress(ab, &dw, ab, sizeof(ab)), CZipLibrary::ZIP_NOT_BOUND);

    CZipLibrary noExports("user32.dll");  // loads, but has neither export
    EXPECT_FALSE(noExports.Bind());
}

TEST(FrameCompression, CompressesLongBodiesOnlyAndExpandsBack)
{
    // 100 bytes is the shortest body compressed here; the 99-byte one further down is refused.
    std::vector<BYTE> body(100, 'a');
    CGameFrame original(0x8002F010, 1, body);
    CGameFrame frame = original;
    ASSERT_TRUE(CompressFrame(frame));
    // Compression adds bit 0x40000000 to the id, turning 0x8002F010 into 0xC002F010, and keeps the
    // status.
    EXPECT_EQ(frame.GetId(), 0xC002F010u);
    EXPECT_EQ(frame.GetStatus(), 1u);
    // A compressed body opens with its unpacked size as a 4-byte word.
    EXPECT_EQ(ReadLE32(frame.GetBody()), 100u);
    // The length word must describe the compressed body, otherwise the receiver would cut the
    // stream in the wrong place.
    EXPECT_EQ(frame.GetLength() + 12, frame.GetSize());
    EXPECT_FALSE(CompressFrame(frame));  // already compressed
    ASSERT_TRUE(ExpandFrame(frame));
    EXPECT_EQ(frame, original);

    CGameFrame shortBody(0x8002F010, 1, std::vector<BYTE>(99, 'a'));
    EXPECT_FALSE(CompressFrame(shortBody));
    EXPECT_EQ(shortBody.GetId(), 0x8002F010u);

    // Bytes that do not shrink stay plain.
    std::vector<BYTE> noise(400);
    // The fixed seed gives the same 400 bytes on every run, so the refusal below is repeatable.
    DWORD dwSeed = 7;
    for (BYTE& b : noise)
        b = (BYTE)((dwSeed = dwSeed * 1103515245 + 12345) >> 16);
    CGameFrame random(0x2F00E, 0, noise);
    EXPECT_FALSE(CompressFrame(random));
    EXPECT_EQ(random, CGameFrame(0x2F00E, 0, noise));
}

TEST(FrameCompression, DisconnectNoticeAndPlainFramesAreNeverExpanded)
{
    // The disconnect id is 0xFFFFFFFF, which has the compression bit set although its text is
    // plain. ExpandFrame must therefore recognise this id before testing the bit.
    CGameFrame bye = BuildTextMessage(MSG_DISCONNECT, 2, "not compressed at all");
    CGameFrame copy = bye;
    EXPECT_TRUE(ExpandFrame(bye));
    EXPECT_EQ(bye, copy);

    CGameFrame plain = BuildLeaveAllowed(1);
    copy = plain;
    // TRUE also means there was nothing to expand; the frame stays as it was.
    EXPECT_TRUE(ExpandFrame(plain));
    EXPECT_EQ(plain, copy);
}
