#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "Md5.h"
#include "QuonGTest.h"
#include "Rc6Cipher.h"

namespace {

std::string Hex(const BYTE* p, int n)
{
    std::vector<char> sz(2 * n + 1);
    BytesToHex(sz.data(), p, n);
    return sz.data();
}

std::vector<BYTE> Bytes(const char* hex)
{
    std::vector<BYTE> v(strlen(hex) / 2);
    HexToBytes(v.data(), hex, (int)strlen(hex));
    return v;
}

TEST(Rc6, PublishedTestVectors)
{
    struct { const char* key; const char* plain; const char* cipher; } cases[] = {
        { "00000000000000000000000000000000", "00000000000000000000000000000000",
          "8FC3A53656B1F778C129DF4E9848A41E" },
        { "0123456789ABCDEF0112233445566778", "02132435465768798A9BACBDCEDFE0F1",
          "524E192F4715C6231F51F6367EA43F18" },
    };
    for (const auto& c : cases) {
        std::vector<BYTE> key = Bytes(c.key), block = Bytes(c.plain);
        CRc6Cipher cipher;
        cipher.SetKey(key.data(), 128);
        EXPECT_EQ(16, cipher.Encipher(block.data(), 16));
        EXPECT_EQ(c.cipher, Hex(block.data(), 16));
        cipher.Decipher(block.data(), 16);
        EXPECT_EQ(c.plain, Hex(block.data(), 16));
    }
}

TEST(Rc6, BlocksAndTail)
{
    CRc6Cipher cipher;
    cipher.SetKey((const BYTE*)"MOBRASKE", 64);
    // 15 bytes: only the XOR with 0xEB.
    BYTE tail[15];
    memset(tail, 'a', sizeof(tail));
    cipher.Encipher(tail, 15);
    for (BYTE b : tail)
        EXPECT_EQ('a' ^ 0xEB, b);
    // Equal plain blocks give equal enciphered blocks (no chaining); 16 bytes are one block, no XOR.
    BYTE two[32];
    memset(two, 'q', sizeof(two));
    cipher.Encipher(two, 32);
    EXPECT_EQ(0, memcmp(two, two + 16, 16));
    BYTE one[16];
    memset(one, 'q', sizeof(one));
    cipher.Encipher(one, 16);
    EXPECT_EQ(0, memcmp(one, two, 16));
}

TEST(Rc6, AnyLengthRoundTrips)
{
    std::string text = "[Main]\r\nName=\xD5\xC5\xC8\xFD\r\nLevel=12\r\n; a settings text of some length\r\n";
    for (size_t n = 0; n <= text.size(); ++n) {
        std::vector<BYTE> buf(text.begin(), text.begin() + n);
        CRc6Cipher enc, dec;
        enc.SetKey((const BYTE*)"password", 64);
        dec.SetKey((const BYTE*)"password", 64);
        enc.Encipher(buf.data(), (int)n);
        dec.Decipher(buf.data(), (int)n);
        EXPECT_EQ(text.substr(0, n), std::string(buf.begin(), buf.end())) << n;
    }
}

// Vectors computed once with this implementation and kept, so that files written by one build read in
// the next: the default password, the fallback key (no key set) and short passwords.
TEST(Rc6, KeptVectors)
{
    struct { const char* password; const char* cipher; } cases[] = {
        { "MOBRASKE", "88EEF5029F319EA1F3DC8785C8BBCD598EE6E193" },
        { nullptr, "5D47939872B6E3E3EDE5EEFD191C131B8EE6E193" },
        { "ab", "5B58B7DB2E380D2578E85BCEA6094F7F8EE6E193" },   // under one word: zero-padded to one word
        { "", "275667A98E3AB7D55593BFCEE37430558EE6E193" },
        { "abcde", "4E46C5496B02CFB8DE447869821522EB8EE6E193" },   // the fifth byte does not fill a word and is ignored
    };
    for (const auto& c : cases) {
        BYTE buf[20];
        memcpy(buf, "[Main]\r\nKey=Value\r\n", 19);
        buf[19] = 'x';
        CRc6Cipher cipher;
        if (c.password != nullptr)
            cipher.SetKey((const BYTE*)c.password, 8 * (int)strlen(c.password));
        cipher.Encipher(buf, 20);
        EXPECT_EQ(c.cipher, Hex(buf, 20)) << (c.password ? c.password : "(fallback)");
    }
    // "abcde" keys the same as "abcd".
    BYTE a[16] = {}, b[16] = {};
    CRc6Cipher ca, cb;
    ca.SetKey((const BYTE*)"abcde", 40);
    cb.SetKey((const BYTE*)"abcd", 32);
    ca.Encipher(a, 16);
    cb.Encipher(b, 16);
    EXPECT_EQ(0, memcmp(a, b, 16));
}

} // namespace
