// A windowless block of text lines that an owner window paints into a rectangle of its own: each line
// made of cells (plain text or links), each line scrolling sideways at its own speed and the block
// scrolling up or down, both wrapping round. The owner hands in a device context when painting,
// forwards its timer tick and tells where the mouse is.
#pragma once

#include <afxwin.h>

#include <vector>

#include "ODThemeValues.h"
#include "ODWorkerThread.h"

// Colour indexes.
enum
{
    TXTMOV_NORMAL = 0,
    TXTMOV_FOCUS = 1,
    TXTMOV_LINK = 2,
    TXTMOV_LINKFOCUS = 3,
    TXTMOV_VISITED = 4,
    TXTMOV_COLORS = 5
};

// Cell state bits.
enum
{
    TXTMOV_STATE_TEXT = 0x01,
    TXTMOV_STATE_LINK = 0x02,
    TXTMOV_STATE_HOT = 0x10,
    TXTMOV_STATE_VISITED = 0x20
};

struct TxtMovCell
{
    CString text;
    CString href;
    CString tooltip;
    COLORREF textColor = 0xFFFFFFFF;  // 0xFFFFFFFF: the control's colour
    COLORREF focusColor = 0xFFFFFFFF;
    COLORREF visitedColor = 0xFFFFFFFF;
    const LOGFONTA* font = nullptr;  // not owned; null: the control's font
    int Pos = 0;                     // extra pixels before the cell
    int state = TXTMOV_STATE_TEXT;
};

struct TxtMovRow
{
    std::vector<TxtMovCell> cells;
    int Pos = 0;            // extra pixels above the line
    float MovingPos = 0.0f; // pixels the line moves right per tick
    int MaxOffset = 0;      // extra pixels of the line's wrap cycle
    int Align = 0;          // 0 left, 1 centre, 2 right
};

class CODTxtMov
{
public:
    CODTxtMov();
    CODTxtMov(CWnd* pOwner, UINT nTimerId, BOOL bClientArea);
    virtual ~CODTxtMov();

    CODTxtMov(const CODTxtMov&) = delete;
    CODTxtMov& operator=(const CODTxtMov&) = delete;

    // Reads the class colours of the theme section "ODTxtMov".
    static void LoadThemeSettings();
    static COLORREF s_crDefaults[TXTMOV_COLORS];

    // Refreshes from the class table the colours not set through SetColor.
    virtual void ApplyDefaults();
    // One animation step: every line by its speed, the block by the vertical speed; repaints.
    virtual void OnTick();
    virtual BOOL Start(BOOL bOn);
    // Paints the block into rc; with a null DC invalidates the visible lines instead.
    virtual void Draw(CDC* pDC, RECT* prc);
    virtual void Invalidate(RECT* prc, BOOL bErase);
    virtual void Update();

    void Attach(CWnd* pOwner, UINT nTimerId, BOOL bClientArea);
    BOOL SetUseTimer(BOOL bUseTimer);
    BOOL GetUseTimer() const { return m_bUseTimer; }
    // 0 is ignored (returns 0); a new period restarts a running animation.
    int SetPeriod(int nPeriod);
    int GetPeriod() const { return m_nPeriod; }
    float SetVSpeed(float fSpeed);
    float GetVSpeed() const { return m_fVSpeed; }
    int SetVGap(int nGap);
    int GetVGap() const { return m_nVGap; }
    int SetVAlign(int nAlign);
    int GetVAlign() const { return m_nVAlign; }
    int SetRowSpacing(int nPos);
    int GetRowSpacing() const { return m_nDefaultRowPos; }
    // Also sets the alignment of every existing line.
    int SetAlign(int nAlign);
    int GetAlign() const { return m_nDefaultAlign; }
    // The old colour, or -1 for an index outside 0-4.
    COLORREF SetColor(COLORREF color, int nIndex);
    COLORREF GetColor(int nIndex) const;
    void SetFont(const LOGFONTA* pFont);
    const LOGFONTA& GetFont() const { return m_font; }

    void SetText(LPCSTR pszText);
    void SetMarkup(LPCSTR pszText);
    CString GetText() const;
    CString GetMarkup() const;
    int AddRow(int nPos, int nAlign, float fMovingPos, int nMaxOffset);
    void AddCell(int nRow, LPCSTR pszText, LPCSTR pszHref, LPCSTR pszTooltip, int nPos, COLORREF crText,
                 COLORREF crFocus, COLORREF crVisited, const LOGFONTA* pFont);
    void ClearRows();
    int GetRowCount() const;
    int GetCellCount(int nRow) const;
    void SetRowInfo(int nRow, const TxtMovRow& info);
    void GetRowInfo(int nRow, TxtMovRow& info) const;
    void SetCell(int nRow, int nCell, const TxtMovCell& cell);
    void GetCell(int nRow, int nCell, TxtMovCell& cell) const;

    // (widest line, total height), measured with the DC.
    SIZE GetExtent(CDC* pDC);
    void TrackMouse(BOOL bInside, const POINT& point);
    // 1 with the mouse inside a cell: its tooltip (which 2), href (1) or text (else).
    int GetHotCellString(CString& out, int nWhich) const;
    void MarkHotVisited();
    void Run(BOOL bOn);
    BOOL IsRunning() const { return m_bRunning; }
    void ResetOffsets();

private:
    void Init();
    void AddPlainLine(const CString& line);
    void Measure(CDC* pDC);
    void DrawBlock(CDC* pDC, const RECT& rc, int y);
    void DrawLine(CDC* pDC, const RECT& rc, int nRow, int x, int y);
    HFONT CreateCellFont(const TxtMovCell& cell) const;
    static DWORD WINAPI TxtMovThreadProc(LPVOID pParam);

    CODThemeValues<COLORREF, TXTMOV_COLORS> m_colors;
    LOGFONTA m_font;
    int m_nDefaultRowPos;
    int m_nDefaultAlign;
    int m_nVAlign;
    int m_nVGap;
    float m_fVSpeed;
    int m_nPeriod;
    CWnd* m_pOwner;
    BOOL m_bUseTimer;
    BOOL m_bClientArea;
    UINT m_nTimerId;
    int m_nHotRow;
    int m_nHotCell;
    BOOL m_bMouseInside;
    POINT m_ptMouse;
    BOOL m_bRunning;
    RECT m_rcPaint;
    std::vector<int> m_rowWidth;
    std::vector<int> m_rowHeight;
    int m_nTotalHeight;
    float m_fVOffset;
    std::vector<float> m_rowOffset;
    std::vector<TxtMovRow> m_rows;
    CODWorkerThread m_worker;
    // The worker thread moves the text while the owner's thread paints it.
    CRITICAL_SECTION m_cs;
};
