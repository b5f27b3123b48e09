// The game's scene: the card room painted on the three layers of an off-screen canvas, with the
// room's animations (lanterns, cards in flight, the turn clock) in its own cartoon list. Pictures
// come from the theme folder, with the application folder as fall-back, so that a theme only ships
// the pictures it changes. Everything the scene shows of the table it asks the table view for.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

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

// One card in flight (item word 7 points to item word 0 of these; item word 1 is the card mode).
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
    RECT rcTrick;  // where the seat's played cards lie
};

// The cards on the table as the view shows them: from the state block in a game, from the step's
// display state in a replay. Counts beyond a slot's capacity are cut to it by the painter.
struct SceneCards
{
    const int32_t* apTrick[4];  // each seat's played cards
    int anTrick[4];
    const int32_t* pBottom;  // the bottom cards, -1 face down
    int nBottom;
    const int32_t* pTurned;  // the cards a show turned up at the start of a series
    int nTurned;
    int nShowSeat;  // the seat of the last show, -1 none
    const int32_t* pCaptured;  // the point cards won by the side against the banker
    int nCaptured;
};

// The game the information panel names: its number, the levels of the sides of seats 0 and 1, the
// trump, the level played and the banker.
struct PanelGame
{
    int nGame;
    int32_t anSideLevel[2];
    int nTrump;
    int nLevel;
    int nBanker;
};
// The game a block is at. The block counts the games played; a replay's block is the one saved at
// the game's end, which counts the replayed game already.
PanelGame PanelGameOf(const BYTE* pBlock, bool bHistoryViewer);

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

    virtual int GetOwnSeat() = 0;
    virtual void GetTableCards(SceneCards* pCards) = 0;
    // The size the hand and bottom cards are drawn at (the one the mouse is tested with).
    virtual SIZE GetCardSize() = 0;
    // Where that many bottom cards lie; a marked one stands up by the own hand's raise.
    virtual RECT GetBottomArea(int nCount) = 0;
    // The view's twelve bottom-card records (the set-joker stage shows them with their marks).
    virtual const CardRecord* GetBottomRecords() = 0;
    // The bottom cards are shown on request (command 7001).
    virtual BOOL IsShowingBottom() = 0;
    // The last-round copy (four slots of 24 cards) and its count while it is shown on request
    // (command 7007), else null.
    virtual const int32_t* GetShownLastRound(int* pnCount) = 0;
    // The pop-up text (empty when none or when "TableTip" is off) and where it goes.
    virtual CString GetPopupText() = 0;
    virtual RECT GetPopupRect() = 0;
    // The information panel's place.
    virtual POINT GetInfoPlace() = 0;
    // A string of the game's resource library (empty when missing).
    virtual CString GetSceneString(int nId) = 0;
    // While a game's result is on the table (stage 10) the block already holds the next game's
    // number and levels: the game that ended, as it was played; FALSE when none is kept.
    virtual BOOL GetEndedGame(PanelGame* pGame) { return FALSE; }
};

// The top left corner of a seat's name plate (114 x 30): right of and above the anchor for the seat
// at the top, left of the avatar and below the anchor for the others.
POINT NamePlateCorner(const ScenePlace& place);
// Where a seat's name plate and its badges lie: the level badge on the plate's top right corner;
// the banker's badge and the state badge left and right of the plate (right of it when the left
// would leave the window), for the side seats (side codes 1 and 3, whose plates face the table)
// below it, at its ends.
RECT NamePlateWithBadges(const ScenePlace& place);

class CSceneSnapshot;

// Creation record: the canvas's own, then the table view (word 8).
struct GameCanvasCreateInfo : CanvasCreateInfo
{
    IGameSceneHost* pHost;
};

// The file name of a scene picture id ("TrustPlay.bmp" for 317 ...); null for an unknown id.
LPCSTR ThemePictureName(int nId);
// "<application folder>\theme\respic\<name>" into pszPath (MAX_PATH); FALSE for an unknown id.
BOOL ThemePicturePath(LPCSTR pszAppFolder, int nId, LPSTR pszPath);

// Draws a picture through a one-byte-per-pixel alpha mask (the mask bitmap's blue byte): each colour
// byte becomes (picture x a + destination x (255 - a)) / 256. (sx, sy) and (mx, my) are the picture
// and mask origins in hBitmap. Straight on the bits when the picture and the DC's bitmap are 32-bit
// sections and the DC's clip is one rectangle; otherwise through 24-bit work sections.
// FALSE when a step failed; ppszStep, when given, then names it.
BOOL AlphaBlendBlit(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my,
    LPCSTR* ppszStep = nullptr);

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

    // The card drawn next over a card of the same mode and size: only what it leaves visible of the
    // card below needs drawing.
    struct CardCover
    {
        int32_t nCode;
        int x, y;
    };
    // Draws a card: modes 1, 4 and 8 from the card library (the card set of that size, stretched to
    // cx x cy when given), any other mode from the scene's card sheet (13 columns by 5 rows; jokers and
    // the back in row 4). With pNext, the parts of the card that the next card's opaque middle covers
    // are left out.
    void DrawCard(CDC* pDC, int32_t nCode, int x, int y, int nMode, int cx = 0, int cy = 0,
        const CardCover* pNext = nullptr);
    // A scene picture whose right half is its alpha mask, drawn at half its width; ppszStep names the
    // step that failed.
    BOOL DrawAlphaPicture(CDC* pDC, int nPicture, int x, int y, LPCSTR* ppszStep = nullptr);

    void RedrawTaskPanel();
    void ToggleBlink();
    BOOL IsBlinkOn() const { return m_bBlink; }
    BOOL IsLarge() const { return m_bLarge; }
    BOOL HasPicture(int nPicture) const { return m_pictures[nPicture].GetSafeHandle() != nullptr; }
    // The path a scene picture was loaded from (empty when it was not found, or not loaded yet).
    LPCSTR GetPicturePath(int nPicture) const { return m_szPicturePath[nPicture]; }
    // A scene picture, loaded first if it is one of those loaded when first asked for.
    const CQVBitmap& ScenePicture(int nPicture);
    CQVBitmap* GetIdPicture(int nId);
    // The drawn size of the small or the big table picture (its default size when none is loaded).
    SIZE GetTableSize(BOOL bBig);
    // The right-hand panel's lower edge in client coordinates (the canvas must be created).
    int RightPanelEdge();
    // Where the room's logo lies (its place is kept when no picture is loaded).
    RECT LogoRect();
    // Where the view lays the table picture; until it does, the table is centred on the table part.
    void SetTablePlace(const RECT& rcTable) { m_rcTablePlace = rcTable; }
    RECT TablePlace();
    // The composed room no longer fits the panel's edge or the table's place.
    BOOL IsBackdropStale();
    // The room is kept composed (FALSE before the first composition and after one that failed).
    BOOL HasComposedRoom();
    // The canvas's own account of its last compositions (the layers it rendered, the room composed or
    // copied, what failed), oldest first, a line each.
    CString CompositionAccount();
    // The top left corner of the information panel's lines, below its title.
    POINT InfoTextPlace();
    // Where the result panel of a game's end lies.
    RECT ResultRect();

    // ---- Animations the table view starts (items of the scene's own cartoon list) ----
    // Each returns the item's id, or -1 when the list is full or there is nothing to show.
    // The two lanterns at the top of the room, swinging for as long as the table runs: the first at
    // item words 0 and 1, the second at words 7 and 1; a lantern with nowhere free to hang has the
    // place kLanternLeftOut and is not drawn.
    int StartLanterns();
    static constexpr int kLanternLeftOut = -32768;
    // The lanterns of item nId hang again where the view's layout puts them now (after a change of
    // its size); either may be left out or come back.
    void HangLanterns(int nId);
    // Where the lanterns of the running item hang (empty rectangles for none or one left out).
    int GetLanternRects(RECT* prcFirst, RECT* prcSecond);
    // The turn clock beside the active seat: one frame a second for nSeconds seconds. It stops on its
    // last frame: CARTOON_EVENT_STOPPED then means the time ran out, CARTOON_EVENT_PLAYING is the
    // second's tick, CARTOON_EVENT_REMOVED its removal; the listener gets the events of dwEvents.
    int StartClock(int nSeconds, CCartoonListener* pListener, DWORD dwEvents);
    // Cards flying from their start to their end point in nFrames frames of nInterval ms (the cards
    // are copied); the item removes itself when they land.
    int StartFlight(const FlyingCard* pCards, int nCards, int nFrames, int nInterval,
        CCartoonListener* pListener = nullptr, DWORD dwEvents = 0);
    // One round of the deal: a card back from the middle of the table to each seated player.
    int StartDealFlight(CCartoonListener* pListener = nullptr, DWORD dwEvents = 0);
    // The point cards of the closed trick fly from the seats' played cards to the captured rows,
    // where they stay hidden until they land.
    int StartTrickCollection(CCartoonListener* pListener = nullptr, DWORD dwEvents = 0);
    // Flight items running (their cards are held by the scene).
    int GetFlightCount();
    // Card atlases held (each set and size of cards drawn, composed once).
    int GetCardAtlasCount();

protected:
    void OnSetCanvasSize(int cx, int cy) override;
    void OnSetViewPos(int x, int y) override {}
    // A render on the user-interface thread first takes the scene's snapshot from the table view.
    void OnRender(DWORD dwMask, const RECT* pClip) override;
    void OnUpdateBackground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override;
    void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override;
    void OnUpdateCartoon(CDC* pDC, const RECT* prcView, CartoonItem* pItem) override;
    // Lanterns and the clock by their pictures, cards in flight by their places at the item's frame.
    int GetCartoonAreas(const CartoonItem* pItem, RECT* pAreas) override;

private:
    // What the scene is drawn from: the snapshot on the cartoon thread and in a render, the live
    // table view otherwise (the view's own questions, on its thread).
    IGameSceneHost* Scene();
    void LoadScenePictures();
    void ReleaseScenePictures();
    // The first piece of a composition that could not be drawn and the step that failed (none: null).
    struct CompositionFault
    {
        LPCSTR pszPiece = nullptr;
        LPCSTR pszStep = nullptr;
        void Note(LPCSTR pszWhichPiece, LPCSTR pszWhichStep)
        {
            if (pszPiece == nullptr)
            {
                pszPiece = pszWhichPiece;
                pszStep = pszWhichStep ? pszWhichStep : "draw";
            }
        }
    };
    void PaintBackdrop(CDC* pDC, const RECT* prcView);
    // The pictures only the room is composed from are not kept once the kept room is copied in: each
    // is read again when the room is composed again; their sizes stay known.
    void ReleaseRoomPictures();
    // A scene picture let go, its size kept; read again when next drawn or measured.
    void ReleasePicture(int nPicture);
    // The card sheets only the deal's flying cards are drawn from, and their sprites.
    void ReleaseFlightSheets();
    // The size of a scene picture as read, or as it was when released with the room; {0, 0} when
    // it was not read. Under the drawing lock: a render on the cartoon thread may release it.
    SIZE KnownPictureSize(int nPicture);
    // The known size of a scene picture, else the size of the picture read now.
    SIZE MeasuredPictureSize(int nPicture);
    void ComposeBackdrop(CDC* pDC, SIZE size, CompositionFault& fault, int* pnPieces);
    void ReleaseRoom();
    // Draws a picture of the room with its alpha mask; a picture that is there and cannot be drawn
    // (or could not be read) is noted in fault.
    void DrawRoomPiece(CDC* pDC, int nPicture, int x, int y, CompositionFault& fault, int* pnPieces);
    void ComposeRoom(CDC* pDC, CompositionFault& fault, int* pnPieces);
    void PaintRightPanel(CDC* pDC, CompositionFault& fault, int* pnPieces);
    void NoteComposition(const CString& strLine);
    void PaintNamePlates(CDC* pDC, const BYTE* pBlock);
    void PaintResult(CDC* pDC);
    void PaintHands(CDC* pDC, const BYTE* pBlock);
    void PaintTaskPanel(CDC* pDC, const BYTE* pBlock);
    // Where the lanterns hang in the view as it is laid out now (item words 0 and 7).
    void LanternPlaces(INT_PTR* pxFirst, INT_PTR* pxSecond);
    void DrawLantern(CDC* pDC, CartoonItem* pItem);
    // Where lantern nLantern (0 or 1) of the item hangs now, view coordinates, and its frame.
    bool LanternPlace(const CartoonItem* pItem, int nLantern, RECT* pRect, int* pnFrame);
    bool IsLanternAlone(const CartoonItem* pItem, const RECT& rc);
    // A lantern's frame as composed once over the cached foreground, blitted; FALSE when it cannot be
    // (no cache, or another animation lies where the lantern hangs).
    BOOL DrawComposedLantern(CDC* pDC, const CartoonItem* pItem, int nLantern, int nFrame, const RECT& rc);
    void OnCacheChanged(const RECT& rcDC) override;
    BOOL CartoonsCoverWhole(const RECT& rcDC) override;
    // The size a card in flight is drawn at in a card mode.
    SIZE FlightCardSize(int nMode);
    void DrawFlight(CDC* pDC, CartoonItem* pItem);
    // Where a card in flight lies at the item's frame.
    static POINT FlightPoint(const CartoonItem* pItem, const FlyingCard& card);
    // The cards of a flight at the item's frame: one area each, or one around all of them.
    int GetFlightAreas(const CartoonItem* pItem, RECT* pAreas);
    void DrawClock(CDC* pDC, CartoonItem* pItem);

public:
    // Where the turn clock of a seat stands (empty without a clock picture or a seat place).
    RECT ClockRect(int nSeat);

private:
    void RedrawClientRect(const RECT& rcClient);
    SIZE PictureSize(const CBitmap& bitmap) const;

    // The table's cards and panels (GameCanvasTable.cpp).
    void PaintTable(CDC* pDC, const BYTE* pBlock);
    void PaintInfoPanel(CDC* pDC, const BYTE* pBlock);
public:
    // The game the information panel shows for a block.
    PanelGame InfoPanelGame(const BYTE* pBlock);
private:
    void PaintMarkers(CDC* pDC, const BYTE* pBlock);
    void PaintTricks(CDC* pDC, const SceneCards& cards);
    void PaintBottom(CDC* pDC, const BYTE* pBlock, const SceneCards& cards);
    // A look back (the last round, the bottom asked for) lies over the table in a frame captioned
    // with its name, so that it is never taken for the cards being played.
    void PaintLookBackFrame(CDC* pDC, const RECT& rcCards, int nCaptionId);
    void PaintCaptured(CDC* pDC, const SceneCards& cards);
    void PaintPopup(CDC* pDC);
    void PaintCardRow(CDC* pDC, const int32_t* pCards, int nCount, const RECT& rcArea, int nYOffset);
    // Where card i of a row of nCount played cards lies in a trick area.
    POINT TrickCardPoint(const RECT& rcArea, int nCount, int i) const;
    POINT CapturedCardPoint(int i);
    BOOL DrawMarker(CDC* pDC, int nId, int x, int y, int nMaskId = 0);
    SIZE IdPictureSize(int nId);

    // The library's cards of one set and size, composed once (GameCanvasCards.cpp).
    struct CardAtlas
    {
        int nMode, cx, cy;
        // Per cell: the inset k of the card's opaque cross (columns k to cx - k and rows k to cy - k are
        // opaque across the card); -1 for a cell without such a cross.
        std::vector<int> cores;
        bool bDrawn = false;  // drawn from since the last render of the whole view began
        CDC dcFace, dcMask;  // the pictures on black; white around them, black where they are
        CBitmap bmFace, bmMask;
        HGDIOBJ hOldFace = nullptr;
        HGDIOBJ hOldMask = nullptr;
    };
    static const size_t kMaxAtlases = 6;
    CardAtlas* GetCardAtlas(CDC* pDC, int nMode, int cx, int cy);
    void ReleaseCardAtlases();
    // The atlases not drawn from since the last render of the whole view began.
    void ReleaseUndrawnCardAtlases();
    BOOL DrawLibraryCard(CDC* pDC, int nPicture, int x, int y, int nMode, int cx, int cy,
        const CardCover* pNext = nullptr);
    void FindCardCores(CardAtlas* pAtlas);

    // Keyed and masked pictures, made once into a face and a mask (GameCanvasCards.cpp).
    struct Sprite
    {
        HBITMAP hPicture;
        COLORREF crKey;
        HBITMAP hMask;
        SIZE size;
        CDC dcFace, dcMask;
        CBitmap bmFace, bmMask;
        HGDIOBJ hOldFace = nullptr;
        HGDIOBJ hOldMask = nullptr;
    };
    static const size_t kMaxSprites = 48;
    Sprite* GetSprite(CDC* pDC, HBITMAP hPicture, COLORREF crKey, HBITMAP hMask);
    void ReleaseSprites();
    // The sprites made of a picture (before the picture goes).
    void ReleaseSpritesOf(HBITMAP hPicture);
    // DrawTransparent of a picture the scene keeps; with hMask, that picture's black shows the picture.
    BOOL DrawSprite(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hPicture, int sx, int sy, COLORREF crKey,
        HBITMAP hMask = nullptr);

    // Flight items and their cards (GameCanvasAnim.cpp).
    class CFlightKeeper : public CCartoonListener
    {
    public:
        explicit CFlightKeeper(CGameCanvas* pCanvas) : m_pCanvas(pCanvas) {}
        void OnCartoonEvent(int nEvent, const CartoonItem* pItem) override;
        CGameCanvas* m_pCanvas;
    };
    struct Flight
    {
        int nId;
        std::vector<FlyingCard> cards;
        CCartoonListener* pListener;
        DWORD dwEvents;
        int nHidesCaptured;  // captured cards hidden until these land
    };
    // nMode: the card mode the cards are drawn with (item word 1).
    int AddFlight(std::vector<FlyingCard>&& cards, int nMode, int nFrames, int nInterval, CCartoonListener* pListener,
        DWORD dwEvents, int nHidesCaptured);
    void OnFlightEvent(int nEvent, const CartoonItem* pItem);

    static const int kIdPictures = 11;
    IGameSceneHost* m_pHost = nullptr;  // the live table view, read on its own thread only
    std::unique_ptr<CSceneSnapshot> m_pScene;  // under the drawing lock
    volatile LONG m_nRenderThread = 0;  // the thread in a render (under the drawing lock)
    BOOL m_bLarge = FALSE;
    BOOL m_bBlink = FALSE;
    char m_szAppFolder[MAX_PATH];
    CQVBitmap m_pictures[PIC_COUNT];
    char m_szPicturePath[PIC_COUNT][MAX_PATH];
    // Where a picture loaded when first asked for is read from, until it is (empty for the others).
    char m_szPendingPath[PIC_COUNT][MAX_PATH];
    // A picture whose file is there could not be read.
    BOOL m_abPictureFailed[PIC_COUNT] = {};
    // The size of a room picture released once the room was composed (until it is read again).
    SIZE m_sizeReleased[PIC_COUNT] = {};
    CQVBitmap m_idPictures[kIdPictures];  // read when first asked for (under the drawing lock)
    BOOL m_abIdPictureRead[kIdPictures] = {};
    // The lanterns were started once: the room's pictures are read with them from then on.
    BOOL m_bLanternsStarted = FALSE;
    CFont m_fonts[4];
    CFont m_fontTask;
    CCardImage m_cards;
    // The composed room (or back image) with the logo, and what it was composed for.
    CBitmap m_bmRoom;
    SIZE m_sizeRoom = {0, 0};
    BOOL m_bRoomScene = FALSE;
    BOOL m_bRoomBig = FALSE;
    int m_nRoomEdge = 0;
    RECT m_rcRoomTable = {};
    // The room was let go at this game's result (the record above still tells what the background
    // layer shows).
    BOOL m_bRoomLetGo = FALSE;
    RECT m_rcTablePlace = {};
    std::vector<std::unique_ptr<CardAtlas>> m_atlases;  // under the drawing lock
    std::vector<std::unique_ptr<Sprite>> m_sprites;  // under the drawing lock
    CDC m_dcRoom;  // holds m_bmRoom
    // What a DC held before a bitmap of the canvas went in is kept as its handle: the wrapper that
    // CDC::SelectObject returns is temporary, deleted at the thread's next idle time.
    HGDIOBJ m_hOldRoom = nullptr;
    // Lantern frames composed over the cached foreground (under the drawing lock).
    struct LanternFrame
    {
        int nLantern, nFrame;
        RECT rc;  // where it hangs, view coordinates
        BOOL bValid = FALSE;  // composed over the cached foreground as it is now
        CDC dc;
        CBitmap bm;
        HGDIOBJ hOld = nullptr;
        ~LanternFrame()
        {
            if (hOld)
                dc.SelectObject(hOld);
        }
    };
    LanternFrame* FindLanternFrame(int nLantern, int nFrame, int cx, int cy);
    std::vector<std::unique_ptr<LanternFrame>> m_lanternFrames;
    // The last compositions, a line each, the oldest first (under the drawing lock).
    std::vector<CString> m_account;
    CString m_strRoomFault;  // the last room not kept, as logged
    CFlightKeeper m_flightKeeper{this};
    std::vector<Flight> m_flights;  // under the cartoon list's lock
    volatile LONG m_nHiddenCaptured = 0;
};
