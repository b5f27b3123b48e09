/*
 * Puts a read buffer and line handling on top of CFile. The line readers take single bytes from
 * the buffer, which is refilled from CFile in blocks, so the underlying file pointer runs ahead of
 * the caller by m_nBufLen - m_nBufPos bytes. Whatever writes, seeks or resizes must drop the
 * buffer first, and GetPosition subtracts the difference.
 */
#include "AfxStdioFile.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    // Thrown by pointer, so whoever catches it must delete it; after a successful open it is
    // deleted here.
    CFileException* pError = new CFileException;
    if (!Open(lpszFileName, nOpenFlags, pError))
        throw pError;
    pError->Delete();
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_bText = (nOpenFlags & typeBinary) == 0;
    m_nBufPos = m_nBufLen = 0;
    // The text and binary flags are handled in this class and are taken out before CFile sees
    // them.
    return CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError);
}

void CStdioFile::Close()
{
    m_nBufPos = m_nBufLen = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_nBufPos = m_nBufLen = 0;
    CFile::Abort();
}

// Bytes come back as 0 to 255, so a 0xFF in the file is not mistaken for the end, which is -1.
int CStdioFile::PeekByte()
{
    if (m_nBufPos >= m_nBufLen) {
        m_nBufPos = 0;
        m_nBufLen = CFile::Read(m_abBuffer, BUFFER_SIZE);
        if (m_nBufLen == 0)
            return -1;
    }
    return m_abBuffer[m_nBufPos];
}

int CStdioFile::GetByte()
{
    int ch = PeekByte();
    if (ch >= 0)
        m_nBufPos++;
    return ch;
}

// Gives back what was read ahead, so that the file pointer is where the caller is.
void CStdioFile::DropReadBuffer()
{
    // With 4096 bytes read ahead and 10 consumed, this seeks back by 4086, to offset 10.
    if (m_nBufPos < m_nBufLen)
        CFile::Seek(-(LONGLONG)(m_nBufLen - m_nBufPos), current);
    m_nBufPos = m_nBufLen = 0;
}

// "a\r\n\r\nb" in text mode gives "a", "", "b" and then FALSE: an empty line still returns TRUE.
BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    int ch = GetByte();
    if (ch < 0)
        return FALSE;
    char szChunk[256];
    int nChunk = 0;
    for (; ch >= 0; ch = GetByte()) {
        if (ch == '\n')
            break;
        // A "\r" without "\n" after it is ordinary text.
        if (ch == '\r' && m_bText && PeekByte() == '\n') {
            GetByte();
            break;
        }
        szChunk[nChunk++] = (char)ch;
        if (nChunk == (int)sizeof(szChunk)) {
            rString += CString(szChunk, nChunk);
            nChunk = 0;
        }
    }
    rString += CString(szChunk, nChunk);
    return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    UINT n = 0;
    // Leaves room for the terminator: with nMax 4, "abcdef\n" comes out as "abc", "def" and "\n".
    while (n + 1 < nMax) {
        int ch = GetByte();
        if (ch < 0)
            break;
        if (ch == '\r' && m_bText && PeekByte() == '\n')
            ch = GetByte();
        lpsz[n++] = (char)ch;
        if (ch == '\n')
            break;
    }
    lpsz[n] = 0;
    return n ? lpsz : nullptr;
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    if (!lpsz) {
        AfxLog("[CStdioFile::WriteString] null text");
        return;
    }
    if (!m_bText) {
        Write(lpsz, (UINT)strlen(lpsz));
        return;
    }
    // Text mode: each "\n" goes out as "\r\n".
    CString strOut;
    for (LPCSTR p = lpsz; *p; p++) {
        if (*p == '\n')
            strOut += '\r';
        strOut += *p;
    }
    Write((LPCSTR)strOut, (UINT)strOut.GetLength());
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    if (!pOut)
        return CFile::Read(lpBuf, nCount);
    // Buffered bytes go first, as they precede the file pointer: with 3 buffered and 10 wanted, 7
    // are read directly.
    UINT nBuffered = m_nBufLen - m_nBufPos;
    if (nBuffered) {
        nDone = nBuffered < nCount ? nBuffered : nCount;
        memcpy(pOut, m_abBuffer + m_nBufPos, nDone);
        m_nBufPos += nDone;
    }
    if (nDone < nCount)
        nDone += CFile::Read(pOut + nDone, nCount - nDone);
    return nDone;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadBuffer();
    CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DropReadBuffer();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_nBufLen - m_nBufPos);
}

ULONGLONG CStdioFile::GetLength() const
{
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    DropReadBuffer();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    DropReadBuffer();
    CFile::Flush();
}
