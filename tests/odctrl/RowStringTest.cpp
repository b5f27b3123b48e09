// The list row codec: empty rows, setting, reading, inserting and deleting cells, the separator.
#include "ODRowString.h"
#include "QuonGTest.h"

namespace {

const char kEmpty3[] = "(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|";

struct CCell
{
    BOOL bResult;
    int f[4];
    int nTextMax;
    char szText[64];
};

CCell Read(const CODRowString& row, int nCell, int nTextMax = 64)
{
    CCell c = {};
    c.nTextMax = nTextMax;
    strcpy(c.szText, "untouched");
    c.bResult = row.GetCell(nCell, &c.f[0], &c.f[1], &c.f[2], &c.f[3], c.szText, &c.nTextMax);
    return c;
}

}  // namespace

TEST(ODRowString, InitGivesEmptyTemplates)
{
    CODRowString row;
    EXPECT_TRUE(row.Init(3));
    EXPECT_STREQ(row, kEmpty3);
    EXPECT_TRUE(row.Init(0));
    EXPECT_STREQ(row, "");
    // A never-written cell reads FALSE with every field -1 and no text.
    row.Init(2);
    CCell c = Read(row, 1);
    EXPECT_FALSE(c.bResult);
    EXPECT_EQ(c.f[0], -1);
    EXPECT_EQ(c.f[3], -1);
    EXPECT_EQ(c.nTextMax, -1);
}

TEST(ODRowString, SetAndReadCells)
{
    CODRowString row;
    row.Init(3);
    ASSERT_TRUE(row.SetCell(1, 2, -1, 1, 0, "abc"));
    EXPECT_STREQ(row, "(-1,-1,-1,-1,-1)|(2,-1,1,0,3)abc|(-1,-1,-1,-1,-1)|");
    CCell c = Read(row, 1);
    EXPECT_TRUE(c.bResult);
    EXPECT_EQ(c.f[0], 2);
    EXPECT_EQ(c.f[1], -1);
    EXPECT_EQ(c.f[2], 1);
    EXPECT_EQ(c.f[3], 0);
    EXPECT_EQ(c.nTextMax, 64);
    EXPECT_STREQ(c.szText, "abc");

    // Empty text: length 0, buffer size kept. Null text: no text at all.
    row.SetCell(0, -1, -1, -1, -1, "");
    c = Read(row, 0);
    EXPECT_TRUE(c.bResult);
    EXPECT_EQ(c.nTextMax, 64);
    EXPECT_STREQ(c.szText, "");
    row.SetCell(2, 5, -1, -1, -1, nullptr);
    c = Read(row, 2);
    EXPECT_TRUE(c.bResult);
    EXPECT_EQ(c.nTextMax, -1);
    EXPECT_EQ(c.f[0], 5);
    EXPECT_STREQ(c.szText, "untouched");

    // A small buffer cuts the text.
    row.SetCell(1, 0, 0, 0, 0, "abcdef");
    c = Read(row, 1, 4);
    EXPECT_STREQ(c.szText, "abc");
    c = Read(row, 1, 1);
    EXPECT_STREQ(c.szText, "");
    // Negative fields survive.
    row.SetCell(1, -7, 12, 3, -1, "x");
    c = Read(row, 1);
    EXPECT_EQ(c.f[0], -7);
    EXPECT_EQ(c.f[1], 12);
}

TEST(ODRowString, InsertAndDeleteAtTheEdges)
{
    CODRowString row;
    row.Init(3);
    EXPECT_TRUE(row.InsertCell(3, 1, 1, 1, 1, "d"));
    EXPECT_STREQ(row, CString(kEmpty3) + "(1,1,1,1,1)d|");
    CString before = row;
    EXPECT_FALSE(row.InsertCell(5, 1, 1, 1, 1, "e"));
    EXPECT_FALSE(row.DeleteCell(4));
    EXPECT_FALSE(row.SetCell(5, 0, 0, 0, 0, "z"));
    EXPECT_STREQ(row, before);
    EXPECT_TRUE(row.DeleteCell(0));
    EXPECT_TRUE(row.InsertCell(0, 9, -1, -1, -1, "first"));
    CCell c = Read(row, 0);
    EXPECT_EQ(c.f[0], 9);
    EXPECT_STREQ(c.szText, "first");
    c = Read(row, 3);
    EXPECT_STREQ(c.szText, "d");
}

TEST(ODRowString, SeparatorIsLibraryWideAndNeverInsideAText)
{
    CODRowString::SetSeparator('#');
    CODRowString row;
    row.Init(2);
    EXPECT_STREQ(row, "(-1,-1,-1,-1,-1)#(-1,-1,-1,-1,-1)#");
    // A text that holds the separator would split the cell: it is refused and the row stays.
    EXPECT_FALSE(row.SetCell(0, 1, -1, -1, -1, "a#b"));
    EXPECT_STREQ(row, "(-1,-1,-1,-1,-1)#(-1,-1,-1,-1,-1)#");
    CODRowString::SetSeparator('|');
    EXPECT_STREQ(CODRowString::GetEmptyCell(), "(-1,-1,-1,-1,-1)|");

    // A double-byte character whose second byte equals the separator stays one text.
    if (!IsDBCSLeadByte(0x81))
        GTEST_SKIP() << "no double-byte code page";
    const char szWide[] = "\x81|\x81|z";
    row.Init(2);
    ASSERT_TRUE(row.SetCell(0, 1, -1, -1, -1, szWide));
    CCell c = Read(row, 0);
    EXPECT_STREQ(c.szText, szWide);
    c = Read(row, 1);
    EXPECT_FALSE(c.bResult);
    // A cut never splits the character.
    c = Read(row, 0, 2);
    EXPECT_STREQ(c.szText, "");
}

TEST(ODRowString, HalfCharactersAndCellsWithoutTheirFields)
{
    if (!IsDBCSLeadByte(0x81))
        GTEST_SKIP() << "no double-byte code page";
    // A text ending in a lone lead byte would swallow the separator: refused, the row stays whole.
    CODRowString row;
    row.Init(2);
    ASSERT_TRUE(row.SetCell(1, 2, -1, -1, -1, "last"));
    CString strBefore = row;
    EXPECT_FALSE(row.SetCell(0, 1, -1, -1, -1, "ab\x81"));
    EXPECT_FALSE(row.InsertCell(0, 1, -1, -1, -1, "\x81"));
    EXPECT_STREQ(row, strBefore);
    EXPECT_STREQ(Read(row, 1).szText, "last");
    ASSERT_TRUE(row.SetCell(0, 1, -1, -1, -1, "ab\x81\x81"));  // a whole character is fine
    EXPECT_STREQ(Read(row, 0).szText, "ab\x81\x81");
    EXPECT_STREQ(Read(row, 1).szText, "last");

    // A stored cell without ')': its text is empty, the buffer terminated, the next cell not read.
    CODRowString damaged(CString("(1,2,3,4,5abc|(1,1,1,1,2)zz|"));
    CCell c = Read(damaged, 0);
    EXPECT_TRUE(c.bResult);
    EXPECT_STREQ(c.szText, "");
    CODRowString cut(CString("(1,2,3,4,5"));
    c = Read(cut, 0);
    EXPECT_STREQ(c.szText, "");
    // A cell that cannot be replaced (no separator after it) leaves the row as it was.
    EXPECT_FALSE(cut.SetCell(0, 1, 1, 1, 1, "new"));
    EXPECT_STREQ(cut, "(1,2,3,4,5");
}
