/*
 * Converts between compact integer stamps, struct tm, time_t and text, with struct tm as the
 * common middle form. Unpacking merely splits bits or decimal digits and checks no calendar rule;
 * formatting a stamp prints those parts as they are. Where a time_t is needed, mktime normalises
 * the parts and, through tm_isdst = -1, works out daylight saving itself. No state is kept between
 * calls.
 */
#include "TimeStamp.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

static void LocalTm(time_t t, struct tm* ptm)
{
    localtime_r(&t, ptm);
}

// 2024-05-01 08:30 packs as year 25, month 5, day 1, hour 8, minute 30, giving 0x1914121E. The
// year comes first, so stamps compare as numbers in order of time. Eight bits hold 1999 to 2254;
// later years wrap. Seconds are dropped.
DWORD PackMinuteStamp(const struct tm* ptm)
{
    if (ptm == nullptr)
        return 0;
    return (DWORD)((ptm->tm_year + 1900 - 1999) & 0xFF) << 24 | (DWORD)((ptm->tm_mon + 1) & 0x3F) << 18 |
           (DWORD)(ptm->tm_mday & 0x3F) << 12 | (DWORD)(ptm->tm_hour & 0x3F) << 6 | (DWORD)(ptm->tm_min & 0x3F);
}

// Stamp 0 has month 0 and day 0: FormatMinuteStamp shows it as "1999-00-00 00:00:00", while mktime
// would move it to 30 November 1998.
void UnpackMinuteStamp(DWORD dwStamp, struct tm* ptm)
{
    if (ptm == nullptr)
        return;
    memset(ptm, 0, sizeof(*ptm));
    ptm->tm_year = (int)(dwStamp >> 24) + 1999 - 1900;
    ptm->tm_mon = (int)((dwStamp >> 18) & 0x3F) - 1;
    ptm->tm_mday = (int)((dwStamp >> 12) & 0x3F);
    ptm->tm_hour = (int)((dwStamp >> 6) & 0x3F);
    ptm->tm_min = (int)(dwStamp & 0x3F);
    ptm->tm_isdst = -1;
}

// The stamp stands for second 0 of its minute and the result loses its seconds: adding 59 changes
// nothing, 90 moves one minute on, and -1 falls into the minute before.
DWORD AddSecondsToMinuteStamp(DWORD dwStamp, int nSeconds)
{
    struct tm t;
    UnpackMinuteStamp(dwStamp, &t);
    time_t tt = mktime(&t);
    // A stamp that mktime cannot convert is returned unchanged.
    if (tt == (time_t)-1)
        return dwStamp;
    LocalTm(tt + nSeconds, &t);
    return PackMinuteStamp(&t);
}

static int FormatTm(char* pszBuffer, const struct tm& t, int nSecond)
{
    return sprintf(pszBuffer, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                   t.tm_hour, t.tm_min, nSecond);
}

int FormatMinuteStamp(DWORD dwStamp, char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    struct tm t;
    UnpackMinuteStamp(dwStamp, &t);
    return FormatTm(pszBuffer, t, 0);
}

// 2405010830 splits from the right into minute 30, hour 8, day 1, month 5 and year 24. A DWORD
// ends at 4294967295, so the year can reach 2042 at most.
void DecimalStampToTm(DWORD dwStamp, struct tm* ptm)
{
    if (ptm == nullptr)
        return;
    memset(ptm, 0, sizeof(*ptm));
    ptm->tm_min = (int)(dwStamp % 100);
    ptm->tm_hour = (int)(dwStamp / 100 % 100);
    ptm->tm_mday = (int)(dwStamp / 10000 % 100);
    ptm->tm_mon = (int)(dwStamp / 1000000 % 100) - 1;
    ptm->tm_year = (int)(dwStamp / 100000000) + 2000 - 1900;
    ptm->tm_isdst = -1;
}

int FormatDecimalStamp(DWORD dwStamp, char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    struct tm t;
    DecimalStampToTm(dwStamp, &t);
    return FormatTm(pszBuffer, t, 0);
}

time_t DecimalStampToTime(DWORD dwStamp)
{
    struct tm t;
    DecimalStampToTm(dwStamp, &t);
    return mktime(&t);
}

// Here the year has four digits: 2024050108 is 2024-05-01 08:00. Day 0 becomes the last day of the
// previous month in mktime.
time_t HourStampToTime(DWORD dwStamp)
{
    struct tm t;
    memset(&t, 0, sizeof(t));
    t.tm_hour = (int)(dwStamp % 100);
    t.tm_mday = (int)(dwStamp / 100 % 100);
    int nMonth = (int)(dwStamp / 10000 % 100);
    t.tm_mon = nMonth > 0 ? nMonth - 1 : 0;
    t.tm_year = (int)(dwStamp / 1000000) - 1900;
    t.tm_isdst = -1;
    return mktime(&t);
}

int FormatNow(char* pszBuffer, const time_t* pt)
{
    if (pszBuffer == nullptr)
        return 0;
    struct tm t;
    LocalTm(pt ? *pt : time(nullptr), &t);
    return FormatTm(pszBuffer, t, t.tm_sec);
}

int FormatCompactStamp(char* pszBuffer, const time_t* pt)
{
    if (pszBuffer == nullptr)
        return 0;
    struct tm t;
    LocalTm(pt ? *pt : time(nullptr), &t);
    return sprintf(pszBuffer, "%04d%02d%02d_%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                   t.tm_min, t.tm_sec);
}

int FormatDateTemplate(char* pszOut, int nSize, const char* pszTemplate, time_t tWhen)
{
    if (pszOut == nullptr || nSize <= 0)
        return 0;
    pszOut[0] = '\0';
    if (pszTemplate == nullptr)
        return 0;
    struct tm t;
    LocalTm(tWhen, &t);
    int n = 0;
    // Both loops stop at nSize - 1, which keeps room for the NUL; a field may be cut in its
    // middle.
    for (const char* p = pszTemplate; *p && n < nSize - 1; ++p) {
        char sz[16];
        sz[0] = *p;
        sz[1] = '\0';
        // A percent sign at the very end is copied as text; stepping past it would carry p beyond
        // the NUL.
        if (*p == '%' && p[1] != '\0') {
            switch (*++p) {
            case 'Y': snprintf(sz, sizeof(sz), "%04d", t.tm_year + 1900); break;
            case 'y': snprintf(sz, sizeof(sz), "%02d", (t.tm_year + 1900) % 100); break;
            case 'm': snprintf(sz, sizeof(sz), "%02d", t.tm_mon + 1); break;
            case 'd': snprintf(sz, sizeof(sz), "%02d", t.tm_mday); break;
            case 'H': snprintf(sz, sizeof(sz), "%02d", t.tm_hour); break;
            case 'M': snprintf(sz, sizeof(sz), "%02d", t.tm_min); break;
            case 'S': snprintf(sz, sizeof(sz), "%02d", t.tm_sec); break;
            case '%': break;
            // An unknown code is kept with its percent sign, so "%q" stays "%q".
            default: snprintf(sz, sizeof(sz), "%%%c", *p); break;
            }
        }
        for (const char* q = sz; *q && n < nSize - 1; ++q)
            pszOut[n++] = *q;
    }
    pszOut[n] = '\0';
    return n;
}

time_t ParseDateTime(const char* pszText)
{
    if (pszText == nullptr || pszText[0] == '\0')
        return time(nullptr);
    // Parts not given keep these values: "2024/5" means 1 May 2024, 00:00:00. Digits without
    // separators form one number, so "20240501" is read as a year alone.
    int v[6] = { 0, 1, 1, 0, 0, 0 };
    int n = 0;
    const char* p = pszText;
    while (*p && n < 6) {
        while (*p && !isdigit((unsigned char)*p))
            ++p;
        if (*p == '\0')
            break;
        int nValue = 0, nDigits = 0;
        for (; isdigit((unsigned char)*p); ++p) {
            // At most nine digits keep nValue within an int.
            if (++nDigits > 9)
                return (time_t)-1;
            nValue = nValue * 10 + (*p - '0');
        }
        v[n++] = nValue;
    }
    if (n == 0)
        return (time_t)-1;
    if (v[0] < 100)
        v[0] += 2000;
    struct tm t;
    memset(&t, 0, sizeof(t));
    t.tm_year = v[0] - 1900;
    t.tm_mon = v[1] - 1;
    t.tm_mday = v[2];
    t.tm_hour = v[3];
    t.tm_min = v[4];
    t.tm_sec = v[5];
    t.tm_isdst = -1;
    // Parts out of range are carried over, not refused: 2024/2/30 becomes 1 March 2024.
    return mktime(&t);
}

DWORD ElapsedTicks(DWORD dwStart)
{
    DWORD dwNow = GetTickCount();
    // Taking the smaller from the larger keeps a start ahead of the clock from giving a huge
    // unsigned value: now 100 and start 150 give 50.
    return dwNow >= dwStart ? dwNow - dwStart : dwStart - dwNow;
}

DWORD RoundToUnsigned(double d)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(d >= 0.5))
        return 0;
    // Must precede the cast, since converting a double beyond the DWORD range is undefined.
    if (d >= 4294967294.5)
        return 0xFFFFFFFF;
    return (DWORD)(d + 0.5);
}
