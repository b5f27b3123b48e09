// The comma-list splitter of the sound lines.
#include "QuonGTest.h"

#include <string>
#include <vector>

#include "SplitList.h"

namespace {

// Gives SplitList a writable, terminated copy of the text and copies the items into strings before
// that buffer goes away; nMax must not exceed the 8 slots of the items array.
std::vector<std::string> Split(std::string text, int nMax)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* items[8] = {};
    int n = SplitList(buffer.data(), items, nMax);
    return std::vector<std::string>(items, items + n);
}

}  // namespace

TEST(SplitListTest, ItemsWithoutTheirBlanks)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a.wav , b.mp3 ,c.wav", 6), (V{"a.wav", "b.mp3", "c.wav"}));
    EXPECT_EQ(Split("  one  ", 6), (V{"one"}));
    EXPECT_EQ(Split("a,b,c,d", 2), (V{"a", "b"}));
    EXPECT_EQ(Split("a,,b", 6), (V{"a", "", "b"}));
    // A trailing comma opens one more, empty item, whereas an empty text has no items at all.
    EXPECT_EQ(Split("a,", 6), (V{"a", ""}));
    EXPECT_EQ(Split("", 6), V{});
    EXPECT_EQ(Split("a", 0), V{});
    char text[] = "a";
    EXPECT_EQ(SplitList(text, nullptr, 3), 0);
}
