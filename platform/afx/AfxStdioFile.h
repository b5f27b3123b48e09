// CStdioFile: a CFile read and written by lines. Opened in text mode (the default, or with
// typeText), "\r\n" line ends read as "\n" and "\n" is written as "\r\n" by ReadString and
// WriteString; with typeBinary the bytes pass unchanged. Read and Write move bytes unchanged in
// both modes. Reading is buffered; Read, Write and Seek keep the position exact.
#pragma once

#include "AfxFile.h"

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;

    // One line without its line end; FALSE at the end of the file when nothing was read.
    virtual BOOL ReadString(CString& rString);
    // At most nMax - 1 bytes of one line, its "\n" kept; null at the end of the file.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    virtual void WriteString(LPCSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;

private:
    enum { BUFFER_SIZE = 4096 };
    int PeekByte();
    int GetByte();
    void DropReadBuffer();

    BYTE m_abBuffer[BUFFER_SIZE];
    UINT m_nBufPos = 0;
    UINT m_nBufLen = 0;
    BOOL m_bText = TRUE;
};
