// CMD5: the MD5 message digest (RFC 1321), and helpers between bytes and hex text.
#pragma once

#include <windows.h>

class CMD5
{
public:
    CMD5();
    virtual ~CMD5() = default;

    void Update(const void* pData, size_t nLength);
    // Pads, writes the 16-byte digest and leaves the object ready for a new message.
    void Final(BYTE digest[16]);

private:
    void Reset();
    void Transform(const BYTE* pBlock, size_t nBlocks);

    BYTE m_buffer[64];
    DWORD m_count[2];   // bit count, low half first
    DWORD m_state[4];
};

void MD5Digest(BYTE digest[16], const void* pData, size_t nLength);

// Two upper-case hex digits per byte and a terminating NUL (the output holds 2 * count + 1 bytes).
void BytesToHex(char* pszOut, const BYTE* pBytes, int nCount);
// FALSE when the length is odd or a character is not a hex digit; else one byte per two digits.
BOOL HexToBytes(BYTE* pOut, const char* pszHex, int nLength);
// 0-15 for a hex digit, -1 for any other character.
int HexDigitValue(char ch);
