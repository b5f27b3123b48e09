#include "TestPaths.h"

#include <windows.h>

#include <cstdlib>

namespace quontest {

std::string WindowsPath(const std::string& unixPath)
{
    std::string out = "Z:";
    for (char c : unixPath)
        out += (c == '/') ? '\\' : c;
    return out;
}

std::string ProgramFolder()
{
    return WindowsPath(QUON_TEST_BIN_DIR);
}

std::string SourceFolder()
{
    return WindowsPath(QUON_TEST_SOURCE_DIR);
}

static void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string full = folder + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

static void MakeFolders(const std::string& path)
{
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
}

// The root of the scratch folders: QUON_TEST_WORK (a Unix path) when the test runs in a test worker
// of its own (two tests of one binary can run side by side then), else the build's testwork folder.
static std::string WorkFolder()
{
    const char* pszWork = getenv("QUON_TEST_WORK");
    return WindowsPath(pszWork && *pszWork ? pszWork : QUON_TEST_WORK_DIR);
}

std::string ScratchFolder(const std::string& name)
{
    // One subfolder per test binary, so binaries run side by side never share scratch files.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string binary = module;
    binary = binary.substr(binary.find_last_of("\\/") + 1);
    binary = binary.substr(0, binary.find('.'));
    std::string folder = WorkFolder() + "\\" + binary + "\\" + name;
    DeleteTree(folder);
    MakeFolders(folder);
    return folder;
}

}  // namespace quontest
