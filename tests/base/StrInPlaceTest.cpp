#include <windows.h>

#include <string.h>

#include "QuonGTest.h"
#include "StrInPlace.h"
#include "TextUtil.h"

namespace {

// "中" in GBK is D6 D0; "\x95\x5C" is a character whose trail byte is a backslash; "\x81\x41" one
// whose trail byte is 'A'.
const char kTrailA[] = "\x81\x41";

TEST(StrInPlace, SearchIsCaseInsensitiveAndRespectsDoubleByteCharacters)
{
    const char* text = "Hello World";
    EXPECT_EQ(text + 6, StrStrNoCase(text, "wORLD"));
    EXPECT_EQ(nullptr, StrStrNoCase(text, ""));
    EXPECT_EQ(nullptr, StrStrNoCase(text, "xyz"));
    EXPECT_EQ(nullptr, StrStrNoCase(nullptr, "a"));
    // The trail byte 'A' of a double-byte character is not the letter a.
    char gbk[16];
    snprintf(gbk, sizeof(gbk), "%sxa", kTrailA);
    EXPECT_EQ(gbk + 3, StrStrNoCase(gbk, "A"));
    // A pattern ending in a lead byte does not match half a character.
    EXPECT_EQ(nullptr, StrStrNoCase("\xD6\xD0", "\xD6"));
    EXPECT_EQ(gbk, StrStrNoCase(gbk, kTrailA));
}

TEST(StrInPlace, NumbersTable)
{
    struct { const char* text; int number; DWORD unsignedValue; } cases[] = {
        { "abc 0x1F", 31, 31 },
        { "0x", 0, 0 },
        { "size: 42 bytes", 42, 42 },
        { "-7", 7, 7 },
        { "", 0, 0 },
        { "none", 0, 0 },
        { "0XfF", 255, 255 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.number, ParseNumber(c.text)) << c.text;
        EXPECT_EQ(c.unsignedValue, ParseUnsigned(c.text)) << c.text;
    }
    EXPECT_EQ(0, ParseNumber(nullptr));
    EXPECT_EQ(0u, ParseUnsigned("4294967296"));   // modulo 2^32
    EXPECT_EQ(4294967295u, ParseUnsigned("x4294967295"));
}

TEST(StrInPlace, DottedQuads)
{
    EXPECT_EQ(0xC0A80001u, ParseDottedQuadAt("ip=192.168.0.1"));
    EXPECT_EQ(0x0A000000u, ParseDottedQuadAt("10"));
    EXPECT_EQ(0x01020000u, ParseDottedQuadAt("1.2"));
    EXPECT_EQ(0x2C000000u, ParseDottedQuadAt("300.0.0.0"));   // each part modulo 256
    EXPECT_EQ(0u, ParseDottedQuadAt(",1.2.3.4"));
    EXPECT_EQ(ParseDottedQuadAt("1.2.3.4"), ParseDottedQuad("1.2.3.4"));
    char sz[16];
    EXPECT_EQ(11, FormatDottedQuad(0xC0A80001u, sz));
    EXPECT_STREQ("192.168.0.1", sz);
}

TEST(StrInPlace, TokensAndNumbersStepThroughAList)
{
    char token[8];
    const char* p = " alpha, beta,,gamma ";
    p = NextToken(p, token, sizeof(token));
    EXPECT_STREQ("alpha", token);
    p = NextToken(p, token, sizeof(token));
    EXPECT_STREQ("beta", token);
    p = NextToken(p, token, 4);
    EXPECT_STREQ("gam", token);
    EXPECT_EQ('\0', *p);
    EXPECT_EQ(nullptr, NextToken(nullptr, token, 4));

    // A cut never splits a double-byte character.
    NextToken("\xD6\xD0\xB9\xFA", token, 4);
    EXPECT_STREQ("\xD6\xD0", token);

    int n = 0;
    const char* q = NextNumber(" 12, -3 ,x 7", &n);
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(12, n);
    q = NextNumber(q, &n);
    EXPECT_EQ(-3, n);
    q = NextNumber(q, &n);   // "x" is not a number: read as 0 and stepped over
    EXPECT_EQ(0, n);
    q = ParseNextInt(q, &n);
    EXPECT_EQ(7, n);
    EXPECT_EQ(nullptr, NextNumber(q, &n));
    EXPECT_EQ(nullptr, NextNumber("", &n));
    EXPECT_EQ(nullptr, NextNumber(nullptr, &n));
}

TEST(StrInPlace, ReplaceTable)
{
    struct { const char* text; const char* pattern; const char* replacement; bool all; bool noCase; int result;
             const char* expected; } cases[] = {
        { "aaaa", "aa", "a", true, false, 1, "aa" },
        { "aaaa", "a", "aa", true, false, 1, "aaaaaaaa" },
        { "one two one", "one", "1", false, false, 1, "1 two one" },
        { "one two one", "one", "1", true, false, 1, "1 two 1" },
        { "One two ONE", "one", "x", true, true, 1, "x two x" },
        { "One", "one", "x", true, false, 0, "One" },
        { "abc", "", "x", true, false, 0, "abc" },
        { "abc", "b", "", false, false, 1, "ac" },
    };
    for (const auto& c : cases) {
        char buf[32];
        strcpy(buf, c.text);
        int r = c.noCase ? (c.all ? ReplaceAllNoCase(buf, sizeof(buf), c.pattern, c.replacement)
                                  : ReplaceFirstNoCase(buf, sizeof(buf), c.pattern, c.replacement))
                         : (c.all ? ReplaceAll(buf, sizeof(buf), c.pattern, c.replacement)
                                  : ReplaceFirst(buf, sizeof(buf), c.pattern, c.replacement));
        EXPECT_EQ(c.result, r) << c.text << " / " << c.pattern;
        EXPECT_STREQ(c.expected, buf) << c.text << " / " << c.pattern;
    }
    char buf[8] = "abc";
    EXPECT_EQ(0, ReplaceFirst(buf, sizeof(buf), "b", nullptr));
    // A result that would not fit changes nothing.
    EXPECT_EQ(0, ReplaceAll(buf, sizeof(buf), "b", "123456"));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(1, ReplaceAll(buf, sizeof(buf), "b", "12345"));
    EXPECT_STREQ("a12345c", buf);
    // The no-case replacement of the utility family is the same function.
    char sz[16] = "Path\\FILE";
    EXPECT_TRUE(StrReplaceNoCase(sz, sizeof(sz), "file", "x.ini"));
    EXPECT_STREQ("Path\\x.ini", sz);
    // A trail byte 'A' is not replaced.
    char gbk[16];
    snprintf(gbk, sizeof(gbk), "%sA", kTrailA);
    EXPECT_EQ(1, ReplaceAll(gbk, sizeof(gbk), "A", "b"));
    EXPECT_EQ(std::string(kTrailA) + "b", gbk);
}

TEST(StrInPlace, InsertAt)
{
    char buf[10] = "abef";
    EXPECT_EQ(1, InsertAt(buf, sizeof(buf), 2, "cd"));
    EXPECT_STREQ("abcdef", buf);
    EXPECT_EQ(1, InsertAt(buf, sizeof(buf), 6, "g"));
    EXPECT_STREQ("abcdefg", buf);
    EXPECT_EQ(0, InsertAt(buf, sizeof(buf), 8, "x"));
    EXPECT_EQ(1, InsertAt(buf, sizeof(buf), 0, ""));
    EXPECT_EQ(0, InsertAt(buf, sizeof(buf), 0, "xyz"));   // would not fit
    EXPECT_STREQ("abcdefg", buf);
    char gbk[10] = "\xD6\xD0";
    EXPECT_EQ(0, InsertAt(gbk, sizeof(gbk), 1, "x"));     // inside a double-byte character
}

TEST(StrInPlace, SkipTrimAndCut)
{
    EXPECT_STREQ("abc  ", SkipChar("  abc  ", ' '));
    char buf[32] = "  abc  ";
    EXPECT_STREQ("  abc", TrimRightChar(buf, ' '));
    EXPECT_STREQ("abc \t", SkipChars(" \t abc \t", " \t"));
    strcpy(buf, "abc \t ");
    EXPECT_STREQ("abc", TrimRightChars(buf, " \t"));
    EXPECT_EQ(1, HasChar("abc", 'b'));
    EXPECT_EQ(0, HasChar("abc", 'x'));
    EXPECT_EQ(0, HasChar("abc", '\0'));
    // The trail byte of "\x95\x5C" is a backslash: trimming backslashes leaves the character whole.
    strcpy(buf, "dir\\\x95\x5C\\\\");
    EXPECT_STREQ("dir\\\x95\x5C", TrimRightChar(buf, '\\'));

    strcpy(buf, "[name]rest");
    EXPECT_STREQ("name", CutAfter(buf, '[', ']'));
    strcpy(buf, "key=value");
    EXPECT_STREQ("key", CutAfter(buf, 0, '='));
    strcpy(buf, "[open");
    EXPECT_STREQ("open", CutAfter(buf, '[', ']'));
    strcpy(buf, "[open");
    EXPECT_EQ(nullptr, CutBetween(buf, '[', ']'));
    EXPECT_STREQ("[open", buf);
    strcpy(buf, "x[");
    EXPECT_EQ(nullptr, CutAfter(buf, '[', ']'));
    strcpy(buf, "a;b;c");
    EXPECT_STREQ("a", CutAtChar(buf, ';'));
    EXPECT_STREQ("b;c", SkipPastChar("a;b;c", ';'));
    EXPECT_STREQ("", SkipPastChar("abc", ';'));
}

TEST(StrInPlace, HashesFollowTheKeyedSum)
{
    EXPECT_EQ(0u, HashText(""));
    EXPECT_EQ(0x616263u, HashText("abc"));
    EXPECT_EQ(0x414243u, HashTextNoCase("abc"));
    // "abcd" then "e": h = (0x12345678 ^ 0) + 0x61626364, result h + 0x65.
    EXPECT_EQ((0x12345678u ^ 0u) + 0x61626364u + 0x65u, HashText("abcde"));
    // Two full words: the key moves on after the first.
    DWORD h = 0x12345678u + 0x61626364u;
    h = ((0x12345678u - 0x789ABCDFu) ^ h) + 0x65666768u;
    EXPECT_EQ(h, HashText("abcdefgh"));
    EXPECT_EQ(HashText("abcdefgh"), HashBlock("abcdefgh", 8));
    EXPECT_EQ(0x5678u + 0x6162u + 0x63u, HashText16("abc"));
    DWORD h16 = 0x5678u + 0x6162u;
    h16 = ((0x5678u + 0x8765u) ^ h16) + 0x6364u;
    EXPECT_EQ(h16, HashBlock16("abcd", 4));
    EXPECT_EQ(HashTextNoCase16("ABCD"), HashTextNoCase16("abcd"));
    // The no-case form leaves trail bytes alone: 0x81 0x61 differs from 0x81 0x41.
    EXPECT_NE(HashTextNoCase("\x81\x61"), HashTextNoCase("\x81\x41"));
    // The plain sum of the utility family has no key.
    EXPECT_EQ(0x61626364u + 0x65u, StringHash("abcde"));
    EXPECT_EQ(0x41424344u, StringHashNoCase("abcd"));
    EXPECT_EQ(StringHash("abcde"), BytesHash("abcde", 5));
}

} // namespace
