/*
 * Drives CPackStore through the life of a package file: writing, reopening, replacing, deleting,
 * compacting, recovering and upgrading. Contents are computed from an entry's number, so expected
 * bytes are made again instead of being kept. Several cases go beneath the class and edit the
 * file's bytes at fixed offsets, so they depend on the layout: a 145-byte file header, then for
 * each entry a 276-byte header, the stored body and the extra bytes. Stores are often put in an
 * inner scope so that the file is closed before it is opened again or moved.
 */
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "FileText.h"
#include "LibraryBinding.h"
#include "PackStore.h"
#include "QuonGTest.h"

namespace {

using basetest::ReadAll;

// Gives the cases their shared helpers: Content and Name derive an entry from its number, and Read
// fetches one as a string. The library folder is set again before each case.
class PackStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLibraryFolder(quontest::ProgramFolder().c_str()); }

    static std::string Content(int i)
    {
        // Sizes around the compression threshold and larger; some compressible, some not.
        std::string s;
        // The number alone decides the bytes. Odd numbers give pseudo-random bytes, which may
        // include NULs, and even ones repeat "abcdefg". Sizes: 1 gives 38, 2 gives 75, 3 gives
        // 112, and 10, a multiple of five, gives 70 + 1 + 5000 = 5071.
        DWORD x = (DWORD)i * 7919u + 1;
        size_t n = (size_t)(i * 37 % 300) + 1 + (i % 5 == 0 ? 5000 : 0);
        for (size_t k = 0; k < n; ++k) {
            x = x * 22695477u + 1u;
            s += (i % 2) ? (char)(x >> 16) : (char)('a' + k % 7);
        }
        return s;
    }

    static std::string Read(CPackStore& store, const char* name, std::string* extra = nullptr)
    {
        BYTE* pData = nullptr;
        BYTE* pExtra = nullptr;
        int size = 0, extraSize = 0;
        if (!store.ReadEntry(name, &pData, &size, extra ? &pExtra : nullptr, extra ? &extraSize : nullptr))
            return "<none>";
        // The size is passed explicitly because contents may hold NUL bytes.
        std::string s((char*)pData, size);
        free(pData);
        if (extra != nullptr) {
            *extra = pExtra ? std::string((char*)pExtra, extraSize) : std::string();
            free(pExtra);
        }
        return s;
    }

    static std::string Name(int i) { return "dir\\entry" + std::to_string(i) + ".dat"; }
};

TEST_F(PackStoreTest, ManyEntriesRoundTrip)
{
    std::string path = quontest::ScratchFolder("pack_many") + "\\skin.qvs";
    {
        CPackStore store;
        ASSERT_EQ(1, store.Open(path.c_str(), TRUE));
        EXPECT_EQ(0, store.GetEntryCount());
        EXPECT_STREQ("\xCE\xB4\xC3\xFC\xC3\xFB", store.GetTitle());
        for (int i = 0; i < 60; ++i) {
            std::string c = Content(i);
            std::string extra = i % 3 == 0 ? "extra" + std::to_string(i) : "";
            // The fourth argument permits replacing an existing entry and the last one asks for
            // compression. Extra data goes with every third entry; the others pass a length of 0.
            ASSERT_EQ(1, store.WriteEntry(Name(i).c_str(), c.data(), (int)c.size(), FALSE, extra.data(),
                                          (int)extra.size(), i % 4 != 1))
                << i;
        }
        // The name is taken and replacing is not allowed, so the call is refused; the round trip
        // below shows that the first content stays.
        EXPECT_EQ(0, store.WriteEntry(Name(3).c_str(), "x", 1, FALSE, nullptr, 0, FALSE));   // exists
        ASSERT_EQ(1, store.SetTitle("\xC6\xA4\xB7\xF4"));
    }
    CPackStore store;
    ASSERT_EQ(1, store.Open(path.c_str(), FALSE));
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(60, store.GetEntryCount());
    EXPECT_STREQ("\xC6\xA4\xB7\xF4", store.GetTitle());
    for (int i = 0; i < 60; ++i) {
        std::string extra;
        EXPECT_EQ(Content(i), Read(store, Name(i).c_str(), &extra)) << i;
        EXPECT_EQ(i % 3 == 0 ? "extra" + std::to_string(i) : "", extra) << i;
    }
    // Names ignore letter case; compressed storage only where it pays and the data is over 100 bytes.
    EXPECT_EQ(Content(7), Read(store, "DIR\\ENTRY7.DAT"));
    int pos = store.GetFirstEntryPosition();
    int seen = 0;
    // A null result ends the walk. The caller owns each info object and must delete it.
    while (PackEntryInfo* info = store.GetNextEntryInfo(pos)) {
        // "dir\entry" has 9 characters, so the number starts at offset 9, and atoi stops at the
        // dot.
        int i = atoi(info->szName + 9);
        size_t size = Content(i).size();
        // Random contents (odd i) do not shrink; small ones are never compressed.
        bool compressed = i % 2 == 0 && size > 100 && i % 4 != 1;
        // Entry 2 has 75 bytes and stays plain, entry 4 has 149 repeating bytes and is compressed,
        // and entry 3 has 112 random bytes and stays plain although compression was asked for.
        EXPECT_EQ(compressed ? 1u : 0u, info->dwCompressed) << info->szName;
        ++seen;
        delete info;
    }
    EXPECT_EQ(60, seen);
    EXPECT_EQ(0, store.WriteEntry("new", "x", 1, FALSE, nullptr, 0, FALSE));   // read-only
}

TEST_F(PackStoreTest, ReplaceDeleteAndCompact)
{
    std::string dir = quontest::ScratchFolder("pack_compact");
    std::string path = dir + "\\p.qvs";
    CPackStore store;
    ASSERT_EQ(1, store.Open(path.c_str(), TRUE));
    for (int i = 0; i < 10; ++i) {
        std::string c = Content(i);
        ASSERT_EQ(1, store.WriteEntry(Name(i).c_str(), c.data(), (int)c.size(), FALSE, nullptr, 0, TRUE));
    }
    // With replacing allowed, the same name gets new data and the count does not grow: after one
    // delete below it is 9, not 10.
    ASSERT_EQ(1, store.WriteEntry(Name(2).c_str(), "replaced", 8, TRUE, "x", 1, FALSE));
    EXPECT_EQ("replaced", Read(store, Name(2).c_str()));
    ASSERT_EQ(1, store.DeleteEntry(Name(5).c_str(), 1));
    EXPECT_EQ(0, store.DeleteEntry(Name(5).c_str(), 1));
    // A refused mode must leave entry 6 in place, which the count of 9 confirms.
    EXPECT_EQ(0, store.DeleteEntry(Name(6).c_str(), 4));   // bad mode
    EXPECT_EQ(0, store.HasEntry(Name(5).c_str()));
    EXPECT_EQ(9, store.GetEntryCount());
    // Same name again after a delete: the live one is read.
    ASSERT_EQ(1, store.WriteEntry(Name(5).c_str(), "again", 5, FALSE, nullptr, 0, FALSE));
    EXPECT_EQ("again", Read(store, Name(5).c_str()));

    ASSERT_EQ(1, store.Compact());
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(10, store.GetEntryCount());
    // Compact leaves no companion file behind, and the store stays open and usable without another
    // Open.
    EXPECT_EQ("<missing>", ReadAll(path + ".bak"));
    for (int i = 0; i < 10; ++i) {
        std::string expected = i == 2 ? "replaced" : i == 5 ? "again" : Content(i);
        EXPECT_EQ(expected, Read(store, Name(i).c_str())) << i;
    }
    // GetEntryCount speaks for the live entries; this walk looks at what the compacted file itself
    // holds.
    int pos = store.GetFirstEntryPosition();
    int count = 0;
    while (PackEntryInfo* info = store.GetNextEntryInfo(pos)) {
        ++count;
        delete info;
    }
    EXPECT_EQ(10, count);   // no deleted entries left in the file
    store.Close();
    CPackStore reopened;
    ASSERT_EQ(1, reopened.Open(path.c_str(), FALSE));
    EXPECT_EQ(10, reopened.GetEntryCount());
    EXPECT_EQ("replaced", Read(reopened, Name(2).c_str()));
}

TEST_F(PackStoreTest, CutAtEveryByteOfTheLastEntryKeepsTheOthers)
{
    std::string dir = quontest::ScratchFolder("pack_cut");
    std::string path = dir + "\\full.qvs";
    {
        CPackStore store;
        ASSERT_EQ(1, store.Open(path.c_str(), TRUE));
        for (int i = 0; i < 3; ++i) {
            // Contents are shifted by one against the names: entry 0 holds Content(1) and entry 2
            // holds Content(3). No compression is asked for, so the stored sizes equal the content
            // sizes.
            std::string c = Content(i + 1);
            ASSERT_EQ(1, store.WriteEntry(Name(i).c_str(), c.data(), (int)c.size(), FALSE, "xy", 2, FALSE));
        }
    }
    std::string full = ReadAll(path);
    std::string lastContent = Content(3);
    // The last entry takes 276 + 112 + 2 = 390 bytes: header, content and the extra "xy". The
    // subtraction is right only while the body is stored uncompressed.
    size_t lastStart = full.size() - (276 + lastContent.size() + 2);
    std::string cutPath = dir + "\\cut.qvs";
    // The first cut ends exactly after the second entry and the last one lacks a single byte, so a
    // tear in the header, the body and the extra data is covered.
    for (size_t cut = lastStart; cut < full.size(); ++cut) {
        ASSERT_TRUE(basetest::WriteAll(cutPath, full.substr(0, cut)));
        {
            // Read-only comes first because a writable open shortens the file; afterwards the torn
            // tail could no longer be seen to survive a read-only open.
            CPackStore store;
            ASSERT_EQ(1, store.Open(cutPath.c_str(), FALSE)) << cut;
            EXPECT_EQ(2, store.GetEntryCount()) << cut;
            EXPECT_EQ(Content(1), Read(store, Name(0).c_str())) << cut;
            EXPECT_EQ(Content(2), Read(store, Name(1).c_str())) << cut;
        }
        EXPECT_EQ(cut, ReadAll(cutPath).size());   // a read-only open changes nothing
        CPackStore writable;
        ASSERT_EQ(1, writable.Open(cutPath.c_str(), TRUE));
        EXPECT_EQ(lastStart, ReadAll(cutPath).size()) << cut;   // the torn tail is cut off
        // Appending must work at the new end of the file, directly after the two entries that were
        // kept.
        ASSERT_EQ(1, writable.WriteEntry("next", "data", 4, FALSE, nullptr, 0, FALSE));
        EXPECT_EQ("data", Read(writable, "next"));
    }
}

TEST_F(PackStoreTest, DamagedFilesAreRefusedWithoutACrash)
{
    std::string dir = quontest::ScratchFolder("pack_damaged");
    std::string path = dir + "\\good.qvs";
    {
        CPackStore store;
        ASSERT_EQ(1, store.Open(path.c_str(), TRUE));
        std::string big(4000, 'q');
        ASSERT_EQ(1, store.WriteEntry("a", "first", 5, FALSE, nullptr, 0, FALSE));
        ASSERT_EQ(1, store.WriteEntry("b", big.data(), (int)big.size(), FALSE, nullptr, 0, TRUE));
        ASSERT_EQ(1, store.WriteEntry("c", "third", 5, FALSE, nullptr, 0, FALSE));
    }
    std::string good = ReadAll(path);
    // The second entry's header starts at 426: the file header, the first entry's header and its
    // 5-byte body "first", which has no extra data.
    size_t secondHeader = 145 + 276 + 5;

    // Writes the bytes as a package, opens it read-only and reports the result and the entry
    // count. The store closes on return, so the next call can overwrite the same file.
    auto open = [&](const std::string& bytes, int* count) {
        std::string p = dir + "\\bad.qvs";
        basetest::WriteAll(p, bytes);
        CPackStore store;
        int ok = store.Open(p.c_str(), FALSE);
        *count = store.GetEntryCount();
        return ok;
    };
    int count = 0;
    std::string badMagic = good;
    badMagic[0] = 'X';
    EXPECT_EQ(0, open(badMagic, &count));
    std::string badVersion = good;
    // Offset 132 holds the version, as in the hand-built file of
    // VersionOneIsReadOnlyUntilUpgraded; with 2 in its first byte the package is refused.
    badVersion[132] = 2;
    EXPECT_EQ(0, open(badVersion, &count));
    EXPECT_EQ(0, open(good.substr(0, 100), &count));
    EXPECT_EQ(1, open(good.substr(0, 145), &count));   // a bare header has no entries
    EXPECT_EQ(0, count);

    // A second header whose size runs past the end: only the first entry is indexed.
    std::string hugeSize = good;
    // The stored size is a little-endian 32-bit value at offset 264 of the entry header, and
    // offset 3 is its highest byte: 0x10 there adds 268435456.
    hugeSize[secondHeader + 264 + 3] = 0x10;
    EXPECT_EQ(1, open(hugeSize, &count));
    EXPECT_EQ(1, count);
    std::string negative = good;
    // 0x80 in the highest byte sets the sign bit, so the size is negative when read as a signed
    // number. It must end the index in the same way as a size that is too large.
    negative[secondHeader + 264 + 3] = (char)0x80;
    EXPECT_EQ(1, open(negative, &count));
    EXPECT_EQ(1, count);

    // A name without its NUL is cut to 259 characters; a damaged compressed body reads as nothing.
    std::string noNul = good;
    // Fills offsets 1 to 263, from the start of the name up to the stored size at 264, so no NUL
    // is left within the name.
    memset(&noNul[secondHeader + 1], 'n', 263);
    std::string damagedBody = good;
    // XOR with a nonzero value is certain to change the byte, whatever the compressor wrote there.
    damagedBody[secondHeader + 276 + 10] ^= 0x55;
    damagedBody[secondHeader + 276 + 11] ^= 0x55;
    const std::string* cases[] = { &noNul, &damagedBody };
    for (const std::string* bytes : cases) {
        std::string p = dir + "\\bad.qvs";
        basetest::WriteAll(p, *bytes);
        CPackStore store;
        ASSERT_EQ(1, store.Open(p.c_str(), FALSE));
        EXPECT_EQ(3, store.GetEntryCount());
        EXPECT_EQ("third", Read(store, "c"));
        // Both cases give nothing for "b", but for different reasons: in one the entry now has
        // another name, in the other its body cannot be unpacked. The third entry is still found
        // in both, as the sizes are intact.
        EXPECT_EQ("<none>", Read(store, "b"));
        if (bytes == &noNul) {
            EXPECT_EQ(std::string(4000, 'q'), Read(store, std::string(259, 'n').c_str()));
        }
    }
}

TEST_F(PackStoreTest, MissingPackages)
{
    std::string dir = quontest::ScratchFolder("pack_missing");
    std::string path = dir + "\\none.qvs";
    CPackStore store;
    EXPECT_EQ(0, store.Open(path.c_str(), FALSE));
    EXPECT_EQ("<missing>", ReadAll(path));   // a read-only open creates nothing
    // With no package open the count is -1, which differs from the 0 of an open but empty one.
    EXPECT_EQ(-1, store.GetEntryCount());
    EXPECT_EQ(0, store.Open(nullptr, TRUE));

    // Restored from the companion when the package itself is gone.
    {
        CPackStore writer;
        ASSERT_EQ(1, writer.Open(path.c_str(), TRUE));
        ASSERT_EQ(1, writer.WriteEntry("k", "kept", 4, FALSE, nullptr, 0, FALSE));
    }
    ASSERT_TRUE(MoveFileA(path.c_str(), (path + ".bak").c_str()));
    // Even a read-only open puts the companion back under the package's own name; the check after
    // the read shows that the .bak file is gone.
    ASSERT_EQ(1, store.Open(path.c_str(), FALSE));
    EXPECT_EQ("kept", Read(store, "k"));
    EXPECT_EQ("<missing>", ReadAll(path + ".bak"));
}

TEST_F(PackStoreTest, VersionOneIsReadOnlyUntilUpgraded)
{
    std::string dir = quontest::ScratchFolder("pack_v1");
    std::string path = dir + "\\old.qvs";
    // Build a version-1 file by hand: 136-byte header, flag byte, one entry.
    std::string bytes(137, '\0');
    // Four bytes are copied, so the literal's NUL is included. The title starts right after it at
    // offset 4 and is ended by the zeros already in the buffer.
    memcpy(&bytes[0], "QVS", 4);
    memcpy(&bytes[4], "old", 3);
    bytes[132] = 1;
    // Zeroing the header first leaves every field but the name and the stored size at 0, so the
    // entry counts as plain and without extra data.
    PackEntryHeader header = {};
    strcpy(header.szName, "Skin.ini");
    header.dwStoredSize = 5;
    bytes.append((const char*)&header, sizeof(header));
    bytes += "hello";
    ASSERT_TRUE(basetest::WriteAll(path, bytes));
    // This companion does not describe the package. The entry must still be found with it present,
    // and Upgrade must remove it.
    ASSERT_TRUE(basetest::WriteAll(path + ".idx", "stale index"));

    CPackStore store;
    ASSERT_EQ(1, store.Open(path.c_str(), TRUE));
    // Write access was asked for, yet version 1 opens read-only: writes and deletes are refused
    // until Upgrade has run.
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(1, store.NeedsUpgrade());
    EXPECT_EQ("hello", Read(store, "SKIN.INI"));
    EXPECT_EQ(0, store.WriteEntry("x", "y", 1, FALSE, nullptr, 0, FALSE));
    EXPECT_EQ(0, store.DeleteEntry("Skin.ini", 1));
    // Upgrade works on the open store: entries and title are kept, and writing is possible at once
    // without another Open.
    ASSERT_EQ(1, store.Upgrade());
    EXPECT_EQ(0, store.NeedsUpgrade());
    EXPECT_FALSE(store.IsReadOnly());
    EXPECT_EQ("<missing>", ReadAll(path + ".idx"));
    EXPECT_EQ("hello", Read(store, "Skin.ini"));
    EXPECT_STREQ("old", store.GetTitle());
    ASSERT_EQ(1, store.WriteEntry("x", "y", 1, FALSE, nullptr, 0, FALSE));
    // 257 is 0x0101, the version number after the upgrade.
    EXPECT_EQ(257u, store.GetVersion());
}

} // namespace
