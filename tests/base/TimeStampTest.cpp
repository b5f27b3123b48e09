/*
 * Exercises small helpers with fixed inputs and exact expected results: date stamps in several
 * packings, rounding, level tables, a byte writer and reader, and values kept in an ini file. The
 * date tests build a local calendar time with Tm, let mktime turn it into the reference time_t and
 * hold the helpers' results against it. The tests share no state, so their order does not matter;
 * the last one works on a scratch file and a registry key that it deletes at its end.
 */
#include <windows.h>

#include <string.h>
#include <time.h>

#include "ByteCursor.h"
#include "IniValues.h"
#include "Levels.h"
#include "QuonGTest.h"
#include "TextUtil.h"
#include "TimeStamp.h"

namespace {

// Takes the year and month as people write them and shifts them to the base of struct tm: 2005 and
// 3 become 105 and 2.
struct tm Tm(int y, int mo, int d, int h, int mi, int s = 0)
{
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies; 0 would shift summer
    // times by the saving offset.
    t.tm_isdst = -1;
    return t;
}

TEST(TimeStamp, PackedMinuteStamps)
{
    struct tm t = Tm(2005, 3, 4, 10, 20);
    DWORD stamp = PackMinuteStamp(&t);
    EXPECT_EQ(6u, stamp >> 24);
    char sz[32];
    FormatMinuteStamp(stamp, sz);
    EXPECT_STREQ("2005-03-04 10:20:00", sz);
    // Across a month end.
    FormatMinuteStamp(AddSecondsToMinuteStamp(stamp, 27 * 86400 + 14 * 3600), sz);
    // 27 days take March 4 10:20 to March 31 10:20, and 14 hours more pass midnight into April.
    EXPECT_STREQ("2005-04-01 00:20:00", sz);
    struct tm back;
    UnpackMinuteStamp(stamp, &back);
    EXPECT_EQ(105, back.tm_year);
    EXPECT_EQ(2, back.tm_mon);
}

TEST(TimeStamp, DecimalStampsAndFormats)
{
    char sz[32];
    // The digits read in pairs as year, month, day, hour and minute: 24 03 05 15 30. The number is
    // above the signed 32-bit maximum, so it has to be unsigned.
    FormatDecimalStamp(2403051530u, sz);
    EXPECT_STREQ("2024-03-05 15:30:00", sz);
    struct tm t = Tm(2024, 3, 5, 15, 30);
    EXPECT_EQ(mktime(&t), DecimalStampToTime(2403051530u));
    struct tm h = Tm(2024, 1, 9, 7, 0);
    EXPECT_EQ(mktime(&h), HourStampToTime(2024000907u));   // month 0 taken as January
    time_t when = mktime(&t);
    FormatNow(sz, &when);
    EXPECT_STREQ("2024-03-05 15:30:00", sz);
    FormatCompactStamp(sz, &when);
    EXPECT_STREQ("20240305_15:30:00", sz);
    char out[16];
    FormatDateTemplate(out, sizeof(out), "log%y%m%d_%H.%%", when);
    EXPECT_STREQ("log240305_15.%", out);
    FormatDateTemplate(out, 6, "%Y-%m", when);
    // Six bytes hold five characters and the terminator, so 2024-03 is cut after the dash.
    EXPECT_STREQ("2024-", out);
    EXPECT_EQ(when, ParseDateTime("24/3/5 15:30"));
    EXPECT_EQ(when, ParseDateTime("2024-03-05 15:30:00"));
    EXPECT_EQ((time_t)-1, ParseDateTime("no digits"));
    // Empty text yields the current time, unlike text without digits, which yields -1. Two seconds
    // allow for the clock moving between the calls.
    EXPECT_LE(labs((long)(ParseDateTime("") - time(nullptr))), 2L);
}

TEST(TimeStamp, Rounding)
{
    EXPECT_EQ(0u, RoundToUnsigned(0.49));
    EXPECT_EQ(0u, RoundToUnsigned(-3.0));
    EXPECT_EQ(1u, RoundToUnsigned(0.5));
    // Halves go up, so 2.5 gives 3 and not the 2 of round-half-to-even.
    EXPECT_EQ(3u, RoundToUnsigned(2.5));
    EXPECT_EQ(4294967294u, RoundToUnsigned(4294967294.4));
    EXPECT_EQ(0xFFFFFFFFu, RoundToUnsigned(4294967294.5));
    EXPECT_LE(ElapsedTicks(GetTickCount()), 1000u);
}

TEST(Levels, Tables)
{
    EXPECT_EQ(0, LevelOfDays(0));
    EXPECT_EQ(1, LevelOfDays(1));
    EXPECT_EQ(1, LevelOfDays(299));
    EXPECT_EQ(2, LevelOfDays(300));
    EXPECT_EQ(12, LevelOfDays(100000));
    EXPECT_EQ(300, LevelFloorOfDays(2));
    EXPECT_EQ(0, LevelFloorOfDays(1));
    EXPECT_EQ(3850, LevelFloorOfDays(12));
    EXPECT_EQ(5, BonusOfDays(929));
    EXPECT_EQ(10, BonusOfDays(930));
    EXPECT_EQ(15, BonusOfDays(1950));
    EXPECT_EQ(20, BonusOfDays(3060));
    EXPECT_EQ(2, LevelSince(0, 300 * 86400));
    // One second short leaves 299 whole days, which is still level 1.
    EXPECT_EQ(1, LevelSince(0, 300 * 86400 - 1));
    EXPECT_EQ(10, BonusSince(0, 930 * 86400));
    EXPECT_EQ(0, LevelOfPoints(0));
    EXPECT_EQ(1, LevelOfPoints(499));
    EXPECT_EQ(2, LevelOfPoints(500));
    EXPECT_EQ(3, LevelOfPoints(1000));
    EXPECT_EQ(4, LevelOfPoints(2000));
    // Level 20 starts at 500 doubled 18 times, 131072000; one point less stays at level 19.
    EXPECT_EQ(19, LevelOfPoints(131071999));
    EXPECT_EQ(20, LevelOfPoints(131072000));
    EXPECT_EQ(131072000LL, LevelFloorOfPoints(20));
    EXPECT_EQ(0LL, LevelFloorOfPoints(21));
}

TEST(ByteCursor, RoundTrip)
{
    BYTE buf[32];
    BYTE* p = PutDword(buf, 0x11223344);
    p = PutString(p, "ab");
    p = PutBytes(p, "\x01\x02", 2);
    // Four bytes for the DWORD, three for "ab" with its terminator and two raw bytes.
    EXPECT_EQ(9, p - buf);
    EXPECT_EQ(0x44, buf[0]);
    DWORD v = 0;
    EXPECT_EQ(buf + 4, GetDword(buf, &v));
    EXPECT_EQ(0x11223344u, v);
    EXPECT_STREQ("ab", (const char*)buf + 4);
    SIZE_T ws = 0, pf = 0;
    EXPECT_TRUE(GetProcessMemory(&ws, &pf));
    EXPECT_GT(ws, 0u);
}

TEST(IniValues, ReadAndWriteThroughTheProfileFunctions)
{
    // The path is a full one because the Windows profile functions look for a bare file name in
    // the Windows directory.
    std::string file = quontest::ScratchFolder("inivalues") + "\\v.ini";
    ASSERT_TRUE(IniWriteInt64("S", "Big", 123456789012345LL, file.c_str()));
    ASSERT_TRUE(IniWriteInt("S", "Small", -5, file.c_str()));
    ASSERT_TRUE(IniWriteString("S", "Hex", "0x20", file.c_str()));
    ASSERT_TRUE(IniWriteString("S", "Ip", "10.1.2.3", file.c_str()));
    ASSERT_TRUE(IniWriteString("S", "Server", "game.local:9000", file.c_str()));
    EXPECT_EQ(123456789012345LL, IniGetInt64("S", "Big", 0, file.c_str()));
    EXPECT_EQ(77LL, IniGetInt64("S", "Missing", 77, file.c_str()));
    EXPECT_EQ(-5, (int)IniGetInt("S", "Small", 0, file.c_str()));
    EXPECT_EQ(32, IniGetNumber("S", "Hex", 0, file.c_str()));
    EXPECT_EQ(9, IniGetNumber("S", "Missing", 9, file.c_str()));
    // The first number lands in the top byte: 10, 1, 2, 3 give 0A 01 02 03.
    EXPECT_EQ(0x0A010203u, IniGetDottedQuad("S", "Ip", 0, file.c_str()));
    HostPort hp;
    EXPECT_EQ(1, IniGetHostPort("S", "Server", &hp, file.c_str()));
    EXPECT_EQ(9000, hp.nPort);
    EXPECT_EQ(0, IniGetHostPort("S", "Missing", &hp, file.c_str()));
    char sz[8];
    EXPECT_EQ(2u, IniGetString("S", "Small", "", sz, sizeof(sz), file.c_str()));
    EXPECT_STREQ("-5", sz);
    EXPECT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Software\\QuonTest", "Value", 5));
    DWORD value = 0, size = sizeof(value);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER, "Software\\QuonTest", "Value", RRF_RT_REG_DWORD, nullptr,
                                          &value, &size));
    EXPECT_EQ(5u, value);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QuonTest");
}

} // namespace
