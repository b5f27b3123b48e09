#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "FileText.h"
#include "IniFile.h"
#include "Rc6Cipher.h"
#include "QuonGTest.h"

namespace {

using basetest::ReadAll;

void WriteAll(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(basetest::WriteAll(path, text));
}

std::string Get(CIniFile& ini, const char* section, const char* key)
{
    char buf[256] = "<untouched>";
    ini.GetString(section, key, nullptr, buf, sizeof(buf));
    return buf;
}

TEST(IniFile, LineRules)
{
    const std::string text =
        "top=1\r\n"
        "[ Main ]\r\n"
        "Name = first ; comment\r\n"
        "key=\r\n"
        "=value\r\n"
        "[x\r\n"
        "; comment=1\r\n"
        "\t;tabbed=2\r\n"
        "   [main]\n"
        "NAME=second\r"
        "\xD5\xC5]=\xC8\xFD\n"
        "[\x81\x5D]\r\n"
        "k=v";   // no final line break
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFromMemory(text.data(), (int)text.size(), FALSE, nullptr));
    EXPECT_EQ("1", Get(ini, nullptr, "top"));
    EXPECT_EQ("second", Get(ini, "MAIN", "name"));     // sections merged, later value wins
    EXPECT_EQ("<untouched>", Get(ini, "Main", "key"));
    EXPECT_EQ("<untouched>", Get(ini, "x", "key"));
    EXPECT_EQ("2", Get(ini, "Main", "\t;tabbed"));      // a tab does not make a comment
    EXPECT_EQ("\xC8\xFD", Get(ini, "main", "\xD5\xC5]"));  // GBK key whose trail byte is ']'
    EXPECT_EQ("v", Get(ini, "\x81\x5D", "k"));
    char names[64];
    EXPECT_EQ(8, ini.GetSectionNames(names, sizeof(names)));
    EXPECT_EQ(0, memcmp(names, "Main\0\x81\x5D\0\0", 9));
    EXPECT_FALSE(ini.IsModified());
}

TEST(IniFile, GetStringAndNameListEdges)
{
    const std::string text = "[a]\r\nv=abcdefgh\r\nn=42x\r\n[bb]\r\n";
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFromMemory(text.data(), (int)text.size(), FALSE, nullptr));
    char buf[16];
    EXPECT_EQ(5, ini.GetString("a", "v", nullptr, buf, 6));
    EXPECT_STREQ("abcde", buf);
    EXPECT_EQ(3, ini.GetString("a", "missing", "def", buf, sizeof(buf)));
    EXPECT_STREQ("def", buf);
    EXPECT_EQ(0, ini.GetString("a", "v", nullptr, buf, 0));
    EXPECT_EQ(0, ini.GetString("a", nullptr, "d", buf, sizeof(buf)));
    EXPECT_EQ(42, ini.GetInt("a", "n", 7));
    EXPECT_EQ(7, ini.GetInt("a", "none", 7));
    EXPECT_EQ(7, ini.GetInt("zz", "n", 7));

    char list[16];
    memset(list, 'x', sizeof(list));
    EXPECT_EQ(5, ini.GetSectionNames(list, sizeof(list)));
    EXPECT_EQ(0, memcmp(list, "a\0bb\0\0", 6));
    // Too small for "bb": two NULs end the list.
    memset(list, 'x', sizeof(list));
    EXPECT_EQ(4, ini.GetSectionNames(list, 4));
    EXPECT_EQ(0, memcmp(list, "a\0\0\0", 4));
    EXPECT_EQ(0, ini.GetSectionNames(list, 1));
    EXPECT_EQ(4, ini.GetSectionKeys("A", list, sizeof(list)));
    EXPECT_EQ(0, memcmp(list, "v\0n\0\0", 5));
    EXPECT_EQ(0, ini.GetSectionKeys("bb", list, sizeof(list)));
}

TEST(IniFile, RefusedBuffers)
{
    CIniFile ini;
    const char withNul[] = "[a]\r\nk=v\0x\r\n";
    EXPECT_EQ(0, ini.LoadFromMemory(withNul, sizeof(withNul) - 1, FALSE, nullptr));
    EXPECT_FALSE(ini.IsLoaded());
    std::string longLine = "[a]\r\nk=1\r\nlong=" + std::string(8186, 'x') + "\r\n";   // 8191 bytes
    EXPECT_EQ(0, ini.LoadFromMemory(longLine.data(), (int)longLine.size(), FALSE, nullptr));
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ("1", Get(ini, "a", "k"));   // lines before the long one remain readable
    std::string justFits = "[a]\r\nlong=" + std::string(8185, 'x');   // 8190 bytes
    EXPECT_EQ(1, ini.LoadFromMemory(justFits.data(), (int)justFits.size(), FALSE, nullptr));
    EXPECT_EQ(0, ini.LoadFile("Z:\\no\\such\\file.ini", FALSE, nullptr, FALSE));
}

TEST(IniFile, SetSaveAndReload)
{
    std::string dir = quontest::ScratchFolder("ini");
    std::string path = dir + "\\s.ini";
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, TRUE));   // created empty
        EXPECT_EQ("", ReadAll(path));
        EXPECT_TRUE(ini.SetString("Game", "Name", "\xD5\xC5\xC8\xFD"));
        EXPECT_TRUE(ini.SetInt("Game", "Level", 12));
        EXPECT_TRUE(ini.SetString(nullptr, "Top", "1"));   // nameless section goes first
        EXPECT_FALSE(ini.SetString("Game", nullptr, "x"));
        EXPECT_FALSE(ini.SetString("Game", "Key", nullptr));
        EXPECT_FALSE(ini.SetString("Game", "Evil", "a\r\n[Other]"));
        // A value that would make the file unloadable is refused and the old one kept.
        EXPECT_TRUE(ini.SetString("Game", "Long", "old"));
        EXPECT_FALSE(ini.SetString("Game", "Long", std::string(8186, 'y').c_str()));
        EXPECT_TRUE(ini.SetString("Game", "Long2", std::string(8184, 'y').c_str()));
        EXPECT_EQ("old", Get(ini, "game", "long"));
        EXPECT_EQ(1, ini.DeleteKey("Game", "Long2"));
        EXPECT_TRUE(ini.IsModified());
    }   // the destructor saves
    EXPECT_EQ("Top=1\r\n\r\n[Game]\r\nName=\xD5\xC5\xC8\xFD\r\nLevel=12\r\nLong=old\r\n", ReadAll(path));

    CIniFile again;
    ASSERT_EQ(1, again.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
    EXPECT_EQ(12, again.GetInt("GAME", "level", 0));
    EXPECT_EQ(1, again.DeleteSection("Game"));
    EXPECT_EQ(1, again.DeleteSection("None"));
    again.Close();
    EXPECT_EQ("Top=1\r\n", ReadAll(path));
}

TEST(IniFile, WhatIsSavedReadsBackTheSame)
{
    std::string dir = quontest::ScratchFolder("ini_roundtrip");
    // A section name that ends in a lead byte once trimmed: written as it stands, its ']' would be read
    // back as the trail byte and the section with its keys lost.
    std::string path = dir + "\\lead.ini";
    WriteAll(path, "[ab\x81 ]\r\nk=v\r\n[next]\r\nn=1\r\n");
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
        EXPECT_EQ("v", Get(ini, "ab\x81", "k"));
        EXPECT_TRUE(ini.SetString("ab\x81", "k2", "w"));
    }
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
        EXPECT_EQ("v", Get(ini, "ab\x81", "k"));
        EXPECT_EQ("w", Get(ini, "ab\x81", "k2"));
        EXPECT_EQ("1", Get(ini, "next", "n"));
        EXPECT_EQ(2, ini.GetSectionCount());  // the two sections and nothing more
    }
    // A plain file whose first key begins with the enciphered form's magic stays plain.
    std::string magic = dir + "\\magic.ini";
    std::string strKey = "\x01\xBE\x02\xEDkey";
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(magic.c_str(), FALSE, nullptr, TRUE));
        EXPECT_TRUE(ini.SetString(nullptr, strKey.c_str(), "v"));
        EXPECT_TRUE(ini.SetString("s", "k", "w"));
    }
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(magic.c_str(), FALSE, nullptr, FALSE));
        EXPECT_EQ("v", Get(ini, nullptr, strKey.c_str()));
        EXPECT_EQ("w", Get(ini, "s", "k"));
        EXPECT_FALSE(ini.IsModified());
    }
    // Loading another file into an object with unsaved changes saves them first.
    std::string first = dir + "\\first.ini", second = dir + "\\second.ini";
    WriteAll(first, "[a]\r\nk=1\r\n");
    WriteAll(second, "[b]\r\nk=2\r\n");
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(first.c_str(), FALSE, nullptr, FALSE));
        EXPECT_TRUE(ini.SetString("a", "k", "changed"));
        ASSERT_EQ(1, ini.LoadFile(second.c_str(), FALSE, nullptr, FALSE));
        EXPECT_EQ("2", Get(ini, "b", "k"));
        EXPECT_FALSE(ini.IsModified());
    }
    EXPECT_EQ("\r\n[a]\r\nk=changed\r\n", ReadAll(first));
    EXPECT_EQ("[b]\r\nk=2\r\n", ReadAll(second));
}

TEST(IniFile, UnchangedObjectWritesNothing)
{
    std::string path = quontest::ScratchFolder("ini_unchanged") + "\\u.ini";
    WriteAll(path, "[a]\r\n; kept comment\r\nk=v\r\n");
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
        EXPECT_EQ("v", Get(ini, "a", "k"));
    }
    EXPECT_EQ("[a]\r\n; kept comment\r\nk=v\r\n", ReadAll(path));
}

TEST(IniFile, EncipheredRoundTripAndFormChange)
{
    std::string dir = quontest::ScratchFolder("ini_enc");
    std::string path = dir + "\\e.ini";
    WriteAll(path, "[a]\r\nk=\xD6\xD0\xCE\xC4\r\n");
    {
        // A plain file asked for in the enciphered form is rewritten enciphered.
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), TRUE, "secret-pw", FALSE));
        EXPECT_TRUE(ini.IsModified());
    }
    std::string stored = ReadAll(path);
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(std::string("\x01\xBE\x02\xED", 4), stored.substr(0, 4));
    EXPECT_EQ(std::string::npos, stored.find("k="));
    {
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), TRUE, "secret-pw", FALSE));
        EXPECT_FALSE(ini.IsModified());
        EXPECT_EQ("\xD6\xD0\xCE\xC4", Get(ini, "a", "k"));
    }
    {
        // Enciphered on disk, asked for plain: deciphered, marked modified, written back plain.
        CIniFile ini;
        ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, "secret-pw", FALSE));
        EXPECT_TRUE(ini.IsModified());
    }
    EXPECT_EQ("\r\n[a]\r\nk=\xD6\xD0\xCE\xC4\r\n", ReadAll(path));

    // SaveAs writes the other form with the default password and keeps the modified flag.
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
    std::string copy = dir + "\\copy.ini";
    ASSERT_EQ(1, ini.SaveAs(copy.c_str(), TRUE, nullptr));
    EXPECT_FALSE(ini.IsModified());
    CIniFile reread;
    ASSERT_EQ(1, reread.LoadFile(copy.c_str(), TRUE, nullptr, FALSE));
    EXPECT_EQ("\xD6\xD0\xCE\xC4", Get(reread, "a", "k"));
    // The wrong password gives other text, never a crash.
    const std::string text = "[a]\r\nk=\xD6\xD0\xCE\xC4 and a longer value\r\n";
    CIniFile source;
    ASSERT_EQ(1, source.LoadFromMemory(text.data(), (int)text.size(), FALSE, nullptr));
    ASSERT_EQ(1, source.SaveAs(copy.c_str(), TRUE, "right"));
    CIniFile wrong;
    wrong.LoadFile(copy.c_str(), TRUE, "wrong", FALSE);
    EXPECT_EQ("<untouched>", Get(wrong, "a", "k"));
    CIniFile right;
    ASSERT_EQ(1, right.LoadFile(copy.c_str(), TRUE, "right", FALSE));
    EXPECT_EQ("\xD6\xD0\xCE\xC4 and a longer value", Get(right, "a", "k"));
}

TEST(IniFile, SaveWithoutPathFailsAndStaysModified)
{
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFromMemory("", 0, FALSE, nullptr));
    ini.SetString("a", "k", "v");
    EXPECT_EQ(0, ini.Save(nullptr, nullptr, nullptr));
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(0, ini.Save("Z:\\no\\such\\folder\\x.ini", nullptr, nullptr));
    EXPECT_TRUE(ini.IsModified());
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA find;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &find);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(find.cFileName);
    } while (FindNextFileA(h, &find));
    FindClose(h);
    return names;
}

// A save goes through a complete temporary file that then replaces the target: the stored bytes are
// what they always were, and no temporary file stays behind.
TEST(IniFile, SaveReplacesTheWholeFile)
{
    std::string dir = quontest::ScratchFolder("ini_replace");
    std::string path = dir + "\\r.ini";
    WriteAll(path, "[a]\r\nk=old\r\n");
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFile(path.c_str(), TRUE, "pw-1234", FALSE));
    ini.SetString("a", "k", "\xD0\xC2 new value");
    ASSERT_EQ(1, ini.Save(nullptr, nullptr, nullptr));
    EXPECT_FALSE(ini.IsModified());
    // Magic, then the text enciphered with the password.
    std::string text = "\r\n[a]\r\nk=\xD0\xC2 new value\r\n";
    CRc6Cipher cipher;
    cipher.SetKey((const BYTE*)"pw-1234", 8 * 7);
    cipher.Encipher((BYTE*)text.data(), (int)text.size());
    EXPECT_EQ(std::string("\x01\xBE\x02\xED", 4) + text, ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"r.ini"}, FilesIn(dir));
    // The plain form, saved over the enciphered file, read back.
    BOOL bPlain = FALSE;
    ini.SetInt("b", "n", 7);
    ASSERT_EQ(1, ini.Save(nullptr, &bPlain, nullptr));
    EXPECT_EQ("\r\n[a]\r\nk=\xD0\xC2 new value\r\n\r\n[b]\r\nn=7\r\n", ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"r.ini"}, FilesIn(dir));
    // A relative path lands in the current folder.
    char szOld[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOld);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    EXPECT_EQ(1, ini.SaveAs("rel.ini", FALSE, nullptr));
    SetCurrentDirectoryA(szOld);
    EXPECT_EQ(ReadAll(path), ReadAll(dir + "\\rel.ini"));
}

// A save that cannot complete keeps the old file byte for byte, leaves no temporary file, fails, and
// keeps the object modified for a later attempt.
TEST(IniFile, FailedSaveKeepsTheOldFile)
{
    std::string dir = quontest::ScratchFolder("ini_failed");
    std::string path = dir + "\\f.ini";
    const std::string original = "[a]\r\n; a comment the save would drop\r\nk=old\r\n";
    WriteAll(path, original);
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFile(path.c_str(), FALSE, nullptr, FALSE));
    ini.SetString("a", "k", "new");

    // A read-only file is not replaced.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(0, ini.Save(nullptr, nullptr, nullptr));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(original, ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"f.ini"}, FilesIn(dir));
    EXPECT_TRUE(ini.IsModified());

    // A folder that has vanished.
    std::string gone = dir + "\\gone";
    ASSERT_TRUE(CreateDirectoryA(gone.c_str(), nullptr));
    ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));
    EXPECT_EQ(0, ini.Save((gone + "\\f.ini").c_str(), nullptr, nullptr));
    EXPECT_EQ(0, ini.Save((dir + "\\").c_str(), nullptr, nullptr));
    EXPECT_EQ(original, ReadAll(path));
    // A target that cannot be replaced (a folder): the complete temporary file is removed again.
    ASSERT_TRUE(CreateDirectoryA((dir + "\\sub").c_str(), nullptr));
    EXPECT_EQ(0, ini.Save((dir + "\\sub").c_str(), nullptr, nullptr));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA((dir + "\\sub").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(std::vector<std::string>{"f.ini"}, FilesIn(dir));
    EXPECT_TRUE(RemoveDirectoryA((dir + "\\sub").c_str()));
    EXPECT_TRUE(ini.IsModified());

    // Once the file is writable again the retry succeeds.
    ASSERT_EQ(1, ini.Save(nullptr, nullptr, nullptr));
    EXPECT_EQ("\r\n[a]\r\nk=new\r\n", ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"f.ini"}, FilesIn(dir));
}

DWORD WINAPI Hammer(void* p)
{
    static LONG s_nNext = 0;
    CIniFile* pIni = static_cast<CIniFile*>(p);
    char key[16];
    for (int i = 0; i < 200; ++i) {
        snprintf(key, sizeof(key), "k%ld", (long)InterlockedIncrement(&s_nNext));
        pIni->SetInt("s", key, i);
        pIni->GetInt("s", key, -1);
    }
    return 0;
}

TEST(IniFile, SharedBetweenThreads)
{
    CIniFile ini;
    ASSERT_EQ(1, ini.LoadFromMemory("", 0, FALSE, nullptr));
    HANDLE threads[4];
    for (auto& h : threads)
        h = CreateThread(nullptr, 0, Hammer, &ini, 0, nullptr);
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (auto h : threads)
        CloseHandle(h);
    std::vector<char> keys(64 * 1024);
    int n = ini.GetSectionKeys("s", keys.data(), (int)keys.size());
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += keys[i] == '\0';
    EXPECT_EQ(800, count);
}

} // namespace
