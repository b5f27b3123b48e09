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

// The bytes of an 8-bit run-length .bmp of cx x cy with a table of two colours (black, white) and
// the given runs (count, index pairs and escapes) as its bits.
inline std::string RunLengthBmp(LONG cx, LONG cy, const std::vector<BYTE>& runs)
{
    BITMAPINFOHEADER bih = {sizeof(bih), cx, cy, 1, 8, BI_RLE8};
    bih.biSizeImage = static_cast<DWORD>(runs.size());
    bih.biClrUsed = 2;
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih) + sizeof(table);
    bfh.bfSize = bfh.bfOffBits + bih.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&bfh), sizeof(bfh));
    bytes.append(reinterpret_cast<const char*>(&bih), sizeof(bih));
    bytes.append(reinterpret_cast<const char*>(table), sizeof(table));
    bytes.append(runs.begin(), runs.end());
    return bytes;
}

// 90 bytes that claim a picture of 65535 x 16387 pixels (about 1 GiB at 8 bits): a few white runs
// and the end of the picture.
inline std::string RunLengthBomb()
{
    std::vector<BYTE> runs;
    for (int i = 0; i < 13; i++) {
        runs.push_back(255);
        runs.push_back(1);
    }
    runs.push_back(0);
    runs.push_back(1);
    return RunLengthBmp(65535, 16387, runs);
}

}  // namespace quontest
