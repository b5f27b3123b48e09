// The scene's cost against one copy of the whole canvas, in the same run: a full repaint of the table
// at 1024 x 768 (room, plates, cards, panels and animations: all three layers) and one cartoon frame
// (animations over the cached foreground). Pictures from the program folder's theme. Each checks
// that it drew: the scene on the canvas, its copy on the target, the floor's pictures read.
#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "../odctrl/DibCanvas.h"
#include "BoardBinding.h"
#include "GameCanvas.h"
#include "QVBitmap.h"
#include "QuonBenchmark.h"
#include "TableLayout.h"
#include "TestBitmaps.h"

namespace {

const int kWidth = 1024, kHeight = 768;

// A table in the middle of a game: 25 cards in the own hand, a trick of three plays, twelve captured
// point cards, the banker and the levels known.
class CBenchHost : public IGameSceneHost
{
public:
    CBenchHost()
    {
        memset(m_block, 0, sizeof(m_block));
        SetBlockWord(m_block, kBlockSchedule, 8);
        SetBlockWord(m_block, kBlockActiveSeat, 1);
        SetBlockWord(m_block, kBlockBanker, 2);
        SetBlockWord(m_block, kBlockTrump, 3);
        for (int nSeat = 0; nSeat < 4; nSeat++)
        {
            BoardPlayerInfo info = MakeOwnPlayerInfo(nSeat, false, ("player" + std::to_string(nSeat)).c_str());
            memcpy(m_block + kBlockPlayers + 88 * nSeat, &info, sizeof(info));
            for (int i = 0; i < 24; i++)
                m_tricks[nSeat][i] = nSeat == 1 ? -1 : (nSeat * 7 + i) % 52;
        }
        for (int i = 0; i < 25; i++)
            m_hand[i] = {(i * 5) % 54, 0, 0, 0, i % 7 == 0};
        for (int i = 0; i < 12; i++)
            m_captured[i] = 3 + 13 * (i % 4);
        m_strTheme = quontest::ProgramFolder();
    }
    const BYTE* SceneBlock() override { return m_block; }
    BOOL ShowsScene() override { return TRUE; }
    BOOL IsBigTable() override { return FALSE; }
    SIZE GetClientSize() override { return {kWidth, kHeight}; }
    int GetSeatCount() override { return 4; }
    BOOL IsOnlooker() override { return FALSE; }
    BOOL IsHistoryViewer() override { return FALSE; }
    LPCSTR GetThemeFolder() override { return m_strTheme.c_str(); }
    BOOL GetSeatPlace(int nSeat, ScenePlace* p) override
    {
        int cx = kWidth - 222, cy = kHeight;
        POINT c = nSeat == 0 ? POINT{cx / 2 - 250, cy - 110}
                  : nSeat == 1 ? POINT{cx - 70, cy / 2 - 40}
                  : nSeat == 2 ? POINT{cx / 2 - 200, 80}
                               : POINT{130, cy / 2 - 40};
        *p = {};
        p->nSide = nSeat;
        p->nAvatarWidth = 104;
        p->rcSeat = {c.x - 52, c.y - 62, c.x + 52, c.y + 62};
        p->ptAnchor = nSeat == 2 ? POINT{c.x + 52, c.y + 30} : POINT{c.x, c.y + 62};
        p->rcTrick = {c.x - 100, cy / 2 - 60, c.x + 100, cy / 2 + 20};
        return TRUE;
    }
    void GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst) override
    {
        *ppszSecond = "player";
        *ppszFirst = "account";
    }
    POINT GetSuitPicturePlace() override { return {300, 300}; }
    POINT GetResultPlace() override { return {200, 200}; }
    LPCSTR GetResultLine(int) override { return ""; }
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override
    {
        *ppCards = m_hand;
        *pnCount = 25;
        *pptStart = {150, kHeight - 250};
        *pnStep = 18;
        *pnRaise = 15;
    }
    void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) override
    {
        *pptStart = {kWidth - 210, 300};
        *pnPerRow = 10;
        *pnRowStep = 30;
    }
    void GetReplayHand(int, const CardRecord** ppCards, int* pnCount) override
    {
        *ppCards = nullptr;
        *pnCount = 0;
    }
    RECT GetTaskPanelRect() override { return {kWidth - 210, 500, kWidth - 10, 590}; }
    int GetTaskMode() override { return 1; }
    LPCSTR GetTaskText() override { return "task"; }
    int GetTaskSeconds() override { return 3700; }
    RECT GetSecondPanelRect() override { return GetTaskPanelRect(); }
    int GetOwnSeat() override { return 0; }
    void GetTableCards(SceneCards* p) override
    {
        *p = {};
        p->nShowSeat = -1;
        for (int nSeat = 0; nSeat < 4; nSeat++)
        {
            p->apTrick[nSeat] = m_tricks[nSeat];
            p->anTrick[nSeat] = nSeat == 1 ? 0 : 2;
        }
        p->pCaptured = m_captured;
        p->nCaptured = 12;
    }
    SIZE GetCardSize() override { return {71, 96}; }
    RECT GetBottomArea(int nCount) override { return BottomArea({0, 0, kWidth, kHeight}, nCount, 20, {71, 96}); }
    const CardRecord* GetBottomRecords() override { return m_hand; }
    BOOL IsShowingBottom() override { return FALSE; }
    const int32_t* GetShownLastRound(int* pnCount) override
    {
        *pnCount = 0;
        return nullptr;
    }
    CString GetPopupText() override { return CString("popup"); }
    RECT GetPopupRect() override { return {200, 420, 600, 460}; }
    POINT GetInfoPlace() override { return {kWidth - 222, 0}; }
    CString GetSceneString(int nId) override { return CString("text"); }

private:
    BYTE m_block[kStateBlockSize];
    CardRecord m_hand[64];
    int32_t m_tricks[4][24];
    int32_t m_captured[48];
    std::string m_strTheme;
};

// The scene with its lanterns, the clock and a trick in flight, paused so that the cartoon thread
// leaves the canvas to the benchmark.
struct SceneUnderBench
{
    CBenchHost host;
    CWnd wnd;
    CGameCanvas canvas;
    CDibCanvas target{kWidth, kHeight};
    bool bOk = false;

    SceneUnderBench()
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, 0);
        canvas.SetAppFolder(quontest::ProgramFolder().c_str());
        GameCanvasCreateInfo info = {};
        info.hWnd = wnd.GetSafeHwnd();
        info.dwStyle = CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON;
        info.cxCanvas = info.cxView = kWidth;
        info.cyCanvas = info.cyView = kHeight;
        info.pHost = &host;
        bOk = canvas.CreateCanvas(&info) != FALSE && canvas.GetPicturePath(CGameCanvas::PIC_WALL)[0] != '\0';
        canvas.StartLanterns();
        canvas.StartClock(30, nullptr, 0);
        FlyingCard cards[4] = {{3, 100, 100, 700, 300, 0, 0}, {16, 200, 100, 700, 300, 0, 0},
            {29, 300, 100, 700, 300, 0, 0}, {42, 400, 100, 700, 300, 0, 0}};
        canvas.StartFlight(cards, 4, 8, 40);
        canvas.PauseCartoon(-1);
        canvas.Redraw(CANVAS_BACKGROUND);
        // QUON_CANVAS_SHOT names a .bmp file (a Windows path) that gets the composed scene, for
        // comparing the look before and after a change of the drawing code.
        char szShot[MAX_PATH] = "";
        if (bOk && GetEnvironmentVariableA("QUON_CANVAS_SHOT", szShot, sizeof(szShot)) > 0 &&
            GetEnvironmentVariableA("QUON_CANVAS_SHOT", szShot, sizeof(szShot)) < sizeof(szShot))
        {
            canvas.BlitTo(&target.dc, 0, 0);
            quontest::WriteBmpFile(szShot, kWidth, kHeight, [this](int x, int y) { return target.At(x, y); });
        }
    }
    ~SceneUnderBench()
    {
        canvas.Destroy();
        wnd.DestroyWindow();
    }
};

SceneUnderBench& Scene()
{
    static SceneUnderBench* pScene = new SceneUnderBench;
    return *pScene;
}

// The scene; the program ends with an error without the program folder's pictures.
SceneUnderBench& ReadyScene(const char* pszBenchmark)
{
    SceneUnderBench& scene = Scene();
    quontest::RequireDone(scene.bOk, pszBenchmark, "no scene pictures in the program folder");
    return scene;
}

const COLORREF kUnpainted = RGB(255, 0, 255);

// Whether the target holds a picture of the scene: most of the pixels of a grid over it differ
// from the colour it was filled with before.
bool TargetPainted(const CDibCanvas& target)
{
    int nPainted = 0, nAll = 0;
    for (int y = 4; y < kHeight; y += 16)
        for (int x = 4; x < kWidth; x += 16, ++nAll)
            nPainted += target.At(x, y) != kUnpainted;
    return nPainted * 2 > nAll;
}

// Whether the canvas holds the scene: copied over a filled target, it paints it.
bool CanvasPainted(SceneUnderBench& scene)
{
    scene.target.dc.FillSolidRect(0, 0, kWidth, kHeight, kUnpainted);
    scene.canvas.BlitTo(&scene.target.dc, 0, 0);
    return TargetPainted(scene.target);
}

void BM_BlitWholeCanvas(benchmark::State& state)
{
    SceneUnderBench& scene = ReadyScene("BM_BlitWholeCanvas");
    scene.target.dc.FillSolidRect(0, 0, kWidth, kHeight, kUnpainted);
    for (auto _ : state)
    {
        scene.canvas.BlitTo(&scene.target.dc, 0, 0);
        GdiFlush();
    }
    quontest::RequireDone(TargetPainted(scene.target), "BM_BlitWholeCanvas", "the copies painted no scene");
}

void BM_FullRepaint(benchmark::State& state)
{
    SceneUnderBench& scene = ReadyScene("BM_FullRepaint");
    for (auto _ : state)
    {
        scene.canvas.Redraw(CANVAS_BACKGROUND);
        GdiFlush();
    }
    quontest::RequireDone(CanvasPainted(scene), "BM_FullRepaint", "the repaints left no scene on the canvas");
}

void BM_CartoonFrame(benchmark::State& state)
{
    SceneUnderBench& scene = ReadyScene("BM_CartoonFrame");
    for (auto _ : state)
    {
        scene.canvas.Redraw(CANVAS_CARTOON);
        GdiFlush();
    }
    quontest::RequireDone(CanvasPainted(scene), "BM_CartoonFrame", "the frames left no scene on the canvas");
}

// What a cartoon frame of the scene asks of GDI at the least, made in plain 32-bit sections without
// the canvas: the view restored with one copy, then two masked blits (mask with AND, face with OR) of
// each animation the frame draws, at their sizes (two lanterns, the clock, four cards in flight).
// The frame's cost over this one is the canvas's own; this one's over a copy is the system's.
struct CartoonFloor
{
    CDibCanvas from{kWidth, kHeight}, to{kWidth, kHeight};
    CDibCanvas face{400, 200}, mask{400, 200};
    std::vector<SIZE> sizes;

    CartoonFloor()
    {
        std::string folder = quontest::ProgramFolder();
        auto frame = [&](LPCSTR pszPath, int nFrames) {
            CQVBitmap picture;
            SIZE size = {};
            if (picture.LoadFromFile(pszPath) && picture.GetSize(&size))
                return SIZE{size.cx / nFrames, size.cy};
            return SIZE{0, 0};
        };
        char szPath[MAX_PATH];
        for (int nId : {8045, 8046})
            if (ThemePicturePath(folder.c_str(), nId, szPath))
                sizes.push_back(frame(szPath, 4));
        if (ThemePicturePath(folder.c_str(), 8048, szPath))
            sizes.push_back(frame(szPath, 4));
        SIZE sheet = frame((folder + "\\theme\\respic\\Card2.bmp").c_str(), 13);
        for (int i = 0; i < 4; i++)
            sizes.push_back({sheet.cx, sheet.cy / 5});
    }
};

void BM_CartoonFloor(benchmark::State& state)
{
    static CartoonFloor* pFloor = new CartoonFloor;
    // The animations' pictures read: two lanterns, the clock and four cards.
    bool bSizes = pFloor->sizes.size() == 7;
    for (SIZE size : pFloor->sizes)
        bSizes = bSizes && size.cx > 0 && size.cy > 0;
    quontest::RequireDone(bSizes, "BM_CartoonFloor", "the animations' pictures were not read");
    for (auto _ : state)
    {
        pFloor->to.dc.BitBlt(0, 0, kWidth, kHeight, &pFloor->from.dc, 0, 0, SRCCOPY);
        int x = 10;
        for (SIZE size : pFloor->sizes)
        {
            pFloor->to.dc.BitBlt(x, 10, size.cx, size.cy, &pFloor->mask.dc, 0, 0, SRCAND);
            pFloor->to.dc.BitBlt(x, 10, size.cx, size.cy, &pFloor->face.dc, 0, 0, SRCPAINT);
            x += size.cx + 10;
        }
        GdiFlush();
    }
}

}  // namespace

BENCHMARK(BM_CartoonFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitWholeCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CartoonFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
