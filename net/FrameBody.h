// Reading and writing frame bodies field by field. Every read is checked against the body's end;
// texts are 8-bit, NUL-terminated, in the user's code page.
#pragma once

#include "GameFrame.h"

#include <string>
#include <vector>

class CBodyReader
{
public:
    CBodyReader(const BYTE* pBody, size_t nLength) : m_pBody(pBody), m_nLength(nLength), m_nPos(0) {}
    explicit CBodyReader(const CGameFrame& frame) : CBodyReader(frame.GetBody(), frame.GetLength()) {}

    // Each FALSE read leaves the position where it was.
    BOOL ReadDword(DWORD& dw);
    BOOL ReadWord(WORD& w);
    BOOL ReadBytes(void* pOut, size_t n);
    // A pointer to the next n bytes, skipped; null when fewer remain.
    const BYTE* Take(size_t n);
    // A NUL-terminated text; one that the body's end cuts off ends there. Never fails.
    void ReadText(std::string& str);
    // A fixed field of nSize bytes holding a text (NUL-terminated or filling the field).
    BOOL ReadTextField(std::string& str, size_t nSize);

    size_t GetPosition() const { return m_nPos; }
    size_t GetRemaining() const { return m_nLength - m_nPos; }

private:
    const BYTE* m_pBody;
    size_t m_nLength;
    size_t m_nPos;
};

class CBodyWriter
{
public:
    void AddDword(DWORD dw);
    void AddWord(WORD w);
    void AddBytes(const void* p, size_t n);
    // The text and its NUL (null: an empty text).
    void AddText(LPCSTR psz);
    // A field of nSize bytes: the text cut to nSize - 1 bytes, NUL-padded.
    void AddTextField(LPCSTR psz, size_t nSize);

    const std::vector<BYTE>& GetBody() const { return m_body; }
    CGameFrame ToFrame(DWORD dwId, DWORD dwStatus = 0) const { return CGameFrame(dwId, dwStatus, m_body); }

private:
    std::vector<BYTE> m_body;
};

// Copies a text into a fixed field: at most nSize - 1 bytes, the rest NUL.
void CopyTextField(char* pField, size_t nSize, LPCSTR psz);

// The text held in a fixed field, NUL-terminated or filling the field.
std::string TextFromField(const char* pField, size_t nSize);
