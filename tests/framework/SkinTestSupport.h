// Helpers of the skinned-window tests: a 32-bit top-down DIB section selected into a memory DC whose
// pixels the test reads back.
#pragma once

#include <afxwin.h>

#include <cstdint>

class CTestCanvas
{
public:
    CTestCanvas(int cx, int cy, COLORREF crFill = RGB(255, 255, 255)) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, (void**)&m_pBits, nullptr, 0);
        m_dc.CreateCompatibleDC(nullptr);
        m_hOld = ::SelectObject(m_dc.GetSafeHdc(), m_hBitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, crFill);
    }
    ~CTestCanvas()
    {
        ::SelectObject(m_dc.GetSafeHdc(), m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    CDC* DC() { return &m_dc; }
    // The pixel as a COLORREF (red in the low byte).
    COLORREF Pixel(int x, int y)
    {
        ::GdiFlush();
        uint32_t v = m_pBits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int m_cx, m_cy;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    uint32_t* m_pBits = nullptr;
    CDC m_dc;
};
