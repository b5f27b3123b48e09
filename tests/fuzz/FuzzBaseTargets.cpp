// Fuzz targets of the base readers: ini files (plain and enciphered), BMP, GIF, icons, cursors,
// compressed blocks, packages and packed folders. Seeds come from the project's own writers.
#include "QuonGTest.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../base/ImageFixtures.h"
#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "CompressLibrary.h"
#include "FileSystem.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GifReader.h"
#include "IconUtil.h"
#include "IniFile.h"
#include "PackStore.h"
#include "QVBitmap.h"
#include "ResPack.h"

namespace {

// The sections and keys an ini object holds, as one text.
std::string IniListing(CIniFile& ini)
{
    std::vector<char> names(65536), keys(65536);
    ini.GetSectionNames(names.data(), (int)names.size());
    std::string out;
    // The names lie one after another, each ended by a zero, and an empty name ends the list:
    // "a\0b\0\0" gives a, then b. The keys below are walked the same way.
    for (const char* p = names.data(); *p; p += strlen(p) + 1) {
        out += "[" + std::string(p) + "]";
        ini.GetSectionKeys(p, keys.data(), (int)keys.size());
        for (const char* k = keys.data(); *k; k += strlen(k) + 1) {
            char szValue[CIniFile::kMaxLine];
            ini.GetString(p, k, "", szValue, sizeof(szValue));
            out += std::string(k) + "=" + szValue + ";";
        }
    }
    return out;
}

// Loads the bytes; what loads must be saved and read back unchanged (a save that loses data fails).
bool FeedIni(const BYTE* p, size_t n, BOOL bEnciphered)
{
    // The bytes are loaded, listed, saved, loaded into a second object and listed again. Input
    // that does not load returns false and counts as turned away, not as a failure.
    CIniFile ini;
    if (!ini.LoadFromMemory(p, (int)n, bEnciphered, nullptr))
        return false;
    std::string before = IniListing(ini);
    std::string path = FuzzFolder() + "\\roundtrip.ini";
    if (!ini.SaveAs(path.c_str(), bEnciphered, nullptr))
        return true;  // a line the writer refuses to make
    CIniFile back;
    EXPECT_EQ(back.LoadFile(path.c_str(), bEnciphered, nullptr, FALSE), 1);
    std::string after = IniListing(back);
    // The listings are compared and not the files, so the writer may change the layout, but no
    // section, key or value and not their order.
    EXPECT_EQ(before, after) << "saved and read back differently";
    return true;
}

// The names a folder holds, sorted, with each file's size ("name:size"; a folder "name/").
std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA find;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &find);
    // A folder that cannot be searched gives an empty list, the same as one without entries.
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = find.cFileName;
        if (name == "." || name == "..")
            continue;
        bool bFolder = (find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        names.push_back(bFolder ? name + "/" : name + ":" + std::to_string(find.nFileSizeLow));
    } while (FindNextFileA(h, &find));
    FindClose(h);
    // The order in which Windows finds files depends on the file system; sorting lets two listings
    // be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Fuzz, IniPlain)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::IniFiles(FALSE);
    FuzzResult r = RunFuzzTarget("ini_plain", seeds, 2000, [](const BYTE* p, size_t n) { return FeedIni(p, n, FALSE); });
    // Every seed has to be accepted, otherwise a reader that turns everything away would pass
    // unnoticed.
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, IniEnciphered)
{
    // The same round trip with the cipher used in all three steps: loading, saving and loading
    // back.
    std::vector<FuzzBytes> seeds = fuzzseeds::IniFiles(TRUE);
    FuzzResult r = RunFuzzTarget("ini_enciphered", seeds, 2000, [](const BYTE* p, size_t n) { return FeedIni(p, n, TRUE); });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, Bmp)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::BmpFiles();
    // Counted before the bombs are added: they are fed in as well but must be turned away, and one
    // that is accepted would push the count above nGood.
    const size_t nGood = seeds.size();
    for (FuzzBytes& bomb : fuzzseeds::BmpBombs())
        seeds.push_back(std::move(bomb));
    // One canvas serves the whole run. A new memory DC holds only a 1x1 monochrome bitmap, so a
    // 16x16 one of 32 bits is selected into it for the drawing.
    HDC hCanvas = CreateCompatibleDC(nullptr);
    HBITMAP hCanvasBitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ hOld = SelectObject(hCanvas, hCanvasBitmap);
    FuzzResult r = RunFuzzTarget("bmp", seeds, 2000, [&](const BYTE* p, size_t n) {
        bool bOk = false;
        if (HBITMAP h = CreateDIBFromBMPBytes(p, (DWORD)n)) {
            // Drawn as a skin picture is: a picture that was made must also draw.
            HDC hMem = CreateCompatibleDC(hCanvas);
            HGDIOBJ hOldPicture = SelectObject(hMem, h);
            BitBlt(hCanvas, 0, 0, 16, 16, hMem, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a DC. The old one goes back
            // first, or each input would leak a GDI handle until none could be made.
            SelectObject(hMem, hOldPicture);
            DeleteDC(hMem);
            DeleteObject(h);
            bOk = true;
        }
        // The packed DIB after the file header, as the bitmap class reads a .bmp file.
        std::string path = FuzzFolder() + "\\fuzz.bmp";
        // This second reader is only exercised; whether it loads the file has no bearing on the
        // result.
        if (FuzzWriteFile(path, p, n)) {
            CQVBitmap bitmap;
            bitmap.LoadFromFile(path.c_str(), FALSE, 0, 0);
        }
        return bOk;
    });
    SelectObject(hCanvas, hOld);
    DeleteObject(hCanvasBitmap);
    DeleteDC(hCanvas);
    EXPECT_EQ(r.nSeedsAccepted, (int)nGood);
}

TEST(Fuzz, Gif)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::GifFiles();
    ASSERT_FALSE(seeds.empty());
    FuzzResult r = RunFuzzTarget("gif", seeds, 20000, [](const BYTE* p, size_t n) {
        GifState* pState = GifLoadMemory(p, (DWORD)n, TRUE);
        if (pState == nullptr)
            return false;
        int w = 0, h = 0;
        COLORREF cr = 0;
        GifGetInfo(pState, &w, &h, &cr);
        // A GIF may load and still give no picture, so acceptance depends on the bitmap. The state
        // is released in both cases.
        HBITMAP hDib = GifCreateDIB(pState);
        if (hDib)
            DeleteObject(hDib);
        GifRelease(pState);
        return hDib != nullptr;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, Icon)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::IconFiles(1);
    FuzzResult r = RunFuzzTarget("icon", seeds, 3000, [](const BYTE* p, size_t n) {
        HICON hIcon = CreateIconFromIcoBytes(p, (DWORD)n);
        if (hIcon)
            DestroyIcon(hIcon);
        // The picture loader takes icons too.
        if (HBITMAP h = BitmapFromMemory(p, (DWORD)n))
            DeleteObject(h);
        // Only the icon reader decides; a picture from the second loader does not make the input
        // accepted.
        return hIcon != nullptr;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, CompressedBlock)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::CompressedBlocks();
    FuzzResult r = RunFuzzTarget("compressed_block", seeds, 5000, [](const BYTE* p, size_t n) {
        int nLength = (int)n;
        // A block begins with four bytes that hold its unpacked size, so shorter input is not
        // tried. The pointer then stays null, which free accepts.
        BYTE* pData = n >= 4 ? UncompressBlock(p, &nLength) : nullptr;
        free(pData);
        // The library's own entry, into a buffer of the size the block declares (capped).
        if (n >= 4) {
            DWORD dwDeclared = 0;
            memcpy(&dwDeclared, p, 4);
            // The declared size is the input's own claim: 0xFFFFFFFF would ask for nearly 4 GiB,
            // and the cap makes it 1 MiB. The true buffer size is passed on, so the library has to
            // stop there.
            std::vector<BYTE> out(std::min<DWORD>(dwDeclared, 1 << 20));
            ZipUncompress(out.data(), (int)out.size(), p + 4, (int)n - 4);
        }
        return pData != nullptr;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, Package)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::Packages();
    FuzzResult r = RunFuzzTarget("package", seeds, 5000, [](const BYTE* p, size_t n) {
        std::string path = FuzzFolder() + "\\fuzz.pak";
        if (!FuzzWriteFile(path, p, n))
            return false;
        CPackStore store;
        if (!store.Open(path.c_str(), FALSE))
            return false;
        int nRead = 0;
        int nPos = store.GetFirstEntryPosition();
        // GetNextEntryInfo moves nPos on, and a negative position ends the walk. The guard stops
        // after 10000 entries, in case a damaged directory leads round in a circle.
        for (int nGuard = 0; nPos >= 0 && nGuard < 10000; ++nGuard) {
            PackEntryInfo* pInfo = store.GetNextEntryInfo(nPos);
            if (pInfo == nullptr)
                break;
            // Set to null for each entry, so the frees below are right even when ReadEntry gives
            // nothing. The entry info belongs to the caller too and is deleted.
            BYTE *pData = nullptr, *pExtra = nullptr;
            int nSize = 0, nExtra = 0;
            if (store.ReadEntry(pInfo->szName, &pData, &nSize, &pExtra, &nExtra))
                nRead++;
            free(pData);
            free(pExtra);
            delete pInfo;
        }
        // One unreadable entry is enough to turn the package away, while a package that opens with
        // no entries is accepted as 0 of 0.
        return nRead == store.GetEntryCount();
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, PackedFolder)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::Packages();
    FuzzResult r = RunFuzzTarget("packed_folder", seeds, 2500, [](const BYTE* p, size_t n) {
        std::string path = FuzzFolder() + "\\folder.pak";
        if (!FuzzWriteFile(path, p, n))
            return false;
        CResPack pack;
        if (pack.Open(path.c_str()) != CResPack::OPEN_OK)
            return false;
        // The picture alone decides the result. The ini file and the notes are read if present and
        // handed back through the pack's own functions.
        bool bPicture = pack.GetPicture("pic.bmp") != nullptr;
        if (CIniFile* pIni = pack.OpenIni("info.ini")) {
            pIni->GetInt("generic", "effectcount", 0);
            CResPack::CloseIni(pIni);
        }
        BYTE* pData = nullptr;
        if (pack.ReadFileData("notes.txt", &pData) > 0)
            CResPack::FreeFileData(pData);
        return bPicture;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, FolderUnpack)
{
    // Each block unpacks into box\\out, where box holds a guard file besides; nothing may be written
    // outside out: box and the folder around it (this target's alone) stay as they were, whatever
    // the block names.
    std::vector<FuzzBytes> seeds = fuzzseeds::PackedFolderBlocks();
    ASSERT_EQ(seeds.size(), 2u);
    std::string box = fuzzseeds::WorkerFolder("fuzz_unpack\\box");
    // The part before the last backslash: for "...\fuzz_unpack\box" it is "...\fuzz_unpack".
    std::string around = box.substr(0, box.find_last_of('\\'));
    FuzzResult r = RunFuzzTarget("folder_unpack", seeds, 1000, [&](const BYTE* p, size_t n) {
        // Asked for again for each input, because the check below allows nothing in box but the
        // guard and out.
        box = fuzzseeds::WorkerFolder("fuzz_unpack\\box");
        FuzzWriteFile(box + "\\guard.txt", "guard", 5);
        std::vector<std::string> aroundBefore = FolderListing(around);
        int nResult = UnpackFolder((box + "\\out").c_str(), p, (int)n);
        std::vector<std::string> inBox = FolderListing(box);
        // The folder out may be there or not, depending on how far the unpacking came, so it is
        // dropped from the list. A file of that name would be listed with its size and fail the
        // check.
        inBox.erase(std::remove(inBox.begin(), inBox.end(), "out/"), inBox.end());
        // The guard is listed with its five bytes, so a changed length shows up as well as a new
        // or missing name.
        EXPECT_EQ(inBox, std::vector<std::string>{"guard.txt:5"});
        EXPECT_EQ(FolderListing(around), aroundBefore);
        return nResult == 1;
    });
    EXPECT_EQ(r.nSeedsAccepted, 2);
}
