/*
 * Computes MD5 digests of data fed in pieces, and converts bytes to hex text and back. Update
 * counts the message bits and passes whole 64-byte blocks to Transform, which folds them into the
 * four state words; a tail shorter than a block waits in the buffer. Final pads through Update
 * itself, so the last block takes the same path, then writes out the state and resets. The number
 * of held bytes is not stored but derived from the bit count, so count and buffer must change
 * together.
 */
#include "Md5.h"

#include <string.h>

namespace {

// n must lie between 1 and 31: at 0 the right shift would be by 32, the full width of a DWORD,
// which C++ leaves undefined.
inline DWORD Rotl(DWORD x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Picks bits without a branch: where x has a 1 the result takes y, elsewhere z. With x = 1100, y =
// 1010 and z = 0101 the result is 1001.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// The same choice with z as the selector: x where z has a 1, y elsewhere.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two statements and uses a and b more than once, so pass plain variables and keep it
// inside a braced body.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += f((b), (c), (d)) + (x) + (DWORD)(t); \
    (a) = Rotl((a), (s)) + (b)

} // namespace

CMD5::CMD5()
{
    Reset();
}

void CMD5::Reset()
{
    // A zero count is what empties the buffer, since Update and Final take the held length from
    // it.
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    memset(m_buffer, 0, sizeof(m_buffer));
}

// Works on local copies of the state and stores them back after the last block. pBlock needs no
// alignment because each block is copied into x first.
void CMD5::Transform(const BYTE* pBlock, size_t nBlocks)
{
    DWORD a0 = m_state[0], b0 = m_state[1], c0 = m_state[2], d0 = m_state[3];
    for (; nBlocks > 0; --nBlocks, pBlock += 64) {
        DWORD x[16];
        memcpy(x, pBlock, 64);   // little-endian words on this machine
        DWORD a = a0, b = b0, c = c0, d = d0;

        // Each step changes one variable and the roles rotate a, d, c, b, so the fifth step starts
        // at a again.
        MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

        // From here on the word index jumps: by 5 from 1 in this round, by 3 from 5 in the next
        // and by 7 from 0 in the last, modulo 16, so every round still reads all 16 words once.
        MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

        MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

        // The sum seeds the next block, so blocks must arrive in message order.
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    m_state[0] = a0;
    m_state[1] = b0;
    m_state[2] = c0;
    m_state[3] = d0;
}

void CMD5::Update(const void* pData, size_t nLength)
{
    if (pData == nullptr || nLength == 0)
        return;
    const BYTE* p = (const BYTE*)pData;
    // Must be read before m_count grows. A count of 1680 bits is 210 bytes, of which 210 & 63 = 18
    // wait in the buffer.
    size_t nHeld = (m_count[0] >> 3) & 63;
    unsigned long long nBits = ((unsigned long long)m_count[1] << 32 | m_count[0]) + ((unsigned long long)nLength << 3);
    m_count[0] = (DWORD)nBits;
    m_count[1] = (DWORD)(nBits >> 32);

    // Held bytes come earlier in the message, so their block is completed first. With 10 held and
    // 200 arriving, 54 fill the buffer, 128 of the other 146 go straight to Transform and 18 are
    // kept.
    if (nHeld > 0) {
        size_t nTake = 64 - nHeld;
        if (nLength < nTake) {
            memcpy(m_buffer + nHeld, p, nLength);
            return;
        }
        memcpy(m_buffer + nHeld, p, nTake);
        Transform(m_buffer, 1);
        p += nTake;
        nLength -= nTake;
    }
    if (nLength >= 64) {
        Transform(p, nLength / 64);
        p += nLength & ~(size_t)63;
        nLength &= 63;
    }
    memcpy(m_buffer, p, nLength);
}

void CMD5::Final(BYTE digest[16])
{
    // The length is saved before padding, because Update adds the padding to m_count too.
    BYTE bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = (BYTE)(m_count[0] >> (8 * i));
        bits[4 + i] = (BYTE)(m_count[1] >> (8 * i));
    }
    static const BYTE padding[64] = { 0x80 };
    size_t nHeld = (m_count[0] >> 3) & 63;
    // Leaves 56 bytes in the last block, room for the 8 length bytes. At least the 0x80 byte must
    // fit: with 55 held the pad is 1, with 56 it is 64 and runs into an extra block.
    size_t nPad = (nHeld < 56) ? (56 - nHeld) : (120 - nHeld);
    Update(padding, nPad);
    // These 8 bytes complete the block, so Update runs Transform and m_state then holds the final
    // words.
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = (BYTE)(m_state[i] >> (8 * j));
    }
    Reset();
}

// A null pData or a zero length gives the digest of the empty message.
void MD5Digest(BYTE digest[16], const void* pData, size_t nLength)
{
    CMD5 md5;
    md5.Update(pData, nLength);
    md5.Final(digest);
}

// A null pBytes or a count of zero or less gives an empty string.
void BytesToHex(char* pszOut, const BYTE* pBytes, int nCount)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (pszOut == nullptr)
        return;
    int i = 0;
    for (; pBytes != nullptr && i < nCount; ++i) {
        pszOut[2 * i] = kDigits[pBytes[i] >> 4];
        pszOut[2 * i + 1] = kDigits[pBytes[i] & 15];
    }
    pszOut[2 * i] = '\0';
}

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// nLength counts hex characters, not bytes. All of them are checked before the first write, so a
// FALSE leaves pOut untouched. A zero length succeeds even with null pointers.
BOOL HexToBytes(BYTE* pOut, const char* pszHex, int nLength)
{
    if (nLength < 0 || (nLength & 1) || (nLength > 0 && (pOut == nullptr || pszHex == nullptr)))
        return FALSE;
    for (int i = 0; i < nLength; ++i) {
        if (HexDigitValue(pszHex[i]) < 0)
            return FALSE;
    }
    // The first digit is the high half: "3C" gives 3 << 4 | 12 = 60.
    for (int i = 0; i < nLength; i += 2)
        pOut[i / 2] = (BYTE)(HexDigitValue(pszHex[i]) << 4 | HexDigitValue(pszHex[i + 1]));
    return TRUE;
}
