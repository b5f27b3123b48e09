// Packed and decimal time stamps, formatted times and small clock helpers. Times are local.
//
// Packed minute stamp (32 bits): bits 24-31 year - 1999, 18-23 month, 12-17 day, 6-11 hour, 0-5 minute.
// Decimal stamp: the number YYMMDDhhmm (year 2000 + YY). Decimal hour stamp: the number YYYYMMDDhh.
#pragma once

#include <windows.h>
#include <time.h>

DWORD PackMinuteStamp(const struct tm* ptm);
// Packed stamp to a tm (seconds 0, the rest filled by mktime).
void UnpackMinuteStamp(DWORD dwStamp, struct tm* ptm);
// Adds seconds through mktime/localtime and packs again.
DWORD AddSecondsToMinuteStamp(DWORD dwStamp, int nSeconds);
// "%04d-%02d-%02d %02d:%02d:%02d"; buffers here hold at least 20 bytes. Returns the length.
int FormatMinuteStamp(DWORD dwStamp, char* pszBuffer);
// "%04d-%02d-%02d %02d:%02d:00".
int FormatDecimalStamp(DWORD dwStamp, char* pszBuffer);
void DecimalStampToTm(DWORD dwStamp, struct tm* ptm);
time_t DecimalStampToTime(DWORD dwStamp);
// Month 0 is taken as January.
time_t HourStampToTime(DWORD dwStamp);

// Now (pt null) or the given time as "%04d-%02d-%02d %02d:%02d:%02d".
int FormatNow(char* pszBuffer, const time_t* pt = nullptr);
// The compact form "%04d%02d%02d_%02d:%02d:%02d".
int FormatCompactStamp(char* pszBuffer, const time_t* pt = nullptr);
// Fills a template from the local time of a moment: %Y year (4 digits), %y (2 digits), %m month,
// %d day, %H hour, %M minute, %S second (2 digits each), %% a percent sign; other text is copied.
// The output is cut to nSize - 1 bytes. Returns the length written.
int FormatDateTemplate(char* pszOut, int nSize, const char* pszTemplate, time_t t);

// Year, month, day, hour, minute, second with any non-digit separators (years below 100 get 2000)
// into a time_t; an empty text means now; -1 for a text that is not a date.
time_t ParseDateTime(const char* pszText);

// |GetTickCount() - dwStart|.
DWORD ElapsedTicks(DWORD dwStart);
// Rounded half up; 0xFFFFFFFF at or above 4294967294.5; 0 below 0.5.
DWORD RoundToUnsigned(double d);
