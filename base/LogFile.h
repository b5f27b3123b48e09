// CLogFile: the plain-text diagnostic log. Every line carries date, time, milliseconds, process id
// and thread id. One global object (theLog, ".\Quon.log") lives for the whole process; short-lived
// CLogScope objects time a block of work with an opening and a closing line.
#pragma once

#include <windows.h>
#include <stdarg.h>

class CLogFile
{
public:
    // pszPath null or empty: ".\Quon.log" in the current folder. The file is opened on first write.
    explicit CLogFile(LPCSTR pszPath = nullptr);
    virtual ~CLogFile();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // printf-style; one line (continuation lines for embedded line feeds). 1 written, 0 not.
    int WriteLine(LPCSTR pszFormat, ...);
    int WriteLineV(LPCSTR pszFormat, va_list args);

    // A head line "label(length):" and then the bytes in rows of 8, hex and text.
    int HexDump(LPCSTR pszLabel, const void* pData, int nLength);

    // Closes the file; a later write opens it again.
    void Close();

    LPCSTR GetPath() const { return m_szPath; }

    // The process-wide indent, in characters, shared by every log object.
    static int GetIndent();
    static void AddIndent(int nDelta);

    // Width of the time-stamp prefix written at the head of each line (35 with 4-digit ids).
    static int PrefixWidth(DWORD dwProcessId, DWORD dwThreadId);

private:
    BOOL EnsureOpen();
    BOOL WriteRaw(const char* pData, int nLength);

    char m_szPath[MAX_PATH];
    HANDLE m_hFile;
    // Lines are assembled whole and written with one call under this lock, so lines written by
    // several threads never interleave or get lost.
    CRITICAL_SECTION m_cs;
};

// Scope timer: writes the text and "{", indents by 4; on destruction "} // <elapsed ms>".
class CLogScope
{
public:
    explicit CLogScope(LPCSTR pszFormat, ...);
    // Times the scope into a given log file rather than the default one.
    CLogScope(CLogFile& log, LPCSTR pszText);
    ~CLogScope();

    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;

private:
    void Open(LPCSTR pszText);

    CLogFile m_ownLog;
    CLogFile* m_pLog;
    DWORD m_dwStartTick;
};

// The process log, ".\Quon.log".
extern CLogFile theLog;
