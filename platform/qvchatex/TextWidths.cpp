/*
 * Answers text widths from a map keyed by the text, and measures in the window's DC only what the
 * map lacks. Reset has to run first and again after a font change, since the kept widths carry no
 * font of their own.
 */
#include "TextWidths.h"

#include <stdio.h>

void CTextWidths::Reset(HWND hWnd)
{
    m_hWnd = hWnd;
    m_widths.clear();
}

std::vector<int> CTextWidths::Measure(const std::vector<std::string>& texts)
{
    std::vector<int> widths(texts.size(), 0);
    if (m_hWnd == nullptr)
        return widths;
    HDC hdc = nullptr;
    HGDIOBJ hOldFont = nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& strText = texts[i];
        if (strText.empty())
            continue;
        auto found = m_widths.find(strText);
        if (found != m_widths.end()) {
            widths[i] = found->second;
            continue;
        }
        // The DC is taken at the first text not in the map, so a call answered wholly from the map
        // takes none.
        if (hdc == nullptr) {
            hdc = GetDC(m_hWnd);
            if (hdc == nullptr) {
                fprintf(stderr, "[CTextWidths::Measure] no DC for the window\n");
                return widths;
            }
            m_nMeasures++;
            HFONT hFont = (HFONT)SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
            if (hFont != nullptr)
                hOldFont = SelectObject(hdc, hFont);
        }
        SIZE size = {0, 0};
        GetTextExtentPoint32A(hdc, strText.c_str(), (int)strText.size(), &size);
        widths[i] = size.cx;
        // Members come and go all session: the kept widths stay few.
        if (m_widths.size() >= MAX_KEPT)
            m_widths.clear();
        // Clearing the map loses nothing for this call, as its earlier results already stand in
        // widths.
        m_widths[strText] = size.cx;
    }
    if (hdc != nullptr) {
        // The window's font must be out of the DC before the release.
        if (hOldFont != nullptr)
            SelectObject(hdc, hOldFont);
        ReleaseDC(m_hWnd, hdc);
    }
    return widths;
}
