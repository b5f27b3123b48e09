// CTimeRangeList: date/time ranges written as short texts, each with a value, and the question which
// range holds a given local time.
//
// Kind 1, one continuous span: "start date [time]-end date [time]", e.g. "24/5/1 8:00-24/5/1 20:00".
// Kind 2, a daily window inside a date span: "start date-end date,start time-end time", e.g.
// "2024/1/1-2024/1/31,20:00-22:00". Dates are year, month, day separated by any non-digits (so not
// '-'); a year below 100 means 2000 + year. Missing parts default to the start (1/1 00:00:00) or the
// end (12/31 23:59:59) of what is given.
#pragma once

#include <windows.h>

struct TimeRangeEntry
{
    SYSTEMTIME stStart;   // year, month, day, hour, minute, second are used
    SYSTEMTIME stEnd;
    int nKind;            // 1 continuous span, 2 daily window inside a date span
    int nValue;
};
static_assert(sizeof(TimeRangeEntry) == 40, "time range entry is 40 bytes");

// -1 when the time lies before the range, 0 inside, 1 after it.
int CompareTimeToRange(const SYSTEMTIME& st, const TimeRangeEntry& entry);
// True when the current local time lies after the range.
BOOL IsRangeOver(const TimeRangeEntry& entry);

class CTimeRangeList
{
public:
    // nInitialCapacity >= 1 replaces the default 4; nGrowStep below 1 gives 8.
    explicit CTimeRangeList(int nInitialCapacity = 4, int nGrowStep = 8);
    virtual ~CTimeRangeList();

    CTimeRangeList(const CTimeRangeList&) = delete;
    CTimeRangeList& operator=(const CTimeRangeList&) = delete;

    // Parses at most the first 127 bytes. With bRefuseIfOver a range already over is refused.
    // TRUE when added.
    BOOL Add(const char* pszText, int nValue, BOOL bRefuseIfOver);
    // The first range, in order of adding, that holds the time (null = now); its value into *pnValue.
    BOOL Find(const SYSTEMTIME* pst, int* pnValue) const;
    // TRUE when the list is empty or every range is over.
    BOOL AllExpired() const;

    int GetCount() const { return m_nCount; }
    const TimeRangeEntry* GetEntry(int nIndex) const;

    // Parses a range text into an entry; FALSE when it does not parse.
    BOOL ParseRange(const char* pszText, TimeRangeEntry* pEntry) const;

private:
    TimeRangeEntry* m_pEntries;
    int m_nCapacity;
    int m_nInitialCapacity;
    int m_nGrowStep;
    int m_nCount;
    char m_chRange;
    char m_chList;
};
