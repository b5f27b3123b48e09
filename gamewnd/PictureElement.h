// CPictureElement: the ordinary area of the game window's layout. It places child windows (the chat,
// tool and advert panes) inside its rectangle by anchor codes and paints a background of a fill or a
// picture with a nine-part border.
#pragma once

#include "DrawElement.h"

class CPictureElement : public CDrawElement
{
public:
    enum
    {
        DRAW_NONE = 0,
        DRAW_SOLID = 1,
        DRAW_TILED = 2,
        DRAW_STRETCHED = 3,
        DRAW_CENTRED = 4,
    };
    enum
    {
        ANCHOR_LEFT = 1,
        ANCHOR_TOP = 2,
        ANCHOR_RIGHT = 3,
        ANCHOR_BOTTOM = 4,
        ANCHOR_FILL = 10,
        FLAG_MAX_WIDTH = 0x100,
        FLAG_MAX_HEIGHT = 0x200,
    };
    // One child window and how it is placed.
    struct ChildRecord
    {
        HWND hWnd;
        DWORD dwFlags;
        RECT rcWanted;          // its width and height are the wanted size
    };

    CPictureElement();
    ~CPictureElement() override;

    void LayoutChildren() override;
    void ShowChildren() override;
    void Draw(CFIBitmap* pTarget) override;
    BOOL HasBackground() const override { return m_nDrawMode != DRAW_NONE; }

    int AddChild(HWND hWnd, DWORD dwFlags, const RECT& rc);
    int AddChild(CWnd* pWnd, DWORD dwFlags, const RECT& rc) { return AddChild(pWnd->GetSafeHwnd(), dwFlags, rc); }
    void RemoveChild(HWND hWnd);
    int GetChildCount() const { return (int)m_children.GetSize(); }
    const ChildRecord* GetChild(int nIndex) const;

    void ReadBackground(CIniFile* pIni, CResPack* pPack);
    int GetDrawMode() const { return m_nDrawMode; }
    COLORREF GetFillColour() const { return m_crFill; }
    CFIBitmap* GetBodyPicture() const { return m_pBody; }
    CFIBitmap* GetChannelPicture() const { return m_pChannel; }

protected:
    CFIBitmap* m_pBody;
    CFIBitmap* m_pChannel;
    COLORREF m_crFill;
    int m_nDrawMode;
    CPtrArray m_children;
};
