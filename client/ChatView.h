// CChatView: the window of the main frame's chat area. The platform's chat control fills it on the
// left; a web browser strip of fixed width sits on its right. The member-list width of the chat
// control is kept in the profile ("Settings", "ChatMemberWidth").
#pragma once

#include <afxwin.h>

#include "QVChatEx.h"

class CChatView : public CWnd
{
    DECLARE_DYNCREATE(CChatView)

public:
    enum
    {
        IDC_CHAT_CONTROL = 29741,
        IDC_CHAT_BROWSER = 1000,
        DEFAULT_MEMBER_WIDTH = 300,
        BROWSER_STRIP = 241,      // the browser's left edge lies this far from the right
        CHAT_RIGHT_GAP = 246,     // the chat control leaves this much on the right
        FRAME_MARGIN = 4,
        MIN_CHAT_WIDTH = 200,     // narrower than this beside the strip: the chat takes the whole view
        BACK_COLOUR = 0x313029,
    };

    CChatView();
    ~CChatView() override;

    CQVChatEx& GetChatControl() { return m_chat; }
    CWnd& GetBrowser() { return m_browser; }
    int GetMemberWidth() const { return m_nMemberWidth; }
    void SetFrameFlag(BOOL bFrame) { m_bFrame = bFrame; }
    // Shows the address in the browser strip (nothing without the browser or an address).
    void Navigate(LPCSTR pszAddress);
    // Creates the browser strip (once; the view does so after its first paint) and shows the chat page.
    BOOL CreateBrowser();

    // A line the player typed in the chat control (handed to this view before the chat is set up,
    // to the table view after): the main frame sends it to the table and writes it back.
    static LRESULT SendTypedLine(LPCSTR pszText);

    // Where the two children go for a client size (cx, cy). A view too narrow for the chat beside
    // the browser strip gives the chat control all of it and the strip none (an empty rectangle).
    static BOOL HasBrowserStrip(int cx, BOOL bFrame);
    static CRect ChatRect(int cx, int cy, BOOL bFrame);
    static CRect BrowserRect(int cx, int cy, BOOL bFrame);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnChatSelf(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CQVChatEx m_chat;
    CWnd m_browser;
    BOOL m_bFrame;
    int m_nMemberWidth;
    BOOL m_bBrowserAsked;

    void PlaceBrowser(int cx, int cy);
};
