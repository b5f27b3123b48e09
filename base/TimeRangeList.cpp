/*
 * Turns short range texts into entries once, when they are added, and later answers questions
 * about a moment by comparing date and time fields. Parsing starts from defaults for both ends and
 * overwrites just the parts the text supplies. Add stores the finished entry with its value in an
 * array that grows on demand, and Find walks that array in order of adding. Searching and expiry
 * checks both rest on CompareTimeToRange, so its three-way result decides what counts as inside,
 * still to come or over. Moments are local times, and their milliseconds are ignored.
 */
#include "TimeRangeList.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "LogFile.h"

namespace {

// Up to nMax decimal numbers separated by any non-digit characters; returns how many were read, -1
// when a number is absurdly long.
int ReadNumbers(const char* p, const char* pEnd, int* pnOut, int nMax)
{
    // Any run of non-digits separates numbers, so a minus sign is skipped and no value is
    // negative. "24/5/1" gives 24, 5, 1; an empty stretch gives 0.
    int n = 0;
    while (p < pEnd && n < nMax) {
        while (p < pEnd && !isdigit((unsigned char)*p))
            ++p;
        if (p >= pEnd)
            break;
        long long v = 0;
        int nDigits = 0;
        while (p < pEnd && isdigit((unsigned char)*p)) {
            v = v * 10 + (*p - '0');
            ++p;
            // Nine digits still fit an int, so the tenth ends the reading with -1.
            if (++nDigits > 9)
                return -1;
        }
        pnOut[n++] = (int)v;
    }
    return n;
}

// Parts not given keep the caller's defaults, but the year is required. "24/5" becomes 2024-05-01
// as a start and 2024-05-31 as an end. Days are not checked against the month: "24/2" as an end
// becomes 31 February, which still works because dates are compared field by field and it lies
// after every real day of February.
bool ParseDate(const char* p, const char* pEnd, SYSTEMTIME* pst)
{
    while (p < pEnd && *p == ' ')
        ++p;
    int v[3];
    int n = ReadNumbers(p, pEnd, v, 3);
    if (n < 1)
        return false;
    if (v[0] > 10000)
        return false;
    if (v[0] < 100)
        v[0] += 2000;
    pst->wYear = (WORD)v[0];
    if (n >= 2) {
        if (v[1] < 1 || v[1] > 12)
            return false;
        pst->wMonth = (WORD)v[1];
    }
    if (n >= 3) {
        if (v[2] < 1 || v[2] > 31)
            return false;
        pst->wDay = (WORD)v[2];
    }
    return true;
}

// No number at all is accepted and leaves the defaults, which makes the time optional. Missing
// parts differ by side: "20" is 20:00:00 as a start but 20:59:59 as an end, and "22:00" as an end
// lasts through 22:00:59.
bool ParseTime(const char* p, const char* pEnd, SYSTEMTIME* pst)
{
    int v[3];
    int n = ReadNumbers(p, pEnd, v, 3);
    if (n < 0)
        return false;
    if (n >= 1) {
        // Hour 24 is accepted; as an end it lies after every time of day the clock can give.
        if (v[0] > 24)
            return false;
        pst->wHour = (WORD)v[0];
    }
    if (n >= 2) {
        if (v[1] > 60)
            return false;
        pst->wMinute = (WORD)v[1];
    }
    if (n >= 3) {
        if (v[2] > 60)
            return false;
        pst->wSecond = (WORD)v[2];
    }
    return true;
}

void SetStartDefaults(SYSTEMTIME* pst)
{
    memset(pst, 0, sizeof(*pst));
    pst->wMonth = 1;
    pst->wDay = 1;
}

void SetEndDefaults(SYSTEMTIME* pst)
{
    memset(pst, 0, sizeof(*pst));
    pst->wMonth = 12;
    pst->wDay = 31;
    pst->wHour = 23;
    pst->wMinute = 59;
    pst->wSecond = 59;
}

// One side of a kind-1 range: a date, then after a blank an optional time.
bool ParseDateTime(const char* p, const char* pEnd, SYSTEMTIME* pst)
{
    while (p < pEnd && *p == ' ')
        ++p;
    // The first blank ends the date, so a date cannot contain blanks itself. Without one, pBlank
    // reaches pEnd and ParseTime gets an empty stretch.
    const char* pBlank = p;
    while (pBlank < pEnd && *pBlank != ' ')
        ++pBlank;
    if (!ParseDate(p, pBlank, pst))
        return false;
    return ParseTime(pBlank, pEnd, pst);
}

int CompareDate(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (a.wYear != b.wYear)
        return a.wYear < b.wYear ? -1 : 1;
    if (a.wMonth != b.wMonth)
        return a.wMonth < b.wMonth ? -1 : 1;
    if (a.wDay != b.wDay)
        return a.wDay < b.wDay ? -1 : 1;
    return 0;
}

int CompareTimeOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (a.wHour != b.wHour)
        return a.wHour < b.wHour ? -1 : 1;
    if (a.wMinute != b.wMinute)
        return a.wMinute < b.wMinute ? -1 : 1;
    if (a.wSecond != b.wSecond)
        return a.wSecond < b.wSecond ? -1 : 1;
    return 0;
}

int CompareMoment(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    int n = CompareDate(a, b);
    return n != 0 ? n : CompareTimeOfDay(a, b);
}

} // namespace

int CompareTimeToRange(const SYSTEMTIME& st, const TimeRangeEntry& entry)
{
    // The two dates bound the days, and the two times bound the window on each of those days. The
    // dates are tested first, so the time tests below apply only to days within the span. A window
    // whose start is later than its end holds no time.
    if (entry.nKind == 2) {
        if (CompareDate(st, entry.stStart) < 0)
            return -1;
        if (CompareDate(st, entry.stEnd) > 0)
            return 1;
        if (CompareTimeOfDay(st, entry.stStart) < 0)
            return -1;
        // With 1 to 31 January, 20:00-22:00, the time 23:00 gives -1 on the 10th but 1 on the
        // 31st. IsRangeOver therefore stays false until the last window has closed.
        if (CompareTimeOfDay(st, entry.stEnd) > 0)
            return CompareDate(st, entry.stEnd) == 0 ? 1 : -1;   // tomorrow's window is still to come
        return 0;
    }
    if (CompareMoment(st, entry.stStart) < 0)
        return -1;
    if (CompareMoment(st, entry.stEnd) > 0)
        return 1;
    return 0;
}

BOOL IsRangeOver(const TimeRangeEntry& entry)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return CompareTimeToRange(st, entry) > 0;
}

// Nothing is allocated until the first Add; capacities below 1 fall back to the defaults.
CTimeRangeList::CTimeRangeList(int nInitialCapacity, int nGrowStep)
    : m_pEntries(nullptr), m_nCapacity(0), m_nInitialCapacity(nInitialCapacity >= 1 ? nInitialCapacity : 4),
      m_nGrowStep(nGrowStep >= 1 ? nGrowStep : 8), m_nCount(0), m_chRange('-'), m_chList(',')
{
}

CTimeRangeList::~CTimeRangeList()
{
    free(m_pEntries);
}

// Works on a local entry and copies it out at the end, so *pEntry is unchanged on failure. nValue
// comes out as 0; Add fills it in afterwards.
BOOL CTimeRangeList::ParseRange(const char* pszText, TimeRangeEntry* pEntry) const
{
    if (pszText == nullptr || pEntry == nullptr)
        return FALSE;
    char szText[128];
    lstrcpynA(szText, pszText, sizeof(szText));
    const char* pEnd = szText + strlen(szText);
    TimeRangeEntry entry;
    memset(&entry, 0, sizeof(entry));
    SetStartDefaults(&entry.stStart);
    SetEndDefaults(&entry.stEnd);

    // The comma alone chooses the kind: with one the text is a daily window, without one a
    // continuous span.
    const char* pList = strchr(szText, m_chList);
    if (pList == nullptr) {
        entry.nKind = 1;
        const char* pSep = strchr(szText, m_chRange);
        if (pSep == nullptr)
            return FALSE;
        // Moving to the first digit lets words stand before the end date. In "-to 24/5/1" the
        // blank after "to" would otherwise end the date before any digit.
        const char* pEndSide = pSep + 1;
        while (pEndSide < pEnd && !isdigit((unsigned char)*pEndSide))
            ++pEndSide;
        if (!ParseDateTime(szText, pSep, &entry.stStart) || !ParseDateTime(pEndSide, pEnd, &entry.stEnd))
            return FALSE;
    } else {
        entry.nKind = 2;
        // The search stops at the comma, so a dash in the time part cannot pass for the one
        // between the dates.
        const char* pDateSep = (const char*)memchr(szText, m_chRange, pList - szText);
        const char* pTimeSep = strchr(pList + 1, m_chRange);
        if (pDateSep == nullptr || pTimeSep == nullptr)
            return FALSE;
        if (!ParseDate(szText, pDateSep, &entry.stStart) || !ParseDate(pDateSep + 1, pList, &entry.stEnd) ||
            !ParseTime(pList + 1, pTimeSep, &entry.stStart) || !ParseTime(pTimeSep + 1, pEnd, &entry.stEnd))
            return FALSE;
    }
    *pEntry = entry;
    return TRUE;
}

// Every refusal happens before the entry is stored, so a FALSE leaves the existing entries as they
// were. Duplicate and overlapping ranges are accepted; the earlier one wins in Find.
BOOL CTimeRangeList::Add(const char* pszText, int nValue, BOOL bRefuseIfOver)
{
    TimeRangeEntry entry;
    if (!ParseRange(pszText, &entry)) {
        theLog.WriteLine("[CTimeRangeList::Add] cannot read the range \"%s\"", pszText ? pszText : "");
        return FALSE;
    }
    entry.nValue = nValue;
    if (bRefuseIfOver && IsRangeOver(entry))
        return FALSE;

    if (m_nCount >= m_nCapacity) {
        // With the default sizes the capacity goes 4, 12, 20.
        int nNew = m_pEntries ? m_nCapacity + m_nGrowStep : m_nInitialCapacity;
        TimeRangeEntry* p = (TimeRangeEntry*)calloc((size_t)nNew, sizeof(TimeRangeEntry));
        if (p == nullptr) {
            theLog.WriteLine("[CTimeRangeList::Add] out of memory for %d entries", nNew);
            return FALSE;
        }
        if (m_pEntries != nullptr)
            memcpy(p, m_pEntries, sizeof(TimeRangeEntry) * (size_t)m_nCount);
        // The old array is released only after its entries are copied, so running out of memory
        // above loses nothing. Pointers obtained from GetEntry end here.
        free(m_pEntries);
        m_pEntries = p;
        m_nCapacity = nNew;
    }
    m_pEntries[m_nCount++] = entry;
    return TRUE;
}

// When no range holds the time, *pnValue keeps its former content.
BOOL CTimeRangeList::Find(const SYSTEMTIME* pst, int* pnValue) const
{
    SYSTEMTIME stNow;
    if (pst == nullptr) {
        GetLocalTime(&stNow);
        pst = &stNow;
    }
    for (int i = 0; i < m_nCount; ++i) {
        if (CompareTimeToRange(*pst, m_pEntries[i]) == 0) {
            if (pnValue != nullptr)
                *pnValue = m_pEntries[i].nValue;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTimeRangeList::AllExpired() const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (!IsRangeOver(m_pEntries[i]))
            return FALSE;
    }
    return TRUE;
}

// The pointer leads into the list's own array and holds only until Add next enlarges it or the
// list is destroyed.
const TimeRangeEntry* CTimeRangeList::GetEntry(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_nCount) ? &m_pEntries[nIndex] : nullptr;
}
