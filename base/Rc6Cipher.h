// CRc6Cipher: RC6-32/20 (32-bit words, 20 rounds, 44 round keys) over whole buffers in place. Every whole
// 16-byte block is enciphered on its own (no chaining, no padding); the bytes after the last whole
// block are XORed with 0xEB in both directions. Used for the enciphered form of settings files.
#pragma once

#include <windows.h>

class CRc6Cipher
{
public:
    CRc6Cipher();

    // The standard key schedule over (nBits / 32) little-endian words of the key; bits that do not fill
    // a whole word are ignored. A key shorter than one word is zero-padded to one word. At most 255
    // key bytes are used.
    void SetKey(const BYTE* pKey, int nBits);
    // Both return the length. Without a key set, the built-in fallback key is used.
    int Encipher(BYTE* pBuffer, int nLength);
    int Decipher(BYTE* pBuffer, int nLength);

    void EncipherBlock(BYTE block[16]) const;
    void DecipherBlock(BYTE block[16]) const;

private:
    void EnsureKey();

    DWORD m_S[44];
    BOOL m_bKeySet;
};
