/*
 * Checks CLogFile by the bytes it leaves on disk. The usual path is a write to a scratch file,
 * ReadAll for the raw bytes, Lines to split them at CRLF, HasPrefix to measure the stamp that
 * opens a message, and a comparison of the text after it. The stamp's width depends on the process
 * and thread ids, so it is measured before text is cut from a stamped line. The last case has six
 * threads share one log object.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "LogFile.h"
#include "QuonGTest.h"

namespace {

// Gives an empty string both for a file that cannot be opened and for an empty one, so callers
// assert the line count before they index a line.
std::string ReadAll(const std::string& path)
{
    // Sharing write access lets this open succeed while a log still has the file open for writing:
    // ScopeTimersNestAndIndent reads without calling Close first.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string s(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, s.data(), (DWORD)s.size(), &n, nullptr);
    CloseHandle(h);
    s.resize(n);
    return s;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A CRLF at the very end adds no empty line: for "a\r\nb\r\n" start goes 0, 3, 6, and 6 is the
    // size. Text without a final CRLF still yields its last line.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "[yyyy-mm-dd hh:mm:ss:mmm pppp:tttt]" with ids of any width.
bool HasPrefix(const std::string& line, size_t* pWidth)
{
    int y, mo, d, h, mi, s, ms;
    unsigned pid, tid;
    int n = 0;
    // %n does not count in the result, so nine conversions can succeed with the closing bracket
    // absent; n then stays 0 and the line is refused. %u skips blanks, so padded ids are read too.
    if (sscanf(line.c_str(), "[%4d-%2d-%2d %2d:%2d:%2d:%3d %u:%u]%n", &y, &mo, &d, &h, &mi, &s, &ms, &pid, &tid,
               &n) != 9 || n == 0)
        return false;
    if (pid != GetCurrentProcessId())
        return false;
    *pWidth = n;
    return line[11] == ' ' && line[20] == ':' && line[24] == ' ';
}

}  // namespace

TEST(LogFile, MultiLineMessageLinesUpUnderThePrefix)
{
    std::string path = quontest::ScratchFolder("format") + "\\a.log";
    CLogFile log(path.c_str());
    ASSERT_EQ(log.WriteLine("first %d\nsecond %s", 1, "二"), 1);
    log.Close();

    auto lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 2u);
    size_t width = 0;
    ASSERT_TRUE(HasPrefix(lines[0], &width)) << lines[0];
    EXPECT_EQ(width, (size_t)CLogFile::PrefixWidth(GetCurrentProcessId(), GetCurrentThreadId()));
    EXPECT_EQ(lines[0].substr(width), "first 1");
    // A continuation line has no stamp but as many blanks as the stamp is wide, which keeps the
    // message text in one column.
    EXPECT_EQ(lines[1], std::string(width, ' ') + "second 二");
}

TEST(LogFile, PrefixWidthFollowsIdDigits)
{
    // 35 characters with ids of up to four digits; wider ids widen the prefix, never cut it.
    EXPECT_EQ(CLogFile::PrefixWidth(12, 7), 35);
    EXPECT_EQ(CLogFile::PrefixWidth(9999, 9999), 35);
    // Six digits are two more than four and seven are three more, so the width is 35 + 2 + 3 = 40.
    EXPECT_EQ(CLogFile::PrefixWidth(123456, 1234567), 35 + 2 + 3);
}

TEST(LogFile, DefaultPathAndAppendAcrossInstances)
{
    CLogFile def;
    EXPECT_STREQ(def.GetPath(), ".\\Quon.log");
    CLogFile empty("");
    EXPECT_STREQ(empty.GetPath(), ".\\Quon.log");

    std::string path = quontest::ScratchFolder("append") + "\\b.log";
    {
        CLogFile one(path.c_str());
        one.WriteLine("one");
    }
    {
        CLogFile two(path.c_str());
        two.WriteLine("two");
        two.Close();
        two.WriteLine("three");  // reopens after Close
    }
    auto lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 3u);
    // After the loop w holds the last line's width. It fits the other lines as well, because one
    // thread of one process wrote them all.
    size_t w = 0;
    for (auto& l : lines)
        ASSERT_TRUE(HasPrefix(l, &w)) << l;
    EXPECT_EQ(lines[0].substr(w), "one");
    EXPECT_EQ(lines[2].substr(w), "three");
}

TEST(LogFile, LongMessageIsCutAt4095Characters)
{
    std::string path = quontest::ScratchFolder("long") + "\\c.log";
    CLogFile log(path.c_str());
    std::string big(6000, 'x');
    ASSERT_EQ(log.WriteLine("%s", big.c_str()), 1);
    log.Close();
    auto lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 1u);
    size_t w = 0;
    ASSERT_TRUE(HasPrefix(lines[0], &w));
    // The limit covers the message without its prefix: of 6000 characters 1905 are dropped, and
    // WriteLine still returns 1.
    EXPECT_EQ(lines[0].size() - w, 4095u);
}

TEST(LogFile, ScopeTimersNestAndIndent)
{
    std::string path = quontest::ScratchFolder("scope") + "\\d.log";
    CLogFile log(path.c_str());
    {
        CLogScope outer(log, "outer");
        log.WriteLine("in outer");
        {
            CLogScope inner(log, "inner");
            log.WriteLine("in inner");
        }
    }
    EXPECT_EQ(CLogFile::GetIndent(), 0);
    auto lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 8u);
    size_t w = 0;
    std::vector<std::string> texts;
    for (auto& l : lines) {
        ASSERT_TRUE(HasPrefix(l, &w));
        texts.push_back(l.substr(w));
    }
    EXPECT_EQ(texts[0], "outer");
    EXPECT_EQ(texts[1], "{");
    EXPECT_EQ(texts[2], "    in outer");
    EXPECT_EQ(texts[3], "    inner");
    EXPECT_EQ(texts[4], "    {");
    EXPECT_EQ(texts[5], "        in inner");
    // Only the fixed start of a closing line is compared: four blanks of indent and the five
    // characters "} // " make 9.
    EXPECT_EQ(texts[6].substr(0, 9), "    } // ");
    EXPECT_EQ(texts[7].substr(0, 5), "} // ");
}

TEST(LogFile, HexDumpRowsOfEight)
{
    std::string path = quontest::ScratchFolder("hex") + "\\e.log";
    CLogFile log(path.c_str());
    const unsigned char data[] = {'A', 'B', 0x00, 0xFF, 'c', 'd', 'e', 'f', 'g', 0x0A};
    ASSERT_EQ(log.HexDump("buf", data, sizeof(data)), 1);
    log.Close();
    auto lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 3u);
    size_t w = 0;
    ASSERT_TRUE(HasPrefix(lines[0], &w));
    EXPECT_EQ(lines[0].substr(w), "buf(10):");
    // The literal is split after \xFF because the letters c, d, e and f would otherwise be read as
    // more hex digits of the escape. In the text column 0x00 shows as a dot, while 0xFF is written
    // as it is.
    EXPECT_EQ(lines[1], std::string(35, ' ') + "41 42 00 FF 63 64 65 66 AB.\xFF" "cdef");
    // Two of eight bytes are left for this row; the six absent ones take three blanks each, 18 in
    // all, so the text column stays aligned.
    EXPECT_EQ(lines[2], std::string(35, ' ') + "67 0A " + std::string(18, ' ') + "g.");
}

TEST(LogFile, UnwritableFolderGivesZeroAndNoCrash)
{
    CLogFile log("Z:\\no_such_folder_for_quon\\deeper\\x.log");
    EXPECT_EQ(log.WriteLine("lost %d", 1), 0);
    EXPECT_EQ(log.HexDump("x", "ab", 2), 0);
    EXPECT_EQ(log.WriteLine(nullptr), 0);
}

namespace {

struct WriterArgs
{
    CLogFile* pLog;
    int nThread;
};

DWORD WINAPI WriterThread(LPVOID pv)
{
    auto* a = static_cast<WriterArgs*>(pv);
    for (int i = 0; i < 200; ++i)
        a->pLog->WriteLine("thread %d line %d\nsecond part %d", a->nThread, i, i);
    return 0;
}

}  // namespace

TEST(LogFile, ConcurrentWritersLoseNoLineAndNeverInterleave)
{
    std::string path = quontest::ScratchFolder("threads") + "\\f.log";
    CLogFile log(path.c_str());
    const int kThreads = 6;
    WriterArgs args[kThreads];
    HANDLE threads[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        args[t] = {&log, t};
        threads[t] = CreateThread(nullptr, 0, WriterThread, &args[t], 0, nullptr);
        ASSERT_NE(threads[t], nullptr);
    }
    WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
    for (HANDLE h : threads)
        CloseHandle(h);
    log.Close();

    auto lines = Lines(ReadAll(path));
    // Six threads write 200 messages of two lines: 2400 lines.
    ASSERT_EQ(lines.size(), (size_t)kThreads * 200 * 2);
    std::vector<int> seen(kThreads * 200, 0);
    // Lines are taken in pairs. A line from another thread between the two halves would put a
    // stamp where "second part" must stand, or the reverse. The width is measured anew for each
    // pair, since thread ids can differ in length.
    for (size_t i = 0; i < lines.size(); i += 2) {
        size_t w = 0;
        ASSERT_TRUE(HasPrefix(lines[i], &w)) << lines[i];
        int t = -1, n = -1, m = -1;
        ASSERT_EQ(sscanf(lines[i].c_str() + w, "thread %d line %d", &t, &n), 2) << lines[i];
        ASSERT_EQ(sscanf(lines[i + 1].c_str() + w, "second part %d", &m), 1) << lines[i + 1];
        EXPECT_EQ(n, m);
        seen[t * 200 + n]++;
    }
    for (int c : seen)
        EXPECT_EQ(c, 1);
}
