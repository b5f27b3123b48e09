// Small file helpers shared by the framework tests (Windows paths, through Win32).
#pragma once

#include <windows.h>
#include <string.h>

#include <string>

namespace fwtest {

// Writes the text as the whole file.
inline bool WriteText(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = WriteFile(h, text.data(), (DWORD)text.size(), &n, nullptr) && n == text.size();
    CloseHandle(h);
    return ok;
}

// The file's text (at most 4095 bytes), or "<missing>".
inline std::string ReadFileText(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char sz[4096] = {};
    DWORD n = 0;
    ReadFile(h, sz, sizeof(sz) - 1, &n, nullptr);
    CloseHandle(h);
    return std::string(sz, n);
}

// The test program's folder, without a trailing backslash.
inline std::string ModuleFolder()
{
    char sz[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, sz, sizeof(sz));
    if (char* p = strrchr(sz, '\\'))
        *p = '\0';
    return sz;
}

}  // namespace fwtest
