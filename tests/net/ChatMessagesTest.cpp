// The table's chat line: written and read back, and refused when its counts disagree with the bytes.
#include "QuonGTest.h"

#include <cstring>

#include "ChatMessages.h"

// Builds chat lines into a byte vector with BuildChatLine and hands those bytes to ParseChatLine,
// which fills a second ChatLine for comparison. The round trip pins the layout: 36 bytes precede
// the text, and the word at offset 4 counts what follows the first 8. The other tests cover texts
// outside 1 to kChatTextMax bytes and built lines altered before parsing.
TEST(ChatMessages, ALineReadsBackWhatWasWritten)
{
    ChatLine line;
    line.nSeat = 2;
    line.strName = "player3";
    line.strText = "大家好 hello";
    std::vector<BYTE> bytes;
    ASSERT_TRUE(BuildChatLine(line, bytes));
    ASSERT_EQ(bytes.size(), 36u + line.strText.size());
    DWORD dwLength = 0;
    memcpy(&dwLength, bytes.data() + 4, 4);
    EXPECT_EQ(dwLength, 28u + line.strText.size());
    ChatLine back;
    ASSERT_TRUE(ParseChatLine(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.nSeat, 2);
    EXPECT_EQ(back.strName, "player3");
    EXPECT_EQ(back.strText, line.strText);
}

TEST(ChatMessages, EmptyOrOverlongTextsAreNotBuilt)
{
    std::vector<BYTE> bytes;
    ChatLine line;
    EXPECT_FALSE(BuildChatLine(line, bytes));
    line.strText.assign(kChatTextMax + 1, 'x');
    EXPECT_FALSE(BuildChatLine(line, bytes));
    // Neither refused build left bytes behind.
    EXPECT_TRUE(bytes.empty());
    line.strText.assign(kChatTextMax, 'x');
    line.strName.assign(40, 'n');  // cut to its field
    ASSERT_TRUE(BuildChatLine(line, bytes));
    ChatLine back;
    ASSERT_TRUE(ParseChatLine(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.strName.size(), 19u);
}

TEST(ChatMessages, HostileCountsAreRefused)
{
    ChatLine line;
    line.strName = "a";
    line.strText = "hi";
    std::vector<BYTE> good;
    ASSERT_TRUE(BuildChatLine(line, good));
    ChatLine back;
    struct Case
    {
        const char* pszName;
        size_t nOffset;   // where a 32-bit word is overwritten (SIZE_MAX: none)
        DWORD dwValue;
        size_t nCut;      // bytes taken off the end
    } cases[] = {
        {"cut short", SIZE_MAX, 0, 1},
        {"head only", SIZE_MAX, 0, 2},
        {"text length beyond the bytes", 32, 3, 0},
        {"text length zero", 32, 0, 0},
        {"huge text length", 32, 0xFFFFFFF0u, 0},
        {"body length disagrees", 4, 100, 0},
        {"another id", 0, 0x2110, 0},
    };
    for (const Case& c : cases) {
        // Each case alters a fresh copy, so its damage stands alone. The intact line has 36 + 2 =
        // 38 bytes: a text length of 3 claims one byte too many, and 36 + 0xFFFFFFF0 would wrap to
        // 20 in 32 bits.
        std::vector<BYTE> bytes = good;
        if (c.nOffset != SIZE_MAX)
            memcpy(bytes.data() + c.nOffset, &c.dwValue, 4);
        bytes.resize(bytes.size() - c.nCut);
        EXPECT_FALSE(ParseChatLine(bytes.data(), bytes.size(), back)) << c.pszName;
    }
    EXPECT_FALSE(ParseChatLine(nullptr, 40, back));
}
