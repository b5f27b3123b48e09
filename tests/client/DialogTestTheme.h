// The skinned dialogs' look for tests: the framework's test skin (background and close button).
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "TestPaths.h"
#include "ThemePaths.h"

namespace quontest {

inline void UseDialogTestTheme(const std::string& strScratch)
{
    std::string theme = ScratchFolder(strScratch) + "\\test.thm";
    std::string folder = SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    strcpy(theThemeSettings.szThemeFile, theme.c_str());
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    theThemeSettings.nThemeResMode = 0;
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmp", "dlg_back.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmpNA", "dlg_backna.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "titleclose", "dlg_close.bmp", theme.c_str());
}

}  // namespace quontest
