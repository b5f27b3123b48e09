// CString: the framework's byte string. The program is ANSI, so the text is multi-byte in the
// process code page (936, GBK): every operation that looks at characters (searching, trimming,
// case, cutting with Left/Mid/Right) steps over double-byte characters whole and never splits one.
// Indexes and lengths are in bytes, as callers expect. Copies are deep.
#pragma once

#include "AfxCore.h"

class CString
{
public:
    CString();
    CString(const CString& strSrc);
    CString(CString&& strSrc) noexcept;
    // A null pointer gives an empty string; a resource id made with MAKEINTRESOURCE loads that
    // string from the string table.
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(const unsigned char* psz);
    CString(char ch, int nRepeat = 1);
    // Wide text (a BSTR, a Win32 wide string) converted to the process code page.
    CString(const WCHAR* pwsz);
    ~CString();

    int GetLength() const { return m_nDataLength; }
    BOOL IsEmpty() const { return m_nDataLength == 0; }
    void Empty();

    // Out of range: a log line; GetAt returns 0, SetAt does nothing.
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pchData; }
    LPCSTR GetString() const { return m_pchData; }

    CString& operator=(const CString& strSrc);
    CString& operator=(CString&& strSrc) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);
    CString& operator=(const WCHAR* pwsz);

    CString& operator+=(const CString& str);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& str1, const CString& str2);
    friend CString operator+(const CString& str, LPCSTR psz);
    friend CString operator+(LPCSTR psz, const CString& str);
    friend CString operator+(const CString& str, char ch);
    friend CString operator+(char ch, const CString& str);

    // Byte order (strcmp); NoCase folds only single-byte letters; Collate uses the locale.
    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;
    int CollateNoCase(LPCSTR psz) const;

    // Cutting: a cut that would fall inside a double-byte character leaves that character out.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // printf semantics (of this C library), plus "%I64d"/"%I64u"/"%I64x" for 64-bit values.
    // A null "%s" argument prints "(null)".
    void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR pszFormat, va_list args);
    void AppendFormat(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));

    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);

    // Byte index of the first match at a character boundary, or -1.
    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int nStart) const;
    int Find(LPCSTR pszSub) const { return Find(pszSub, 0); }
    int Find(LPCSTR pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    // The buffer holds at least nMinBufLength bytes plus the terminator; after writing into it,
    // ReleaseBuffer sets the length (-1: up to the terminator, bounded by the buffer).
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    LPSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    // From the string table of the resource module (then the program). FALSE when missing.
    BOOL LoadString(UINT nID);

    // A BSTR holding the text; the caller frees it (SysFreeString).
    BSTR AllocSysString() const;

    // Byte nIndex is the first byte of a character (or the end).
    BOOL IsCharBoundary(int nIndex) const;
    static BOOL IsLeadByte(unsigned char ch);

private:
    void Assign(LPCSTR pch, int nLength);
    void Append(LPCSTR pch, int nLength);
    void Reserve(int nLength);
    int NextChar(int nIndex) const;
    int FloorBoundary(int nIndex) const;
    int CeilBoundary(int nIndex) const;
    static BOOL InSet(LPCSTR pszSet, LPCSTR pch, int nCharLen);

    char* m_pchData;
    int m_nDataLength;
    int m_nAllocLength;  // 0: m_pchData is the shared empty text
};

#define CSTRING_RELATION(op)                                                                   \
    inline bool operator op(const CString& s1, const CString& s2) { return s1.Compare(s2) op 0; } \
    inline bool operator op(const CString& s1, LPCSTR s2) { return s1.Compare(s2) op 0; }         \
    inline bool operator op(LPCSTR s1, const CString& s2) { return (0 - s2.Compare(s1)) op 0; }
CSTRING_RELATION(==)
CSTRING_RELATION(!=)
CSTRING_RELATION(<)
CSTRING_RELATION(>)
CSTRING_RELATION(<=)
CSTRING_RELATION(>=)
#undef CSTRING_RELATION
