/*
 * Checks the text helpers at their limits: bounded search, number parsing, name rules, field
 * splitting and host and port parsing. Lengths are counted in bytes, which matters for GBK text,
 * where one character takes two.
 */
#include <winsock2.h>

#include <string.h>

#include <string>

#include "QuonGTest.h"
#include "TextUtil.h"

namespace {

TEST(TextUtil, StrFindNoCaseSearchesTheFirst1024Bytes)
{
    std::string text(1100, 'x');
    text.replace(10, 3, "KEY");
    EXPECT_EQ(text.c_str() + 10, StrFindNoCase(text.c_str(), "key"));
    std::string late(1100, 'x');
    late.replace(1024, 3, "key");
    EXPECT_EQ(nullptr, StrFindNoCase(late.c_str(), "key"));
    late.replace(1021, 3, "key");
    // The match fills offsets 1021 to 1023, the last place where three bytes still fit within the
    // limit.
    EXPECT_EQ(late.c_str() + 1021, StrFindNoCase(late.c_str(), "KEY"));
    EXPECT_EQ(nullptr, StrFindNoCase(nullptr, "a"));
}

TEST(TextUtil, ParseIntOrHexReadsFromTheStart)
{
    EXPECT_EQ(26, ParseIntOrHex("0x1a"));
    EXPECT_EQ(-12, ParseIntOrHex("-12"));
    EXPECT_EQ(0, ParseIntOrHex("n 5"));
}

TEST(TextUtil, NamesTable)
{
    // Plain is the stricter test: GBK characters or a sixteenth byte rule it out, yet the name can
    // still be valid.
    struct { const char* text; BOOL plain; BOOL valid; } cases[] = {
        { "Player1", TRUE, TRUE },
        { "\xD5\xC5\xC8\xFD", FALSE, TRUE },        // two GBK characters
        { "it's", FALSE, FALSE },
        { "tab\there", FALSE, FALSE },
        { "fifteen-chars-x", TRUE, TRUE },
        { "sixteen-chars-xx", FALSE, TRUE },
        { "broken\xD5", FALSE, FALSE },              // a lead byte without its trail
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plain, IsPlainName(c.text)) << c.text;
        EXPECT_EQ(c.valid, IsValidName(c.text)) << c.text;
    }
    // Two GBK characters count as four, so the range 4 to 4 accepts them and 1 to 3 does not.
    EXPECT_TRUE(IsValidNameLength("\xD5\xC5\xC8\xFD", 4, 4));
    EXPECT_FALSE(IsValidNameLength("\xD5\xC5\xC8\xFD", 1, 3));
    EXPECT_FALSE(IsValidName(nullptr));
}

TEST(TextUtil, SplitFieldsAndTabs)
{
    char a[8], b[8], c[8];
    EXPECT_EQ(3, SplitFields('|', "one|two|three-long", sizeof(a), 3, a, b, c));
    EXPECT_STREQ("one", a);
    EXPECT_STREQ("two", b);
    // An 8-byte buffer keeps seven characters and the terminator; the cut field still counts.
    EXPECT_STREQ("three-l", c);
    EXPECT_EQ(2, SplitFields('|', "x|y|z", sizeof(a), 2, a, b));
    EXPECT_STREQ("y", b);
    EXPECT_EQ(0, SplitFields('|', "x", sizeof(a), 0));
    std::string longText(4097, 'a');
    // An overlong text is refused whole, not cut.
    EXPECT_EQ(0, SplitFields('|', longText.c_str(), sizeof(a), 1, a));
    EXPECT_EQ(2, CountTabs("a\tb\tc"));
}

TEST(TextUtil, HostPort)
{
    HostPort hp;
    EXPECT_EQ(1, ParseHostPort("127.0.0.1:8080", &hp));
    EXPECT_STREQ("127.0.0.1", hp.szHost);
    EXPECT_EQ(inet_addr("127.0.0.1"), (unsigned long)hp.dwAddress);
    EXPECT_EQ(8080, hp.nPort);
    EXPECT_EQ(1, ParseHostPort("game.example 443", &hp));
    EXPECT_STREQ("game.example", hp.szHost);
    // A host that is no dotted address still parses; INADDR_NONE marks it.
    EXPECT_EQ(INADDR_NONE, (unsigned long)hp.dwAddress);
    EXPECT_EQ(443, hp.nPort);
    std::string longHost(60, 'h');
    EXPECT_EQ(1, ParseHostPort((longHost + ":1").c_str(), &hp));
    // The 60-character host is cut to 39, and parsing still succeeds.
    EXPECT_EQ(39u, strlen(hp.szHost));
    EXPECT_EQ(0, ParseHostPort("", &hp));
}

} // namespace
