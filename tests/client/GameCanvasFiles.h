// Small generated pictures for the scene's tests: .bmp files of given colours.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Writes a 24-bit .bmp of cx x cy whose pixel colours come from fnColour(x, y).
inline bool WriteBmp(const std::string& path, int cx, int cy, const std::function<COLORREF(int, int)>& fnColour)
{
    const int cbRow = (cx * 3 + 3) & ~3;
    std::vector<BYTE> bits(cbRow * cy);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            COLORREF cr = fnColour(x, y);
            BYTE* p = &bits[(cy - 1 - y) * cbRow + 3 * x];
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    BITMAPINFOHEADER bih = {sizeof(bih), cx, cy, 1, 24, BI_RGB};
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + (DWORD)bits.size();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD cb = 0;
    WriteFile(h, &bfh, sizeof(bfh), &cb, nullptr);
    WriteFile(h, &bih, sizeof(bih), &cb, nullptr);
    WriteFile(h, bits.data(), (DWORD)bits.size(), &cb, nullptr);
    CloseHandle(h);
    return true;
}

inline bool WriteSolid(const std::string& path, int cx, int cy, COLORREF cr)
{
    return WriteBmp(path, cx, cy, [cr](int, int) { return cr; });
}

