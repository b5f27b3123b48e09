/*
 * Checks the file helpers on real scratch files: writing, appending, lengths, creating and
 * deleting trees, trimming paths and rotating logs. Results are read back through
 * basetest::ReadAll rather than the tested code, so a matching fault in writing and reading cannot
 * hide. Steps within a test build on each other, for example the rewrite that must shorten a file
 * made by an append.
 */
#include <windows.h>

#include <string.h>

#include <string>

#include "FileText.h"
#include "FileUtil.h"
#include "QuonGTest.h"

namespace {

TEST(FileUtil, WriteAppendLengthAndExists)
{
    std::string dir = quontest::ScratchFolder("write");
    std::string path = dir + "\\a.txt";
    EXPECT_FALSE(PathExists(path.c_str()));
    EXPECT_FALSE(PathExists(nullptr));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_FALSE(FileExists(dir.c_str()));   // a folder is not a file
    EXPECT_TRUE(PathExists(dir.c_str()));
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "hello", 5));
    ASSERT_TRUE(AppendToFile(path.c_str(), " world", 6));
    EXPECT_EQ("hello world", basetest::ReadAll(path));
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_EQ(11u, GetFileLength(path.c_str()));
    // A missing file has length 0, the same as an empty one.
    EXPECT_EQ(0u, GetFileLength((dir + "\\none").c_str()));
    // Writing one byte over eleven must cut off the rest, not just replace the first character.
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "x", 1));
    EXPECT_EQ("x", basetest::ReadAll(path));
    // Missing folders are not created for a write; CreatePath has to run first.
    EXPECT_FALSE(WriteWholeFile((dir + "\\no\\such\\folder.txt").c_str(), "x", 1));
}

TEST(FileUtil, CreateAndDeleteTrees)
{
    std::string dir = quontest::ScratchFolder("tree");
    // A GBK folder name whose second byte is a backslash must not be split.
    std::string deep = dir + "\\a\\\x95\x5C" "b\\c";
    // The literal is split before "b" because a hex escape takes in following hex digits, so \x5Cb
    // would be read as one value.
    ASSERT_TRUE(CreatePath(deep.c_str()));
    EXPECT_TRUE(GetFileAttributesA(deep.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(CreatePath(deep.c_str()));   // already there
    EXPECT_TRUE(CreatePath((dir + "\\d\\").c_str()));
    ASSERT_TRUE(WriteWholeFile((deep + "\\f.txt").c_str(), "1", 1));
    ASSERT_TRUE(WriteWholeFile((dir + "\\a\\g.txt").c_str(), "1", 1));
    // The tree holds files at two depths, so they must go before their folders can.
    EXPECT_TRUE(DeleteTree((dir + "\\a").c_str()));
    EXPECT_FALSE(PathExists((dir + "\\a").c_str()));
    EXPECT_FALSE(DeleteTree((dir + "\\a").c_str()));
    std::string tooLong = dir + "\\" + std::string(300, 'x');
    EXPECT_FALSE(CreatePath(tooLong.c_str()));
    EXPECT_FALSE(CreatePath(""));
}

TEST(FileUtil, TrimToDirectory)
{
    // The cut falls at the last separator or, failing that, at the colon, so "C:file" leaves "C".
    // A bare name stays whole and still counts as success.
    struct { const char* path; const char* expected; } cases[] = {
        { "C:\\dir\\file.txt", "C:\\dir" },
        { "C:file", "C" },
        { "name", "name" },
        { "C:\\dir\\\x95\x5C", "C:\\dir" },   // the trail backslash is part of the last name
    };
    for (const auto& c : cases) {
        char buf[64];
        strcpy(buf, c.path);
        EXPECT_TRUE(TrimToDirectory(buf));
        EXPECT_STREQ(c.expected, buf) << c.path;
    }
    EXPECT_FALSE(TrimToDirectory(nullptr));
}

TEST(FileUtil, RotateLogFilesKeepsNineCopies)
{
    std::string dir = quontest::ScratchFolder("rotate");
    std::string log = dir + "\\game.log";
    // Fills all nine slots, so the rotation has to drop the oldest: copy8 moves to .9, copy1 to
    // .2, and the current log becomes .1.
    for (int i = 1; i <= 9; ++i) {
        std::string text = "copy" + std::to_string(i);
        ASSERT_TRUE(WriteWholeFile((log + "." + std::to_string(i)).c_str(), text.c_str(), (DWORD)text.size()));
    }
    ASSERT_TRUE(WriteWholeFile(log.c_str(), "current", 7));
    EXPECT_TRUE(RotateLogFiles(log.c_str()));
    EXPECT_EQ("copy8", basetest::ReadAll(log + ".9"));
    EXPECT_EQ("copy1", basetest::ReadAll(log + ".2"));
    EXPECT_EQ("current", basetest::ReadAll(log + ".1"));
    EXPECT_FALSE(PathExists(log.c_str()));
    EXPECT_FALSE(RotateLogFiles(""));
    // 258 characters plus a suffix such as ".1" and the NUL make 261, more than MAX_PATH.
    EXPECT_FALSE(RotateLogFiles(std::string(258, 'x').c_str()));
    EXPECT_STREQ("CMD", GetCommandInterpreter());
}

} // namespace
