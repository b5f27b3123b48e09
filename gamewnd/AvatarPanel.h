// CAvatarPanel: a small child window that hosts one avatar control (an outside ActiveX control reached
// through CQVAvatar): a bordered frame with the control inside, sized from preset avatar sizes, that
// places the control's fixed 150 x 190 picture so that the wanted part shows and sets a status mark.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

extern const CLSID CLSID_QVAvatar;

// The avatar control's wrapper: a window created by class id, its methods called by dispatch id.
class CQVAvatar : public CWnd
{
public:
    BOOL CreateAvatar(const RECT& rc, CWnd* pParent, UINT nId);
    int LoadLast(short* pValue);                                    // 1
    int SetRecord(BYTE* pRecord, int nLength);                      // 8
    int SetStatusMark(short x, short y, short cx, short cy, BITMAP* pBitmap);  // 10
    int SetFlag12(int n);                                           // 12
    int SetParam(int n);                                            // 14
    int SetView(int x, int y, int cx, int cy);                      // 18
    int Start();                                                    // 19
    int SetFlag20(int n);                                           // 20
    int DrawTo(int nDC, int x, int y, int sx, int sy, int cx, int cy, int a, int b);     // 23
    int DrawToRaw(int nDC, int x, int y, int sx, int sy, int cx, int cy, int a, int b);  // 24
    int GetValue();                                                 // 38
    void SendInts(int a, int b, int c);                             // 39
    void SendStrings(LPCSTR a, LPCSTR b, LPCSTR c);                 // 40
};

class CAvatarPanel : public CWnd
{
public:
    enum { RECORD_SIZE = 116 };

    CAvatarPanel();
    ~CAvatarPanel() override;

    BOOL Create(LPCSTR pszName, int nParam, CWnd* pParent, UINT nId, int nBorder, COLORREF crBorder);
    BOOL Create(LPCSTR pszName, int nParam, CWnd* pParent, UINT nId, int nBorder);
    int SetAvatar(LPCSTR pszName, int nParam);
    void MoveAvatar(int x, int y, int nSizeIndex, int cx, int cy);
    CSize GetAvatarSize() const { return CSize(m_nWidth, m_nHeight); }
    void SetBorderColour(COLORREF cr) { m_crBorder = cr; }
    void UpdateStatusMark(DWORD dwFlags);
    int SyncAvatarView();
    int StartAvatar();
    void ComputeAvatarOffset(int w, int h);
    int DrawAvatar(CDC* pDC, int x, int y, int w, int h);
    int DrawAvatar(INT_PTR nRawDC, int x, int y, int w, int h);
    int GetAvatarValue() { return m_avatar.GetSafeHwnd() ? m_avatar.GetValue() : 0; }
    void SendAvatarInts(int a, int b, int c);
    void SendAvatarStrings(LPCSTR a, LPCSTR b, LPCSTR c);

    CPoint GetAvatarOffset() const { return CPoint(m_nOffsetX, m_nOffsetY); }
    CSize GetAvatarArea() const { return CSize(m_nAreaW, m_nAreaH); }
    int GetSizeIndex() const { return m_nSizeIndex; }
    CQVAvatar& GetAvatar() { return m_avatar; }
    static int GetBorder() { return s_nBorder; }
    // The control's vertical place for an inner height, as the panel's sizing puts it.
    static int ControlTopFor(int h);
    void PaintFrame(CDC* pDC);

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override { return CWnd::PreCreateWindow(cs); }
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    static int s_nBorder;

    CWnd m_wndFrame;
    CQVAvatar m_avatar;
    int m_nSizeIndex;
    int m_nWidth;
    int m_nHeight;
    int m_bStarted;
    COLORREF m_crBorder;
    int m_nOffsetX;
    int m_nOffsetY;
    DWORD m_dwStatus;
    int m_nAreaW;
    int m_nAreaH;
};
