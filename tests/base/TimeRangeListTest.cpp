/*
 * Checks CTimeRangeList from text to lookup: ParseRange turns a text into a TimeRangeEntry, Add
 * stores a range with a value, and Find gives the value of the first entry that contains a time.
 * CompareTimeToRange places a time before (-1), inside (0) or after (1) an entry. Most dates are
 * fixed, but the expiry checks and the lookup with a null time depend on the system clock.
 */
#include <windows.h>

#include "QuonGTest.h"
#include "TimeRangeList.h"

namespace {

SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    return st;
}

TEST(TimeRangeList, ParsingTable)
{
    // Kind 1 is one continuous span; kind 2 is a span of days with a daily window after the comma.
    // The kind is compared only for accepted texts.
    struct { const char* text; bool ok; int kind; } cases[] = {
        { "2024/1/1-2024/12/31", true, 1 },
        { "24/5/1 8:00-24/5/1 20:00", true, 1 },
        { "2024/1/1-2024/1/31,20:00-22:00", true, 2 },
        { "2024.3-2024.4", true, 1 },
        { "2024", false, 0 },                 // no range separator
        { "2024/13/1-2024/12/31", false, 0 }, // month 13
        { "2024/1/0-2024/12/31", false, 0 },  // day 0
        { "10001/1/1-10001/1/2", false, 0 },  // year above 10000
        { "2024/1/1 25:00-2024/1/2", false, 0 },
        { "2024/1/1 24:60:60-2024/1/2", true, 1 },
        { "-2024/1/2", false, 0 },            // the year is required
        { "2024/1/1-2024/1/31,20:00", false, 0 },
        { "", false, 0 },
    };
    CTimeRangeList list;
    for (const auto& c : cases) {
        TimeRangeEntry e;
        EXPECT_EQ(c.ok, (bool)list.ParseRange(c.text, &e)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.kind, e.nKind) << c.text;
        }
    }
    TimeRangeEntry e;
    ASSERT_TRUE(list.ParseRange("24/5/1 8:00-24/5/1 20:00", &e));
    EXPECT_EQ(2024, e.stStart.wYear);
    EXPECT_EQ(8, e.stStart.wHour);
    EXPECT_EQ(20, e.stEnd.wHour);
    EXPECT_EQ(59, e.stEnd.wSecond);   // the missing second takes the end default
    ASSERT_TRUE(list.ParseRange("2024.3-2024.4", &e));
    EXPECT_EQ(1, e.stStart.wDay);
    // The default day is a fixed 31, not the length of the month: this end stamp reads April 31,
    // so it need not be a real calendar date.
    EXPECT_EQ(31, e.stEnd.wDay);    // defaults of an end stamp
    EXPECT_EQ(23, e.stEnd.wHour);
}

TEST(TimeRangeList, ContinuousSpanEdges)
{
    CTimeRangeList list;
    ASSERT_TRUE(list.Add("2024/1/1-2024/12/31", 7, FALSE));
    int value = 0;
    // An end without a time runs to 23:59:59, so the last second of December 31 still belongs to
    // the span.
    SYSTEMTIME first = At(2024, 1, 1), last = At(2024, 12, 31, 23, 59, 59);
    SYSTEMTIME before = At(2023, 12, 31, 23, 59, 59), after = At(2025, 1, 1);
    EXPECT_TRUE(list.Find(&first, &value));
    EXPECT_EQ(7, value);
    EXPECT_TRUE(list.Find(&last, nullptr));
    EXPECT_FALSE(list.Find(&before, nullptr));
    EXPECT_FALSE(list.Find(&after, nullptr));
    EXPECT_EQ(-1, CompareTimeToRange(before, *list.GetEntry(0)));
    EXPECT_EQ(1, CompareTimeToRange(after, *list.GetEntry(0)));
}

TEST(TimeRangeList, DailyWindow)
{
    CTimeRangeList list;
    ASSERT_TRUE(list.Add("2024/1/1-2024/1/31,20:00-22:00", 3, FALSE));
    const TimeRangeEntry& e = *list.GetEntry(0);
    EXPECT_EQ(0, CompareTimeToRange(At(2024, 1, 10, 21, 0), e));
    EXPECT_EQ(0, CompareTimeToRange(At(2024, 1, 10, 20, 0), e));
    EXPECT_EQ(0, CompareTimeToRange(At(2024, 1, 31, 22, 0, 0), e));
    EXPECT_EQ(-1, CompareTimeToRange(At(2024, 1, 10, 23, 0), e));   // tomorrow's window is to come
    // January 31 is the last day, so no window remains after 22:00 and the result is 1, where the
    // same hour on January 10 gives -1.
    EXPECT_EQ(1, CompareTimeToRange(At(2024, 1, 31, 23, 0), e));
    EXPECT_EQ(-1, CompareTimeToRange(At(2024, 1, 10, 19, 59, 59), e));
    // The hour lies in the window here and in the next check, but the date is outside the span and
    // decides.
    EXPECT_EQ(-1, CompareTimeToRange(At(2023, 12, 31, 21, 0), e));
    EXPECT_EQ(1, CompareTimeToRange(At(2024, 2, 1, 21, 0), e));
}

TEST(TimeRangeList, FirstMatchWinsAndExpiry)
{
    CTimeRangeList list(1, 1);   // grows one entry at a time
    // An empty list counts as expired.
    EXPECT_TRUE(list.AllExpired());
    ASSERT_TRUE(list.Add("2000/1/1-2000/12/31", 1, FALSE));
    EXPECT_TRUE(list.AllExpired());
    EXPECT_FALSE(list.Add("2001/1/1-2001/1/2", 2, TRUE));   // already over: refused
    ASSERT_TRUE(list.Add("2000/6/1-2099/12/31", 3, TRUE));
    ASSERT_TRUE(list.Add("2000/1/1-2099/12/31", 4, FALSE));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_FALSE(list.AllExpired());
    SYSTEMTIME st = At(2000, 7, 1);
    int value = 0;
    // July 1, 2000 lies in all three stored ranges, so the value 1 shows that the order of adding
    // decides.
    ASSERT_TRUE(list.Find(&st, &value));
    EXPECT_EQ(1, value);
    // The first entry ended in 2000, so the search moves on to the second. This holds while the
    // clock reads no later than 2099.
    ASSERT_TRUE(list.Find(nullptr, &value));   // now
    EXPECT_EQ(3, value);
    EXPECT_FALSE(list.Add("2024/13/1-2025/1/1", 5, FALSE));
    // A text that does not parse leaves the list unchanged.
    EXPECT_EQ(3, list.GetCount());
}

} // namespace
