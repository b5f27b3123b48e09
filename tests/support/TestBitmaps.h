// Small picture files for tests: 24-bit .bmp files written through Win32.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quontest {

// Writes a 24-bit .bmp of cx x cy whose pixel colours come from fnColour(x, y).
inline bool WriteBmpFile(const std::string& path, int cx, int cy, const std::function<COLORREF(int, int)>& fnColour)
{
    const int cbRow = (cx * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(cbRow) * cy);
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            COLORREF cr = fnColour(x, y);
            BYTE* p = &bits[static_cast<size_t>(cy - 1 - y) * cbRow + 3 * x];
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    }
    BITMAPINFOHEADER bih = {sizeof(bih), cx, cy, 1, 24, BI_RGB};
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + static_cast<DWORD>(bits.size());
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD cb = 0;
    BOOL bOk = WriteFile(h, &bfh, sizeof(bfh), &cb, nullptr) && WriteFile(h, &bih, sizeof(bih), &cb, nullptr) &&
               WriteFile(h, bits.data(), static_cast<DWORD>(bits.size()), &cb, nullptr);
    CloseHandle(h);
    return bOk != FALSE;
}

}  // namespace quontest
