/*
 * A byte string in the process code page that never splits a double-byte character when it
 * searches, cuts or changes case. Each object owns its buffer; strings without one share a static
 * empty text, marked by m_nAllocLength being 0. Capacity and length leave out the terminator,
 * which is kept after the text. Operations that change the length mostly build a second string and
 * move it in, so arguments may point into the string itself. A byte alone does not tell whether it
 * is a trail byte, so character positions are found by walking forward from the start with
 * NextChar.
 */
#include "AfxString.h"

#include <oleauto.h>
#include <stdio.h>
#include <string.h>

namespace {

// Shared by the strings that have no buffer of their own. It must stay 0 and must never be freed,
// which is why each delete in this class tests m_nAllocLength first.
char g_chNil[1] = {0};

// Lead bytes of the process code page, taken once.
struct CLeadTable
{
    bool m_bLead[256];
    CLeadTable()
    {
        for (int i = 0; i < 256; i++)
            m_bLead[i] = IsDBCSLeadByte((BYTE)i) != FALSE;
    }
};

const CLeadTable& LeadTable()
{
    // Built at the first call, so static CStrings of other files can use it before the statics of
    // this file are set up.
    static const CLeadTable table;
    return table;
}

BOOL IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

int SafeLength(LPCSTR psz)
{
    // Null counts as length 0, which lets assigning or appending null act like an empty text.
    return psz ? (int)strlen(psz) : 0;
}

// "%I64d" and friends are the Windows spelling of "%lld".
// The output is never longer than the input.
void TranslateFormat(LPCSTR pszFormat, char* pszOut)
{
    size_t n = 0;
    for (LPCSTR p = pszFormat; *p;) {
        if (*p != '%') {
            pszOut[n++] = *p++;
            continue;
        }
        pszOut[n++] = *p++;
        // Flags, width and precision are copied as they are, so "%08I64X" becomes "%08llX". The
        // test for *p is needed because strchr also finds the terminating zero and the loop would
        // run past the end.
        while (*p && strchr("-+ #0123456789.*", *p))
            pszOut[n++] = *p++;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            pszOut[n++] = 'l';
            pszOut[n++] = 'l';
            p += 3;
        } else if (*p == '%') {
            // Copies the second sign of "%%" here, so it does not start a new conversion: "%%I64d"
            // passes unchanged.
            pszOut[n++] = *p++;
        }
    }
    pszOut[n] = 0;
}

}  // namespace

BOOL CString::IsLeadByte(unsigned char ch)
{
    return LeadTable().m_bLead[ch];
}

CString::CString() : m_pchData(g_chNil), m_nDataLength(0), m_nAllocLength(0) {}

// The default constructor runs first because Assign reads the current buffer and length.
CString::CString(const CString& strSrc) : CString()
{
    Assign(strSrc.m_pchData, strSrc.m_nDataLength);
}

CString::CString(CString&& strSrc) noexcept
    : m_pchData(strSrc.m_pchData), m_nDataLength(strSrc.m_nDataLength), m_nAllocLength(strSrc.m_nAllocLength)
{
    // The source goes back to the shared empty text, so it stays usable and its destructor does
    // not free the buffer taken over here.
    strSrc.m_pchData = g_chNil;
    strSrc.m_nDataLength = 0;
    strSrc.m_nAllocLength = 0;
}

CString::CString(LPCSTR psz) : CString()
{
    // A pointer value below 65536 is a string resource id, as made by MAKEINTRESOURCE, and the
    // text is loaded from the resources. If there is no such string the object stays empty.
    if (psz && IS_INTRESOURCE(psz))
        LoadString((UINT)(UINT_PTR)psz);
    else
        Assign(psz, SafeLength(psz));
}

CString::CString(LPCSTR pch, int nLength) : CString()
{
    if (pch && nLength > 0)
        Assign(pch, nLength);
}

CString::CString(const unsigned char* psz) : CString((LPCSTR)psz) {}

CString::CString(char ch, int nRepeat) : CString()
{
    if (nRepeat > 0) {
        Reserve(nRepeat);
        memset(m_pchData, ch, nRepeat);
        m_nDataLength = nRepeat;
        m_pchData[nRepeat] = 0;
    }
}

CString::CString(const WCHAR* pwsz) : CString()
{
    *this = pwsz;
}

CString::~CString()
{
    if (m_nAllocLength)
        delete[] m_pchData;
}

// Makes sure of a private buffer for nLength characters plus the terminator and keeps the present
// text. Even Reserve(0) allocates when the string still uses the shared empty text.
void CString::Reserve(int nLength)
{
    if (nLength <= m_nAllocLength && m_nAllocLength)
        return;
    int nAlloc = nLength < 15 ? 15 : nLength;
    // Grows by at least half, so that repeated appends do not reallocate each time: a full buffer
    // of 15 that needs 16 becomes 22.
    if (m_nAllocLength && nAlloc < m_nAllocLength * 3 / 2)
        nAlloc = m_nAllocLength * 3 / 2;
    char* pNew = new char[nAlloc + 1];
    memcpy(pNew, m_pchData, m_nDataLength + 1);
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = pNew;
    m_nAllocLength = nAlloc;
}

void CString::Assign(LPCSTR pch, int nLength)
{
    if (nLength <= 0) {
        Empty();
        return;
    }
    // Reserve could free the text that pch points to, so a part of this string is copied out
    // first.
    if (pch >= m_pchData && pch <= m_pchData + m_nDataLength) {
        // Assigning a part of ourselves.
        CString strCopy(pch, nLength);
        *this = static_cast<CString&&>(strCopy);
        return;
    }
    // The old text is dropped before Reserve, which then copies one terminator and not text about
    // to be overwritten.
    m_nDataLength = 0;
    m_pchData[0] = 0;
    Reserve(nLength);
    memcpy(m_pchData, pch, nLength);
    m_nDataLength = nLength;
    m_pchData[nLength] = 0;
}

void CString::Append(LPCSTR pch, int nLength)
{
    if (nLength <= 0)
        return;
    // Same danger as in Assign: growing would free the source, as in s += s.
    if (pch >= m_pchData && pch <= m_pchData + m_nDataLength) {
        CString strCopy(pch, nLength);
        Append(strCopy.m_pchData, nLength);
        return;
    }
    Reserve(m_nDataLength + nLength);
    memcpy(m_pchData + m_nDataLength, pch, nLength);
    m_nDataLength += nLength;
    m_pchData[m_nDataLength] = 0;
}

// Frees the buffer as well, so a string filled again after this allocates anew.
void CString::Empty()
{
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = g_chNil;
    m_nDataLength = 0;
    m_nAllocLength = 0;
}

char CString::GetAt(int nIndex) const
{
    if (!AfxCheckIndex("CString::GetAt", nIndex, m_nDataLength))
        return 0;
    return m_pchData[nIndex];
}

// The length stays as it is, even when ch is 0.
void CString::SetAt(int nIndex, char ch)
{
    if (!AfxCheckIndex("CString::SetAt", nIndex, m_nDataLength))
        return;
    m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& strSrc)
{
    if (this != &strSrc)
        Assign(strSrc.m_pchData, strSrc.m_nDataLength);
    return *this;
}

CString& CString::operator=(CString&& strSrc) noexcept
{
    if (this != &strSrc) {
        if (m_nAllocLength)
            delete[] m_pchData;
        m_pchData = strSrc.m_pchData;
        m_nDataLength = strSrc.m_nDataLength;
        m_nAllocLength = strSrc.m_nAllocLength;
        strSrc.m_pchData = g_chNil;
        strSrc.m_nDataLength = 0;
        strSrc.m_nAllocLength = 0;
    }
    return *this;
}

// Takes psz as text only; unlike the constructor it does not accept a resource id.
CString& CString::operator=(LPCSTR psz)
{
    Assign(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator=(const unsigned char* psz)
{
    return *this = (LPCSTR)psz;
}

CString& CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

CString& CString::operator=(const WCHAR* pwsz)
{
    Empty();
    if (!pwsz || !pwsz[0])
        return *this;
    // The count includes the terminator because the length is given as -1. So 1 means no text and
    // 0 means the conversion failed; both leave the string empty.
    int nBytes = WideCharToMultiByte(CP_ACP, 0, pwsz, -1, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 1)
        return *this;
    LPSTR p = GetBuffer(nBytes);
    WideCharToMultiByte(CP_ACP, 0, pwsz, -1, p, nBytes, nullptr, nullptr);
    ReleaseBuffer();
    return *this;
}

CString& CString::operator+=(const CString& str)
{
    Append(str.m_pchData, str.m_nDataLength);
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    Append(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

CString operator+(const CString& str1, const CString& str2)
{
    CString s(str1);
    s += str2;
    return s;
}

CString operator+(const CString& str, LPCSTR psz)
{
    CString s(str);
    s += psz;
    return s;
}

CString operator+(LPCSTR psz, const CString& str)
{
    // Goes through the constructor, so psz may also be a string resource id here.
    CString s(psz);
    s += str;
    return s;
}

CString operator+(const CString& str, char ch)
{
    CString s(str);
    s += ch;
    return s;
}

CString operator+(char ch, const CString& str)
{
    CString s(ch);
    s += str;
    return s;
}

int CString::Compare(LPCSTR psz) const
{
    // strcmp stops at the first zero byte, so text behind an embedded zero is not compared.
    return strcmp(m_pchData, psz ? psz : "");
}

// Folds only the letters A to Z, and to lower case, which decides the order against the signs
// between "Z" and "a": "_" (0x5F) sorts before "A", folded to 0x61, while Compare puts it after.
int CString::CompareNoCase(LPCSTR psz) const
{
    const unsigned char* p1 = (const unsigned char*)m_pchData;
    const unsigned char* p2 = (const unsigned char*)(psz ? psz : "");
    for (;;) {
        unsigned c1 = *p1, c2 = *p2;
        if (IsLeadByte(c1) && p1[1]) {
            // A double-byte character compares as it stands.
            if (c1 != c2)
                return c1 < c2 ? -1 : 1;
            // If p2 ends after its lead byte, p2[1] is the terminator and differs from the
            // non-zero p1[1], so neither pointer steps past its end.
            if (p1[1] != p2[1])
                return p1[1] < p2[1] ? -1 : 1;
            p1 += 2;
            p2 += 2;
            continue;
        }
        if (c1 >= 'A' && c1 <= 'Z')
            c1 += 'a' - 'A';
        if (c2 >= 'A' && c2 <= 'Z' && !IsLeadByte(*p2))
            c2 += 'a' - 'A';
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (!c1)
            return 0;
        p1++;
        p2++;
    }
}

int CString::Collate(LPCSTR psz) const
{
    // Orders by the language rules of the user's locale and not by byte value.
    return lstrcmpA(m_pchData, psz ? psz : "");
}

int CString::CollateNoCase(LPCSTR psz) const
{
    return lstrcmpiA(m_pchData, psz ? psz : "");
}

// Index of the character after the one at nIndex, which must itself be a boundary. A lead byte at
// the very end, without its trail byte, counts as one character, so the result does not pass the
// length.
int CString::NextChar(int nIndex) const
{
    if (nIndex + 1 < m_nDataLength && IsLeadByte((unsigned char)m_pchData[nIndex]))
        return nIndex + 2;
    return nIndex + 1;
}

BOOL CString::IsCharBoundary(int nIndex) const
{
    // Both ends are boundaries; an index outside the text is not.
    if (nIndex <= 0 || nIndex >= m_nDataLength)
        return nIndex == 0 || nIndex == m_nDataLength;
    int i = 0;
    while (i < nIndex)
        i = NextChar(i);
    return i == nIndex;
}

// The boundary at or before nIndex (nIndex clamped to the text).
int CString::FloorBoundary(int nIndex) const
{
    if (nIndex <= 0)
        return 0;
    if (nIndex >= m_nDataLength)
        return m_nDataLength;
    // In a text of "a", one double-byte character and "b" the boundaries are 0, 1, 3 and 4, so
    // index 2 gives 1 here and 3 in CeilBoundary.
    int i = 0;
    for (;;) {
        int j = NextChar(i);
        if (j > nIndex)
            return i;
        i = j;
    }
}

// The boundary at or after nIndex.
int CString::CeilBoundary(int nIndex) const
{
    if (nIndex <= 0)
        return 0;
    if (nIndex >= m_nDataLength)
        return m_nDataLength;
    int i = 0;
    while (i < nIndex)
        i = NextChar(i);
    return i;
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, m_nDataLength);
}

// Keeps only characters that lie wholly inside the range, so the result can be shorter than
// nCount. With boundaries 0, 1, 3 and 4, Mid(1, 1) is empty and Mid(2, 2) gives only the last
// character.
CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= m_nDataLength)
        return CString();
    int nBegin = CeilBoundary(nFirst);
    // Comparing with the rest of the text first keeps nFirst + nCount from overflowing when nCount
    // is huge.
    int nEnd = nCount > m_nDataLength - nFirst ? m_nDataLength : FloorBoundary(nFirst + nCount);
    if (nEnd <= nBegin)
        return CString();
    return CString(m_pchData + nBegin, nEnd - nBegin);
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_pchData, FloorBoundary(nCount));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (nCount >= m_nDataLength)
        return *this;
    // Rounds up, so a character cut by the limit is left out rather than halved.
    int nBegin = CeilBoundary(m_nDataLength - nCount);
    return CString(m_pchData + nBegin, m_nDataLength - nBegin);
}

// Whether the character at pch (nCharLen bytes) is one of the characters of pszSet.
BOOL CString::InSet(LPCSTR pszSet, LPCSTR pch, int nCharLen)
{
    if (!pszSet)
        return FALSE;
    for (LPCSTR p = pszSet; *p;) {
        // The set is walked by characters as well; otherwise a single byte could match the trail
        // byte of a double-byte member.
        int nLen = (IsLeadByte((unsigned char)*p) && p[1]) ? 2 : 1;
        if (nLen == nCharLen && memcmp(p, pch, nLen) == 0)
            return TRUE;
        p += nLen;
    }
    return FALSE;
}

// The leading run of characters found in the set: "123abc" with "0123456789" gives "123". A null
// set matches nothing and gives an empty string.
CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    int i = 0;
    while (i < m_nDataLength) {
        int j = NextChar(i);
        if (!InSet(pszCharSet, m_pchData + i, j - i))
            break;
        i = j;
    }
    return Left(i);
}

// The leading run up to the first character found in the set; with a null set that is the whole
// text.
CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    int i = 0;
    while (i < m_nDataLength) {
        int j = NextChar(i);
        if (InSet(pszCharSet, m_pchData + i, j - i))
            break;
        i = j;
    }
    return Left(i);
}

void CString::MakeUpper()
{
    for (int i = 0; i < m_nDataLength; i = NextChar(i)) {
        char& ch = m_pchData[i];
        // A trail byte can have the value of a letter, so double-byte characters are passed over;
        // changing one would make it another character.
        if (NextChar(i) == i + 1 && ch >= 'a' && ch <= 'z')
            ch -= 'a' - 'A';
    }
}

void CString::MakeLower()
{
    for (int i = 0; i < m_nDataLength; i = NextChar(i)) {
        char& ch = m_pchData[i];
        if (NextChar(i) == i + 1 && ch >= 'A' && ch <= 'Z')
            ch += 'a' - 'A';
    }
}

void CString::MakeReverse()
{
    if (m_nDataLength < 2)
        return;
    CString strOut;
    strOut.Reserve(m_nDataLength);
    int nOut = m_nDataLength;
    for (int i = 0; i < m_nDataLength;) {
        int j = NextChar(i);
        // Fills the output from its end while reading forward, copying each character whole so
        // that lead and trail bytes keep their order.
        nOut -= j - i;
        memcpy(strOut.m_pchData + nOut, m_pchData + i, j - i);
        i = j;
    }
    strOut.m_nDataLength = m_nDataLength;
    strOut.m_pchData[m_nDataLength] = 0;
    *this = static_cast<CString&&>(strOut);
}

int CString::Replace(char chOld, char chNew)
{
    int nCount = 0;
    for (int i = 0; i < m_nDataLength; i = NextChar(i)) {
        if (NextChar(i) == i + 1 && m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

// Replaces from left to right and does not look at replaced text again: "aaa" with "aa" turned
// into "a" gives "aa" and returns 1.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    int nOldLen = SafeLength(pszOld);
    if (nOldLen == 0)
        return 0;
    int nNewLen = SafeLength(pszNew);
    CString strOut;
    int nCount = 0;
    int i = 0;
    while (i < m_nDataLength) {
        // Tried only at character starts, so a match cannot begin on a trail byte.
        if (i + nOldLen <= m_nDataLength && memcmp(m_pchData + i, pszOld, nOldLen) == 0) {
            strOut.Append(pszNew, nNewLen);
            i += nOldLen;
            nCount++;
        } else {
            int j = NextChar(i);
            strOut.Append(m_pchData + i, j - i);
            i = j;
        }
    }
    // The text changes only now, which lets pszOld and pszNew point into this string during the
    // loop.
    if (nCount)
        *this = static_cast<CString&&>(strOut);
    return nCount;
}

int CString::Remove(char ch)
{
    int nOut = 0;
    int nCount = 0;
    for (int i = 0; i < m_nDataLength;) {
        int j = NextChar(i);
        if (j == i + 1 && m_pchData[i] == ch) {
            nCount++;
        } else {
            // Moves the kept characters down in place. The write position never passes the read
            // position, but the two ranges can overlap, hence memmove.
            memmove(m_pchData + nOut, m_pchData + i, j - i);
            nOut += j - i;
        }
        i = j;
    }
    if (nCount) {
        m_nDataLength = nOut;
        m_pchData[nOut] = 0;
    }
    return nCount;
}

int CString::Insert(int nIndex, char ch)
{
    char sz[2] = {ch, 0};
    return Insert(nIndex, sz);
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    int nLen = SafeLength(psz);
    // An index outside the text is clamped, so a negative one inserts at the front and one past
    // the end appends.
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > m_nDataLength)
        nIndex = m_nDataLength;
    if (nLen > 0) {
        CString strOut(m_pchData, nIndex);
        strOut.Append(psz, nLen);
        strOut.Append(m_pchData + nIndex, m_nDataLength - nIndex);
        *this = static_cast<CString&&>(strOut);
    }
    return m_nDataLength;
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    // Deleting nothing must not write at all, as the buffer may be the shared empty text.
    if (nCount > 0 && nIndex < m_nDataLength) {
        if (nCount > m_nDataLength - nIndex)
            nCount = m_nDataLength - nIndex;
        // The extra byte is the terminator: Delete(1, 2) on "abcdef" moves the 4 bytes of "def"
        // and its zero down to index 1.
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, m_nDataLength - nIndex - nCount + 1);
        m_nDataLength -= nCount;
    }
    return m_nDataLength;
}

// Formats twice, first to measure and then into a buffer of that size. The result replaces the
// text only at the end, so the string's own text may be among the arguments.
void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    if (!pszFormat) {
        Empty();
        return;
    }
    size_t nFormatLen = strlen(pszFormat);
    char szSmall[512];
    // The translated format is no longer than the original, so formats up to 511 bytes fit the
    // stack buffer.
    char* pszFormatX = nFormatLen < sizeof(szSmall) ? szSmall : new char[nFormatLen + 1];
    TranslateFormat(pszFormat, pszFormatX);

    va_list argsCopy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(argsCopy, args);
    int nLength = vsnprintf(nullptr, 0, pszFormatX, argsCopy);
    va_end(argsCopy);
    if (nLength < 0) {
        AfxLog("[CString::FormatV] bad format \"%s\"", pszFormat);
        Empty();
    } else {
        CString strOut;
        strOut.Reserve(nLength);
        // The size counts the terminator, for which Reserve has set aside one more byte.
        vsnprintf(strOut.m_pchData, nLength + 1, pszFormatX, args);
        strOut.m_nDataLength = nLength;
        *this = static_cast<CString&&>(strOut);
    }
    if (pszFormatX != szSmall)
        delete[] pszFormatX;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString strFormat;
    if (!strFormat.LoadString(nFormatID)) {
        Empty();
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    FormatV(strFormat, args);
    va_end(args);
}

// Formats into a separate string first, so this text stays unchanged while it may still be read as
// an argument.
void CString::AppendFormat(LPCSTR pszFormat, ...)
{
    CString strMore;
    va_list args;
    va_start(args, pszFormat);
    strMore.FormatV(pszFormat, args);
    va_end(args);
    *this += strMore;
}

CString& CString::TrimLeft()
{
    int i = 0;
    while (i < m_nDataLength && IsSpace(m_pchData[i]))
        i++;
    Delete(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    char sz[2] = {chTarget, 0};
    return TrimLeft(sz);
}

CString& CString::TrimLeft(LPCSTR pszTargets)
{
    int i = 0;
    while (i < m_nDataLength) {
        int j = NextChar(i);
        if (!InSet(pszTargets, m_pchData + i, j - i))
            break;
        i = j;
    }
    Delete(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    // Spaces are single bytes and never a trail byte of the code page.
    int i = m_nDataLength;
    while (i > 0 && IsSpace(m_pchData[i - 1]))
        i--;
    Delete(i, m_nDataLength - i);
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    char sz[2] = {chTarget, 0};
    return TrimRight(sz);
}

// nKeep ends up behind the last character not in the set: "a-b--" with "-" keeps 3 bytes, and the
// inner "-" stays.
CString& CString::TrimRight(LPCSTR pszTargets)
{
    // Walk forward so that a trail byte is never taken for a character of its own.
    int nKeep = 0;
    for (int i = 0; i < m_nDataLength;) {
        int j = NextChar(i);
        if (!InSet(pszTargets, m_pchData + i, j - i))
            nKeep = j;
        i = j;
    }
    Delete(nKeep, m_nDataLength - nKeep);
    return *this;
}

CString& CString::Trim()
{
    // Cutting the right end first leaves less text for TrimLeft to move.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    for (int i = CeilBoundary(nStart); i < m_nDataLength; i = NextChar(i)) {
        if (m_pchData[i] == ch && NextChar(i) == i + 1)
            return i;
    }
    return -1;
}

// Index of the first match that starts on a character at or after nStart, or -1. An empty pszSub
// is found at once at that start, while null is never found.
int CString::Find(LPCSTR pszSub, int nStart) const
{
    int nSubLen = SafeLength(pszSub);
    if (nStart < 0)
        nStart = 0;
    if (nStart > m_nDataLength)
        return -1;
    if (nSubLen == 0)
        return pszSub ? CeilBoundary(nStart) : -1;
    for (int i = CeilBoundary(nStart); i + nSubLen <= m_nDataLength; i = NextChar(i)) {
        if (memcmp(m_pchData + i, pszSub, nSubLen) == 0)
            return i;
    }
    return -1;
}

// Walks the whole text forward and remembers the last match, because stepping backward cannot tell
// a trail byte from a single character.
int CString::ReverseFind(char ch) const
{
    int nFound = -1;
    for (int i = 0; i < m_nDataLength; i = NextChar(i)) {
        if (m_pchData[i] == ch && NextChar(i) == i + 1)
            nFound = i;
    }
    return nFound;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    for (int i = 0; i < m_nDataLength; i = NextChar(i)) {
        if (InSet(pszCharSet, m_pchData + i, NextChar(i) - i))
            return i;
    }
    return -1;
}

// Gives a writable buffer for at least nMinBufLength characters and the terminator, with the
// present text kept. The length is not updated by writes to it, so ReleaseBuffer must follow
// before the string is used again.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0)
        nMinBufLength = 0;
    if (nMinBufLength < m_nDataLength)
        nMinBufLength = m_nDataLength;
    // A string on the shared empty text always gets its own buffer here, even for size 0, as the
    // caller may write to it.
    if (!m_nAllocLength || nMinBufLength > m_nAllocLength)
        Reserve(nMinBufLength);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (!m_nAllocLength) {
        m_nDataLength = 0;
        return;
    }
    if (nNewLength < 0) {
        // A negative length asks for the text to be measured. The search stops at the end of the
        // buffer, and if no zero is found the whole capacity counts as text.
        const void* pEnd = memchr(m_pchData, 0, m_nAllocLength + 1);
        nNewLength = pEnd ? (int)((const char*)pEnd - m_pchData) : m_nAllocLength;
    }
    if (nNewLength > m_nAllocLength)
        nNewLength = m_nAllocLength;
    m_nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    GetBuffer(nNewLength);
    // Sets the length at once, without ReleaseBuffer. Characters beyond the old text are undefined
    // until the caller fills them.
    m_nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
    return m_pchData;
}

void CString::FreeExtra()
{
    if (m_nAllocLength > m_nDataLength) {
        // The copy gets a buffer of its own size, though not below 15 characters; an empty text
        // goes back to the shared one and holds no memory.
        CString strCopy(m_pchData, m_nDataLength);
        *this = static_cast<CString&&>(strCopy);
    }
}

BOOL CString::LoadString(UINT nID)
{
    // String resources are stored in blocks of 16, numbered from 1, so the module is searched for
    // the block: id 100 lies in block 100 / 16 + 1 = 7.
    HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
    // LoadStringA cuts at the buffer; grow until the text fits.
    for (int nSize = 256; nSize <= 65536; nSize *= 4) {
        LPSTR p = GetBuffer(nSize);
        int nLen = ::LoadStringA(hModule, nID, p, nSize + 1);
        // A result that fills the buffer, or all but one byte of it, may have been cut, so it is
        // loaded again with four times the size.
        if (nLen < nSize - 1) {
            ReleaseBuffer(nLen);
            return nLen > 0;
        }
    }
    ReleaseBuffer();
    return TRUE;
}

// The caller owns the result and frees it with SysFreeString. An empty string gives a BSTR of
// length 0 and not null, which is returned only when memory runs out.
BSTR CString::AllocSysString() const
{
    int nChars = MultiByteToWideChar(CP_ACP, 0, m_pchData, m_nDataLength, nullptr, 0);
    BSTR bstr = SysAllocStringLen(nullptr, nChars);
    if (!bstr) {
        AfxLog("[CString::AllocSysString] out of memory");
        return nullptr;
    }
    MultiByteToWideChar(CP_ACP, 0, m_pchData, m_nDataLength, bstr, nChars);
    bstr[nChars] = 0;
    return bstr;
}
