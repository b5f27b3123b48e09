// One entry of the themed pop-up menu: texts, a left, background and right picture (or images of a
// shared strip), colours per part and state, and a font.
#pragma once

#include <afxwin.h>

class CODImage;
class CODImageStrip;

const COLORREF ODMENU_NO_COLOR = 0xFFFFFFFF;

// Parts of the colour table.
enum
{
    ODMI_BACKGROUND = 0,
    ODMI_BORDER = 1,
    ODMI_TEXT = 2,
    ODMI_IMAGE_FRAME = 3
};

// States: 2 under the mouse, 3 the disabled look.
enum
{
    ODMI_NORMAL = 0,
    ODMI_CHECKED = 1,
    ODMI_HOT = 2,
    ODMI_DISABLED = 3,
    ODMI_STATE_COUNT = 5
};

class CODMenuItem
{
public:
    CODMenuItem();
    virtual ~CODMenuItem();

    COLORREF SetColor(COLORREF color, int nKind, int nState);
    COLORREF GetColor(int nKind, int nState) const;
    // Slots: 0 left, 1 background, 2 right. The item does not own the images.
    CODImage* SetImage(int nSlot, CODImage* pImage);
    CODImage* GetImage(int nSlot) const;
    WORD SetStripIndex(int nSlot, WORD nIndex);
    DWORD GetStripIndex(int nSlot) const;
    CODImageStrip* SetStrip(CODImageStrip* pStrip);
    CODImageStrip* GetStrip() const { return m_pStrip; }
    int SetExtra(int nExtra);
    int GetExtra() const { return m_nExtra; }
    int SetChecked(int nChecked);
    int GetChecked() const { return m_nChecked; }
    int SetEnabled(int nEnabled);
    int GetEnabled() const { return m_nEnabled; }
    int SetData(int nData);
    int GetData() const { return m_nData; }
    int SetState(int nState);
    int GetState() const { return m_nState; }
    CString SetText(const CString& strText);
    CString GetText() const { return m_strText; }
    CString SetTip(const CString& strTip);
    CString GetTip() const { return m_strTip; }
    void SetFont(const LOGFONTA* pFont);
    void GetFont(LOGFONTA* pFont) const;

    void Paint(CDC* pDC, const RECT* pItem, int nLeftWidth, int nGap, int nRightWidth);

private:
    // x, y of a picture of that size in the left (bRight 0) or right column of the item.
    CPoint ImagePlace(const CRect& rc, CSize size, int nColumnWidth, BOOL bRight) const;
    void DrawStripImage(CDC* pDC, int nSlot, int x, int y);

    CODImage* m_pImages[3];
    COLORREF m_colors[4][ODMI_STATE_COUNT];
    CString m_strTip;
    CString m_strText;
    LOGFONTA m_font;
    int m_nState;
    int m_nData;
    WORD m_nStripIndex[3];
    CODImageStrip* m_pStrip;
    int m_nChecked;
    int m_nEnabled;
    int m_nExtra;
};
