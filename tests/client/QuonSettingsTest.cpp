// Start-up helpers: the history path of a command line and the per-user settings.
#include <string>

#include "QuonGTest.h"
#include "QuonSettings.h"

// Feeds sample command lines to the history path parser, and passes user settings through the
// Quon.ini of scratch folders. The parser answers with the length of the path when it finds one
// and with a distinct negative code otherwise. The settings tests save from one object and load
// into another, so a value has to travel through the file to arrive.
TEST(HistoryCommandLine, PathBetweenQuotesOrACode)
{
    struct Case
    {
        const char* pszLine;
        int nResult;
        const char* pszPath;
    } cases[] = {
        {"\"C:\\Quon\\Quon.exe\" \"D:\\h\\a.Quonh\"", 12, "D:\\h\\a.Quonh"},
        {"\"C:\\Quon\\Quon.exe\" /shellOpen \"D:\\b.Quonh\"", 10, "D:\\b.Quonh"},
        {"\"C:\\Quon\\Quon.exe\"", -1, ""},             // no argument after the quoted program
        {"\"C:\\Quon\\Quon.exe\" x", -1, ""},
        {"Quon.exe /shellOpen D:\\b.Quonh", -2, ""},
        {"Quon.exe /shellOpen \"D:\\b.Quonh", -3, ""},
    };
    for (const Case& c : cases) {
        char szPath[260] = "junk";
        int nResult = GetHistoryPathFromCommandLine(c.pszLine, szPath, sizeof(szPath));
        EXPECT_EQ(nResult, c.nResult) << c.pszLine;
        // The buffer is compared only after a positive result; with a negative code its content is
        // left open.
        if (nResult > 0) {
            EXPECT_STREQ(szPath, c.pszPath);
        }
    }
    // The 300 characters between the quotes exceed the 260-byte buffer, and the parser must answer
    // -4 rather than return a shortened path.
    std::string longLine = "\"Quon.exe\" \"" + std::string(300, 'x') + "\"";
    char szPath[260];
    EXPECT_EQ(GetHistoryPathFromCommandLine(longLine.c_str(), szPath, sizeof(szPath)), -4);
}

TEST(UserSettings, DefaultsRoundTripAndAnEmptySavePath)
{
    std::string folder = quontest::ScratchFolder("settings");
    QuonUserSettings settings;
    LoadUserSettings(folder.c_str(), settings);
    EXPECT_FALSE(settings.bAutoSave);
    EXPECT_EQ(std::string((LPCSTR)settings.strSavePath), folder + "\\Quon复盘");
    EXPECT_EQ(settings.nSpeedPlay, 1000);

    settings.bAutoSave = TRUE;
    settings.strSavePath = "D:\\saves";
    settings.nSpeedPlay = 300;
    EXPECT_TRUE(SaveUserSettings(folder.c_str(), settings));
    QuonUserSettings back;
    LoadUserSettings(folder.c_str(), back);
    EXPECT_TRUE(back.bAutoSave);
    EXPECT_STREQ((LPCSTR)back.strSavePath, "D:\\saves");
    EXPECT_EQ(back.nSpeedPlay, 1000);   // never written

    // This leaves the key present but empty, a different state from the missing key at the top of
    // the test; both must give the default folder.
    WritePrivateProfileStringA("Setting", "SavePath", "", (folder + "\\Quon.ini").c_str());
    LoadUserSettings(folder.c_str(), back);
    EXPECT_EQ(std::string((LPCSTR)back.strSavePath), folder + "\\Quon复盘");
}

TEST(UserSettings, NoDataFolderUsesTheDefaultsAndWritesNothing)
{
    // "\Quon.ini" would be the root of the current drive: neither read nor written.
    std::string folder = quontest::ScratchFolder("settings_none");
    char szOld[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOld);
    // A path starting with a backslash resolves against the current drive, so this choice decides
    // which root the test looks at.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    char szRoot[MAX_PATH];
    GetFullPathNameA("\\Quon.ini", MAX_PATH, szRoot, nullptr);
    // A leftover file would make the attribute check below fail although the saves wrote nothing.
    DeleteFileA(szRoot);
    QuonUserSettings settings;
    settings.bAutoSave = TRUE;
    settings.strSavePath = "D:\\saves";
    // The cast gives both list elements the same type; a bare nullptr would keep the loop's list
    // from being deduced.
    for (LPCSTR pszFolder : {"", static_cast<LPCSTR>(nullptr)})
        EXPECT_FALSE(SaveUserSettings(pszFolder, settings));
    EXPECT_EQ(GetFileAttributesA(szRoot), INVALID_FILE_ATTRIBUTES) << szRoot;
    QuonUserSettings back;
    // Starting from TRUE shows that the load really resets the flag when there is no folder to
    // read from.
    back.bAutoSave = TRUE;
    LoadUserSettings("", back);
    EXPECT_FALSE(back.bAutoSave);
    EXPECT_TRUE(back.strSavePath.IsEmpty());
    EXPECT_EQ(back.nSpeedPlay, 1000);
    SetCurrentDirectoryA(szOld);
    DeleteFileA(szRoot);
}

TEST(UserSettings, DataFolderEndsInQuonAndExists)
{
    CString strFolder = GetDataFolder();
    ASSERT_FALSE(strFolder.IsEmpty());
    // The suffix is 13 characters long, 8 for the parent folder with its backslash and 5 for
    // \Quon.
    EXPECT_EQ(strFolder.Right(13), CString("\\tevarin\\Quon"));
    EXPECT_NE(GetFileAttributesA(strFolder), INVALID_FILE_ATTRIBUTES);
}
