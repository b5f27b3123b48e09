/*
 * Loads the picture files of the table or the viewer into 32-bit bitmaps and paints from them.
 * Most bitmaps are only made and kept, while the scene's and the notice's back go into static
 * slots that the paint functions read. LoadProgramPictures must therefore run before the first
 * paint: the room is composed once for each view size from whatever slots are filled then. A
 * picture that fails leaves its slot empty, and painting passes over it.
 */
#include "AnchorPictures.h"

#include <stdio.h>
#include <string.h>

#include "FreeImageShim.h"

namespace {

// The files the table reads at its start, in the program's order: the frame's title buttons and the
// advert panel; the game's buttons; the scene (from the room's right side to the small table); the
// frame's skin; the task panel and the lanterns. The viewer reads the replay's five buttons in place
// of the game's and, for its notice, the dialog's skin in place of the task panel and the lanterns.
const char* const kTitle[] = {"picture\\TitleClose.png",   "picture\\TitleMax.png",     "picture\\TitleRestore.png",
                              "picture\\TitleMin.png",     "picture\\TitleSetting.png", "picture\\TitleHelp.png",
                              "picture\\AdvPanel.bmp"};
// These names reach CreateFileA as bytes, so the encoding the compiler gives them must match the
// process's code page, or the files with Chinese names are not found.
const char* const kGameButtons[] = {
    "Theme\\respic\\托管.BMP",     "Theme\\respic\\上轮.BMP", "Theme\\respic\\底牌.BMP", "Theme\\respic\\读取存盘.BMP",
    "Theme\\respic\\开始.BMP",     "Theme\\respic\\SaveGame.BMP", "Theme\\respic\\扣王结束.BMP",
    "Theme\\respic\\进贡.BMP",     "Theme\\respic\\还牌.BMP", "Theme\\respic\\扣底.BMP", "Theme\\respic\\出牌.BMP",
    "Theme\\respic\\黑.bmp",       "Theme\\respic\\红.BMP",   "Theme\\respic\\梅.bmp",   "Theme\\respic\\方.BMP",
    "Theme\\respic\\亮王.BMP"};
const char* const kReplayButtons[] = {"Theme\\respic\\Open.bmp", "Theme\\respic\\Play.bmp", "Theme\\respic\\Pause.bmp",
                                      "Theme\\respic\\Last.bmp", "Theme\\respic\\Next.bmp"};
// The order is also the drawing order, where later pictures cover earlier ones, and the index sets
// each picture's place in the room.
const char* const kScene[] = {"Theme\\RightCenter.bmp", "Theme\\RightTop.bmp",  "Theme\\RightBottom.bmp",
                              "Theme\\Wall.bmp",        "Theme\\Door.bmp",      "Theme\\Chilli.bmp",
                              "Theme\\Corn.bmp",        "Theme\\Bonsai.bmp",    "Theme\\Window.bmp",
                              "Theme\\Shadow.bmp",      "Theme\\Ground.bmp",    "Theme\\GroundShadow.bmp",
                              "Theme\\CardLeft.bmp",    "Theme\\CardCenter.bmp", "Theme\\CardRight.bmp",
                              "Theme\\logo_0.bmp",      "Theme\\SmallTable.bmp"};
const char* const kSkin[] = {"picture\\TitleBar.bmp",    "picture\\TitleLeft.bmp",  "picture\\BorderBottom.bmp",
                             "picture\\BorderLeft.bmp",  "picture\\BorderRight.bmp", "picture\\TitleRight.bmp",
                             "picture\\BorderLB.bmp",    "picture\\BorderRB.bmp",   "picture\\TitleLogo.png",
                             "picture\\TitleOrnament.png"};
const char* const kTableLast[] = {"Theme\\TaskInfo\\TaskIn.bmp", "Theme\\respic\\灯笼1(1024).BMP",
                                  "Theme\\respic\\灯笼2(1024).bmp"};
// The first entry must stay the notice's back: LoadProgramPictures puts it into s_noticeBack and
// only keeps the others.
const char* const kNotice[] = {"Theme\\dialogBK.jpg", "Theme\\dialogBKNA.jpg", "Theme\\dlgclose.bmp",
                               "Theme\\btnOK.bmp"};
constexpr int kSceneCount = sizeof(kScene) / sizeof(kScene[0]);

// A bitmap with its size. There is no destructor, so the bitmap outlives the struct; LoadKept
// relies on this.
struct Picture
{
    HBITMAP m_hBitmap = nullptr;
    int m_cx = 0;
    int m_cy = 0;
};
Picture s_scene[kSceneCount];
Picture s_noticeBack;

// Returns the file's bytes in a new[] buffer that the caller deletes, or null when the file is
// missing, empty or not read in full. *pdwSize is left alone when the file cannot be opened.
BYTE* ReadWhole(LPCSTR pszPath, DWORD* pdwSize)
{
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD dwSize = GetFileSize(hFile, nullptr);
    BYTE* pData = dwSize != INVALID_FILE_SIZE && dwSize > 0 ? new BYTE[dwSize] : nullptr;
    DWORD dwRead = 0;
    if (pData != nullptr && (!ReadFile(hFile, pData, dwSize, &dwRead, nullptr) || dwRead != dwSize)) {
        delete[] pData;
        pData = nullptr;
    }
    CloseHandle(hFile);
    *pdwSize = dwSize;
    return pData;
}

// A .bmp file of 8, 24 or 32 bits converted row by row into the section; other forms converted by GDI.
// The header, the colour table (or the bit fields' masks) and the rows must lie in the file.
bool MakeFromBmp(const BYTE* pFile, DWORD dwSize, Picture* pPicture)
{
    // Both headers must be present before their fields can be read through the casts.
    if (dwSize < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPFILEHEADER* pFileHeader = (const BITMAPFILEHEADER*)pFile;
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)(pFile + sizeof(BITMAPFILEHEADER));
    // A negative height marks a file whose rows run top down; cy is the count of rows in both
    // cases.
    LONG cx = pInfo->biWidth, cy = pInfo->biHeight < 0 ? -pInfo->biHeight : pInfo->biHeight;
    WORD nBits = pInfo->biBitCount;
    // Rows are padded to whole DWORDs: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // DWORDs, so 16 bytes for 15 of colour.
    DWORD dwRow = ((DWORD)cx * nBits + 31) / 32 * 4;
    // Counts the 4-byte entries between header and rows. A palette with biClrUsed 0 is a full one,
    // 256 entries at 8 bits; bit fields have three masks.
    unsigned long long nColours = nBits <= 8 ? (pInfo->biClrUsed != 0 ? pInfo->biClrUsed : 1ull << nBits)
                                             : (pInfo->biCompression == BI_BITFIELDS ? 3 : 0);
    // The offset is tested against the file size before it is subtracted from it, as the unsigned
    // difference would wrap. The sum and the last product use 64 bits for the same reason. A
    // 24-bit picture of 100 x 50 has rows of 300 bytes, so with its rows at offset 54 the file
    // needs at least 54 + 15000 bytes.
    if (cx <= 0 || cy <= 0 || !fimg::SizeAllowed(cx, cy) || pInfo->biSize < sizeof(BITMAPINFOHEADER) ||
        nColours > 256 || pFileHeader->bfOffBits >= dwSize ||
        sizeof(BITMAPFILEHEADER) + (unsigned long long)pInfo->biSize + 4 * nColours > pFileHeader->bfOffBits ||
        (unsigned long long)dwRow * cy > dwSize - pFileHeader->bfOffBits)
        return false;
    void* pvBits = nullptr;
    HBITMAP hBitmap = TopDownSection(nullptr, cx, cy, &pvBits);
    if (hBitmap == nullptr)
        return false;
    const BYTE* pSource = pFile + pFileHeader->bfOffBits;
    const RGBQUAD* pColours = (const RGBQUAD*)((const BYTE*)pInfo + pInfo->biSize);
    // Every index of an 8-bit row names a colour of a full table.
    bool bConverted = pInfo->biCompression == BI_RGB &&
                      ((nBits == 8 && nColours == 256) || nBits == 24 || nBits == 32);
    // Up to here bConverted tells whether the loop can take this form; after the branch it tells
    // whether the pixels were made. An 8-bit file with 16 colours goes to GDI, since a row could
    // name an index past its table.
    if (bConverted) {
        DWORD* pTarget = (DWORD*)pvBits;
        for (LONG y = 0; y < cy; y++) {
            // With a positive height the file's last row is the picture's top, so target row 0
            // reads row cy - 1.
            const BYTE* pRow = pSource + (size_t)(pInfo->biHeight > 0 ? cy - 1 - y : y) * dwRow;
            DWORD* pOut = pTarget + (size_t)y * cx;
            for (LONG x = 0; x < cx; x++) {
                if (nBits == 8) {
                    const RGBQUAD& c = pColours[pRow[x]];
                    // Blue goes in the low byte: blue 0x10, green 0x20 and red 0x30 give
                    // 0x00302010.
                    pOut[x] = c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
                } else if (nBits == 24)
                    pOut[x] = pRow[3 * x] | (pRow[3 * x + 1] << 8) | (pRow[3 * x + 2] << 16);
                else
                    pOut[x] = ((const DWORD*)pRow)[x];
            }
        }
    } else {
        HDC hScreen = GetDC(nullptr);
        // SetDIBits returns the number of rows it set, so 0 means failure. The bitmap must not be
        // selected into a device context during the call.
        bConverted = SetDIBits(hScreen, hBitmap, 0, (UINT)cy, pSource, (const BITMAPINFO*)pInfo, DIB_RGB_COLORS) != 0;
        ReleaseDC(nullptr, hScreen);
    }
    if (!bConverted) {
        // *pPicture has not been set yet, so nobody else would free the section.
        DeleteObject(hBitmap);
        return false;
    }
    *pPicture = {hBitmap, (int)cx, (int)cy};
    return true;
}

// Any other picture decoded by the image library (which refuses a size over its limits before it
// allocates the pixels), its rows copied into the section.
bool MakeFromLibrary(const BYTE* pFile, DWORD dwSize, Picture* pPicture)
{
    FIBITMAP* pDecoded = fimg::LoadMemory(fimg::FormatOfMemory(pFile, dwSize), pFile, dwSize);
    FIBITMAP* p32 = fimg::BitsPerPixel(pDecoded) == 32 ? pDecoded : fimg::ConvertTo(pDecoded, 32);
    int cx = fimg::Width(p32), cy = fimg::Height(p32);
    void* pvBits = nullptr;
    // A picture without a positive size gets no section; the unloading below still runs, and the
    // function returns false.
    HBITMAP hBitmap = cx > 0 && cy > 0 ? TopDownSection(nullptr, cx, cy, &pvBits) : nullptr;
    if (hBitmap != nullptr) {
        // The library keeps its rows bottom up.
        for (int y = 0; y < cy; y++)
            memcpy((BYTE*)pvBits + (size_t)y * cx * 4, fimg::Bits(p32) + (size_t)(cy - 1 - y) * fimg::Pitch(p32),
                   (size_t)cx * 4);
        *pPicture = {hBitmap, cx, cy};
    }
    // ConvertTo is called only for other depths; otherwise p32 is pDecoded and a second unload
    // would free it twice.
    if (p32 != pDecoded)
        fimg::Unload(p32);
    fimg::Unload(pDecoded);
    return hBitmap != nullptr;
}

// The composed room stays selected in s_hRoom between paints. s_hOldRoom is the context's first
// bitmap, which has to go back in before the room can be deleted.
HDC s_hRoom = nullptr;
HGDIOBJ s_hOldRoom = nullptr;
int s_cxRoom = 0;
int s_cyRoom = 0;

// The scene's pictures over the room's back, each drawn once with its key colour left out.
void ComposeRoom(int cx, int cy)
{
    void* pvBits = nullptr;
    HBITMAP hRoom = TopDownSection(nullptr, cx, cy, &pvBits);
    // s_hRoom stays null here, so the next PaintRoom tries again.
    if (hRoom == nullptr)
        return;
    s_hRoom = CreateCompatibleDC(nullptr);
    s_hOldRoom = SelectObject(s_hRoom, hRoom);
    s_cxRoom = cx;
    s_cyRoom = cy;
    HDC hPicture = CreateCompatibleDC(nullptr);
    for (int i = 0; i < kSceneCount; i++) {
        const Picture& picture = s_scene[i];
        if (picture.m_hBitmap == nullptr)
            continue;
        HGDIOBJ hOld = SelectObject(hPicture, picture.m_hBitmap);
        // Spreads the pictures by index and keeps each inside the room: in a room 800 wide,
        // picture 16 with a width of 100 gets 16 * 53 % 700 = 148. A picture as wide as the room
        // or wider takes % 1 and so starts at 0, which also avoids a modulus of zero.
        int x = i * 53 % (cx > picture.m_cx ? cx - picture.m_cx : 1);
        int y = i * 41 % (cy > picture.m_cy ? cy - picture.m_cy : 1);
        // Magenta is the key colour; pixels of exactly that colour leave the room as it was.
        TransparentBlt(s_hRoom, x, y, picture.m_cx, picture.m_cy, hPicture, 0, 0, picture.m_cx, picture.m_cy,
                       RGB(255, 0, 255));
        // Takes the picture out again, since a bitmap can be selected into only one context at a
        // time.
        SelectObject(hPicture, hOld);
    }
    DeleteDC(hPicture);
}

// Reads and decodes one picture of the game's folder; false (and a line) when it cannot.
bool LoadPicture(LPCSTR pszFolder, LPCSTR pszName, Picture* pPicture)
{
    char szPath[MAX_PATH * 2];
    snprintf(szPath, sizeof(szPath), "%s\\%s", pszFolder, pszName);
    DWORD dwSize = 0;
    BYTE* pFile = ReadWhole(szPath, &dwSize);
    if (pFile == nullptr) {
        fprintf(stderr, "[LoadPicture] cannot read %s\n", szPath);
        return false;
    }
    // The first two bytes choose the decoder, not the file's extension, so a file named .bmp with
    // other contents goes to the image library.
    bool bBmp = dwSize >= 2 && pFile[0] == 'B' && pFile[1] == 'M';
    // Both makers set *pPicture only on success, so a failed slot keeps its null bitmap, which the
    // paint code tests for.
    bool bMade = bBmp ? MakeFromBmp(pFile, dwSize, pPicture) : MakeFromLibrary(pFile, dwSize, pPicture);
    delete[] pFile;
    if (!bMade)
        fprintf(stderr, "[LoadPicture] cannot decode %s\n", szPath);
    return bMade;
}

// Pictures the anchor only makes (the buttons', the skin's, the panels'): kept for the life of the
// process, as the program keeps them.
int LoadKept(LPCSTR pszFolder, const char* const* ppszNames, int nCount)
{
    int nMade = 0;
    for (int i = 0; i < nCount; i++) {
        Picture picture;
        // A failed picture lowers the count but does not stop the ones after it.
        nMade += LoadPicture(pszFolder, ppszNames[i], &picture) ? 1 : 0;
    }
    return nMade;
}

}  // namespace

HBITMAP TopDownSection(HDC hDC, int cx, int cy, void** ppBits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    // The negative height makes the first row in memory the top one, so row y starts at pixel y *
    // cx.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    // The bits belong to the bitmap and are gone once it is deleted. A null hDC will do, because
    // DIB_RGB_COLORS takes no palette from it.
    return CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, ppBits != nullptr ? ppBits : &pBits, nullptr, 0);
}

// With every file present the result is 7 + 16 + 17 + 10 + 3 = 53 for the table and 7 + 5 + 17 +
// 10 + 4 = 43 for the viewer.
int LoadProgramPictures(LPCSTR pszFolder, bool bViewer)
{
    int nMade = LoadKept(pszFolder, kTitle, sizeof(kTitle) / sizeof(kTitle[0]));
    if (bViewer)
        nMade += LoadKept(pszFolder, kReplayButtons, sizeof(kReplayButtons) / sizeof(kReplayButtons[0]));
    else
        nMade += LoadKept(pszFolder, kGameButtons, sizeof(kGameButtons) / sizeof(kGameButtons[0]));
    for (int i = 0; i < kSceneCount; i++)
        nMade += LoadPicture(pszFolder, kScene[i], &s_scene[i]) ? 1 : 0;
    nMade += LoadKept(pszFolder, kSkin, sizeof(kSkin) / sizeof(kSkin[0]));
    if (!bViewer)
        return nMade + LoadKept(pszFolder, kTableLast, sizeof(kTableLast) / sizeof(kTableLast[0]));
    nMade += LoadPicture(pszFolder, kNotice[0], &s_noticeBack) ? 1 : 0;
    return nMade + LoadKept(pszFolder, kNotice + 1, sizeof(kNotice) / sizeof(kNotice[0]) - 1);
}

void PaintNoticeBack(HDC hDC, const RECT& rc)
{
    if (s_noticeBack.m_hBitmap == nullptr)
        return;
    HDC hPicture = CreateCompatibleDC(hDC);
    HGDIOBJ hOld = SelectObject(hPicture, s_noticeBack.m_hBitmap);
    // The picture is stretched to fill rc, whatever its own proportions.
    StretchBlt(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hPicture, 0, 0, s_noticeBack.m_cx,
               s_noticeBack.m_cy, SRCCOPY);
    SelectObject(hPicture, hOld);
    DeleteDC(hPicture);
}

void PaintRoom(HWND hView, HDC hDC, const RECT& rcPaint)
{
    RECT rcView;
    GetClientRect(hView, &rcView);
    // A client rectangle starts at 0,0, so right and bottom are the view's size. Any change of
    // size discards the room and composes a new one.
    if (s_hRoom == nullptr || s_cxRoom != rcView.right || s_cyRoom != rcView.bottom) {
        if (s_hRoom != nullptr) {
            // SelectObject puts the first bitmap back and returns the room's, which can be deleted
            // only once it is out of the context.
            DeleteObject(SelectObject(s_hRoom, s_hOldRoom));
            DeleteDC(s_hRoom);
            s_hRoom = nullptr;
        }
        ComposeRoom(rcView.right, rcView.bottom);
    }
    // Room and view have the same size, so the area to paint is copied from the same coordinates.
    // Without a room nothing is drawn.
    if (s_hRoom != nullptr)
        BitBlt(hDC, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top, s_hRoom,
               rcPaint.left, rcPaint.top, SRCCOPY);
}
