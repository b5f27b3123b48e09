/*
 * Exercises block compression, joining and reading of byte pieces, and lazy binding to a DLL's
 * exports. Compression tests feed reproducible pseudo-random or repetitive bytes through
 * CompressBlock, then hand the result to UncompressBlock, either intact or deliberately damaged.
 * The library folder is shared state that must be set before a binding's first Bind, so the
 * fixture sets it for its tests and the binding tests set it themselves. Buffers returned by the
 * compression and piece functions are released here with free.
 */
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "CompressLibrary.h"
#include "LibraryBinding.h"
#include "QuonGTest.h"

namespace {

class Compress : public ::testing::Test
{
protected:
    void SetUp() override { SetLibraryFolder(quontest::ProgramFolder().c_str()); }
};

// A linear congruential generator modulo 2^32, so the same seed gives the same bytes on every run.
// Bits 16 to 23 are taken because the low bits of such a generator repeat quickly. Seed 1 becomes
// 22695478, whose first byte is 90.
std::vector<BYTE> RandomBytes(size_t n, DWORD seed)
{
    std::vector<BYTE> v(n);
    for (auto& b : v) {
        seed = seed * 22695477u + 1u;
        b = (BYTE)(seed >> 16);
    }
    return v;
}

// Compress, check the block form, uncompress and compare.
void RoundTrip(const std::vector<BYTE>& data)
{
    int n = (int)data.size();
    // The last argument reserves 8 bytes in front of the block, so the 4-byte length header starts
    // at offset 8. The returned n is later passed as the length from that offset, so it must not
    // include the reserved bytes.
    BYTE* pBlock = CompressBlock(data.data(), &n, -1, 8);
    // A fatal assertion leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(nullptr, pBlock);
    DWORD declared;
    memcpy(&declared, pBlock + 8, 4);
    EXPECT_EQ(data.size(), declared);
    int length = n;
    BYTE* pOut = UncompressBlock(pBlock + 8, &length);
    ASSERT_NE(nullptr, pOut);
    ASSERT_EQ((int)data.size(), length);
    EXPECT_EQ(0, memcmp(pOut, data.data(), data.size()));
    free(pOut);
    free(pBlock);
}

TEST_F(Compress, RoundTrips)
{
    ASSERT_TRUE(BindCompressLibrary());
    // One byte above the 100 that the next test expects to be refused.
    RoundTrip(RandomBytes(101, 1));
    RoundTrip(RandomBytes(1 << 20, 2));
    std::vector<BYTE> repetitive(1 << 20);
    for (size_t i = 0; i < repetitive.size(); ++i)
        repetitive[i] = (BYTE)"abcabd"[i % 6];
    int n = (int)repetitive.size();
    BYTE* pBlock = CompressBlock(repetitive.data(), &n, 9, 0);
    ASSERT_NE(nullptr, pBlock);
    EXPECT_LT(n, 20000);   // repetitive data shrinks
    free(pBlock);
    RoundTrip(repetitive);
}

TEST_F(Compress, SmallOrRefusedInputGivesNoBlock)
{
    std::vector<BYTE> data = RandomBytes(100, 3);
    int n = 100;
    EXPECT_EQ(nullptr, CompressBlock(data.data(), &n, -1, 0));
    n = 0;
    EXPECT_EQ(nullptr, CompressBlock(data.data(), &n, -1, 0));
    EXPECT_EQ(nullptr, CompressBlock(nullptr, &n, -1, 0));
    // 500 bytes is long enough to compress, so the null result comes from level -2 alone, and n
    // must stay untouched.
    data = RandomBytes(500, 3);
    n = 500;
    EXPECT_EQ(nullptr, CompressBlock(data.data(), &n, -2, 0));
    EXPECT_EQ(500, n);
}

TEST_F(Compress, CorruptOrTruncatedBlocksAreRefused)
{
    std::vector<BYTE> data = RandomBytes(5000, 4);
    int n = (int)data.size();
    BYTE* pBlock = CompressBlock(data.data(), &n, -1, 0);
    ASSERT_NE(nullptr, pBlock);
    std::vector<BYTE> block(pBlock, pBlock + n);
    free(pBlock);

    // The edits below address these entries by index, so their order matters.
    struct { const char* what; std::vector<BYTE> bytes; } cases[] = {
        { "truncated", std::vector<BYTE>(block.begin(), block.begin() + n / 2) },
        { "under 4 bytes", std::vector<BYTE>(block.begin(), block.begin() + 3) },
        { "header only", std::vector<BYTE>(block.begin(), block.begin() + 4) },
        { "declares more", block },
        { "declares less", block },
        { "declares 65 MiB", block },
        { "garbage body", block },
    };
    cases[3].bytes[0] += 1;
    cases[4].bytes[0] -= 1;
    DWORD huge = 65u << 20;
    memcpy(cases[5].bytes.data(), &huge, 4);
    // Starting at 10 keeps the 4-byte header intact, so the length still reads 5000 and only the
    // body is wrong.
    for (size_t i = 10; i < cases[6].bytes.size(); i += 7)
        cases[6].bytes[i] ^= 0x5A;
    for (auto& c : cases) {
        int length = (int)c.bytes.size();
        BYTE* pOut = UncompressBlock(c.bytes.data(), &length);
        EXPECT_EQ(nullptr, pOut) << c.what;
        free(pOut);
    }
}

TEST_F(Compress, Pieces)
{
    int total = 0;
    // Pieces are size and pointer pairs ended by a size of 0. Size -1 takes a text with its
    // terminator: 3 + 3 + 2 = 8.
    BYTE* p = JoinPieces(&total, 3, "abc", -1, "de", 2, "xy", 0);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(8, total);
    EXPECT_EQ(0, memcmp(p, "abcde\0xy", 8));
    free(p);

    char out[8];
    EXPECT_EQ(6, JoinPiecesInto(out, sizeof(out), -1, "ab", 3, "cde", 0));
    EXPECT_EQ(0, memcmp(out, "ab\0cde", 6));
    EXPECT_EQ(0, JoinPiecesInto(out, 4, 3, "abc", 3, "def", 0));   // would not fit

    BYTE* pBuf = nullptr;
    int used = 0, capacity = 0;
    // Here the pointer precedes its size. Growing adds the spare 16 to the 5 bytes needed, giving
    // 21; the next 7 bytes bring used to 12 and fit without growing.
    ASSERT_EQ(1, AppendPieces1(&pBuf, &used, &capacity, "text", -1, 16));
    EXPECT_EQ(5, used);
    EXPECT_EQ(21, capacity);
    DWORD word = 0x01020304;
    ASSERT_EQ(1, AppendPieces2(&pBuf, &used, &capacity, &word, 4, "42", -1, 16));
    EXPECT_EQ(12, used);
    EXPECT_EQ(21, capacity);
    ASSERT_EQ(1, AppendPieces1(&pBuf, &used, &capacity, nullptr, 0, 16));   // nothing to append

    char text[8];
    const BYTE* q = ReadTextItem(pBuf, text, sizeof(text));
    EXPECT_STREQ("text", text);
    DWORD read = 0;
    q = ReadWordItem(q, &read);
    EXPECT_EQ(word, read);
    int value = 0;
    q = ReadIntItem(q, &value);
    EXPECT_EQ(42, value);
    EXPECT_EQ(pBuf + used, q);
    // Size 4 copies two characters; size 1 an empty text; size 0 nothing at all.
    ReadTextItem(pBuf, text, 4);
    EXPECT_STREQ("te", text);
    // The returned pointer skips the whole stored text, even when the copy is cut short.
    EXPECT_EQ(pBuf + 5, ReadTextItem(pBuf, text, 1));
    EXPECT_STREQ("", text);
    EXPECT_EQ(nullptr, ReadTextItem(pBuf, text, 0));
    free(pBuf);
}

TEST(LibraryBinding, AFailedBindingIsNeverRetried)
{
    std::string empty = quontest::ScratchFolder("nolibs");
    const char* const exports[] = { "QV_ZIPCompress", "QV_ZIPUncompress" };
    CLibraryBinding binding("QVCompress.dll", exports, 2, 2);
    SetLibraryFolder(empty.c_str());
    EXPECT_FALSE(binding.Bind());
    SetLibraryFolder(quontest::ProgramFolder().c_str());
    EXPECT_FALSE(binding.Bind());   // the library is there now, but the failure is remembered
    EXPECT_EQ(nullptr, binding.GetExport(0));

    // A second object for the same DLL succeeds, so the failure is remembered per binding.
    CLibraryBinding good("QVCompress.dll", exports, 2, 2);
    EXPECT_TRUE(good.Bind());
    EXPECT_NE(nullptr, good.GetExport(1));

    // The last constructor argument counts the required exports from the front of the array. With
    // 2, the missing second name fails the binding; with 1, missing names just yield null.
    const char* const missing[] = { "QV_ZIPCompress", "NoSuchExport", "AlsoMissing" };
    CLibraryBinding lacking("QVCompress.dll", missing, 3, 2);
    EXPECT_FALSE(lacking.Bind());
    CLibraryBinding optional("QVCompress.dll", missing, 3, 1);   // only the first is required
    EXPECT_TRUE(optional.Bind());
    EXPECT_NE(nullptr, optional.GetExport(0));
    EXPECT_EQ(nullptr, optional.GetExport(2));
}

DWORD WINAPI BindFromThread(void* p)
{
    return static_cast<CLibraryBinding*>(p)->Bind();
}

TEST(LibraryBinding, FirstCallsFromSeveralThreadsAgree)
{
    SetLibraryFolder(quontest::ProgramFolder().c_str());
    const char* const exports[] = { "QV_ZIPCompress", "QV_ZIPUncompress" };
    CLibraryBinding binding("QVCompress.dll", exports, 2, 2);
    HANDLE threads[8];
    for (auto& h : threads)
        h = CreateThread(nullptr, 0, BindFromThread, &binding, 0, nullptr);
    // Waiting for all threads keeps the local binding alive while they use it, and makes their
    // exit codes final before they are read.
    WaitForMultipleObjects(8, threads, TRUE, INFINITE);
    for (auto h : threads) {
        DWORD code = 0;
        GetExitCodeThread(h, &code);
        EXPECT_EQ(1u, code);
        CloseHandle(h);
    }
}

} // namespace
