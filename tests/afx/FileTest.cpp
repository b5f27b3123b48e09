// File classes on real files with Windows paths: round trips, text lines, missing and
// read-only files, and folder walks.
#include <afx.h>

#include <set>
#include <string>

#include "QuonGTest.h"

namespace {

// Runs CFile, CStdioFile and CFileFind against files that the tests create themselves. Scratch
// turns a name into a folder path, and ReadAllBytes opens a file afresh to show what is on disk,
// apart from the object under test. Writers are closed first, by an inner scope or by Close, so
// that their data is written out and the file can be opened again. Sizes and positions are in
// bytes, and a Chinese character counts as two.
CString Scratch(const char* pszName)
{
    return CString(quontest::ScratchFolder(pszName).c_str());
}

// Returns a marker text when the file cannot be opened, so one comparison covers both content and
// absence; an empty file gives an empty string instead.
std::string ReadAllBytes(LPCSTR pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead))
        return "<missing>";
    std::string strBytes((size_t)file.GetLength(), '\0');
    file.Read(strBytes.data(), (UINT)strBytes.size());
    return strBytes;
}

}  // namespace

TEST(CFileTest, WritesReadsSeeksOnAGbkPath)
{
    CString strPath = Scratch("cfile") + "\\测试文件.dat";
    {
        CFile file;
        ASSERT_TRUE(file.Open(strPath, CFile::modeCreate | CFile::modeWrite));
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetPosition(), 10u);
        // Moves from 10 back to 6, so "ab" overwrites "67" and the length stays 10.
        file.Seek(-4, CFile::current);
        file.Write("ab", 2);
        EXPECT_STREQ(file.GetFileName(), "测试文件.dat");
        EXPECT_STREQ(file.GetFileTitle(), "测试文件");
    }  // closed by the destructor
    EXPECT_EQ(ReadAllBytes(strPath), "012345ab89");

    // modeNoTruncate keeps the ten bytes that modeCreate alone would clear.
    CFile file(strPath, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate);
    EXPECT_EQ(file.GetLength(), 10u);
    char buf[16] = {};
    file.Seek(2, CFile::begin);
    // From offset 2 there are 8 bytes left, so a request for 16 returns 8. The zeroed buffer ends
    // the text for the comparison below.
    EXPECT_EQ(file.Read(buf, 16), 8u);
    EXPECT_STREQ(buf, "2345ab89");
    // Reading at the end returns 0 and is not an error.
    EXPECT_EQ(file.Read(buf, 16), 0u);
    file.SetLength(4);
    EXPECT_EQ(file.SeekToEnd(), 4u);
    file.Close();
    EXPECT_EQ(ReadAllBytes(strPath), "0123");

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(strPath, status));
    EXPECT_EQ(status.m_size, 4u);
    // Works on the path and not on an open object, which is why the file was closed above.
    CFile::Rename(strPath, strPath + ".old");
    EXPECT_FALSE(CFile::GetStatus(strPath, status));
    CFile::Remove(strPath + ".old");
    EXPECT_EQ(ReadAllBytes(strPath + ".old"), "<missing>");
}

TEST(CFileTest, MissingAndReadOnlyFilesFailClearly)
{
    CString strFolder = Scratch("cfile-errors");
    CFile file;
    CFileException error;
    // With an exception object passed in, a failed Open returns FALSE and fills in the cause and
    // name instead of throwing. The same CFile can be used for the next attempt.
    EXPECT_FALSE(file.Open(strFolder + "\\none.dat", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, strFolder + "\\none.dat");
    // modeCreate makes a file but no folders, so the cause is a bad path and not a missing file.
    EXPECT_FALSE(file.Open(strFolder + "\\no\\such\\folder.dat", CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    EXPECT_FALSE(file.Open(nullptr, CFile::modeRead, &error));

    bool bThrown = false;
    try {
        // A constructor has no result to return, so the failure that Open reports with FALSE is
        // thrown here.
        CFile opened(strFolder + "\\none.dat", CFile::modeRead);
    } catch (CFileException* e) {
        bThrown = e->m_cause == CFileException::fileNotFound;
        char szMessage[256];
        EXPECT_TRUE(e->GetErrorMessage(szMessage, sizeof(szMessage)));
        // Exceptions caught by pointer are released with Delete once their data has been read.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);

    CString strReadOnly = strFolder + "\\ro.dat";
    {
        CFile created(strReadOnly, CFile::modeCreate | CFile::modeWrite);
        created.Write("x", 1);
    }
    // A file held exclusively cannot be opened again. (The read-only attribute is not tested:
    // the tests may run as root, where the host lets any file be written.)
    CFile exclusive(strReadOnly, CFile::modeRead | CFile::shareExclusive);
    // The second open asks for no exclusivity, but the sharing mode of the first handle decides
    // and refuses it.
    EXPECT_FALSE(file.Open(strReadOnly, CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    exclusive.Close();

    // Writing through a handle opened for reading throws.
    ASSERT_TRUE(file.Open(strReadOnly, CFile::modeRead));
    bThrown = false;
    try {
        file.Write("y", 1);
    } catch (CFileException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    file.Close();
}

TEST(CFileTest, ReadOnlyFileRefusesWriting)
{
    CString strPath = Scratch("cfile-readonly") + "\\ro.dat";
    {
        CFile created(strPath, CFile::modeCreate | CFile::modeWrite);
        created.Write("x", 1);
    }
    // The attribute is set after the scope above has closed the file, as creating it needed write
    // access.
    ASSERT_TRUE(SetFileAttributesA(strPath, FILE_ATTRIBUTE_READONLY));
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(strPath, CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    // Creating over the file would truncate it, so this is refused as well.
    EXPECT_FALSE(file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite, &error));
    ASSERT_TRUE(file.Open(strPath, CFile::modeRead));  // reading is fine
    file.Close();
    // Clearing the attribute makes the last open succeed, which shows that the attribute alone
    // caused the refusals.
    SetFileAttributesA(strPath, FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(file.Open(strPath, CFile::modeWrite));
}

TEST(CStdioFileTest, TextModeLines)
{
    CString strPath = Scratch("stdio") + "\\lines.txt";
    {
        CStdioFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("第一行\n");
        file.WriteString("\n");
        // A line of 5000 characters checks that long lines are not cut, and the last line has no
        // line end.
        file.WriteString(CString('z', 5000) + "\nlast");
    }
    std::string strBytes = ReadAllBytes(strPath);
    EXPECT_EQ(strBytes.substr(0, 10), "第一行\r\n\r\n");
    // In order: three characters of two bytes, a line end, the empty line, the long line, its line
    // end, and "last", which makes 5016.
    EXPECT_EQ(strBytes.size(), 6u + 2 + 2 + 5000 + 2 + 4);

    CStdioFile file;
    ASSERT_TRUE(file.Open(strPath, CFile::modeRead));
    CString strLine;
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_STREQ(strLine, "第一行");
    // The position counts bytes in the file, 6 for the text and 2 for the line end, and not the
    // data already read ahead.
    EXPECT_EQ(file.GetPosition(), 8u);
    // An empty line still returns TRUE; FALSE is kept for the end of the file.
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_TRUE(strLine.IsEmpty());
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_EQ(strLine, CString('z', 5000));
    char szBuf[3];
    // Three bytes hold two characters and the terminator, and the next read carries on with "st".
    EXPECT_STREQ(file.ReadString(szBuf, sizeof(szBuf)), "la");
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_STREQ(strLine, "st");
    EXPECT_FALSE(file.ReadString(strLine));
    EXPECT_EQ(file.ReadString(szBuf, sizeof(szBuf)), nullptr);

    // Seeking back drops what was read ahead.
    file.Seek(0, CFile::begin);
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_STREQ(strLine, "第一行");
}

TEST(CStdioFileTest, BinaryModeKeepsCarriageReturns)
{
    CString strPath = Scratch("stdio-bin") + "\\b.txt";
    {
        // Binary mode writes "\n" as it is, so the bytes on disk equal the string.
        CStdioFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString("a\r\nb\n");
    }
    EXPECT_EQ(ReadAllBytes(strPath), "a\r\nb\n");
    CStdioFile file(strPath, CFile::modeRead | CFile::typeBinary);
    CString strLine;
    ASSERT_TRUE(file.ReadString(strLine));
    // Just the "\n" is taken off; the "\r" stays part of the line.
    EXPECT_STREQ(strLine, "a\r");
}

TEST(CFileFindTest, WalksAFolder)
{
    CString strFolder = Scratch("find");
    for (const char* pszName : {"a.txt", "b.txt", "中文.txt", "c.ini"}) {
        CFile file(strFolder + "\\" + pszName, CFile::modeCreate | CFile::modeWrite);
        file.Write("1234", 4);
    }
    ASSERT_TRUE(CreateDirectoryA(strFolder + "\\sub", nullptr));

    CFileFind finder;
    std::set<std::string> names;
    int nDirs = 0;
    BOOL bMore = finder.FindFile(strFolder + "\\*.*");
    ASSERT_TRUE(bMore);
    while (bMore) {
        // FindFile only starts the search; this call makes the next match current and tells
        // whether another follows. The body therefore still handles the current entry when bMore
        // has become FALSE.
        bMore = finder.FindNextFile();
        // The dot entries are folders too, so they must be skipped before folders are counted.
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory()) {
            nDirs++;
            continue;
        }
        // A set is used because the order of the matches is not fixed.
        names.insert((LPCSTR)finder.GetFileName());
        EXPECT_EQ(finder.GetFilePath(), strFolder + "\\" + finder.GetFileName());
        EXPECT_EQ(finder.GetLength(), 4u);
    }
    EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.txt", "中文.txt", "c.ini"}));
    EXPECT_EQ(nDirs, 1);

    // The same finder starts a new search, which replaces the finished one.
    ASSERT_TRUE(finder.FindFile(strFolder + "\\*.ini"));
    EXPECT_FALSE(finder.FindNextFile());  // the only match is current and last
    EXPECT_STREQ(finder.GetFileTitle(), "c");
    EXPECT_EQ(finder.GetRoot(), strFolder);
    EXPECT_FALSE(finder.FindFile(strFolder + "\\*.none"));
}
