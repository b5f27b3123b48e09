// The reassembler over a long stream split every way, and the streams it must refuse as broken.
#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "FrameReassembler.h"
#include "WireTestFrames.h"

#include <algorithm>

#include "QuonGTest.h"

namespace {

// Feeds the stream in pieces whose sizes the function chooses; collects every frame.
template <typename NextPiece>
std::vector<CGameFrame> Reassemble(const std::vector<BYTE>& stream, NextPiece nextPiece)
{
    CFrameReassembler reassembler;
    std::vector<CGameFrame> frames;
    size_t nPos = 0;
    while (nPos < stream.size()) {
        // The piece size may depend on the reassembler's state, which is why it is passed in. It
        // must be at least 1, or the loop would not advance.
        size_t n = std::min(nextPiece(reassembler), stream.size() - nPos);
        reassembler.Append(&stream[nPos], n);
        nPos += n;
        CGameFrame frame;
        CFrameReassembler::Result result;
        // One piece can complete several frames, so Pop is repeated until it has no more to give.
        while ((result = reassembler.Pop(frame)) == CFrameReassembler::FRAME_READY)
            frames.push_back(frame);
        EXPECT_EQ(result, CFrameReassembler::FRAME_INCOMPLETE);
    }
    // The streams fed here end on a frame boundary, so a leftover byte would mean that a frame was
    // cut wrongly.
    EXPECT_EQ(reassembler.GetBufferedBytes(), 0u);
    return frames;
}

std::vector<BYTE> Header(DWORD dwId, DWORD dwLength)
{
    // The header length depends on the id. Bytes after the id and length words stay zero.
    std::vector<BYTE> bytes(FrameHeaderLength(dwId));
    WriteLE32(&bytes[0], dwId);
    WriteLE32(&bytes[4], dwLength);
    return bytes;
}

}  // namespace

TEST(FrameReassembler, AnySplitOfALongStreamYieldsTheSameFrames)
{
    // The fixed seed repeats the same stream on each run; the same generator later picks the piece
    // sizes.
    std::mt19937 rng(20261212);
    std::vector<BYTE> stream;
    std::vector<CGameFrame> expected;
    wiretest::MakeGameStream(rng, 3000, stream, expected);
    size_t nCompressed = 0;
    // Walks the raw bytes without the reassembler: each step is the header plus the body length
    // read at offset 4, so a 12-byte header with a 4-byte body advances 16.
    for (size_t nPos = 0; nPos < stream.size();) {
        DWORD dwId = ReadLE32(&stream[nPos]);
        // The disconnect id has the compression bit set as well, but its body is not compressed,
        // so it is left out of the count.
        nCompressed += (dwId & FRAME_COMPRESSED_BIT) && dwId != FRAME_ID_DISCONNECT;
        nPos += FrameHeaderLength(dwId) + ReadLE32(&stream[nPos + 4]);
    }
    // Makes sure the comparisons below really exercise unpacking.
    ASSERT_GT(nCompressed, 100u);

    // Single bytes split every header and body at each possible place.
    EXPECT_EQ(Reassemble(stream, [](CFrameReassembler&) { return (size_t)1; }), expected);
    EXPECT_EQ(Reassemble(stream, [&](CFrameReassembler&) { return stream.size(); }), expected);
    for (size_t nMax : {7, 13, 100, 1460, 8192}) {
        SCOPED_TRACE(nMax);
        EXPECT_EQ(Reassemble(stream, [&](CFrameReassembler&) { return 1 + rng() % nMax; }), expected);
    }
    // A reader that takes no more than the frame at the front still wants (never reads past a frame).
    EXPECT_EQ(Reassemble(stream,
                         [&](CFrameReassembler& r) {
                             // Reassemble has popped every complete frame before asking again, so
                             // the reassembler still wants something; the modulus below relies on
                             // that.
                             size_t nWanted = r.GetWantedBytes();
                             EXPECT_GT(nWanted, 0u);
                             return 1 + rng() % nWanted;
                         }),
              expected);
}

TEST(FrameReassembler, WantedBytesStopAtTheFrameEnd)
{
    CFrameReassembler reassembler;
    // The id and length words come first, since the frame's size is unknown until both are in.
    EXPECT_EQ(reassembler.GetWantedBytes(), 8u);
    CGameFrame frame = BuildTextMessage(MSG_ENTER_REFUSED, 1, "abc");  // 12 + 4 bytes
    reassembler.Append(frame.GetData(), 5);
    EXPECT_EQ(reassembler.GetWantedBytes(), 3u);
    reassembler.Append(frame.GetData() + 5, 3);
    // With the length known, the count covers the 4 remaining header bytes and the 4 body bytes.
    EXPECT_EQ(reassembler.GetWantedBytes(), 8u);
    reassembler.Append(frame.GetData() + 8, 8);
    // A complete frame waits at the front, and no more is wanted until Pop removes it.
    EXPECT_EQ(reassembler.GetWantedBytes(), 0u);
    CGameFrame got;
    ASSERT_EQ(reassembler.Pop(got), CFrameReassembler::FRAME_READY);
    EXPECT_EQ(got, frame);
    EXPECT_EQ(reassembler.GetWantedBytes(), 8u);
}

TEST(FrameReassembler, LargestBodyIsTakenAndOneMoreByteBreaksTheStream)
{
    CGameFrame largest(0x8002F010, 1, std::vector<BYTE>(FRAME_MAX_BODY, 7));
    CFrameReassembler reassembler;
    reassembler.Append(largest.GetData(), largest.GetSize());
    CGameFrame got;
    ASSERT_EQ(reassembler.Pop(got), CFrameReassembler::FRAME_READY);
    EXPECT_EQ(got, largest);

    // Refused as soon as the 8 bytes carrying the length are in: the body is never awaited.
    for (DWORD dwLength : {(DWORD)FRAME_MAX_BODY + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        CFrameReassembler broken;
        // The largest value would wrap if a 12-byte header were added in 32 bits: 0xFFFFFFFF + 12
        // gives 11, which looks like a tiny frame.
        std::vector<BYTE> header = Header(0x8002F010, dwLength);
        broken.Append(header.data(), 8);
        // The break is known from Append alone, before the first Pop.
        EXPECT_TRUE(broken.IsBroken());
        EXPECT_EQ(broken.GetWantedBytes(), 0u);
        EXPECT_EQ(broken.Pop(got), CFrameReassembler::FRAME_BROKEN);
        CGameFrame fine = BuildLeaveAllowed(1);
        broken.Append(fine.GetData(), fine.GetSize());  // nothing after it is framed again
        EXPECT_EQ(broken.Pop(got), CFrameReassembler::FRAME_BROKEN);
        // Reset clears the broken state, and the same good frame that was just refused is now
        // accepted.
        broken.Reset();
        broken.Append(fine.GetData(), fine.GetSize());
        EXPECT_EQ(broken.Pop(got), CFrameReassembler::FRAME_READY);
    }

    // An over-long frame behind a good one: the good one comes out, then the stream breaks.
    CFrameReassembler behind;
    CGameFrame fine = BuildLeaveAllowed(1);
    std::vector<BYTE> bytes(fine.GetData(), fine.GetData() + fine.GetSize());
    std::vector<BYTE> bad = Header(513, FRAME_MAX_BODY + 1);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    behind.Append(bytes.data(), bytes.size());
    ASSERT_EQ(behind.Pop(got), CFrameReassembler::FRAME_READY);
    EXPECT_EQ(got, fine);
    // Popping the good frame brings the bad header to the front, where its length is already
    // judged: nothing more is wanted even before the next Pop reports the break.
    EXPECT_EQ(behind.GetWantedBytes(), 0u);
    EXPECT_EQ(behind.Pop(got), CFrameReassembler::FRAME_BROKEN);
}

TEST(FrameReassembler, BadCompressedBodiesBreakTheStream)
{
    // A repeating 13-byte pattern, so that the body shrinks and CompressFrame accepts it.
    std::vector<BYTE> body(600);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = (BYTE)(i % 13);
    CGameFrame packed(0x8002F010, 1, body);
    ASSERT_TRUE(CompressFrame(packed));
    // In the packed frame a 4-byte unpacked size follows this header, and the compressed data
    // starts at offset 16.
    const size_t nHeader = 12;

    struct Case
    {
        const char* pszWhat;
        std::function<void(std::vector<BYTE>&)> spoil;
    };
    const Case cases[] = {
        {"compressed bytes cut short",
         [](std::vector<BYTE>& b) {
             b.resize(b.size() - 5);
             // The length word is rewritten to match the shortened body. Otherwise the frame would
             // merely look incomplete and the unpacking would never be tried.
             WriteLE32(&b[4], (DWORD)(b.size() - nHeader));
         }},
        {"compressed bytes corrupted", [](std::vector<BYTE>& b) { b[nHeader + 4 + 10] ^= 0x5A; b[nHeader + 4 + 20] ^= 0xFF; }},
        {"declared size smaller than the data", [](std::vector<BYTE>& b) { WriteLE32(&b[nHeader], 100); }},
        {"declared size over 1 MiB", [](std::vector<BYTE>& b) { WriteLE32(&b[nHeader], (DWORD)FRAME_MAX_UNPACKED + 1); }},
        {"no room for the size word",
         [](std::vector<BYTE>& b) {
             b.resize(nHeader + 3);
             // A 3-byte body is a complete frame, yet too short for the 4-byte size word.
             WriteLE32(&b[4], 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<BYTE> bytes = packed.Bytes();
        c.spoil(bytes);
        CFrameReassembler reassembler;
        reassembler.Append(bytes.data(), bytes.size());
        CGameFrame got;
        EXPECT_EQ(reassembler.Pop(got), CFrameReassembler::FRAME_BROKEN);
        // The caller's frame stays empty, so no partly unpacked data gets out.
        EXPECT_TRUE(got.IsEmpty());
        EXPECT_TRUE(reassembler.IsBroken());
    }

    // Without the compression library a compressed frame is a broken stream too.
    CZipLibrary missing("QVZipMissing.dll");
    CFrameReassembler withoutLibrary(missing);
    // This is the unspoiled frame, so the missing library alone accounts for the break.
    withoutLibrary.Append(packed.GetData(), packed.GetSize());
    CGameFrame got;
    EXPECT_EQ(withoutLibrary.Pop(got), CFrameReassembler::FRAME_BROKEN);
}

TEST(FrameReassembler, DisconnectNoticeIsPassedOnUnexpanded)
{
    // Bit 30 is set in 0xFFFFFFFF: its body must still come out as it was sent.
    CGameFrame bye = BuildTextMessage(MSG_DISCONNECT, 4, "alice");
    CFrameReassembler reassembler;
    reassembler.Append(bye.GetData(), bye.GetSize());
    CGameFrame got;
    ASSERT_EQ(reassembler.Pop(got), CFrameReassembler::FRAME_READY);
    // Taken as compressed, the body's first four bytes, "alic", would be read as an unpacked size
    // of 0x63696C61, far over the 1 MiB limit, and the stream would break.
    EXPECT_EQ(got, bye);
}
