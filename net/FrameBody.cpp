/*
 * Reads and writes message bodies as little-endian numbers, raw bytes and texts. The reader moves
 * one position through memory it does not own, so the body must outlive it; fixed-size reads all
 * pass through Take, which holds the bounds check. The writer appends to its own vector, so the
 * order of the Add calls is the layout of the body.
 */
#include "FrameBody.h"

#include <string.h>

BOOL CBodyReader::ReadDword(DWORD& dw)
{
    const BYTE* p = Take(4);
    if (!p)
        return FALSE;
    dw = ReadLE32(p);
    return TRUE;
}

BOOL CBodyReader::ReadWord(WORD& w)
{
    const BYTE* p = Take(2);
    if (!p)
        return FALSE;
    w = ReadLE16(p);
    return TRUE;
}

BOOL CBodyReader::ReadBytes(void* pOut, size_t n)
{
    const BYTE* p = Take(n);
    if (!p)
        return FALSE;
    if (n)
        memcpy(pOut, p, n);
    return TRUE;
}

const BYTE* CBodyReader::Take(size_t n)
{
    // Comparing with what remains, instead of adding n to the position, keeps a huge n from
    // wrapping round and passing.
    if (n > GetRemaining())
        return nullptr;
    const BYTE* p = m_pBody + m_nPos;
    m_nPos += n;
    return p;
}

// With the body "ab", NUL, "cd", the first call yields "ab" and moves to 3; the second yields "cd"
// and stops at 5, as there is no NUL to skip. At the end it yields an empty text.
void CBodyReader::ReadText(std::string& str)
{
    const char* p = reinterpret_cast<const char*>(m_pBody + m_nPos);
    size_t nText = strnlen(p, GetRemaining());
    str.assign(p, nText);
    m_nPos += nText;
    if (m_nPos < m_nLength)
        m_nPos++;  // the NUL
}

BOOL CBodyReader::ReadTextField(std::string& str, size_t nSize)
{
    const BYTE* p = Take(nSize);
    if (!p)
        return FALSE;
    str = TextFromField(reinterpret_cast<const char*>(p), nSize);
    return TRUE;
}

void CBodyWriter::AddDword(DWORD dw)
{
    BYTE ab[4];
    WriteLE32(ab, dw);
    AddBytes(ab, 4);
}

void CBodyWriter::AddWord(WORD w)
{
    BYTE ab[2] = {(BYTE)w, (BYTE)(w >> 8)};
    AddBytes(ab, 2);
}

void CBodyWriter::AddBytes(const void* p, size_t n)
{
    if (n)
        m_body.insert(m_body.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
}

void CBodyWriter::AddText(LPCSTR psz)
{
    if (!psz)
        psz = "";
    AddBytes(psz, strlen(psz) + 1);
}

void CBodyWriter::AddTextField(LPCSTR psz, size_t nSize)
{
    size_t nOld = m_body.size();
    m_body.resize(nOld + nSize);
    CopyTextField(reinterpret_cast<char*>(&m_body[nOld]), nSize, psz);
}

void CopyTextField(char* pField, size_t nSize, LPCSTR psz)
{
    if (nSize == 0)
        return;
    memset(pField, 0, nSize);
    // Copying at most nSize - 1 bytes leaves the last zero of the memset as terminator.
    if (psz)
        memcpy(pField, psz, strnlen(psz, nSize - 1));
}

std::string TextFromField(const char* pField, size_t nSize)
{
    return std::string(pField, strnlen(pField, nSize));
}
