// The drop marker of a header column drag: two arrows, one above and one below the header, whose
// tips stand at the header's top and bottom edge.
#pragma once

#include <afxwin.h>

class CODHeaderDropWnd : public CWnd
{
public:
    explicit CODHeaderDropWnd(COLORREF color);
    ~CODHeaderDropWnd() override;
    // nHeaderHeight: the height of the header; the marker is 20 pixels taller.
    virtual BOOL Create(int nHeaderHeight);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    int GetMarkerHeight() const { return m_nHeight; }

protected:
    void PostNcDestroy() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color;
    HBRUSH m_hBrush;
    int m_nHeight;
};
