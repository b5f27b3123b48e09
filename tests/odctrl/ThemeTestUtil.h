// Helpers of the tests that load a theme: files, the test resource library, recorded message boxes.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include "QuonGTest.h"

// Message boxes of the library are recorded, not shown.
class CBoxRecorder : public CWinApp
{
public:
    // Constructing this object registers it as the module's current CWinApp, and AfxMessageBox
    // calls that object's DoMessageBox, so the override below receives the prompt.
    CBoxRecorder() : CWinApp("QuonODCtrlTest") {}
    std::vector<std::string> m_boxes;
    int DoMessageBox(LPCSTR lpszPrompt, UINT, UINT) override
    {
        m_boxes.push_back(lpszPrompt);
        return IDOK;
    }
};

inline void WriteFileBytes(const std::string& path, const void* pData, DWORD dwSize)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // ASSERT_NE returns from this helper alone, which is why it is void; the calling test records
    // the failure but keeps running.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD dw = 0;
    WriteFile(h, pData, dwSize, &dw, nullptr);
    CloseHandle(h);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, text.data(), (DWORD)text.size());
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::string out;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that can't be opened gives the same empty string as an empty file.
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD dw = 0;
    // At the end of the file ReadFile succeeds with dw 0, which ends the loop: 5000 bytes arrive
    // as 4096, 904 and 0.
    while (ReadFile(h, buf, sizeof(buf), &dw, nullptr) && dw)
        out.append(buf, dw);
    CloseHandle(h);
    return out;
}

inline std::string TestResLibrary()
{
    return quontest::ProgramFolder() + "\\ODTestRes.dll";
}

inline std::string FixtureFile(const char* name)
{
    return quontest::SourceFolder() + "\\tests\\odctrl\\" + name;
}
