/*
 * Exercises path editing, dated names, file ranges, moves, checksums, folder walks and the packing
 * of folder trees, mostly on real files in scratch folders. Path helpers edit the caller's buffer
 * in place, so one buffer is passed through a series of calls and each check relies on the one
 * before. The packing tests turn a tree into a stream, prefix the byte that tells plain from
 * compressed, unpack it elsewhere and compare both trees file by file. Hand-built blocks then
 * check that malformed streams and names leading out of the target are refused. Buffers returned
 * by the tested functions are released with free.
 */
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "CompressLibrary.h"
#include "FileSystem.h"
#include "FileText.h"
#include "LibraryBinding.h"
#include "QuonGTest.h"
#include "StrInPlace.h"

namespace {

using basetest::ReadAll;

// A failed ASSERT leaves just this helper, not the calling test; the test goes on and is marked as
// failed.
void Write(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(basetest::WriteAll(path, text));
}

TEST(FileSystem, PathHelpers)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(GetProgramFolder(folder));
    EXPECT_NE('\\', folder[strlen(folder) - 1]);
    char path[MAX_PATH] = "data\\x.ini";
    // The result is written back into the argument, which is why the buffer has MAX_PATH
    // characters although the name is short.
    ASSERT_EQ(1, MakeFullPath(path));
    EXPECT_EQ(std::string(folder) + "\\data\\x.ini", path);
    strcpy(path, "C:\\abs");
    EXPECT_EQ(1, MakeFullPath(path));
    EXPECT_STREQ("C:\\abs", path);
    // 255 characters fit the buffer by themselves, but not behind the program folder and a
    // separator. The call must then fail and leave the text unchanged.
    std::string tooLong(MAX_PATH - 5, 'x');
    strcpy(path, tooLong.c_str());
    EXPECT_EQ(0, MakeFullPath(path));
    EXPECT_EQ(tooLong, path);

    strcpy(path, "a\\b\\");
    StripTrailingBackslash(path);
    EXPECT_STREQ("a\\b", path);
    EXPECT_EQ(1, AddTrailingBackslash(path));
    EXPECT_STREQ("a\\b\\", path);
    // Adding is idempotent: a path that already ends in a separator is a success and gets no
    // second one.
    EXPECT_EQ(1, AddTrailingBackslash(path));
    EXPECT_STREQ("a\\b\\", path);
    strcpy(path, "dir\\\x95\x5C");    // ends in a trail byte that looks like a backslash
    StripTrailingBackslash(path);
    EXPECT_STREQ("dir\\\x95\x5C", path);
    EXPECT_EQ(1, AddTrailingBackslash(path));
    EXPECT_STREQ("dir\\\x95\x5C\\", path);
    EXPECT_STREQ("\x95\x5C", GetFileNamePart("dir\\\x95\x5C"));
    strcpy(path, "dir\\\x95\x5C");
    // The cut falls at the real separator before the two-byte character, not at its trail byte.
    // With "dir" left there is no separator, so the next call returns 0.
    EXPECT_EQ(1, CutLastPathPart(path));
    EXPECT_STREQ("dir", path);
    EXPECT_EQ(0, CutLastPathPart(path));
    EXPECT_STREQ("name", GetFileNamePart("name"));
}

TEST(FileSystem, ChangeToFolder)
{
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof(saved), saved);
    std::string dir = quontest::ScratchFolder("fs_cd");
    char now[MAX_PATH];
    ASSERT_EQ(1, ChangeToFolder(dir.c_str()));
    GetCurrentDirectoryA(sizeof(now), now);
    // Compared without case, since Windows paths may come back with different capitals.
    EXPECT_EQ(0, lstrcmpiA(dir.c_str(), now));
    ASSERT_EQ(1, ChangeToFolder(nullptr));   // the program folder
    char folder[MAX_PATH];
    GetProgramFolder(folder);
    GetCurrentDirectoryA(sizeof(now), now);
    EXPECT_EQ(0, lstrcmpiA(folder, now));
    EXPECT_EQ(0, ChangeToFolder((dir + "\\missing").c_str()));
    SetCurrentDirectoryA(saved);
}

TEST(FileSystem, DatedNames)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char ym[16], ymd[16];
    // Two digits each: a year ending in 07 and month 3 give "0703", and the longer form adds the
    // day.
    snprintf(ym, sizeof(ym), "%02d%02d", st.wYear % 100, st.wMonth);
    snprintf(ymd, sizeof(ymd), "%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay);
    char name[MAX_PATH] = "log.txt";
    ASSERT_EQ(1, InsertYearMonth(name));
    EXPECT_EQ(std::string("log") + ym + ".txt", name);
    // Without an extension the date goes at the end of the name; with one it goes in front of the
    // dot.
    strcpy(name, "log");
    ASSERT_EQ(1, InsertYearMonthDay(name));
    EXPECT_EQ(std::string("log") + ymd, name);
    strcpy(name, "C:\\my.dir\\game.log");   // the dot of a folder name is not the extension
    ASSERT_EQ(1, InsertYearMonth(name));
    EXPECT_EQ(std::string("C:\\my.dir\\game") + ym + ".log", name);
}

TEST(FileSystem, ReadRangeMoveAndOpen)
{
    std::string dir = quontest::ScratchFolder("fs_range");
    std::string file = dir + "\\ten.bin";
    Write(file, "0123456789");
    DWORD n = 0;
    // Skips 4 bytes of the file, reads to its end because the length is 0, and leaves 2 free bytes
    // in front. The count is 6, the bytes read, without the free ones or the closing NUL.
    BYTE* p = ReadFileRange(file.c_str(), &n, 2, 0, 4, 0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(6u, n);
    EXPECT_EQ(0, memcmp(p + 2, "456789", 7));   // NUL behind
    free(p);
    // With no free bytes in front, offset 1 and length 3, the result is "123", usable as a string
    // thanks to the NUL.
    p = ReadFileRange(file.c_str(), &n, 0, 0, 1, 3);
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("123", (char*)p);
    free(p);
    // An offset equal to the file size leaves nothing to read and yields null, like a missing
    // file.
    EXPECT_EQ(nullptr, ReadFileRange(file.c_str(), &n, 0, 0, 10, 0));
    EXPECT_EQ(nullptr, ReadFileRange((dir + "\\none").c_str(), &n, 0, 0, 0, 0));
    EXPECT_EQ(1, CanOpenFile(file.c_str()));
    EXPECT_EQ(10u, GetFileSizeByName(file.c_str()));

    Write(dir + "\\ten.bak", "old");
    // FALSE swaps the extension, so ten.bin becomes ten.bak and replaces the old file there. TRUE
    // in the next move appends, giving ten.bak.1.
    ASSERT_TRUE(MoveReplacing(file.c_str(), ".bak", FALSE));
    EXPECT_EQ("0123456789", ReadAll(dir + "\\ten.bak"));
    ASSERT_TRUE(MoveReplacing((dir + "\\ten.bak").c_str(), ".1", TRUE));
    EXPECT_EQ("0123456789", ReadAll(dir + "\\ten.bak.1"));

    // The folders "new" and "sub" do not exist yet; opening the file has to create them.
    HANDLE h = OpenOrCreateFile((dir + "\\new\\sub\\f.dat").c_str());
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    EXPECT_EQ(1, IsFolder((dir + "\\new\\sub").c_str()));
    EXPECT_EQ(0, IsFolder((dir + "\\new\\sub\\f.dat").c_str()));
    EXPECT_EQ(1, MakeFolderPath((dir + "\\m1\\m2").c_str()));
    // The folder still holds a sub-folder and a file, so this deletes a whole tree. The repeat
    // finds nothing and returns 0.
    EXPECT_EQ(1, DeleteFolderOrFile((dir + "\\new").c_str()));
    EXPECT_EQ(0, DeleteFolderOrFile((dir + "\\new").c_str()));
}

TEST(FileSystem, Checksum)
{
    std::string dir = quontest::ScratchFolder("fs_sum");
    Write(dir + "\\three", "\x01\x02\x03");
    DWORD sum = 0;
    ASSERT_EQ(1, GetFileChecksum((dir + "\\three").c_str(), &sum));
    // Three bytes are put together with the first one highest: 1 * 65536 + 2 * 256 + 3 = 0x010203.
    EXPECT_EQ(0x010203u, sum);
    Write(dir + "\\nine", "abcdefghi");
    ASSERT_EQ(1, GetFileChecksum((dir + "\\nine").c_str(), &sum));
    // For nine bytes the file's sum must equal HashBlock over the same bytes in memory.
    EXPECT_EQ(HashBlock("abcdefghi", 9), sum);
    Write(dir + "\\empty", "");
    // An empty file succeeds with sum 0, so the return value is what tells it from a missing file.
    ASSERT_EQ(1, GetFileChecksum((dir + "\\empty").c_str(), &sum));
    EXPECT_EQ(0u, sum);
    EXPECT_EQ(0, GetFileChecksum((dir + "\\none").c_str(), &sum));
}

// Context of one walk: the paths in the order they were reported, and the count at which Collect
// ends the walk.
struct WalkLog
{
    std::vector<std::string> files;
    size_t stopAfter = 1000;
};

// Records the file first and then decides, so stopAfter = 1 still logs one file. Returning 0 ends
// the walk.
int Collect(LPCSTR folder, const WIN32_FIND_DATAA* fd, void* context)
{
    auto* log = static_cast<WalkLog*>(context);
    log->files.push_back(std::string(folder) + "\\" + fd->cFileName);
    return log->files.size() < log->stopAfter ? 1 : 0;
}

TEST(FileSystem, WalkFolder)
{
    std::string dir = quontest::ScratchFolder("fs_walk");
    CreatePath((dir + "\\sub\\deeper").c_str());
    CreatePath((dir + "\\.hidden").c_str());
    Write(dir + "\\a.txt", "a");
    Write(dir + "\\b.ini", "b");
    Write(dir + "\\sub\\c.txt", "c");
    Write(dir + "\\sub\\deeper\\d.txt", "d");
    Write(dir + "\\.hidden\\e.txt", "e");

    WalkLog flat;
    // The folder is passed with a trailing separator, and the reported path must still contain a
    // single one.
    ASSERT_EQ(1, WalkFolder((dir + "\\").c_str(), Collect, "*.txt", &flat, FALSE));
    EXPECT_EQ(std::vector<std::string>{ dir + "\\a.txt" }, flat.files);

    WalkLog deep;
    ASSERT_EQ(1, WalkFolder(dir.c_str(), Collect, "*.txt", &deep, TRUE));
    ASSERT_EQ(3u, deep.files.size());
    // Sub-folders come first, the folder's own files last; ".hidden" is skipped.
    EXPECT_EQ(dir + "\\sub\\deeper\\d.txt", deep.files[0]);
    EXPECT_EQ(dir + "\\sub\\c.txt", deep.files[1]);
    EXPECT_EQ(dir + "\\a.txt", deep.files[2]);

    WalkLog stopped;
    stopped.stopAfter = 1;
    // A walk ended by its callback still counts as a success; 0 is expected below for a missing
    // folder and for a path that names a file.
    EXPECT_EQ(1, WalkFolder(dir.c_str(), Collect, "*", &stopped, TRUE));
    EXPECT_EQ(1u, stopped.files.size());
    EXPECT_EQ(0, WalkFolder((dir + "\\none").c_str(), Collect, "*", &flat, TRUE));
    EXPECT_EQ(0, WalkFolder((dir + "\\a.txt").c_str(), Collect, "*", &flat, TRUE));
}

// Maps each file's path below root to its content, so two trees at different places compare equal.
// Keys keep the leading separator, as in "\skin.ini", because root has none at its end. Folders
// are not recorded, so an empty one needs a check of its own.
std::map<std::string, std::string> Tree(const std::string& root)
{
    std::map<std::string, std::string> out;
    // The lambda must convert to a plain function pointer and so cannot capture; what it needs
    // travels through this context.
    struct Ctx { std::string root; std::map<std::string, std::string>* out; } ctx{ root, &out };
    WalkFolder(root.c_str(),
               [](LPCSTR folder, const WIN32_FIND_DATAA* fd, void* c) {
                   auto* x = static_cast<Ctx*>(c);
                   std::string path = std::string(folder) + "\\" + fd->cFileName;
                   (*x->out)[path.substr(x->root.size())] = ReadAll(path);
                   return 1;
               },
               "*", &ctx, TRUE);
    return out;
}

// Shared setup for the packing tests. The library folder is set before each of them, ahead of the
// first call that packs or unpacks.
class PackedFolders : public ::testing::Test
{
protected:
    void SetUp() override { SetLibraryFolder(quontest::ProgramFolder().c_str()); }

    // UnpackFolder reads the first byte as the block's kind, while PackFolder's stream has no such
    // byte. It is put in front here to mark the stream as plain.
    std::vector<BYTE> PlainBlock(const std::vector<BYTE>& stream)
    {
        std::vector<BYTE> block{ kPackPlainBlock };
        block.insert(block.end(), stream.begin(), stream.end());
        return block;
    }
};

TEST_F(PackedFolders, EmptyFolderIsTheEndMarker)
{
    std::string dir = quontest::ScratchFolder("pack_empty");
    BYTE* p = nullptr;
    int used = 0, capacity = 0;
    // PackFolder starts from a null buffer with capacity 0 and allocates it itself. Even an empty
    // folder yields one byte, the end marker.
    ASSERT_EQ(1, PackFolder(dir.c_str(), &p, &used, &capacity, FALSE));
    ASSERT_EQ(1, used);
    EXPECT_EQ(kPackEnd, p[0]);
    free(p);
}

TEST_F(PackedFolders, TreeRoundTripsPlainAndCompressed)
{
    std::string src = quontest::ScratchFolder("pack_src");
    // Folder and file names with bytes above 0x7F must survive the round trip unchanged.
    CreatePath((src + "\\img\\\xB1\xB3\xBE\xB0").c_str());
    CreatePath((src + "\\empty").c_str());
    Write(src + "\\skin.ini", "[a]\r\nk=v\r\n");
    Write(src + "\\img\\big.bin", std::string(5000, 'z'));
    Write(src + "\\img\\\xB1\xB3\xBE\xB0\\\xCD\xBC.txt", "\xD6\xD0");
    Write(src + "\\zero.dat", "");

    int counted = 0;
    // With a null buffer and TRUE this just counts; the count has to match what the real run then
    // writes.
    ASSERT_EQ(1, PackFolder(src.c_str(), nullptr, &counted, nullptr, TRUE));
    BYTE* p = nullptr;
    int used = 0, capacity = 0;
    ASSERT_EQ(1, PackFolder(src.c_str(), &p, &used, &capacity, FALSE));
    EXPECT_EQ(counted, used);
    std::vector<BYTE> stream(p, p + used);
    free(p);

    std::string plain = quontest::ScratchFolder("pack_plain");
    std::vector<BYTE> block = PlainBlock(stream);
    ASSERT_EQ(1, UnpackFolder(plain.c_str(), block.data(), (int)block.size()));
    EXPECT_EQ(Tree(src), Tree(plain));
    EXPECT_EQ(1, IsFolder((plain + "\\empty").c_str()));

    int n = (int)stream.size();
    // n goes in as the stream's size and comes back as the compressed size. The last argument
    // leaves one free byte in front for the kind byte, hence n + 1 for the whole block.
    BYTE* pCompressed = CompressBlock(stream.data(), &n, -1, 1);
    ASSERT_NE(nullptr, pCompressed);
    pCompressed[0] = 0;   // any first byte but 0xFE: compressed
    std::string packed = quontest::ScratchFolder("pack_compressed");
    ASSERT_EQ(1, UnpackFolder(packed.c_str(), pCompressed, n + 1));
    free(pCompressed);
    EXPECT_EQ(Tree(src), Tree(packed));
    // The source has four files, one of them empty. Counting them rules out a match between two
    // empty maps.
    EXPECT_EQ(4u, Tree(packed).size());
}

TEST_F(PackedFolders, UnsafeOrBrokenBlocksAreRefused)
{
    // Builds one stream item: marker, name, NUL and, for a file, a 4-byte length and the data. A
    // folder item stops after the name; its contents follow up to an end marker of its own, which
    // is why the folder case below has two.
    auto item = [](BYTE marker, const std::string& name, const std::string& data) {
        std::vector<BYTE> v{ marker };
        v.insert(v.end(), name.begin(), name.end());
        v.push_back(0);
        if (marker == kPackFile) {
            DWORD n = (DWORD)data.size();
            v.insert(v.end(), (BYTE*)&n, (BYTE*)&n + 4);
            v.insert(v.end(), data.begin(), data.end());
        }
        return v;
    };
    // Strings items together behind the plain marker, so the cases reach the stream parser without
    // decompression.
    auto join = [](std::initializer_list<std::vector<BYTE>> parts) {
        std::vector<BYTE> v{ kPackPlainBlock };
        for (const auto& part : parts)
            v.insert(v.end(), part.begin(), part.end());
        return v;
    };
    std::vector<BYTE> end{ kPackEnd };
    std::vector<BYTE> good = join({ item(kPackFile, "ok.txt", "fine"), end });
    std::vector<BYTE> truncatedData = good;
    // Takes off the end marker and two data bytes, so the item declares 4 bytes and just "fi" is
    // left.
    truncatedData.resize(good.size() - 3);
    std::vector<BYTE> longLength = join({ item(kPackFile, "x.txt", "abc"), end });
    longLength[1 + 6] = 200;   // declares 200 bytes
    // The block ends inside the name, so a search for the NUL must stop at the block's end.
    std::vector<BYTE> noNul = join({ { kPackFile, 'a', 'b' } });
    struct { const char* what; std::vector<BYTE> block; } cases[] = {
        { "dot-dot", join({ item(kPackFile, "..\\evil.txt", "x"), end }) },
        { "dot-dot folder", join({ item(kPackFolder, "..", ""), end, end }) },
        { "absolute", join({ item(kPackFile, "C:\\evil.txt", "x"), end }) },
        { "separator", join({ item(kPackFile, "sub/evil.txt", "x"), end }) },
        { "empty name", join({ item(kPackFile, "", "x"), end }) },
        { "unknown marker", join({ { 7 }, end }) },
        { "no end marker", join({ item(kPackFile, "a.txt", "x") }) },
        { "truncated data", truncatedData },
        { "length beyond block", longLength },
        { "name without NUL", noNul },
        { "bad compressed block", { 0x00, 1, 2, 3 } },
    };
    for (const auto& c : cases) {
        std::string target = quontest::ScratchFolder("unpack_bad");
        // Unpacks one level down, into "out", so that "..\evil.txt" would resolve to the scratch
        // folder itself.
        EXPECT_EQ(0, UnpackFolder((target + "\\out").c_str(), c.block.data(), (int)c.block.size())) << c.what;
        EXPECT_EQ("<missing>", ReadAll(quontest::ScratchFolder("unpack_bad") + "\\evil.txt")) << c.what;
    }
    std::string target = quontest::ScratchFolder("unpack_good");
    ASSERT_EQ(1, UnpackFolder(target.c_str(), good.data(), (int)good.size()));
    EXPECT_EQ("fine", ReadAll(target + "\\ok.txt"));
    // Unpacking over a longer existing file leaves no stale tail.
    Write(target + "\\ok.txt", "a much longer old content");
    ASSERT_EQ(1, UnpackFolder(target.c_str(), good.data(), (int)good.size()));
    EXPECT_EQ("fine", ReadAll(target + "\\ok.txt"));
}

} // namespace
