// An element host for the element tests: a canvas image, recorded log lines, commands and redraws.
#pragma once

#include <string>
#include <vector>

#include "DrawElement.h"
#include "ElementHost.h"
#include "FIBitmap.h"
#include "GamePlayer.h"

namespace gwtest {

// Stands in for the application during element tests: constructing it makes a 24-bit canvas and
// installs the object as g_pElementHost, and destroying it removes that link. The overrides mostly
// append to public vectors, bump counters or return fixed values, so a test acts on an element and
// then reads the members. Drawing goes to the one shared canvas, which tests fill beforehand and
// probe by pixel. Tests set the players, figure colour and host window directly.
class CTestHost : public CElementHost
{
public:
    CFIBitmap m_canvas;
    std::string m_strAppPath;       // ends in a backslash
    std::vector<std::string> m_log;
    std::vector<int> m_commands;
    std::vector<RECT> m_redraws;
    std::vector<std::string> m_tips;
    std::vector<const void*> m_buttonClicks;
    int m_nDirtyRedraws = 0;
    int m_nWakes = 0;
    CDrawElement* m_pCapture = nullptr;
    CWnd* m_pHostWnd = nullptr;
    std::vector<CGamePlayer> m_players;
    COLORREF m_crFigure = CLR_INVALID;     // the colour of every figure; CLR_INVALID: none
    std::vector<std::pair<const void*, void*>> m_itemClicks;

    CTestHost(int w = 400, int h = 300)
    {
        m_canvas.Create(w, h, 24);
        g_pElementHost = this;
    }
    ~CTestHost() override
    {
        // The global is cleared only while it still points here, so destroying an older host
        // leaves a newer one installed.
        if (g_pElementHost == this)
            g_pElementHost = nullptr;
    }
    // Matches by substring, so a test may quote just a part of the logged line.
    bool Logged(const std::string& s) const
    {
        for (const std::string& line : m_log)
            if (line.find(s) != std::string::npos)
                return true;
        return false;
    }

    int RedrawElement(CDrawElement* pElement, const RECT* pRect) override
    {
        // A null rectangle is recorded as 0,0,0,0 while the element still gets the null.
        // Invalidate and RedrawRect append to the same vector, so an entry does not tell which
        // call made it.
        m_redraws.push_back(pRect ? *pRect : RECT{});
        if (pElement)
            pElement->DrawClipped(&m_canvas, pRect);
        return 1;
    }
    HWND SetCapture(CDrawElement* pElement) override
    {
        m_pCapture = pElement;
        return nullptr;
    }
    void SetToolTip(LPCSTR pszText, const RECT*) override { m_tips.push_back(pszText ? pszText : ""); }
    void Invalidate(const RECT* pRect) override { m_redraws.push_back(pRect ? *pRect : RECT{}); }
    CDrawElement* GetCapture() override { return m_pCapture; }
    void RedrawDirty() override { ++m_nDirtyRedraws; }
    void RedrawRect(const RECT* pRect) override { m_redraws.push_back(pRect ? *pRect : RECT{}); }
    CString* GetAppPath(CString* pOut) override
    {
        *pOut = m_strAppPath.c_str();
        return pOut;
    }
    void WriteLog(LPCSTR pszText) override { m_log.push_back(pszText); }
    void OnElementEvent(int, int) override {}
    void OnElementCommand(int nId) override { m_commands.push_back(nId); }
    void OnElementNotify(int, int) override {}
    CGamePlayer* GetPlayer(int i) override { return (i >= 0 && i < (int)m_players.size()) ? &m_players[i] : nullptr; }
    HBITMAP GetPlayerFigure(LPCSTR) override
    {
        if (m_crFigure == CLR_INVALID)
            return nullptr;
        HDC hdcScreen = ::GetDC(nullptr);
        // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and
        // would yield another monochrome one.
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hdcScreen, 150, 190);
        HDC hdc = ::CreateCompatibleDC(hdcScreen);
        HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
        HBRUSH hBrush = ::CreateSolidBrush(m_crFigure);
        RECT rc = {0, 0, 150, 190};
        ::FillRect(hdc, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
        ::ReleaseDC(nullptr, hdcScreen);
        // Each call creates a new bitmap and keeps no handle to it, so releasing it falls to the
        // caller.
        return hBitmap;
    }
    CDC* GetDC() override { return nullptr; }
    int ReleaseDC(CDC*) override { return 0; }
    int GetFigureWidth() override { return 150; }
    int GetFigureHeight() override { return 190; }
    HBITMAP MakeTextImage(LPCSTR, const LOGFONTA*, BOOL, COLORREF, COLORREF) override { return nullptr; }
    void OnItemButtonClick(const void* pNameEntry) override { m_buttonClicks.push_back(pNameEntry); }
    void OnItemClick(const void* pNameEntry, void* pItem) override { m_itemClicks.push_back({pNameEntry, pItem}); }
    CWnd* GetHostWnd() override { return m_pHostWnd; }
    void WakeScene() override { ++m_nWakes; }
};

}  // namespace gwtest
