/*
 * Expands a key into 44 round keys and runs RC6 over a buffer in place, block by block. SetKey
 * fills m_S, which both block functions only read; DecipherBlock undoes the steps of EncipherBlock
 * in reverse order. Encipher and Decipher call EnsureKey first, so they work without a prior
 * SetKey, while direct callers of the block functions must set a key themselves.
 */
#include "Rc6Cipher.h"

#include <string.h>

namespace {

const DWORD kP32 = 0xB7E15163;
const DWORD kQ32 = 0x9E3779B9;
const int kRounds = 20;
const char kFallbackKey[] = "mqtkvbnxa*pzrylcks48Fwotdmxnahfy$KRp.ubz";

inline DWORD Rotl(DWORD x, DWORD n)
{
    // A count of 0 is handled apart, since shifting a 32-bit value by 32 is undefined in C++.
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

inline DWORD Rotr(DWORD x, DWORD n)
{
    n &= 31;
    return n ? (x >> n) | (x << (32 - n)) : x;
}

inline DWORD Load(const BYTE* p)
{
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

inline void Store(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(v >> (8 * i));
}

} // namespace

CRc6Cipher::CRc6Cipher()
    : m_bKeySet(FALSE)
{
    memset(m_S, 0, sizeof(m_S));
}

void CRc6Cipher::SetKey(const BYTE* pKey, int nBits)
{
    DWORD L[64] = {};
    int nBytes = nBits > 0 && pKey != nullptr ? nBits / 8 : 0;
    // 255 bytes give c = 63 words, which fits in L.
    if (nBytes > 255)
        nBytes = 255;
    int c = nBytes / 4;
    if (c == 0) {
        c = 1;   // a short key is zero-padded to one word
    } else {
        nBytes = c * 4;   // bits that do not fill a whole word are ignored
    }
    for (int i = 0; i < nBytes; ++i)
        L[i / 4] |= (DWORD)pKey[i] << (8 * (i % 4));

    m_S[0] = kP32;
    for (int i = 1; i < 44; ++i)
        m_S[i] = m_S[i - 1] + kQ32;
    DWORD A = 0, B = 0;
    int i = 0, j = 0;
    // Three passes over the longer of the two arrays: 132 steps for up to 44 key words, 189 for
    // 63.
    int v = 3 * (c > 44 ? c : 44);
    for (int s = 0; s < v; ++s) {
        A = m_S[i] = Rotl(m_S[i] + A + B, 3);
        B = L[j] = Rotl(L[j] + A + B, A + B);
        i = (i + 1) % 44;
        j = (j + 1) % c;
    }
    m_bKeySet = TRUE;
}

void CRc6Cipher::EnsureKey()
{
    // 160 bits take the first 20 characters, that is five key words.
    if (!m_bKeySet)
        SetKey((const BYTE*)kFallbackKey, 160);
}

void CRc6Cipher::EncipherBlock(BYTE block[16]) const
{
    DWORD A = Load(block), B = Load(block + 4), C = Load(block + 8), D = Load(block + 12);
    B += m_S[0];
    D += m_S[1];
    for (int i = 1; i <= kRounds; ++i) {
        DWORD t = Rotl(B * (2 * B + 1), 5);
        DWORD u = Rotl(D * (2 * D + 1), 5);
        A = Rotl(A ^ t, u) + m_S[2 * i];
        C = Rotl(C ^ u, t) + m_S[2 * i + 1];
        // The registers move one place, (A, B, C, D) becoming (B, C, D, A), so the next round
        // changes the other pair.
        DWORD x = A;
        A = B;
        B = C;
        C = D;
        D = x;
    }
    A += m_S[42];
    C += m_S[43];
    Store(block, A);
    Store(block + 4, B);
    Store(block + 8, C);
    Store(block + 12, D);
}

void CRc6Cipher::DecipherBlock(BYTE block[16]) const
{
    DWORD A = Load(block), B = Load(block + 4), C = Load(block + 8), D = Load(block + 12);
    C -= m_S[43];
    A -= m_S[42];
    for (int i = kRounds; i >= 1; --i) {
        // The register move is undone first, so that B and D again hold the values from which
        // encipherment derived t and u.
        DWORD x = D;
        D = C;
        C = B;
        B = A;
        A = x;
        DWORD u = Rotl(D * (2 * D + 1), 5);
        DWORD t = Rotl(B * (2 * B + 1), 5);
        C = Rotr(C - m_S[2 * i + 1], t) ^ u;
        A = Rotr(A - m_S[2 * i], u) ^ t;
    }
    D -= m_S[1];
    B -= m_S[0];
    Store(block, A);
    Store(block + 4, B);
    Store(block + 8, C);
    Store(block + 12, D);
}

int CRc6Cipher::Encipher(BYTE* pBuffer, int nLength)
{
    if (pBuffer == nullptr || nLength <= 0)
        return nLength > 0 ? 0 : nLength;
    EnsureKey();
    // For 20 bytes nWhole is 16: one block is enciphered, and bytes 16 to 19 are XORed.
    int nWhole = nLength & ~15;
    for (int i = 0; i < nWhole; i += 16)
        EncipherBlock(pBuffer + i);
    for (int i = nWhole; i < nLength; ++i)
        pBuffer[i] ^= 0xEB;
    return nLength;
}

int CRc6Cipher::Decipher(BYTE* pBuffer, int nLength)
{
    if (pBuffer == nullptr || nLength <= 0)
        return nLength > 0 ? 0 : nLength;
    EnsureKey();
    int nWhole = nLength & ~15;
    for (int i = 0; i < nWhole; i += 16)
        DecipherBlock(pBuffer + i);
    // XOR with the same byte is its own inverse, so this loop equals the one in Encipher.
    for (int i = nWhole; i < nLength; ++i)
        pBuffer[i] ^= 0xEB;
    return nLength;
}
