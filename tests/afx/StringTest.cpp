// CString on GBK text: cutting, searching, trimming and case never split a double-byte
// character; formatting, buffers, resources and comparisons.
#include <afx.h>

#include "QuonGTest.h"
#include "AfxTestRes.h"

namespace {

// GBK bytes: "中" D6 D0, "乗" 81 5C (trail byte is a backslash), "乤" 81 61 (trail 'a'),
// "丄" 81 41 (trail 'A').
const char kMixed[] = "a中b乗c";  // a | D6 D0 | b | 81 5C | c

// Formats without the compiler's printf check, for the Windows-only "%I64d" spelling.
CString FormatUnchecked(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString s;
    // FormatV consumes args, so the result is built before va_end and returned by value.
    s.FormatV(pszFormat, args);
    va_end(args);
    return s;
}

}  // namespace

TEST(CStringTest, SourceTextIsGbk)
{
    // The byte offsets expected in this test suite hold only with code page 936, so a different
    // one stops this test at once.
    ASSERT_EQ(GetACP(), 936u);
    // Seven bytes: three single-byte letters and two double-byte characters.
    ASSERT_EQ(strlen(kMixed), 7u);
    EXPECT_EQ((unsigned char)kMixed[4], 0x81);
    EXPECT_EQ(kMixed[5], '\\');
}

TEST(CStringTest, CutsNeverSplitDoubleByteCharacters)
{
    CString s(kMixed);
    // A cut inside a character moves so that the half character is dropped. Left(2) would end
    // between D6 and D0 and gives "a". Mid(2, 3) covers bytes 2 to 4: it starts on the trail byte
    // D0 and ends after the lead byte 81, so just "b" is left. A negative start counts as 0, and a
    // count past the end is cut to the text.
    struct Case { CString strGot; const char* pszWant; } cases[] = {
        {s.Left(1), "a"},     {s.Left(2), "a"},      {s.Left(3), "a中"},   {s.Left(99), kMixed},
        {s.Mid(1), "中b乗c"}, {s.Mid(2), "b乗c"},    {s.Mid(1, 2), "中"},  {s.Mid(1, 3), "中b"},
        {s.Mid(2, 3), "b"},   {s.Mid(4, 1), ""},     {s.Mid(7), ""},       {s.Mid(-3, 1), "a"},
        {s.Right(1), "c"},    {s.Right(2), "c"},     {s.Right(3), "乗c"},  {s.Right(99), kMixed},
        {s.Left(-1), ""},     {s.Right(0), ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
        EXPECT_STREQ(cases[i].strGot, cases[i].pszWant) << "case " << i;
}

TEST(CStringTest, SearchingSkipsTrailBytes)
{
    CString strOnlyTrail("乗乗");
    // The bytes are 81 5C 81 5C, so each 5C here is the second half of a character and no search
    // may report it.
    EXPECT_EQ(strOnlyTrail.Find('\\'), -1);
    EXPECT_EQ(strOnlyTrail.ReverseFind('\\'), -1);
    EXPECT_EQ(strOnlyTrail.FindOneOf("\\/"), -1);

    CString strPath("C:\\游戏\\乗\\x.ini");
    EXPECT_EQ(strPath.Find('\\'), 2);
    // Bytes 8 and 9 are 81 5C, so the 5C at 9 is passed over and the real separator at 10 is
    // found.
    EXPECT_EQ(strPath.ReverseFind('\\'), 10);
    EXPECT_STREQ(strPath.Mid(strPath.ReverseFind('\\') + 1), "x.ini");
    EXPECT_EQ(strPath.Find("乗"), 8);
    EXPECT_EQ(strPath.Find("\\", 3), 7);
    // "中" is D6 D0; a search for the bytes D0 D6 across two characters must not match.
    CString strTwo("中中");
    // The bytes are D6 D0 D6 D0; a plain byte search would match at offset 1, in the middle of the
    // first character.
    EXPECT_EQ(strTwo.Find("\xD0\xD6"), -1);

    CString strReplace("a乗\\b乗");
    // Three 5C bytes are present, but two are trail bytes, so one replacement is counted.
    EXPECT_EQ(strReplace.Replace("\\", "/"), 1);
    EXPECT_STREQ(strReplace, "a乗/b乗");
    EXPECT_EQ(strReplace.Replace('/', '|'), 1);
    EXPECT_STREQ(strReplace, "a乗|b乗");
    EXPECT_EQ(strReplace.Remove('|'), 1);
    EXPECT_STREQ(strReplace, "a乗b乗");
}

TEST(CStringTest, TrimKeepsDoubleByteCharacters)
{
    CString s("乗\\\\");
    // The text is 81 5C 5C 5C. Trimming backwards byte by byte would also take the trail byte and
    // leave a lone 81.
    s.TrimRight('\\');
    EXPECT_STREQ(s, "乗");
    s.TrimRight("\\");
    EXPECT_STREQ(s, "乗");

    CString t("  \t中文 \r\n");
    t.Trim();
    EXPECT_STREQ(t, "中文");
    CString u("xx中xx");
    u.TrimLeft('x');
    EXPECT_STREQ(u, "中xx");
    u.TrimRight("x");
    EXPECT_STREQ(u, "中");
}

TEST(CStringTest, CaseChangesLeaveTrailBytesAlone)
{
    // Bytes 81 61 61 81 41 42 7A: the second 61 and the 7A change, while the 61 and 41 that follow
    // an 81 must stay.
    CString s("乤a丄Bz");
    s.MakeUpper();
    EXPECT_STREQ(s, "乤A丄BZ");
    s.MakeLower();
    EXPECT_STREQ(s, "乤a丄bz");
    // A naive fold would make "乤" (81 61) and "丄" (81 41) equal.
    EXPECT_NE(CString("乤").CompareNoCase("丄"), 0);
    EXPECT_EQ(CString("Quon中A").CompareNoCase("qUON中a"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);

    CString r("ab中c");
    // Characters are reversed, not bytes, so D6 D0 keeps its inner order.
    r.MakeReverse();
    EXPECT_STREQ(r, "c中ba");
}

TEST(CStringTest, FormatWithTheConversionsInUse)
{
    CString s;
    s.Format("%d|%s|%02d|%08X|%04x|%u|%c|%03d", -5, "玩家", 7, 0xBEEFu, 0x1Fu, 4000000000u, 'Q', 9);
    EXPECT_STREQ(s, "-5|玩家|07|0000BEEF|001f|4000000000|Q|009");
    // The unsigned value is above the signed 64-bit maximum of 9223372036854775807, so reading it
    // as signed would print a negative number.
    s = FormatUnchecked("%I64d/%I64u/%lld", -1234567890123LL, 18000000000000000000ULL, 5LL);
    EXPECT_STREQ(s, "-1234567890123/18000000000000000000/5");
    s.Format("%g %.2f %5s|%-3d| 100%%", 0.5, 3.14159, "ab", 1);
    EXPECT_STREQ(s, "0.5 3.14    ab|1  | 100%");
    // Volatile keeps the compiler from treating the argument as a known null.
    const char* volatile pszNull = nullptr;
    s.Format("[%s]", pszNull);
    EXPECT_STREQ(s, "[(null)]");
    CString strLong;
    // The temporary string lives until the end of this statement, so its pointer stays valid
    // during the call. The 3003 characters check that long output is not cut.
    strLong.Format("%s%s", CString('x', 3000).GetString(), "end");
    EXPECT_EQ(strLong.GetLength(), 3003);
    s.Format(IDS_AFX_FORMAT, 3);
    EXPECT_STREQ(s, "第3局");
    s.AppendFormat("-%d", 4);
    EXPECT_STREQ(s, "第3局-4");
}

TEST(CStringTest, BufferAccess)
{
    CString s("abc");
    // The text written below takes 8 bytes, within the 10 asked for; ReleaseBuffer() then finds
    // the length from the terminator.
    char* p = s.GetBuffer(10);
    strcpy(p, "hello 中");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_STREQ(s, "hello 中");
    s.GetBuffer(0);
    // An explicit length cuts the 8-byte text to its first 5 bytes.
    s.ReleaseBuffer(5);
    EXPECT_STREQ(s, "hello");
    // The length becomes 3 right away, so no ReleaseBuffer() is needed before reading.
    p = s.GetBufferSetLength(3);
    p[0] = 'H';
    EXPECT_STREQ(s, "Hel");

    CString strEmpty;
    p = strEmpty.GetBuffer(MAX_PATH);
    GetWindowsDirectoryA(p, MAX_PATH);
    strEmpty.ReleaseBuffer();
    EXPECT_GT(strEmpty.GetLength(), 2);
}

TEST(CStringTest, LoadsFromTheStringTable)
{
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_AFX_GREETING));
    EXPECT_STREQ(s, "你好，世界");
    // The identifier travels in the pointer value, and the constructor must load the string
    // instead of reading from that address.
    CString t(MAKEINTRESOURCEA(IDS_AFX_GREETING));
    EXPECT_EQ(t, s);
    EXPECT_FALSE(s.LoadString(9999));
    // A failed load clears the greeting that s held before.
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, OperatorsAndEdits)
{
    CString s = CString("玩") + "家" + '1';
    EXPECT_STREQ(s, "玩家1");
    // Source and destination are the same string, so growing the buffer must not lose the text
    // being appended.
    s += s;
    EXPECT_STREQ(s, "玩家1玩家1");
    EXPECT_TRUE(s == "玩家1玩家1");
    EXPECT_TRUE("玩家1玩家1" == s);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("b" > CString("a"));
    EXPECT_TRUE(CString("a") != "b");
    EXPECT_EQ(strlen(s), 10u);
    EXPECT_EQ(s[0], (char)0xCD);

    CString n((LPCSTR)nullptr);
    EXPECT_TRUE(n.IsEmpty());
    EXPECT_EQ(n.GetAt(5), 0);  // out of range: a log line, no read
    // Writing to an index outside the empty string changes nothing.
    n.SetAt(0, 'x');
    EXPECT_TRUE(n.IsEmpty());

    CString e("abcdef");
    e.Insert(2, "中");
    EXPECT_STREQ(e, "ab中cdef");
    e.Delete(0, 2);
    EXPECT_STREQ(e, "中cdef");
    // The count is cut to the two bytes left after index 4 of a six-byte string.
    e.Delete(4, 100);
    EXPECT_STREQ(e, "中cd");
    // An index past the end means append.
    e.Insert(100, 'z');
    EXPECT_STREQ(e, "中cdz");
    EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_STREQ(CString("key=value").SpanExcluding("="), "key");

    CString strSelf("xyz");
    // The new value comes from the string being overwritten, so it must survive the release of the
    // old text.
    strSelf = strSelf.Mid(1);
    EXPECT_STREQ(strSelf, "yz");
}

TEST(CStringTest, WideRoundTrip)
{
    CString s("中文游戏 Quon");
    BSTR bstr = s.AllocSysString();
    ASSERT_NE(bstr, nullptr);
    // Nine wide characters: four Chinese ones, a space and four letters, against 13 bytes in GBK.
    EXPECT_EQ(SysStringLen(bstr), 9u);
    CString t(bstr);
    // The caller frees the BSTR; t is compared afterwards and so must hold its own converted text.
    SysFreeString(bstr);
    EXPECT_EQ(t, s);
}
