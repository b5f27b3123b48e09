// The skinned dialogs' look for tests: the framework's test skin (tests/framework/fixtures/skin),
// named by a fresh theme file in a scratch folder.
#pragma once

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "TestPaths.h"
#include "ThemePaths.h"

namespace quontest {

// One value of the theme file: [section] key=value.
struct ThemeValue
{
    const char* pszSection;
    const char* pszKey;
    const char* pszValue;
};

// Makes the test skin the dialogs' theme: a fresh theme file in the scratch folder strScratch with
// the skin's background and close button, then the values given (a dialog's own buttons and sizes).
inline void UseTestSkin(const std::string& strScratch, std::initializer_list<ThemeValue> values = {})
{
    std::string theme = ScratchFolder(strScratch) + "\\test.thm";
    std::string folder = SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    strcpy(theThemeSettings.szThemeFile, theme.c_str());
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    theThemeSettings.nThemeResMode = 0;
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmp", "dlg_back.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "titleclose", "dlg_close.bmp", theme.c_str());
    for (const ThemeValue& value : values)
        ::WritePrivateProfileStringA(value.pszSection, value.pszKey, value.pszValue, theme.c_str());
}

// The client's dialogs: the test skin with the background of an inactive dialog too.
inline void UseDialogTestTheme(const std::string& strScratch)
{
    UseTestSkin(strScratch, {{"QVDLG", "backgrdbmpNA", "dlg_backna.bmp"}});
}

}  // namespace quontest
