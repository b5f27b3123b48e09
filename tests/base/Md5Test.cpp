/*
 * Checks the MD5 code in three ways: against published digests, against itself with the message
 * fed in pieces, and against the system's md5sum on a large file. Digests are compared as
 * upper-case hex text made by Hex, so a failure prints readable values. The conversions between
 * hex text and bytes are also checked directly. Generated data comes from fixed seeds and is the
 * same in each run.
 */
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Md5.h"
#include "QuonGTest.h"

namespace {

// Two digits per byte and one place for the closing NUL: 16 bytes need 33 characters.
std::string Hex(const BYTE* p, int n)
{
    std::vector<char> sz(2 * n + 1);
    BytesToHex(sz.data(), p, n);
    return sz.data();
}

TEST(Md5, Rfc1321Vectors)
{
    struct { const char* text; const char* digest; } cases[] = {
        { "", "D41D8CD98F00B204E9800998ECF8427E" },
        { "a", "0CC175B9C0F1B6A831C399E269772661" },
        { "abc", "900150983CD24FB0D6963F7D28E17F72" },
        { "message digest", "F96B697D7CB7938D525A2F31AAF161D0" },
        { "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
          "57EDF4A22BE3C955AC49DA2E2107B67A" },
    };
    // The lengths matter as well as the texts. The 62-character case fills its 64-byte block too
    // far for the padding and the 8-byte length, so a second block is needed; the 80-character
    // case crosses a block boundary with its data.
    for (const auto& c : cases) {
        BYTE digest[16];
        MD5Digest(digest, c.text, strlen(c.text));
        EXPECT_EQ(c.digest, Hex(digest, 16)) << c.text;
    }
}

TEST(Md5, PiecewiseUpdatesEqualOneShot)
{
    // 1 MiB of varied bytes, fed in pieces of awkward sizes that cross block boundaries.
    std::vector<BYTE> data(1 << 20);
    DWORD x = 1;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        b = (BYTE)(x >> 24);
    }
    BYTE one[16], pieces[16];
    MD5Digest(one, data.data(), data.size());
    CMD5 md5;
    size_t pos = 0, step = 1;
    while (pos < data.size()) {
        size_t n = std::min(step, data.size() - pos);
        md5.Update(data.data() + pos, n);
        pos += n;
        // The steps run 1, 8, 57, 400, 807 and so on, within 1 to 997. Adding 1 keeps the step
        // from becoming 0, which would stall the loop. The third piece already takes the total
        // from 9 to 66, across the first 64-byte boundary.
        step = step * 7 % 997 + 1;
    }
    md5.Final(pieces);
    EXPECT_EQ(Hex(one, 16), Hex(pieces, 16));
    // The object is ready for a new message after Final.
    md5.Update("abc", 3);
    md5.Final(pieces);
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", Hex(pieces, 16));
}

TEST(Md5, HexText)
{
    BYTE out[4] = {};
    // The count is in characters, not bytes: 6 characters fill 3 bytes. An odd count or a
    // character that is no hex digit fails, while a count of 0 succeeds.
    EXPECT_TRUE(HexToBytes(out, "0A", 2));
    EXPECT_EQ(0x0A, out[0]);
    EXPECT_TRUE(HexToBytes(out, "fF10aB", 6));
    EXPECT_EQ(0xFF, out[0]);
    EXPECT_EQ(0x10, out[1]);
    EXPECT_EQ(0xAB, out[2]);
    EXPECT_FALSE(HexToBytes(out, "0G", 2));
    EXPECT_FALSE(HexToBytes(out, "ABC", 3));
    EXPECT_TRUE(HexToBytes(out, "", 0));
    EXPECT_EQ(11, HexDigitValue('b'));
    EXPECT_EQ(-1, HexDigitValue('g'));
    BYTE bytes[] = { 0x00, 0x7F, 0xFE };
    EXPECT_EQ("007FFE", Hex(bytes, 3));
}

} // namespace

namespace {

// The system's md5sum of a file given by its Unix path, upper-cased; empty when it cannot run.
std::string SystemMd5(const std::string& unixPath)
{
    std::string command = "md5sum '" + unixPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[256] = {};
    if (fgets(line, sizeof(line), pipe) == nullptr)
        line[0] = '\0';
    pclose(pipe);
    // md5sum prints the 32 digits first and the file name after them. A failed run leaves a
    // shorter string, which the caller detects by its length.
    std::string digest(line, strnlen(line, 32));
    for (auto& c : digest)
        c = (char)toupper((unsigned char)c);
    return digest;
}

TEST(Md5, LargeFileAgreesWithTheSystemTool)
{
    std::string folder = quontest::ScratchFolder("md5");
    std::string path = folder + "\\large.bin";
    // The extra 17 bytes make the size no multiple of 64 or of 65536: the read loop gets 384 full
    // chunks and one of 17 bytes.
    std::vector<BYTE> data(24 * 1024 * 1024 + 17);
    DWORD x = 99;
    for (auto& b : data) {
        x = x * 22695477u + 1u;
        b = (BYTE)(x >> 16);
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr);
    // The file was opened with no sharing, so this handle must be closed before the file can be
    // opened again for reading.
    CloseHandle(h);
    ASSERT_EQ(data.size(), written);

    // Read back through Win32 in 64 KiB pieces, as a program hashing a file does.
    h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CMD5 md5;
    std::vector<BYTE> chunk(65536);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so both conditions are needed to
    // stop.
    while (ReadFile(h, chunk.data(), (DWORD)chunk.size(), &got, nullptr) && got > 0)
        md5.Update(chunk.data(), got);
    CloseHandle(h);
    BYTE digest[16];
    md5.Final(digest);

    // Scratch folders are under Z:, the Unix root.
    std::string unixPath = path.substr(2);
    for (auto& c : unixPath) {
        if (c == '\\')
            c = '/';
    }
    std::string expected = SystemMd5(unixPath);
    ASSERT_EQ(32u, expected.size()) << "md5sum did not run";
    EXPECT_EQ(expected, Hex(digest, 16));
}

} // namespace
