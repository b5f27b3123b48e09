#include "GameCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

#include "BitmapToolkit.h"
#include "FileUtil.h"
#include "LogFile.h"
#include "SceneSnapshot.h"
#include "TableIds.h"
#include "TableLayout.h"

namespace {

const COLORREF kSceneKey = RGB(0, 255, 0);
const COLORREF kTaskKey = RGB(255, 0, 255);
const COLORREF kRoomBack = RGB(0, 0, 0);

struct PictureName
{
    int nId;
    LPCSTR pszName;
};

const PictureName kPictureNames[] = {
    {317, "TrustPlay.bmp"}, {318, "TrustExit.bmp"}, {319, "Start.bmp"}, {320, "OffLine.bmp"},
    {8000, "庄.BMP"}, {8001, "底牌.BMP"}, {8002, "还牌.BMP"}, {8003, "进贡.BMP"}, {8004, "扣底.BMP"},
    {8005, "扣王结束.BMP"}, {8006, "亮王.BMP"}, {8007, "上轮.BMP"}, {8008, "读取存盘.BMP"}, {8009, "托管.BMP"},
    {8010, "出牌.BMP"}, {8011, "开始.BMP"}, {8012, "黑.bmp"}, {8013, "红.BMP"}, {8014, "梅.bmp"},
    {8015, "方.BMP"}, {8016, "王.BMP"}, {8017, "Open.bmp"}, {8018, "Play.bmp"}, {8019, "Pause.bmp"},
    {8020, "Last.bmp"}, {8021, "Next.bmp"}, {8022, "SaveGame.BMP"}, {8026, "黑红梅方.BMP"}, {8027, "Level.bmp"},
    {8029, "庄掩码.bmp"}, {8036, "ResultMask.bmp"}, {8037, "ActivePlayer.bmp"}, {8042, "灯笼1.bmp"},
    {8043, "灯笼2.bmp"}, {8045, "灯笼1(1024).BMP"}, {8046, "灯笼2(1024).bmp"}, {8047, "框(合).BMP"},
    {8048, "Clock.BMP"},
};

// The pictures read by id when first asked for, in this order; the last is the turn clock's strip.
const int kIdPictureIds[] = {319, 320, 317, 318, 8000, 8029, 8037, 8026, 8027, 8047, 8048};
const int kClockStripId = 8048;

// Scene pictures below the theme or application folder (the lanterns and task pictures apart).
const LPCSTR kSceneNames[] = {
    "\\theme\\Quon-BK01.jpg", "\\theme\\respic\\Card1.bmp", "\\theme\\RightCenter.bmp", "\\theme\\RightTop.bmp",
    "\\theme\\RightBottom.bmp", "\\theme\\Wall.bmp", "\\theme\\Door.bmp", "\\theme\\Chilli.bmp", "\\theme\\Corn.bmp",
    "\\theme\\Bonsai.bmp", "\\theme\\Window.bmp", "\\theme\\Shadow.bmp", "\\theme\\Ground.bmp",
    "\\theme\\GroundShadow.bmp", "\\theme\\SmallTable.bmp", "\\theme\\BigTable.bmp", "\\theme\\respic\\Card2.bmp",
    "\\theme\\CardLeft.bmp", "\\theme\\CardCenter.bmp", "\\theme\\CardRight.bmp", "\\theme\\logo_0.bmp",
};
static_assert(sizeof(kSceneNames) / sizeof(kSceneNames[0]) == CGameCanvas::PIC_LANTERN1);

const LPCSTR kTaskNames[] = {"\\theme\\TaskInfo\\TaskTime.bmp", "\\theme\\TaskInfo\\Colon.bmp",
    "\\theme\\TaskInfo\\TaskIn.bmp"};

// A folder without its trailing backslash.
void CopyFolder(LPSTR pszTo, LPCSTR pszFrom)
{
    lstrcpynA(pszTo, pszFrom ? pszFrom : "", MAX_PATH);
    size_t n = strlen(pszTo);
    if (n > 0 && pszTo[n - 1] == '\\')
        pszTo[n - 1] = '\0';
}

BOOL JoinPath(LPSTR pszOut, LPCSTR pszFolder, LPCSTR pszName)
{
    int n = snprintf(pszOut, MAX_PATH, "%s%s", pszFolder, pszName);
    return n > 0 && n < MAX_PATH;
}

int32_t BlockValue(const BYTE* pBlock, int nOffset)
{
    return BlockWord(pBlock, nOffset);
}

const int kBlockStage = 1420;
const int kBlockActiveSeat = 1424;
const int kSceneHandSlot = 64;

// Runs a painter, logging whatever it throws; false when it threw.
template <typename Fn>
bool Guarded(LPCSTR pszWhat, Fn fn)
{
    try
    {
        fn();
        return true;
    }
    catch (...)
    {
        theLog.WriteLine("[exception]%s", pszWhat);
        return false;
    }
}

}  // namespace

LPCSTR ThemePictureName(int nId)
{
    for (const PictureName& p : kPictureNames)
        if (p.nId == nId)
            return p.pszName;
    return nullptr;
}

BOOL ThemePicturePath(LPCSTR pszAppFolder, int nId, LPSTR pszPath)
{
    LPCSTR pszName = ThemePictureName(nId);
    if (!pszName)
        return FALSE;
    int n = snprintf(pszPath, MAX_PATH, "%s\\theme\\respic\\%s", pszAppFolder, pszName);
    return n > 0 && n < MAX_PATH;
}

namespace {

// AlphaBlendBlit's work space, kept between calls (the task panel asks for one a glyph): two memory
// DCs and three 24-bit top-down sections that grow to the widest picture and one band's rows. Kept for the
// process's life.
struct BlendScratch
{
    CRITICAL_SECTION cs;
    HDC hdcMem = nullptr;
    HDC hdcSource = nullptr;
    HBITMAP hSections[3] = {};
    BYTE* pBits[3] = {};
    int cx = 0;
    int cy = 0;

    BlendScratch() { InitializeCriticalSection(&cs); }

    // Room for cxNeed x cyNeed; false when the DCs or sections cannot be made.
    bool Fit(int cxNeed, int cyNeed)
    {
        if (!hdcMem)
            hdcMem = CreateCompatibleDC(nullptr);
        if (!hdcSource)
            hdcSource = CreateCompatibleDC(nullptr);
        if (!hdcMem || !hdcSource)
            return false;
        if (cxNeed <= cx && cyNeed <= cy)
            return true;
        for (HBITMAP& h : hSections)
        {
            if (h)
                DeleteObject(h);
            h = nullptr;
        }
        cx = cxNeed > cx ? cxNeed : cx;
        cy = cyNeed > cy ? cyNeed : cy;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        for (int i = 0; i < 3; i++)
            hSections[i] = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, (void**)&pBits[i], nullptr, 0);
        if (hSections[0] && hSections[1] && hSections[2])
            return true;
        for (HBITMAP& h : hSections)
        {
            if (h)
                DeleteObject(h);
            h = nullptr;
        }
        cx = cy = 0;
        return false;
    }
};

BlendScratch& TheBlendScratch()
{
    static BlendScratch* pScratch = new BlendScratch;
    return *pScratch;
}

}  // namespace

namespace {

// AlphaBlendBlit straight on the bits, when the picture and the DC's bitmap are 32-bit sections and
// the DC is plainly clipped: no copies through work sections. False when it cannot be done so.
bool BlendOnBits(HDC hdc, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my)
{
    DibBits32 picture, dest;
    if (!GetDibBits32(hBitmap, &picture) || !GetDibBits32((HBITMAP)GetCurrentObject(hdc, OBJ_BITMAP), &dest))
        return false;
    // The picture's and the mask's parts must lie in the picture.
    if (sx < 0 || sy < 0 || mx < 0 || my < 0 || sx + cx > picture.cx || mx + cx > picture.cx ||
        sy + cy > picture.cy || my + cy > picture.cy)
        return false;
    RECT rc = {x, y, x + cx, y + cy};
    if (!GetPlainClip(hdc, dest.cx, dest.cy, &rc))
        return false;
    GdiFlush();
    for (int yd = rc.top; yd < rc.bottom; yd++)
    {
        const DWORD* pPicture = picture.pTop + (ptrdiff_t)(sy + yd - y) * picture.nStep + sx + (rc.left - x);
        const DWORD* pMask = picture.pTop + (ptrdiff_t)(my + yd - y) * picture.nStep + mx + (rc.left - x);
        DWORD* pDest = dest.pTop + (ptrdiff_t)yd * dest.nStep + rc.left;
        for (int n = rc.right - rc.left; n > 0; n--, pPicture++, pMask++, pDest++)
        {
            const DWORD a = *pMask & 0xFF, p = *pPicture, d = *pDest;
            DWORD v = 0;
            for (int nShift = 0; nShift < 24; nShift += 8)
                v |= (((p >> nShift & 0xFF) * a + (d >> nShift & 0xFF) * (255 - a)) / 256) << nShift;
            *pDest = v;
        }
    }
    return true;
}

}  // namespace

BOOL AlphaBlendBlit(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, int mx, int my,
    LPCSTR* ppszStep)
{
    LPCSTR pszStep = nullptr;
    if (!ppszStep)
        ppszStep = &pszStep;
    *ppszStep = "arguments";
    if (!pDC || !pDC->GetSafeHdc() || !hBitmap || cx <= 0 || cy <= 0)
        return FALSE;
    *ppszStep = nullptr;
    if (BlendOnBits(pDC->GetSafeHdc(), x, y, cx, cy, hBitmap, sx, sy, mx, my))
        return TRUE;
    // In bands of at most kBandRows rows: the work space stays a strip of the widest picture, however
    // tall the pictures of the room are (each new size of it is three new zeroed sections).
    const int kBandRows = 64;
    BlendScratch& scratch = TheBlendScratch();
    EnterCriticalSection(&scratch.cs);
    BOOL bOk = scratch.Fit(cx, cy < kBandRows ? cy : kBandRows);
    HGDIOBJ hOldSource = nullptr;
    if (!bOk)
        *ppszStep = "work sections";
    else if (!(hOldSource = SelectObject(scratch.hdcSource, hBitmap)))
    {
        *ppszStep = "select picture";
        bOk = FALSE;
    }
    if (bOk)
    {
        const int cbRow = (scratch.cx * 3 + 3) & ~3;
        HDC hdcMem = scratch.hdcMem, hdcSource = scratch.hdcSource;
        HGDIOBJ hOldMem = GetCurrentObject(hdcMem, OBJ_BITMAP);
        for (int yBand = 0; bOk && yBand < cy; yBand += kBandRows)
        {
            const int cyBand = cy - yBand < kBandRows ? cy - yBand : kBandRows;
            // Picture, mask and destination into the three sections.
            const struct
            {
                HDC hdc;
                int x, y;
            } parts[3] = {{hdcSource, sx, sy + yBand}, {hdcSource, mx, my + yBand}, {pDC->GetSafeHdc(), x, y + yBand}};
            for (int i = 0; bOk && i < 3; i++)
            {
                if (!SelectObject(hdcMem, scratch.hSections[i]))
                    *ppszStep = "select work section";
                else if (!BitBlt(hdcMem, 0, 0, cx, cyBand, parts[i].hdc, parts[i].x, parts[i].y, SRCCOPY))
                    *ppszStep = "copy into work section";
                bOk = *ppszStep == nullptr;
            }
            if (!bOk)
                break;
            GdiFlush();
            for (int row = 0; row < cyBand; row++)
            {
                const BYTE* pPicture = scratch.pBits[0] + row * cbRow;
                const BYTE* pMask = scratch.pBits[1] + row * cbRow;
                BYTE* pDest = scratch.pBits[2] + row * cbRow;
                for (int col = 0; col < cx; col++)
                {
                    int a = pMask[3 * col];
                    for (int c = 0; c < 3; c++)
                        pDest[3 * col + c] = (BYTE)((pPicture[3 * col + c] * a + pDest[3 * col + c] * (255 - a)) / 256);
                }
            }
            if (!BitBlt(pDC->GetSafeHdc(), x, y + yBand, cx, cyBand, hdcMem, 0, 0, SRCCOPY))
            {
                *ppszStep = "copy blend back";
                bOk = FALSE;
            }
        }
        SelectObject(hdcMem, hOldMem);
        SelectObject(hdcSource, hOldSource);
    }
    LeaveCriticalSection(&scratch.cs);
    if (!bOk)
        theLog.WriteLine("[AlphaBlendBlit] %s failed for %d x %d", *ppszStep, cx, cy);
    return bOk;
}

int CardPictureIndex(int32_t nCode)
{
    if (nCode < 0)
        return 62;
    int c = nCode % 54;
    if (c == 52)
        return 46;
    if (c == 53)
        return 30;
    static const int kSuitRow[4] = {3, 4, 2, 1};
    int nRank = c % 13;
    return kSuitRow[c / 13] * 16 + (nRank == 12 ? 1 : nRank + 2);
}

CGameCanvas::CGameCanvas() : m_pScene(std::make_unique<CSceneSnapshot>())
{
    char szFolder[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szFolder, MAX_PATH);
    char* pSlash = strrchr(szFolder, '\\');
    if (pSlash)
        *pSlash = '\0';
    CopyFolder(m_szAppFolder, szFolder);
    memset(m_szPicturePath, 0, sizeof(m_szPicturePath));
    memset(m_szPendingPath, 0, sizeof(m_szPendingPath));
}

CGameCanvas::~CGameCanvas()
{
    Destroy();
}

IGameSceneHost* CGameCanvas::Scene()
{
    if (m_pHost == nullptr)
        return nullptr;
    return IsCartoonThread() || m_nRenderThread == (LONG)GetCurrentThreadId() ? m_pScene.get() : m_pHost;
}

void CGameCanvas::OnRender(DWORD dwMask, const RECT* pClip)
{
    // Under the drawing lock. The cartoon thread draws what the table view last handed over; a
    // render of the view's own thread hands over what the view shows now.
    if (m_pHost != nullptr && !IsCartoonThread())
        m_pScene->Capture(*m_pHost);
    struct CRenderThread
    {
        volatile LONG& nThread;
        LONG nOuter;
        explicit CRenderThread(volatile LONG& n) : nThread(n), nOuter(InterlockedExchange(&n, (LONG)GetCurrentThreadId())) {}
        ~CRenderThread() { InterlockedExchange(&nThread, nOuter); }
    } renderThread(m_nRenderThread);
    CMemCanvas::OnRender(dwMask, pClip);
}

void CGameCanvas::SetAppFolder(LPCSTR pszFolder)
{
    CopyFolder(m_szAppFolder, pszFolder);
}

CQVBitmap* CGameCanvas::GetIdPicture(int nId)
{
    static_assert(sizeof(kIdPictureIds) / sizeof(kIdPictureIds[0]) == kIdPictures);
    for (int i = 0; i < kIdPictures; i++) {
        if (kIdPictureIds[i] != nId)
            continue;
        // Most marks wait for a stage of the game: each is read when first drawn, once. The view
        // measures the result frame on its own thread.
        CDrawLock lock(this);
        if (!m_abIdPictureRead[i]) {
            m_abIdPictureRead[i] = TRUE;
            char szPath[MAX_PATH];
            if (ThemePicturePath(m_szAppFolder, nId, szPath))
                m_idPictures[i].LoadFromFile(szPath);
        }
        return &m_idPictures[i];
    }
    return nullptr;
}

BOOL CGameCanvas::Create(const CanvasCreateInfo* pInfo)
{
    if (!CMemCanvas::Create(pInfo))
        return FALSE;
    m_pHost = static_cast<const GameCanvasCreateInfo*>(pInfo)->pHost;
    SetCartoon(this, kDefaultCartoonInterval);
    // The turn clock's strip is read when a clock is first drawn (no clock runs before a game); the
    // canvas is not made without it.
    char szPath[MAX_PATH] = "";
    if (!ThemePicturePath(m_szAppFolder, kClockStripId, szPath) || !FileExists(szPath))
    {
        theLog.WriteLine("[CGameCanvas::Create] no clock strip %s", szPath);
        Destroy();
        return FALSE;
    }
    m_cards.LoadWhenDrawn(15, m_szAppFolder);

    char szFace[LF_FACESIZE] = {};
    LoadStringA(AfxGetResourceHandle(), 29931, szFace, sizeof(szFace));
    static const int kFonts[4][3] = {{12, 6, 500}, {14, 7, 700}, {12, 6, 600}, {14, 7, 700}};
    for (int i = 0; i < 4; i++)
        if (!m_fonts[i].CreateFont(kFonts[i][0], kFonts[i][1], 0, 0, kFonts[i][2], 0, 0, 0, DEFAULT_CHARSET,
                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, szFace))
        {
            theLog.WriteLine("[CGameCanvas::Create] font %d of \"%s\" failed", i, szFace);
            Destroy();
            return FALSE;
        }
    if (!m_fontTask.CreateFont(13, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
            DEFAULT_QUALITY, DEFAULT_PITCH, "宋体"))
    {
        theLog.WriteLine("[CGameCanvas::Create] task font failed");
        Destroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CGameCanvas::Destroy()
{
    // The cartoon thread draws with the pictures: stop it before they go; one left in its round
    // keeps them.
    if (!StopCartoonThread())
        return FALSE;
    for (CFont& font : m_fonts)
        font.DeleteObject();
    m_fontTask.DeleteObject();
    {
        CDrawLock lock(this);
        ReleaseScenePictures();
        ReleaseCardAtlases();
        m_dcRoom.DeleteDC();
        for (int i = 0; i < kIdPictures; i++) {
            m_idPictures[i].DeleteObject();
            m_abIdPictureRead[i] = FALSE;
        }
    }
    return CMemCanvas::Destroy();
}

void CGameCanvas::ReleaseScenePictures()
{
    m_lanternFrames.clear();
    ReleaseSprites();
    ReleaseRoom();
    for (int i = 0; i < PIC_COUNT; i++)
    {
        m_pictures[i].DeleteObject();
        m_szPicturePath[i][0] = '\0';
        m_szPendingPath[i][0] = '\0';
        m_abPictureFailed[i] = FALSE;
        m_sizeReleased[i] = {0, 0};
    }
}

void CGameCanvas::OnSetCanvasSize(int cx, int cy)
{
    m_bLarge = cx > 800;
    LoadScenePictures();
}

void CGameCanvas::LoadScenePictures()
{
    ReleaseScenePictures();
    char szTheme[MAX_PATH];
    CopyFolder(szTheme, m_pHost ? Scene()->GetThemeFolder() : nullptr);
    auto load = [this, &szTheme](int nPicture, LPCSTR pszName) {
        char szPath[MAX_PATH];
        if (!(szTheme[0] && JoinPath(szPath, szTheme, pszName) && FileExists(szPath)) &&
            !JoinPath(szPath, m_szAppFolder, pszName))
            return;
        // The back image and the plain card sheet serve only a table without the room, one of the
        // two tables is laid at a time and the room's card sheet serves only cards in flight: they
        // are read when first drawn or measured. The back image alone is a 1600 x 1200 picture to
        // decode.
        // The lanterns wait for the table's state (the history viewer's for its first play).
        bool bLantern = nPicture == PIC_LANTERN1 || nPicture == PIC_LANTERN2;
        if (nPicture == PIC_BACK || nPicture == PIC_CARD1 || nPicture == PIC_CARD2 || nPicture == PIC_SMALL_TABLE ||
            nPicture == PIC_BIG_TABLE || (bLantern && !m_bLanternsStarted))
            lstrcpynA(m_szPendingPath[nPicture], szPath, MAX_PATH);
        else if (m_pictures[nPicture].LoadFromFile(szPath))
            lstrcpynA(m_szPicturePath[nPicture], szPath, MAX_PATH);
        else
            m_abPictureFailed[nPicture] = FileExists(szPath);
    };
    for (int i = 0; i < PIC_LANTERN1; i++)
        load(i, kSceneNames[i]);
    char szName[MAX_PATH];
    const int lanterns[2] = {m_bLarge ? 8045 : 8042, m_bLarge ? 8046 : 8043};
    for (int i = 0; i < 2; i++)
    {
        snprintf(szName, sizeof(szName), "\\theme\\respic\\%s", ThemePictureName(lanterns[i]));
        load(PIC_LANTERN1 + i, szName);
    }
    for (int i = 0; i < 3; i++)
    {
        // Read when first drawn: the time left and its colons show only while a game runs, and the
        // history viewer and an onlooker show no task.
        char szPath[MAX_PATH];
        if (JoinPath(szPath, m_szAppFolder, kTaskNames[i]))
            lstrcpynA(m_szPendingPath[PIC_TASK_TIME + i], szPath, MAX_PATH);
    }
}

const CQVBitmap& CGameCanvas::ScenePicture(int nPicture)
{
    // Under the drawing lock: the cartoon thread may ask for the same picture.
    CDrawLock lock(this);
    if (m_szPendingPath[nPicture][0] != '\0') {
        m_sizeReleased[nPicture] = {0, 0};
        if (m_pictures[nPicture].LoadFromFile(m_szPendingPath[nPicture]))
            lstrcpynA(m_szPicturePath[nPicture], m_szPendingPath[nPicture], MAX_PATH);
        else
        {
            m_szPicturePath[nPicture][0] = '\0';
            m_abPictureFailed[nPicture] = FileExists(m_szPendingPath[nPicture]);
        }
        m_szPendingPath[nPicture][0] = '\0';
    }
    return m_pictures[nPicture];
}

SIZE CGameCanvas::KnownPictureSize(int nPicture)
{
    CDrawLock lock(this);
    if (m_pictures[nPicture].GetSafeHandle())
        return PictureSize(m_pictures[nPicture]);
    return m_sizeReleased[nPicture];
}

SIZE CGameCanvas::MeasuredPictureSize(int nPicture)
{
    SIZE size = KnownPictureSize(nPicture);
    return size.cx > 0 ? size : PictureSize(ScenePicture(nPicture));
}

void CGameCanvas::ReleasePicture(int nPicture)
{
    if (!m_pictures[nPicture].GetSafeHandle())
        return;
    m_sizeReleased[nPicture] = PictureSize(m_pictures[nPicture]);
    m_pictures[nPicture].DeleteObject();
    lstrcpynA(m_szPendingPath[nPicture], m_szPicturePath[nPicture], MAX_PATH);
}

void CGameCanvas::ReleaseRoomPictures()
{
    // The card sheets, the lanterns and the task panel's pictures are drawn again at every render.
    for (int i = 0; i < PIC_LANTERN1; i++)
        if (i != PIC_CARD1 && i != PIC_CARD2)
            ReleasePicture(i);
}

void CGameCanvas::ReleaseFlightSheets()
{
    for (int nPicture : {PIC_CARD1, PIC_CARD2})
    {
        ReleaseSpritesOf((HBITMAP)m_pictures[nPicture].GetSafeHandle());
        ReleasePicture(nPicture);
    }
}

SIZE CGameCanvas::GetTableSize(BOOL bBig)
{
    SIZE size = MeasuredPictureSize(bBig ? PIC_BIG_TABLE : PIC_SMALL_TABLE);
    if (size.cx < 2 || size.cy < 1)
        return bBig ? kBigTableSize : kSmallTableSize;
    return {size.cx / 2, size.cy};  // the picture's left half; the right half is its alpha mask
}

SIZE CGameCanvas::PictureSize(const CBitmap& bitmap) const
{
    BITMAP bm = {};
    if (!bitmap.GetSafeHandle() || !GetObjectA(bitmap.GetSafeHandle(), sizeof(bm), &bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

BOOL CGameCanvas::DrawAlphaPicture(CDC* pDC, int nPicture, int x, int y, LPCSTR* ppszStep)
{
    SIZE size = PictureSize(ScenePicture(nPicture));
    int cx = size.cx / 2;
    if (cx <= 0)
    {
        if (ppszStep)
            *ppszStep = "measure";
        return FALSE;
    }
    return AlphaBlendBlit(pDC, x, y, cx, size.cy, (HBITMAP)m_pictures[nPicture].GetSafeHandle(), 0, 0, cx, 0,
        ppszStep);
}

void CGameCanvas::DrawCard(CDC* pDC, int32_t nCode, int x, int y, int nMode, int cx, int cy, const CardCover* pNext)
{
    if (nMode == 1 || nMode == 4 || nMode == 8)
    {
        DrawLibraryCard(pDC, CardPictureIndex(nCode), x, y, nMode, cx, cy, pNext);
        return;
    }
    const CQVBitmap& sheet = ScenePicture(m_pHost && Scene()->ShowsScene() ? PIC_CARD2 : PIC_CARD1);
    SIZE size = PictureSize(sheet);
    int cxCell = size.cx / 13, cyCell = size.cy / 5;
    if (cxCell <= 0 || cyCell <= 0)
        return;
    int nColumn = 2, nRow = 4;  // the back
    if (nCode >= 0)
    {
        int c = nCode % 54;
        nColumn = c >= 52 ? c - 52 : c % 13;
        nRow = c >= 52 ? 4 : c / 13;
    }
    DrawSprite(pDC, x, y, cxCell, cyCell, (HBITMAP)sheet.GetSafeHandle(), nColumn * cxCell, nRow * cyCell,
        kSceneKey);
}

void CGameCanvas::OnUpdateBackground(CDC* pDC, const RECT* prcView, const RECT* prcClip)
{
    // A layer half drawn is not built on.
    if (!Guarded("OnUpdateBackground", [&] {
        if (!m_pHost)
            return;
        PaintBackdrop(pDC, prcView);
        const BYTE* pBlock = Scene()->SceneBlock();
        if (!pBlock)
            return;
        PaintNamePlates(pDC, pBlock);
        int32_t nStage = BlockValue(pBlock, kBlockStage);
        if ((nStage == 1 || nStage == 2) && !Scene()->IsOnlooker() && !Scene()->IsHistoryViewer())
        {
            POINT pt = Scene()->GetSuitPicturePlace();
            if (CQVBitmap* pSuits = GetIdPicture(8026))
                pSuits->Draw(pDC, pt.x, pt.y);
        }
        if (nStage == 10)
            PaintResult(pDC);
    }))
    {
        NoteComposition("background layer: a painter failed, rendered again next time");
        MarkBackgroundStale();
    }
}

// The room (or, without the scene, the back image) and the logo change only with the window's size,
// the table and the panel's lower edge: they are composed once into a picture of their own and copied
// in from there. Nothing of an earlier picture shows where they leave a gap. A room of which a piece
// could not be drawn is shown as far as it was, and composed again the next time.
void CGameCanvas::PaintBackdrop(CDC* pDC, const RECT* prcView)
{
    SIZE client = Scene()->GetClientSize();
    SIZE view = {prcView->right - prcView->left, prcView->bottom - prcView->top};
    SIZE size = {client.cx > view.cx ? client.cx : view.cx, client.cy > view.cy ? client.cy : view.cy};
    BOOL bScene = Scene()->ShowsScene();
    BOOL bBig = Scene()->IsBigTable();
    int nEdge = RightPanelEdge();
    RECT rcTable = TablePlace();
    CString strRoom;
    strRoom.Format("room %d x %d (%s, %s table, panel edge %d, table at %d,%d)", (int)size.cx, (int)size.cy,
        bScene ? "scene" : "back image", bBig ? "big" : "small", nEdge, (int)rcTable.left, (int)rcTable.top);
    if (m_bmRoom.GetSafeHandle() && m_sizeRoom.cx == size.cx && m_sizeRoom.cy == size.cy && m_bRoomScene == bScene &&
        m_bRoomBig == bBig && m_nRoomEdge == nEdge && EqualRect(&m_rcRoomTable, &rcTable))
    {
        if (!pDC->BitBlt(0, 0, size.cx, size.cy, &m_dcRoom, 0, 0, SRCCOPY))
        {
            theLog.WriteLine("[CGameCanvas::PaintBackdrop] copy of the kept %s failed", (LPCSTR)strRoom);
            NoteComposition(strRoom + ": copy of the kept room failed");
            MarkBackgroundStale();
            return;
        }
        NoteComposition(strRoom + ": copied as kept");
        // The room stood through a render: its pictures go until it is composed again. A start
        // composes it more than once (the table and the panel laid anew) and reads them once.
        ReleaseRoomPictures();
        return;
    }
    ReleaseRoom();
    CompositionFault fault;
    if (size.cx <= 0 || size.cy <= 0)
        fault.Note("room", "size");
    else if (!m_dcRoom.GetSafeHdc() && !m_dcRoom.CreateCompatibleDC(pDC))
        fault.Note("room", "create DC");
    else if (!m_bmRoom.CreateCompatibleBitmap(pDC, size.cx, size.cy))
        fault.Note("room", "create bitmap");
    else if (!(m_hOldRoom = m_dcRoom.SelectObject(m_bmRoom.GetSafeHandle())))
        fault.Note("room", "select bitmap");
    // Without a room picture of its own the room is composed straight into the layer.
    CDC* pRoom = fault.pszPiece ? pDC : &m_dcRoom;
    int nPieces = 0;
    try
    {
        ComposeBackdrop(pRoom, size, fault, &nPieces);
    }
    catch (...)
    {
        fault.Note("room", "exception");
    }
    if (pRoom == &m_dcRoom && !pDC->BitBlt(0, 0, size.cx, size.cy, &m_dcRoom, 0, 0, SRCCOPY))
        fault.Note("room", "copy into the layer");
    CString strLine;
    if (fault.pszPiece)
    {
        // Not kept: the next composition makes it again.
        ReleaseRoom();
        strLine.Format("%s: not kept, %s: %s failed (%d pieces drawn)", (LPCSTR)strRoom, fault.pszPiece,
            fault.pszStep, nPieces);
        // The same fault again (a picture that cannot be read) is logged once.
        if (strLine != m_strRoomFault)
            theLog.WriteLine("[CGameCanvas::PaintBackdrop] %s", (LPCSTR)strLine);
        m_strRoomFault = strLine;
        NoteComposition(strLine);
        return;
    }
    m_strRoomFault.Empty();
    m_sizeRoom = size;
    m_bRoomScene = bScene;
    m_bRoomBig = bBig;
    m_nRoomEdge = nEdge;
    m_rcRoomTable = rcTable;
    strLine.Format("%s: composed, %d pieces", (LPCSTR)strRoom, nPieces);
    NoteComposition(strLine);
}

void CGameCanvas::ReleaseRoom()
{
    if (m_hOldRoom)
        m_dcRoom.SelectObject(m_hOldRoom);
    m_hOldRoom = nullptr;
    m_bmRoom.DeleteObject();
}

BOOL CGameCanvas::HasComposedRoom()
{
    CDrawLock lock(this);
    return m_bmRoom.GetSafeHandle() != nullptr;
}

void CGameCanvas::NoteComposition(const CString& strLine)
{
    const size_t kLines = 24;
    if (m_account.size() >= kLines)
        m_account.erase(m_account.begin());
    m_account.push_back(strLine);
}

CString CGameCanvas::CompositionAccount()
{
    CDrawLock lock(this);
    CString str;
    for (const CString& strLine : m_account)
        str += strLine + "\n";
    return str;
}

namespace {

// The file name of a room picture, for the account.
LPCSTR PieceName(int nPicture)
{
    if (nPicture < 0 || nPicture >= CGameCanvas::PIC_LANTERN1)
        return "picture";
    LPCSTR pszSlash = strrchr(kSceneNames[nPicture], '\\');
    return pszSlash ? pszSlash + 1 : kSceneNames[nPicture];
}

}  // namespace

void CGameCanvas::ComposeBackdrop(CDC* pDC, SIZE size, CompositionFault& fault, int* pnPieces)
{
    RECT rcAll = {0, 0, size.cx, size.cy};
    pDC->SetBkColor(kRoomBack);
    if (!ExtTextOutA(pDC->GetSafeHdc(), 0, 0, ETO_OPAQUE, &rcAll, nullptr, 0, nullptr))
        fault.Note("room", "fill");
    if (Scene()->ShowsScene())
        ComposeRoom(pDC, fault, pnPieces);
    else if (ScenePicture(PIC_BACK).GetSafeHandle() != nullptr)
    {
        if (m_pictures[PIC_BACK].Draw(pDC, 0, 0))
            ++*pnPieces;
        else
            fault.Note(PieceName(PIC_BACK), "draw");
    }
    else if (m_abPictureFailed[PIC_BACK])
        fault.Note(PieceName(PIC_BACK), "read");
    DrawRoomPiece(pDC, PIC_LOGO, 10, 10, fault, pnPieces);
}

void CGameCanvas::DrawRoomPiece(CDC* pDC, int nPicture, int x, int y, CompositionFault& fault, int* pnPieces)
{
    if (ScenePicture(nPicture).GetSafeHandle() == nullptr)
    {
        // A picture the theme and the program leave out is no piece; one that is there and could not
        // be read is.
        if (m_abPictureFailed[nPicture])
            fault.Note(PieceName(nPicture), "read");
        return;
    }
    LPCSTR pszStep = nullptr;
    if (DrawAlphaPicture(pDC, nPicture, x, y, &pszStep))
        ++*pnPieces;
    else
        fault.Note(PieceName(nPicture), pszStep);
}

// The room, back to front; every piece is a picture with its alpha mask.
void CGameCanvas::ComposeRoom(CDC* pDC, CompositionFault& fault, int* pnPieces)
{
    SIZE client = Scene()->GetClientSize();
    auto size = [this](int n) { return PictureSize(ScenePicture(n)); };
    auto drawAt = [&](int n, int x, int y) { DrawRoomPiece(pDC, n, x, y, fault, pnPieces); };
    for (int x = 0; size(PIC_GROUND).cx > 1 && x < client.cx; x += size(PIC_GROUND).cx / 2)
        drawAt(PIC_GROUND, x, client.cy - size(PIC_GROUND).cy);
    if (m_abPictureFailed[PIC_GROUND])
        fault.Note(PieceName(PIC_GROUND), "read");
    drawAt(PIC_GROUND_SHADOW, 0, client.cy - size(PIC_GROUND_SHADOW).cy);
    for (int x = 0; size(PIC_WALL).cx > 1 && x < client.cx; x += size(PIC_WALL).cx / 2)
        drawAt(PIC_WALL, x, 0);
    if (m_abPictureFailed[PIC_WALL])
        fault.Note(PieceName(PIC_WALL), "read");
    drawAt(PIC_DOOR, 40, 60);
    drawAt(PIC_CHILLI, 20, 40);
    drawAt(PIC_CORN, client.cx - 260, 40);
    drawAt(PIC_WINDOW, client.cx / 2 - size(PIC_WINDOW).cx / 4, 30);
    drawAt(PIC_SHADOW, 0, 0);
    drawAt(PIC_BONSAI, 20, client.cy - size(PIC_BONSAI).cy - 20);
    RECT rcTable = TablePlace();
    drawAt(Scene()->IsBigTable() ? PIC_BIG_TABLE : PIC_SMALL_TABLE, rcTable.left, rcTable.top);
    // The card tray: left piece, centre pieces, right piece.
    int cxLeft = size(PIC_CARD_LEFT).cx / 2, cxRight = size(PIC_CARD_RIGHT).cx / 2,
        cxCentre = size(PIC_CARD_CENTER).cx / 2;
    int yTray = client.cy - size(PIC_CARD_CENTER).cy - 10;
    int xLeft = 100, xRight = client.cx - 222 - 100 - cxRight;
    drawAt(PIC_CARD_LEFT, xLeft, yTray);
    drawAt(PIC_CARD_RIGHT, xRight, yTray);
    for (int x = xLeft + cxLeft; cxCentre > 0 && x < xRight; x += cxCentre)
        drawAt(PIC_CARD_CENTER, x, yTray);
    if (m_abPictureFailed[PIC_CARD_CENTER])
        fault.Note(PieceName(PIC_CARD_CENTER), "read");
    PaintRightPanel(pDC, fault, pnPieces);
}

int CGameCanvas::RightPanelEdge()
{
    SIZE client = Scene()->GetClientSize();
    const CardRecord* pCards = nullptr;
    int nCount = 0, nStep = 0, nRaise = 0;
    POINT pt = {};
    Scene()->GetOwnHand(&pCards, &nCount, &pt, &nStep, &nRaise);
    SIZE card = Scene()->GetCardSize();
    RECT rcHand = {pt.x, pt.y, pt.x + (nCount > 0 ? nCount - 1 : 0) * nStep + card.cx, pt.y + card.cy + nRaise};
    if (nCount <= 0)
        rcHand = {};
    return ::RightPanelEdge(client, Scene()->IsBigTable() != FALSE, rcHand);
}

RECT CGameCanvas::LogoRect()
{
    SIZE size = KnownPictureSize(PIC_LOGO);
    if (size.cx < 2 || size.cy < 1)
        size = {2 * kLogoSize.cx, kLogoSize.cy};
    return RECT{10, 10, 10 + size.cx / 2, 10 + size.cy};  // the picture's left half; the right half is its mask
}

RECT CGameCanvas::TablePlace()
{
    if (!IsRectEmpty(&m_rcTablePlace))
        return m_rcTablePlace;
    SIZE client = Scene()->GetClientSize();
    return TableArea(client, GetTableSize(Scene()->IsBigTable()), INT_MIN, INT_MAX);
}

BOOL CGameCanvas::IsBackdropStale()
{
    CDrawLock lock(this);
    RECT rcTable = TablePlace();
    return (m_bmRoom.GetSafeHandle() || m_bRoomLetGo) &&
           (m_nRoomEdge != RightPanelEdge() || !EqualRect(&m_rcRoomTable, &rcTable));
}

POINT CGameCanvas::InfoTextPlace()
{
    // Clear of the title's plate, which hangs over the panel's top edge.
    POINT pt = Scene()->GetInfoPlace();
    RECT rcTitle = InfoTitleArea(Scene()->GetClientSize());
    return POINT{pt.x + 28, std::max<int>(pt.y + 28, rcTitle.bottom + 6)};
}

void CGameCanvas::PaintRightPanel(CDC* pDC, CompositionFault& fault, int* pnPieces)
{
    SIZE client = Scene()->GetClientSize();
    SIZE top = PictureSize(ScenePicture(PIC_RIGHT_TOP)), centre = PictureSize(ScenePicture(PIC_RIGHT_CENTER)),
         bottom = PictureSize(ScenePicture(PIC_RIGHT_BOTTOM));
    int nEdge = RightPanelEdge();
    int yTop = 13;
    int yBottom = nEdge - 7 - bottom.cy;
    DrawRoomPiece(pDC, PIC_RIGHT_TOP, client.cx - top.cx / 2 - 6, yTop, fault, pnPieces);
    if (centre.cy > 0)
    {
        int y = yTop + top.cy + 13;
        int nSpace = yBottom - y - 20;
        int x = client.cx - centre.cx / 2 - 6;
        for (; nSpace >= centre.cy; nSpace -= centre.cy, y += centre.cy)
            DrawRoomPiece(pDC, PIC_RIGHT_CENTER, x, y, fault, pnPieces);
        LPCSTR pszStep = nullptr;
        if (nSpace > 0 && !AlphaBlendBlit(pDC, x, y, centre.cx / 2, nSpace,
                (HBITMAP)m_pictures[PIC_RIGHT_CENTER].GetSafeHandle(), 0, 0, centre.cx / 2, 0, &pszStep))
            fault.Note(PieceName(PIC_RIGHT_CENTER), pszStep);
    }
    else if (m_abPictureFailed[PIC_RIGHT_CENTER])
        fault.Note(PieceName(PIC_RIGHT_CENTER), "read");
    DrawRoomPiece(pDC, PIC_RIGHT_BOTTOM, client.cx - bottom.cx / 2 - 6, yBottom, fault, pnPieces);
}

void CGameCanvas::PaintNamePlates(CDC* pDC, const BYTE* pBlock)
{
    int32_t nStage = BlockValue(pBlock, kBlockStage);
    int32_t nActive = BlockValue(pBlock, kBlockActiveSeat);
    int nSeats = Scene()->GetSeatCount();
    CFont* pOldFont = pDC->SelectObject(&m_fonts[0]);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(0xB3B9DE);
    for (int nSeat = 0; nSeat < nSeats && nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place))
            continue;
        if (nStage >= 1 && nStage <= 9 && nSeat == nActive)
            if (CQVBitmap* pActive = GetIdPicture(8037))
                pActive->Draw(pDC, place.rcSeat.left, place.rcSeat.top);
        POINT pt = NamePlateCorner(place);
        RECT rc = {pt.x, pt.y, pt.x + 114, pt.y + 30};
        pDC->FillSolidRect(&rc, 0x353857);
        LPCSTR pszSecond = "", pszFirst = "";
        Scene()->GetSeatNames(nSeat, &pszSecond, &pszFirst);
        char szFirst[64] = "";
        if (pszFirst != nullptr && *pszFirst != '\0')
            snprintf(szFirst, sizeof(szFirst), "[%s]", pszFirst);
        RECT rcLine = {rc.left, rc.top, rc.right, rc.top + 15};
        const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
        DrawTextA(pDC->GetSafeHdc(), pszSecond ? pszSecond : "", -1, &rcLine, nFormat);
        OffsetRect(&rcLine, 0, 15);
        DrawTextA(pDC->GetSafeHdc(), szFirst, -1, &rcLine, nFormat);
    }
    pDC->SelectObject(pOldFont);
}

// The result's place, moved down below the other seats' panels and plates (with their badges) where
// one of those lies over it (the panels are windows over the scene, and would hide its lines), as
// long as it still fits into the window.
RECT CGameCanvas::ResultRect()
{
    POINT pt = Scene()->GetResultPlace();
    SIZE frame = IdPictureSize(8047);
    if (frame.cx <= 0 || frame.cy <= 0)
        frame = {400, 200};
    RECT rcResult = {pt.x, pt.y, pt.x + frame.cx, pt.y + frame.cy};
    int yBelow = pt.y;
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        RECT rcCommon;
        if (Scene()->GetSeatPlace(nSeat, &place) && place.nSide != 0 &&
            IntersectRect(&rcCommon, &rcResult, &place.rcSeat))
        {
            int yPlate = NamePlateWithBadges(place).bottom;
            int yFree = (place.rcSeat.bottom > yPlate ? place.rcSeat.bottom : yPlate) + 4;
            if (yFree > yBelow)
                yBelow = yFree;
        }
    }
    if (yBelow + frame.cy <= Scene()->GetClientSize().cy)
        OffsetRect(&rcResult, 0, yBelow - pt.y);
    // Moved that far down on a narrow window, it keeps right of the own seat's panel.
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        RECT rcCommon;
        if (Scene()->GetSeatPlace(nSeat, &place) && place.nSide == 0 &&
            IntersectRect(&rcCommon, &rcResult, &place.rcSeat))
            OffsetRect(&rcResult, place.rcSeat.right + 4 - rcResult.left, 0);
    }
    return rcResult;
}

void CGameCanvas::PaintResult(CDC* pDC)
{
    RECT rcResult = ResultRect();
    POINT pt = {rcResult.left, rcResult.top};
    if (CQVBitmap* pFrame = GetIdPicture(8047))
        pFrame->Draw(pDC, pt.x, pt.y);
    CFont* pOldFont = pDC->SelectObject(&m_fonts[2]);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(0x2951A9);
    for (int i = 0; i < 5; i++)
    {
        LPCSTR psz = Scene()->GetResultLine(i);
        if (psz)
            TextOutA(pDC->GetSafeHdc(), pt.x + 25, pt.y + 45 + 20 * i, psz, lstrlenA(psz));
    }
    pDC->SelectObject(pOldFont);
}

void CGameCanvas::OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip)
{
    Guarded("OnUpdateForeground", [&] {
        if (!m_pHost)
            return;
        const BYTE* pBlock = Scene()->SceneBlock();
        RECT rcWhole = {};
        const bool bWhole = prcView != nullptr &&
                            (prcClip == nullptr || (IntersectRect(&rcWhole, prcView, prcClip) && EqualRect(&rcWhole, prcView)));
        if (bWhole)
            for (const std::unique_ptr<CardAtlas>& pAtlas : m_atlases)
                pAtlas->bDrawn = false;
        if (pBlock)
        {
            PaintTable(pDC, pBlock);
            PaintHands(pDC, pBlock);
            PaintPopup(pDC);
        }
        if (!Scene()->IsOnlooker() && !Scene()->IsHistoryViewer())
            PaintTaskPanel(pDC, pBlock);
        // Between games (the result shown, or no game yet) the table keeps only the cards it shows:
        // the hand's sizes and the deal's flying cards are made again at the next deal, once.
        const int nSchedule = pBlock ? BlockWord(pBlock, kBlockStage) : STAGE_RESET;
        if (bWhole && (nSchedule == STAGE_GAME_OVER || nSchedule == STAGE_RESET))
        {
            ReleaseUndrawnCardAtlases();
            ReleaseFlightSheets();
            // Once a game's result is up the background layer holds the room: the kept room goes
            // (a picture of the view's size) and is composed again at the next render of the
            // background (the next game's first keeps it through that game; one while the result
            // stays up, as the hand leaves the panel, lets it go again). Not before the first game:
            // the start lays the table out more than once.
            // What the game freed in the C heap (decoders' and lists' buffers, and the room) is
            // then given back to the system (glibc keeps freed pages of its heap resident until
            // asked); not at every render of the start.
            if (nSchedule == STAGE_GAME_OVER)
            {
                ReleaseRoom();
                ReleaseRoomPictures();
                m_bRoomLetGo = TRUE;
                malloc_trim(0);
            }
        }
        else if (nSchedule != STAGE_GAME_OVER && nSchedule != STAGE_RESET)
            m_bRoomLetGo = FALSE;
    });
}

void CGameCanvas::PaintHands(CDC* pDC, const BYTE* pBlock)
{
    // The own hand: selected cards stand up by the raise.
    const CardRecord* pCards = nullptr;
    int nCount = 0, nStep = 0, nRaise = 0;
    POINT pt = {};
    Scene()->GetOwnHand(&pCards, &nCount, &pt, &nStep, &nRaise);
    SIZE card = Scene()->GetCardSize();
    auto handPoint = [&](int i) { return POINT{pt.x + i * nStep, pt.y + (pCards[i].nMark ? 0 : nRaise)}; };
    for (int i = 0; pCards && i < nCount && i < kSceneHandSlot; i++)
    {
        POINT ptCard = handPoint(i), ptNext = {};
        bool bNext = i + 1 < nCount && i + 1 < kSceneHandSlot;
        if (bNext)
            ptNext = handPoint(i + 1);
        CardCover next = {bNext ? pCards[i + 1].nCode : 0, ptNext.x, ptNext.y};
        DrawCard(pDC, pCards[i].nCode, ptCard.x, ptCard.y, 8, card.cx, card.cy, bNext ? &next : nullptr);
    }

    if (!Scene()->IsHistoryViewer())
        return;
    // In a replay the other seats' hands lie face up, in rows of 13.
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place) || place.nSide == 0)
            continue;
        Scene()->GetReplayHand(nSeat, &pCards, &nCount);
        if (!pCards || nCount <= 0)
            continue;
        if (nCount > kSceneHandSlot)
            nCount = kSceneHandSlot;
        int nRows = (nCount + 12) / 13;
        int nWide = 15 + 12 * (nCount < 13 ? nCount : 13);
        int nHigh = 13 + 25 * nRows;
        POINT start = place.ptHand;
        if (place.nSide == 2)
            start.x -= nWide;
        else if (place.nSide == 3)
        {
            start.x -= nWide;
            start.y -= nHigh;
        }
        else if (place.nSide == 1)
            start.y -= nHigh;
        for (int i = 0; i < nCount; i++)
        {
            CardCover next = {i + 1 < nCount ? pCards[i + 1].nCode : 0, start.x + 12 * ((i + 1) % 13),
                start.y + 25 * ((i + 1) / 13)};
            DrawCard(pDC, pCards[i].nCode, start.x + 12 * (i % 13), start.y + 25 * (i / 13), 4, 0, 0,
                i + 1 < nCount ? &next : nullptr);
        }
    }
}

// The daily task: its picture while no game runs, else its title and the time left as hh:mm:ss
// from the digit strip (digits 0-9, then their alpha masks) with colons between the pairs.
void CGameCanvas::PaintTaskPanel(CDC* pDC, const BYTE* pBlock)
{
    RECT rc = Scene()->GetTaskPanelRect();
    if (!pBlock || (BlockValue(pBlock, kBlockStage) == 0 && BlockValue(pBlock, 16) == 0))
    {
        const CQVBitmap& picture = ScenePicture(PIC_TASK_IN);
        SIZE size = PictureSize(picture);
        if (size.cx > 0)
            DrawSprite(pDC, rc.left + 20, rc.top + 20, size.cx, size.cy, (HBITMAP)picture.GetSafeHandle(), 0, 0,
                kTaskKey);
        return;
    }
    if (Scene()->GetTaskMode() != 1)
        return;
    LPCSTR pszTitle = Scene()->GetTaskText();
    CFont* pOldFont = pDC->SelectObject(&m_fontTask);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    RECT rcTitle = {rc.left, rc.top + 20, rc.right, rc.top + 40};
    DrawTextA(pDC->GetSafeHdc(), pszTitle ? pszTitle : "", -1, &rcTitle, DT_CENTER | DT_TOP | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);

    SIZE digits = PictureSize(ScenePicture(PIC_TASK_TIME)), colon = PictureSize(ScenePicture(PIC_TASK_COLON));
    int cxDigit = digits.cx / 20, cxColon = colon.cx / 2;
    int cxTime = 6 * cxDigit + 2 * cxColon;
    int x = rc.left + (rc.right - rc.left - cxTime) / 2;
    RECT rcFrame = {x - 2, rc.top + 50, x + cxTime + 2, rc.top + 65};
    HBRUSH hFrame = CreateSolidBrush(0x00234E);
    FrameRect(pDC->GetSafeHdc(), &rcFrame, hFrame);
    DeleteObject(hFrame);
    int t = Scene()->GetTaskSeconds();
    if (t < 0 || cxDigit <= 0)
        return;
    const int parts[3] = {t / 3600, (t % 3600) / 60, t % 60};
    HBITMAP hDigits = (HBITMAP)m_pictures[PIC_TASK_TIME].GetSafeHandle();
    for (int i = 0; i < 3; i++)
    {
        for (int d : {parts[i] / 10 % 10, parts[i] % 10})
        {
            AlphaBlendBlit(pDC, x, rc.top + 50, cxDigit, digits.cy, hDigits, d * cxDigit, 0, (d + 10) * cxDigit, 0);
            x += cxDigit;
        }
        if (i < 2 && cxColon > 0)
        {
            DrawAlphaPicture(pDC, PIC_TASK_COLON, x, rc.top + 52);
            x += cxColon;
        }
    }
}

void CGameCanvas::OnUpdateCartoon(CDC* pDC, const RECT* prcView, CartoonItem* pItem)
{
    if (!pItem)
        return;
    switch (pItem->nData6)
    {
    case SCENE_CARTOON_LANTERN:
        Guarded("OnUpdateCartoon,DrawLantern", [&] { DrawLantern(pDC, pItem); });
        break;
    case SCENE_CARTOON_FLIGHT:
        Guarded("OnUpdateCartoon,DrawOneCard", [&] { DrawFlight(pDC, pItem); });
        break;
    case SCENE_CARTOON_CLOCK:
        Guarded("OnUpdateCartoon,DrawClock", [&] { DrawClock(pDC, pItem); });
        break;
    default:
        break;
    }
}

// Frames side by side in the lantern pictures: the first lantern at item words 0 and 1, the second
// at item words 7 and 1, half a swing later. FALSE for a lantern left out or without frames.
bool CGameCanvas::LanternPlace(const CartoonItem* pItem, int nLantern, RECT* pRect, int* pnFrame)
{
    if (pItem->nFrameCount <= 0 || (nLantern ? pItem->nData7 : pItem->nData0) == kLanternLeftOut)
        return false;
    SIZE size = PictureSize(m_pictures[PIC_LANTERN1 + nLantern]);
    if (size.cx < pItem->nFrameCount)
        return false;
    int cx = size.cx / pItem->nFrameCount;
    *pnFrame = (pItem->nFrame + nLantern * pItem->nFrameCount / 2) % pItem->nFrameCount;
    int x = (int)(nLantern ? pItem->nData7 : pItem->nData0), y = (int)pItem->nData1;
    SetRect(pRect, x, y, x + cx, y + size.cy);
    return true;
}

void CGameCanvas::DrawLantern(CDC* pDC, CartoonItem* pItem)
{
    for (int i = 0; i < 2; i++)
    {
        RECT rc;
        int nFrame = 0;
        if (!LanternPlace(pItem, i, &rc, &nFrame))
            continue;
        if (!DrawComposedLantern(pDC, pItem, i, nFrame, rc))
            DrawSprite(pDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                (HBITMAP)m_pictures[PIC_LANTERN1 + i].GetSafeHandle(), nFrame * (rc.right - rc.left), 0, kSceneKey);
    }
}

// No other animation lies where the lantern hangs.
bool CGameCanvas::IsLanternAlone(const CartoonItem* pItem, const RECT& rc)
{
    Lock();
    bool bAlone = true;
    for (int i = 0; bAlone && i < GetCartoonCount(); i++)
    {
        const CartoonItem* pOther = CCartoonList::GetCartoon(i);
        if (!pOther || pOther == pItem || pOther->nState == CARTOON_STATE_NEW)
            continue;
        RECT areas[kMaxCartoonAreas], rcCommon;
        if (pOther->nData6 == SCENE_CARTOON_FLIGHT)
        {
            // Cards in flight lie where they were drawn last (this frame's place: they are drawn
            // first); cards drawn after the lantern cover it anyway.
            const FlyingCard* pCards = reinterpret_cast<const FlyingCard*>(pOther->nData7);
            SIZE card = FlightCardSize((int)pOther->nData1);
            bAlone = pCards != nullptr && card.cx > 0 && card.cy > 0;
            for (INT_PTR n = 0; bAlone && n < pOther->nData0; n++)
            {
                RECT rcCard = {pCards[n].x, pCards[n].y, pCards[n].x + card.cx, pCards[n].y + card.cy};
                bAlone = !IntersectRect(&rcCommon, &rcCard, &rc);
            }
            continue;
        }
        int nAreas = GetCartoonAreas(pOther, areas);
        bAlone = nAreas >= 0 && nAreas <= kMaxCartoonAreas;
        for (int n = 0; bAlone && n < nAreas; n++)
            bAlone = !IntersectRect(&rcCommon, &areas[n], &rc);
    }
    Unlock();
    return bAlone;
}

CGameCanvas::LanternFrame* CGameCanvas::FindLanternFrame(int nLantern, int nFrame, int cx, int cy)
{
    for (const std::unique_ptr<LanternFrame>& p : m_lanternFrames)
        if (p->nLantern == nLantern && p->nFrame == nFrame && p->rc.right - p->rc.left == cx &&
            p->rc.bottom - p->rc.top == cy)
            return p.get();
    return nullptr;
}

// Where the lantern hangs the drawing layer holds the cached foreground (restored there before the
// animations are drawn), as long as no other animation lies there: the frame composed over that
// foreground once is then the same as the frame drawn over the layer.
BOOL CGameCanvas::DrawComposedLantern(CDC* pDC, const CartoonItem* pItem, int nLantern, int nFrame, const RECT& rc)
{
    CDC* pForeground = GetForegroundCache();
    if (!pForeground || IsRectEmpty(&rc) || !IsLanternAlone(pItem, rc))
        return FALSE;
    // Each frame keeps its bitmap; a stale one is composed again in it.
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    LanternFrame* pFrame = FindLanternFrame(nLantern, nFrame, cx, cy);
    if (!pFrame)
    {
        auto pNew = std::make_unique<LanternFrame>();
        pNew->nLantern = nLantern;
        pNew->nFrame = nFrame;
        if (!pNew->dc.CreateCompatibleDC(pDC) || !pNew->bm.CreateCompatibleBitmap(pDC, cx, cy))
            return FALSE;
        pNew->hOld = pNew->dc.SelectObject(pNew->bm.GetSafeHandle());
        if (!pNew->hOld)
            return FALSE;
        m_lanternFrames.push_back(std::move(pNew));
        pFrame = m_lanternFrames.back().get();
    }
    if (!pFrame->bValid || !EqualRect(&pFrame->rc, &rc))
    {
        pFrame->rc = rc;
        pFrame->dc.BitBlt(0, 0, cx, cy, pForeground, rc.left, rc.top, SRCCOPY);
        pFrame->bValid = DrawSprite(&pFrame->dc, 0, 0, cx, cy,
            (HBITMAP)m_pictures[PIC_LANTERN1 + nLantern].GetSafeHandle(), nFrame * cx, 0, kSceneKey);
        if (!pFrame->bValid)
            return FALSE;
    }
    pDC->BitBlt(rc.left, rc.top, cx, cy, &pFrame->dc, 0, 0, SRCCOPY);
    return TRUE;
}

SIZE CGameCanvas::FlightCardSize(int nMode)
{
    int cx = 0, cy = 0;
    if (nMode == 1 || nMode == 4 || nMode == 8)
        return CCardBitmaps::GetCardSize((WORD)nMode, &cx, &cy) ? SIZE{cx, cy} : SIZE{0, 0};
    SIZE size = MeasuredPictureSize(m_pHost && Scene()->ShowsScene() ? PIC_CARD2 : PIC_CARD1);
    return {size.cx / 13, size.cy / 5};
}

void CGameCanvas::OnCacheChanged(const RECT& rcDC)
{
    RECT rcCommon;
    for (const std::unique_ptr<LanternFrame>& p : m_lanternFrames)
        if (IntersectRect(&rcCommon, &p->rc, &rcDC))
            p->bValid = FALSE;
}

// A lantern whose frame is composed where it hangs alone is blitted whole over its place, the
// foreground under it included: a part within it needs nothing put back first.
BOOL CGameCanvas::CartoonsCoverWhole(const RECT& rcDC)
{
    if (!GetForegroundCache())
        return FALSE;
    BOOL bCovered = FALSE;
    Lock();
    for (int i = 0; i < GetCartoonCount(); i++)
    {
        const CartoonItem* pItem = CCartoonList::GetCartoon(i);
        if (!pItem || pItem->nData6 != SCENE_CARTOON_LANTERN || pItem->nState == CARTOON_STATE_NEW)
            continue;
        for (int k = 0; k < 2; k++)
        {
            RECT rc, rcCommon;
            int nFrame = 0;
            if (!LanternPlace(pItem, k, &rc, &nFrame) || !IntersectRect(&rcCommon, &rc, &rcDC) ||
                !EqualRect(&rcCommon, &rcDC))
                continue;
            const LanternFrame* pFrame = FindLanternFrame(k, nFrame, rc.right - rc.left, rc.bottom - rc.top);
            bCovered = pFrame && pFrame->bValid && EqualRect(&pFrame->rc, &rc) && IsLanternAlone(pItem, rc);
        }
        break;
    }
    Unlock();
    return bCovered;
}

void CGameCanvas::DrawFlight(CDC* pDC, CartoonItem* pItem)
{
    FlyingCard* pCards = reinterpret_cast<FlyingCard*>(pItem->nData7);
    if (!pCards)
        return;
    for (INT_PTR i = 0; i < pItem->nData0; i++)
    {
        FlyingCard& card = pCards[i];
        POINT pt = FlightPoint(pItem, card);
        card.x = pt.x;
        card.y = pt.y;
        DrawCard(pDC, card.nCard, card.x, card.y, (int)pItem->nData1);
    }
}

POINT CGameCanvas::FlightPoint(const CartoonItem* pItem, const FlyingCard& card)
{
    int nFrames = pItem->nFrameCount;
    // No frames to travel: the card is where it goes.
    if (nFrames <= 0)
        return {card.xEnd, card.yEnd};
    return {(LONG)(card.xStart + (card.xEnd - card.xStart) * pItem->nFrame / nFrames),
        (LONG)(card.yStart + (card.yEnd - card.yStart) * pItem->nFrame / nFrames)};
}

int CGameCanvas::GetFlightAreas(const CartoonItem* pItem, RECT* pAreas)
{
    const FlyingCard* pCards = reinterpret_cast<const FlyingCard*>(pItem->nData7);
    if (!pCards || pItem->nData0 <= 0)
        return 0;
    SIZE card = FlightCardSize((int)pItem->nData1);
    if (card.cx <= 0 || card.cy <= 0)
        return 0;  // no card is drawn
    // A card each; more cards than areas share one around them all.
    int nAreas = 0;
    bool bEach = pItem->nData0 <= kMaxCartoonAreas;
    for (INT_PTR i = 0; i < pItem->nData0; i++)
    {
        POINT pt = FlightPoint(pItem, pCards[i]);
        RECT rc = {pt.x, pt.y, pt.x + card.cx, pt.y + card.cy};
        if (bEach || i == 0)
            pAreas[nAreas++] = rc;
        else
            UnionRect(&pAreas[0], &pAreas[0], &rc);
    }
    return nAreas;
}

void CGameCanvas::DrawClock(CDC* pDC, CartoonItem* pItem)
{
    const BYTE* pBlock = m_pHost ? Scene()->SceneBlock() : nullptr;
    if (!pBlock)
        return;
    RECT rc = ClockRect(BlockValue(pBlock, kBlockActiveSeat));
    if (IsRectEmpty(&rc))
        return;
    int cxFrame = rc.right - rc.left;
    int nFrame = pItem->nFrame % 4;
    DrawSprite(pDC, rc.left, rc.top, cxFrame, rc.bottom - rc.top, (HBITMAP)GetIdPicture(kClockStripId)->GetSafeHandle(),
               nFrame * cxFrame, 0, kSceneKey);
}

RECT CGameCanvas::ClockRect(int nSeat)
{
    RECT rcNone = {0, 0, 0, 0};
    if (nSeat < 0 || nSeat > 3 || m_pHost == nullptr)
        return rcNone;
    SIZE sizeClock = {0, 0};
    if (!GetIdPicture(kClockStripId)->GetSize(&sizeClock) || sizeClock.cx < 4)
        return rcNone;
    int cxFrame = sizeClock.cx / 4, cy = sizeClock.cy;
    ScenePlace place = {};
    if (!Scene()->GetSeatPlace(nSeat, &place))
        return rcNone;
    int x, y;
    if (place.nSide == 0) {
        // The own seat's clock stands on the avatar's top edge: in the middle of the table part it
        // lay over the button row (the suit buttons while dealing) and the own hand's ranks.
        x = place.rcSeat.left;
        y = place.rcSeat.top - cy - 2;
    } else {
        // Beside the avatar's top, on the side away from the table's edge (the top seat's right,
        // where its left lies over the room's logo on a small screen): at the avatar's foot the
        // clock met the name plate's level badge.
        x = place.nSide == 3 ? place.rcSeat.left - cxFrame : place.rcSeat.right;
        y = place.rcSeat.top;
    }
    return RECT{x, y, x + cxFrame, y + cy};
}

int CGameCanvas::GetCartoonAreas(const CartoonItem* pItem, RECT* pAreas)
{
    int nAreas = 0;
    switch (pItem->nData6)
    {
    case SCENE_CARTOON_LANTERN:
        for (int i = 0; i < 2 && pItem->nFrameCount > 0; i++)
        {
            SIZE size = PictureSize(m_pictures[PIC_LANTERN1 + i]);
            if (size.cx < pItem->nFrameCount || (i ? pItem->nData7 : pItem->nData0) == kLanternLeftOut)
                continue;
            int x = (int)(i ? pItem->nData7 : pItem->nData0), y = (int)pItem->nData1;
            SetRect(&pAreas[nAreas++], x, y, x + size.cx / pItem->nFrameCount, y + size.cy);
        }
        return nAreas;
    case SCENE_CARTOON_CLOCK:
    {
        const BYTE* pBlock = m_pHost ? Scene()->SceneBlock() : nullptr;
        if (!pBlock)
            return 0;
        pAreas[0] = ClockRect(BlockValue(pBlock, kBlockActiveSeat));
        return IsRectEmpty(&pAreas[0]) ? 0 : 1;
    }
    case SCENE_CARTOON_FLIGHT:
        return GetFlightAreas(pItem, pAreas);
    default:
        return 0;
    }
}

void CGameCanvas::RedrawClientRect(const RECT& rcClient)
{
    POINT pt1 = {rcClient.left, rcClient.top}, pt2 = {rcClient.right, rcClient.bottom};
    ClientToCanvas(&pt1);
    ClientToCanvas(&pt2);
    RECT rcCanvas = {pt1.x, pt1.y, pt2.x, pt2.y};
    Redraw(CANVAS_FOREGROUND, &rcCanvas);
    if (m_hWnd)
        InvalidateRect(m_hWnd, &rcClient, TRUE);
}

void CGameCanvas::RedrawTaskPanel()
{
    if (m_pHost)
        RedrawClientRect(Scene()->GetTaskPanelRect());
}

void CGameCanvas::ToggleBlink()
{
    m_bBlink = !m_bBlink;
    if (m_pHost)
        RedrawClientRect(Scene()->GetSecondPanelRect());
}
