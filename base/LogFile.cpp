/*
 * Assembles each log message in memory, with prefix, indent and continuation lines, and appends it
 * to the file with a single write under the object's lock. WriteLine forwards to WriteLineV;
 * HexDump writes its head line that way and then its rows as one block. The file is opened by the
 * first write and again by a write after Close. The indent is one counter for the whole process,
 * raised and lowered by CLogScope, so a scope in one thread also shifts the lines of the others.
 */
#include "LogFile.h"

#include <stdio.h>
#include <string.h>
#include <string>

CLogFile theLog;

static LONG s_nIndent = 0;

static const char kDefaultPath[] = ".\\Quon.log";
static const int kMessageBuffer = 4096;

CLogFile::CLogFile(LPCSTR pszPath)
    : m_hFile(INVALID_HANDLE_VALUE)
{
    InitializeCriticalSection(&m_cs);
    if (pszPath == nullptr || pszPath[0] == '\0')
        pszPath = kDefaultPath;
    lstrcpynA(m_szPath, pszPath, sizeof(m_szPath));
}

CLogFile::~CLogFile()
{
    // The process log is destroyed while the process ends; a call into Wine at that point replaces
    // the process's exit code with 0. The system closes the file for it.
    if (this == &theLog)
        return;
    Close();
    DeleteCriticalSection(&m_cs);
}

int CLogFile::GetIndent()
{
    // Exchanging 0 for 0 changes nothing; it serves as an atomic read.
    return InterlockedCompareExchange(&s_nIndent, 0, 0);
}

void CLogFile::AddIndent(int nDelta)
{
    // InterlockedExchangeAdd returns the old value, hence the second nDelta: 4 with -8 gives -4,
    // which is reset to 0.
    LONG n = InterlockedExchangeAdd(&s_nIndent, nDelta) + nDelta;
    if (n < 0)
        InterlockedExchange(&s_nIndent, 0);
}

int CLogFile::PrefixWidth(DWORD dwProcessId, DWORD dwThreadId)
{
    char sz[64];
    return snprintf(sz, sizeof(sz), "[0000-00-00 00:00:00:000 %04d:%04d]", (int)dwProcessId, (int)dwThreadId);
}

// Call with m_cs held, as both writers do; otherwise two threads could each open a handle and one
// would be lost.
BOOL CLogFile::EnsureOpen()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        return TRUE;
    // Append mode: every write lands at the current end, also with other writers of the file.
    m_hFile = CreateFileA(m_szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

BOOL CLogFile::WriteRaw(const char* pData, int nLength)
{
    DWORD dwWritten = 0;
    if (!WriteFile(m_hFile, pData, nLength, &dwWritten, nullptr) || (int)dwWritten != nLength)
        return FALSE;
    FlushFileBuffers(m_hFile);
    return TRUE;
}

void CLogFile::Close()
{
    EnterCriticalSection(&m_cs);
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    LeaveCriticalSection(&m_cs);
}

int CLogFile::WriteLine(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int n = WriteLineV(pszFormat, args);
    va_end(args);
    return n;
}

int CLogFile::WriteLineV(LPCSTR pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return 0;

    char szMessage[kMessageBuffer];
    // Text beyond 4095 characters is cut.
    vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);

    std::string indent(GetIndent(), ' ');

    SYSTEMTIME st;
    GetLocalTime(&st);
    DWORD dwPid = GetCurrentProcessId();
    DWORD dwTid = GetCurrentThreadId();
    char szPrefix[96];
    int nPrefix = snprintf(szPrefix, sizeof(szPrefix), "[%04d-%02d-%02d %02d:%02d:%02d:%03d %04d:%04d]",
                           st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                           st.wMilliseconds, (int)dwPid, (int)dwTid);
    // Continuation lines line up under the text; with ids wider than four digits the prefix is
    // wider than 35 and the padding follows it.
    std::string pad(nPrefix, ' ');

    std::string line = szPrefix;
    const char* p = szMessage;
    // "a\nb" at indent 4 gives the prefix, 4 spaces and a, then the pad, 4 spaces and b. A
    // trailing line feed adds a line of blanks only.
    for (;;) {
        const char* lf = strchr(p, '\n');
        line += indent;
        if (lf == nullptr) {
            line += p;
            line += "\r\n";
            break;
        }
        line.append(p, lf - p);
        line += "\r\n";
        line += pad;
        p = lf + 1;
    }

    EnterCriticalSection(&m_cs);
    BOOL bOk = EnsureOpen() && WriteRaw(line.data(), (int)line.size());
    LeaveCriticalSection(&m_cs);
    return bOk ? 1 : 0;
}

int CLogFile::HexDump(LPCSTR pszLabel, const void* pData, int nLength)
{
    // The head line takes and releases the lock by itself, so another thread's line can land
    // between it and the rows.
    if (!WriteLine("%s(%d):", pszLabel ? pszLabel : "", nLength))
        return 0;
    if (pData == nullptr || nLength <= 0)
        return 1;

    const unsigned char* pb = static_cast<const unsigned char*>(pData);
    std::string lead = std::string(35, ' ') + std::string(GetIndent(), ' ');
    std::string text;
    for (int row = 0; row < nLength; row += 8) {
        int nRow = (nLength - row < 8) ? nLength - row : 8;
        std::string hex, chars;
        for (int i = 0; i < 8; ++i) {
            if (i < nRow) {
                char sz[8];
                snprintf(sz, sizeof(sz), "%02X ", pb[row + i]);
                hex += sz;
                unsigned char c = pb[row + i];
                // Control bytes would break the line; show them as '.'.
                chars += (c >= 0x20 && c != 0x7F) ? (char)c : '.';
            } else {
                // Three blanks stand for each absent byte, so the text column stays aligned: 10
                // bytes make a second row of 2 bytes and 6 such gaps.
                hex += "   ";
            }
        }
        text += lead + hex + chars + "\r\n";
    }

    EnterCriticalSection(&m_cs);
    BOOL bOk = EnsureOpen() && WriteRaw(text.data(), (int)text.size());
    LeaveCriticalSection(&m_cs);
    return bOk ? 1 : 0;
}

// Writes through its own log object; the share flags and append mode in EnsureOpen let its handle
// work beside theLog's on the same file.
CLogScope::CLogScope(LPCSTR pszFormat, ...)
    : m_pLog(&m_ownLog), m_dwStartTick(0)
{
    char szText[kMessageBuffer];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat ? pszFormat : "", args);
    va_end(args);
    Open(szText);
}

CLogScope::CLogScope(CLogFile& log, LPCSTR pszText)
    : m_pLog(&log), m_dwStartTick(0)
{
    Open(pszText ? pszText : "");
}

void CLogScope::Open(LPCSTR pszText)
{
    // Passed as an argument, not as the format, so percent signs in the text are written as they
    // are.
    m_pLog->WriteLine("%s", pszText);
    m_pLog->WriteLine("{");
    CLogFile::AddIndent(4);
    m_dwStartTick = GetTickCount();
}

CLogScope::~CLogScope()
{
    // Lowered first, so the closing brace lines up with the opening one.
    CLogFile::AddIndent(-4);
    // The unsigned difference stays right when the tick count wraps to 0 within the scope.
    m_pLog->WriteLine("} // %d", (int)(GetTickCount() - m_dwStartTick));
    m_pLog->Close();
}
