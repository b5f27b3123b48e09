// CGridElement: the splitter of the game window's layout: two child elements side by side or stacked,
// separated by a bar that can be dragged and may carry buttons that hide either side. The sizes are
// proportions (after a drag: pixel sizes); the state survives in the profile section "GD_<section>".
// A grid whose side keeps its width keeps it in pixels, and the next start gives it the same pixels.
#pragma once

#include "DrawElement.h"

class CTitleButton;

class CGridElement : public CDrawElement
{
public:
    enum
    {
        CMD_LEFT = 1,
        CMD_RIGHT = 2,
    };

    CGridElement();
    ~CGridElement() override;

    BOOL LoadInfo(CIniFile* pIni, LPCSTR pszSection, CResPack* pPack);
    void SetChildren(CDrawElement* pLeft, CDrawElement* pRight);

    void LayoutChildren() override;
    void ShowChildren() override;
    BOOL DrawItems(CFIBitmap* pTarget) override;
    int OnMouseMove(int x, int y, UINT nFlags) override;
    int OnButtonDown(int x, int y) override;
    int OnButtonUp(int x, int y) override;
    void OnCommand(int nId) override;
    CDrawElement* HitElement(int x, int y) override;

    // Shows or hides one side (the other then takes the whole grid).
    void ShowSide(BOOL bLeft, BOOL bShow);
    // Writes the state to the profile (also done by the destructor).
    void SaveState();

    CDrawElement* GetLeft() const { return m_pLeft; }
    CDrawElement* GetRight() const { return m_pRight; }
    BOOL IsStacked() const { return m_bStacked; }
    int GetBarSize() const { return m_nBarSize; }
    COLORREF GetBarColour() const { return m_crBar; }
    int GetLeftPart() const { return m_nLeftPart; }
    int GetRightPart() const { return m_nRightPart; }
    int GetMinLeft() const { return m_nMinLeft; }
    int GetMinRight() const { return m_nMinRight; }
    int GetKeepWidth() const { return m_nKeepWidth; }
    // The kept side ("keeparea": first flag, second flag, size in pixels).
    BOOL GetKeepFirst() const { return m_bKeep1; }
    int GetKeepSize() const { return m_nKeepSize; }
    void SetKeepSize(int nSize) { m_nKeepSize = (SHORT)nSize; }
    int GetHideButtons() const { return m_nHideButtons; }
    BOOL GetDrag() const { return m_bDrag; }
    CRect GetBarRect() const { return m_rcBar; }
    int GetButtonCount() const { return (int)m_buttons.GetSize(); }
    CTitleButton* GetButton(int i) const { return (CTitleButton*)m_buttons[i]; }

private:
    void ReadProfile();
    CTitleButton* MakeButton(CIniFile* pIni, CResPack* pPack, LPCSTR pszKey, int nCommand);
    void PlaceButtons();
    int Span() const { return m_bStacked ? m_rect.Height() : m_rect.Width(); }

    CDrawElement* m_pLeft;
    CDrawElement* m_pRight;
    BYTE m_bStacked;
    BYTE m_bDrag;
    BYTE m_nHideButtons;
    BYTE m_nBarSize;
    BYTE m_bBarPicture;
    COLORREF m_crBar;
    CFIBitmap* m_pBarStart;
    CFIBitmap* m_pBarEnd;
    CFIBitmap* m_pBarMiddle;
    BYTE m_bKeep1;
    BYTE m_bKeep2;
    SHORT m_nKeepSize;
    SHORT m_nLeftPart;
    SHORT m_nRightPart;
    SHORT m_nTotal;
    SHORT m_nMinLeft;
    SHORT m_nMinRight;
    BYTE m_nKeepWidth;
    BYTE m_bForceHide;
    BYTE m_nSpliteFrom;
    BYTE m_bLeftShow;
    BYTE m_bRightShow;
    CPtrArray m_buttons;

    CRect m_rcBar;
    BOOL m_bDragging;
    int m_nDragOffset;
    int m_nLastSpan;            // the span of the last layout (keep-width needs the change)
    BOOL m_bPixelParts;         // the parts are pixel sizes of a kept-width layout (here or at the last run)
};
