// The skinned dialogs' look in the client tests: a theme whose dialog background, inactive
// background and close button come from the framework's test skin.
#pragma once

#include <cstring>
#include <string>

#include "TestPaths.h"
#include "ThemePaths.h"

inline void UseDialogTestSkin(const std::string& strScratch)
{
    std::string theme = quontest::ScratchFolder(strScratch) + "\\test.thm";
    std::string folder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    strcpy(theThemeSettings.szThemeFile, theme.c_str());
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    theThemeSettings.nThemeResMode = 0;
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmp", "dlg_back.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmpNA", "dlg_backna.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "titleclose", "dlg_close.bmp", theme.c_str());
}
