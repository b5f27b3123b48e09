// CTextWidths: the widths of texts in a window's font, as a list view measures them for
// LVM_GETSTRINGWIDTHA (the window's DC with its font selected, the ANSI extent), each text
// measured once: the texts not measured before share one DC, and the widths are kept until the
// window or its font changes.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class CTextWidths
{
public:
    // Measures in hWnd's DC with the font hWnd answers to WM_GETFONT; forgets the widths kept.
    void Reset(HWND hWnd);
    // The width of each text (0 for an empty one, and for all of them without a window).
    std::vector<int> Measure(const std::vector<std::string>& texts);
    // How many times a DC was taken to measure (each measures every new text of one call).
    int GetMeasureCount() const { return m_nMeasures; }

private:
    enum { MAX_KEPT = 256 };

    HWND m_hWnd = nullptr;
    std::map<std::string, int> m_widths;
    int m_nMeasures = 0;
};
