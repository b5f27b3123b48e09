// CTipWnd: the notice pop-up the game server can push: a modeless dialog with the skinned frame of
// CSkinFrameDlg whose client area is the system's web browser control showing the notice page, a
// caption "温馨提示" with the notice's title, and a region cut to its corner pictures.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include "SkinFrameDlg.h"

class CBrowserEventSink;

#define IDD_QV_TIP 29663
#define IDB_QV_TIP_FRAME_FIRST 29664
#define IDC_QV_TIP_BROWSER 101

class CTipWnd : public CSkinFrameDlg
{
public:
    explicit CTipWnd(CWnd* pParent = nullptr);
    ~CTipWnd() override;

    // (Re)creates the window and the browser at the size; 0 when a step fails.
    BOOL Show(int cx, int cy);
    void SetTitle(const CString& strTitle);
    // Only with both windows: navigates and shows them; 1, else 0.
    BOOL Navigate(const CString& strUrl);
    CString GetUrl() const { return m_strUrl; }
    const CString& GetCaption() const { return m_strCaption; }
    void SetSize(int cx, int cy);
    CWnd& GetBrowser() { return m_wndBrowser; }
    // The listener of the browser's events (null without a browser).
    CBrowserEventSink* GetBrowserSink() const { return m_pSink; }
    // The page's script closed its window: as the close button.
    void OnWindowClosing();

    void DrawFrame() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    BOOL LoadSkin();
    void UpdateRegion();
    void Blank();
    void DestroyBrowser();

    CString m_strUrl;
    CWnd m_wndBrowser;
    CString m_strCaption;
    CRect m_rcBrowser;
    int m_nWidth;
    int m_nHeight;
    CFont m_fontCaption;
    CBrowserEventSink* m_pSink;
};
