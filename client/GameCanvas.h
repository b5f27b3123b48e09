// The game's scene: the card room painted on the three layers of an off-screen canvas, with the
// room's animations (lanterns, cards in flight, the turn clock) in its own cartoon list. Pictures
// come from the theme folder, with the application folder as fall-back, so that a theme only ships
// the pictures it changes. Everything the scene shows of the table it asks the table view for.
#pragma once

#include <afxwin.h>

#include "BoardRecords.h"
#include "CardImage.h"
#include "CartoonList.h"
#include "MemCanvas.h"
#include "QVBitmap.h"

// Kinds of the scene's cartoon items (item word 6).
enum : int
{
    SCENE_CARTOON_LANTERN = 1,
    SCENE_CARTOON_FLIGHT = 2,
    SCENE_CARTOON_CLOCK = 3,
};

// One card in flight (item word 7 points to item word 0 of these).
struct FlyingCard
{
    int32_t nCard;
    int32_t xStart, yStart, xEnd, yEnd;
    int32_t x, y;  // where it was drawn last
};

// A seat as the table view lays it out (client coordinates).
struct ScenePlace
{
    RECT rcSeat;  // the seat's area
    POINT ptAnchor;  // anchor of the name plate
    int nAvatarWidth;
    int nSide;  // 0 the own seat at the bottom, 1 right, 2 top, 3 left
    POINT ptHand;  // where the seat's hand is shown in a replay
};

// What the scene reads of the table view; called under the canvas's drawing lock.
class IGameSceneHost
{
public:
    virtual ~IGameSceneHost() = default;
    virtual const BYTE* SceneBlock() = 0;  // the state block, or null while none is known
    virtual BOOL ShowsScene() = 0;  // the room, or the plain back image
    virtual BOOL IsBigTable() = 0;
    virtual SIZE GetClientSize() = 0;
    virtual int GetSeatCount() = 0;
    virtual BOOL IsOnlooker() = 0;
    virtual BOOL IsHistoryViewer() = 0;
    virtual LPCSTR GetThemeFolder() = 0;
    // FALSE for a seat without a player.
    virtual BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) = 0;
    virtual void GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst) = 0;
    virtual POINT GetSuitPicturePlace() = 0;
    virtual POINT GetResultPlace() = 0;
    virtual LPCSTR GetResultLine(int nLine) = 0;  // 0-4
    // The own hand, its start point, card step and the raise of a selected card.
    virtual void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) = 0;
    // Rows of the captured point cards: cards per row and row step.
    virtual void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) = 0;
    // A seat's hand in a replay.
    virtual void GetReplayHand(int nSeat, const CardRecord** ppCards, int* pnCount) = 0;
    virtual RECT GetTaskPanelRect() = 0;
    // The daily task: panel mode (1 shows the task), its title and its seconds left (-1 none).
    virtual int GetTaskMode() = 0;
    virtual LPCSTR GetTaskText() = 0;
    virtual int GetTaskSeconds() = 0;
    virtual RECT GetSecondPanelRect() = 0;
};

// Creation record: the canvas's own, then the table view (word 8).
struct GameCanvasCreateInfo : CanvasCreateInfo
{
    IGameSceneHost* pHost;
};

// The file name of a scene picture id ("TrustPlay.bmp" for 317 ...); null for an unknown id.
LPCSTR ThemePictureName(int nId);
// "<application folder>\theme\respic\<name>" into pszPath (MAX_PATH); FALSE for an unknown id.
BOOL ThemePicturePath(LPCSTR pszAppFolder, int nId, LPSTR pszPath);

// Draws a picture through a one-byte-per-pixel alpha mask (the mask bitmap's blue byte): picture,
// mask and destination are copied into 24-bit sections and each colour byte becomes
// (picture x a + destination x (255 - a)) / 256. (sx, sy) and (mx, my) are the picture and mask
// origins in hBitmap.
BOOL AlphaBlendBlit(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my);

// Library picture index of a card code: 62 no card, 46 small joker, 30 big joker, else suit
// (0->3, 1->4, 2->2, 3->1) x 16 + rank number (ace 1, else rank index + 2).
int CardPictureIndex(int32_t nCode);

class CGameCanvas : public CMemCanvas, public CCartoonList
{
public:
    // The scene pictures loaded per canvas size.
    enum ScenePicture
    {
        PIC_BACK, PIC_CARD1, PIC_RIGHT_CENTER, PIC_RIGHT_TOP, PIC_RIGHT_BOTTOM, PIC_WALL, PIC_DOOR, PIC_CHILLI,
        PIC_CORN, PIC_BONSAI, PIC_WINDOW, PIC_SHADOW, PIC_GROUND, PIC_GROUND_SHADOW, PIC_SMALL_TABLE, PIC_BIG_TABLE,
        PIC_CARD2, PIC_CARD_LEFT, PIC_CARD_CENTER, PIC_CARD_RIGHT, PIC_LOGO, PIC_LANTERN1, PIC_LANTERN2,
        PIC_TASK_TIME, PIC_TASK_COLON, PIC_TASK_IN, PIC_COUNT
    };

    CGameCanvas();
    ~CGameCanvas() override;

    // The application folder (default: the program's); pictures fall back to it.
    void SetAppFolder(LPCSTR pszFolder);

    BOOL Create(const CanvasCreateInfo* pInfo) override;
    BOOL Destroy() override;

    // Draws a card: modes 1, 4 and 8 from the card library (the card set of that size), any other mode
    // from the scene's card sheet (13 columns by 5 rows; jokers and the back in row 4).
    void DrawCard(CDC* pDC, int32_t nCode, int x, int y, int nMode);
    // A scene picture whose right half is its alpha mask, drawn at half its width.
    BOOL DrawAlphaPicture(CDC* pDC, int nPicture, int x, int y);

    void RedrawTaskPanel();
    void ToggleBlink();
    BOOL IsBlinkOn() const { return m_bBlink; }
    BOOL IsLarge() const { return m_bLarge; }
    BOOL HasPicture(int nPicture) const { return m_pictures[nPicture].GetSafeHandle() != nullptr; }
    // The path a scene picture was loaded from (empty when it was not found).
    LPCSTR GetPicturePath(int nPicture) const { return m_szPicturePath[nPicture]; }
    CQVBitmap* GetIdPicture(int nId);

protected:
    void OnSetCanvasSize(int cx, int cy) override;
    void OnSetViewPos(int x, int y) override {}
    void OnUpdateBackground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override;
    void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override;
    void OnUpdateCartoon(CDC* pDC, const RECT* prcView, CartoonItem* pItem) override;

private:
    void LoadScenePictures();
    void ReleaseScenePictures();
    void PaintRoom(CDC* pDC);
    void PaintRightPanel(CDC* pDC);
    void PaintNamePlates(CDC* pDC, const BYTE* pBlock);
    void PaintResult(CDC* pDC);
    void PaintHands(CDC* pDC, const BYTE* pBlock);
    void PaintTaskPanel(CDC* pDC, const BYTE* pBlock);
    void DrawLantern(CDC* pDC, CartoonItem* pItem);
    void DrawFlight(CDC* pDC, CartoonItem* pItem);
    void DrawClock(CDC* pDC, CartoonItem* pItem);
    void RedrawClientRect(const RECT& rcClient);
    SIZE PictureSize(const CBitmap& bitmap) const;

    static const int kIdPictures = 10;
    IGameSceneHost* m_pHost = nullptr;
    BOOL m_bLarge = FALSE;
    BOOL m_bBlink = FALSE;
    char m_szAppFolder[MAX_PATH];
    CQVBitmap m_pictures[PIC_COUNT];
    char m_szPicturePath[PIC_COUNT][MAX_PATH];
    CQVBitmap m_idPictures[kIdPictures];
    HBITMAP m_hClock = nullptr;
    SIZE m_sizeClock = {0, 0};
    CFont m_fonts[4];
    CFont m_fontTask;
    CCardImage m_cards;
};
