/*
 * Makes valid inputs by letting the writers produce them and taking the resulting bytes. Ini,
 * bitmap, GIF, icon and package seeds pass through files in one scratch folder, whose names are
 * used again by later calls, so each file is read back before the next is written. The tables of
 * triples describe linked content: counts, numbered keys and section names refer to each other,
 * and pictures are named pic.bmp, the name SmallBmp writes. A writer that fails leaves its seed
 * out or empty, so a caller can notice it by the count or by what its reader accepts.
 */
#include "FuzzSeeds.h"

#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../base/ImageFixtures.h"
#include "BitmapToolkit.h"
#include "CompressLibrary.h"
#include "FileSystem.h"
#include "IconUtil.h"
#include "IniFile.h"
#include "ODRowString.h"
#include "PackStore.h"
#include "TestBitmaps.h"
#include "TestPaths.h"

namespace fuzzseeds {

namespace {

}  // namespace

// With QUON_FUZZ_WORKER set to 2, "fuzz_seeds" becomes "fuzz_seeds_2". Each call asks for a fresh
// folder, so a caller that needs its files later must keep the returned path.
std::string WorkerFolder(const char* pszName)
{
    const char* pszWorker = getenv("QUON_FUZZ_WORKER");
    return quontest::ScratchFolder(std::string(pszName) + (pszWorker ? std::string("_") + pszWorker : ""));
}

namespace {

std::string SeedFolder()
{
    // Held for the life of the process: asking again for each file would mean a fresh folder each
    // time.
    static const std::string folder = WorkerFolder("fuzz_seeds");
    return folder;
}

// An ini object filled from "section|key|value" triples (section "" the nameless one), written by
// the ini writer in the given form.
FuzzBytes WriteIni(const char* const* ppTriples, size_t nTriples, BOOL bEnciphered)
{
    CIniFile ini;
    ini.LoadFromMemory("", 0, FALSE, nullptr);
    for (size_t i = 0; i < nTriples; ++i) {
        std::string t = ppTriples[i];
        // Only the first two bars split the triple, so a value may hold more of them.
        // "title|pos|0,0,0,24" gives section title, key pos and the rest as value. Each triple
        // needs both bars. A leading bar leaves the section empty, which is passed on as null.
        size_t a = t.find('|'), b = t.find('|', a + 1);
        std::string strSection = t.substr(0, a);
        ini.SetString(strSection.empty() ? nullptr : strSection.c_str(), t.substr(a + 1, b - a - 1).c_str(),
                      t.substr(b + 1).c_str());
    }
    // The same file serves each call and is overwritten, so its bytes are taken before returning.
    std::string path = SeedFolder() + "\\seed.ini";
    ini.SaveAs(path.c_str(), bEnciphered, nullptr);
    return ReadFileBytes(path);
}

// Takes the count from the array's type, so a table can grow without a number to update. Lists
// built at run time use the pointer form above.
template <size_t N>
FuzzBytes WriteIni(const char* const (&triples)[N], BOOL bEnciphered = FALSE)
{
    return WriteIni(triples, N, bEnciphered);
}

// Covers a key outside any section, a path with backslashes, bytes above 0x7F in a section, key
// and value, and a value with a semicolon inside.
const char* const kSettings[] = {
    "|Top|1",
    "Setting|AutoSave|1",
    "Setting|SavePath|C:\\Quon\xB8\xB4\xC5\xCC",
    "Setting|SpeedPlay|1000",
    "\xD5\xC5\xC8\xFD|\xC3\xFB|\xD6\xB5 ; x",
    "MainFrame|left|30",
    "MainFrame|width|820",
};

// Values of the area entries name further sections: area leads to gamearea and side, and side to
// chat and adv. The counts agree with the numbered keys, as btncount 2 with btn1 and btn2, so
// change them together.
const char* const kGameWnd[] = {
    "pack|bk|picture",
    "pack|transcolor|1,2,3",
    "title|textcolor|10,20,30",
    "title|textfont|\xCB\xCE\xCC\xE5,14,b",
    "title|btncount|2",
    "title|btn1|exit,RT,(4,2,14,10),pic.bmp",
    "title|btn_tip1|\xB9\xD8\xB1\xD5",
    "title|btn2|min,RT,(20,2,30,10),pic.bmp",
    "title|pos|0,0,0,24",
    "title|piccount|1",
    "title|pic1|0,0,pic.bmp",
    "border|top|pic.bmp",
    "border|left|pic.bmp",
    "area|frame|v",
    "area|name|main",
    "area|left|gamearea",
    "area|right|side",
    "area|defsize|3:1",
    "area|slsize|4",
    "gamearea|name|_game",
    "gamearea|laycnt|1",
    "side|frame|h",
    "side|name|sub",
    "side|left|chat",
    "side|right|adv",
    "chat|name|_chat",
    "adv|name|_other",
    "scene|avatacnt|2",
    "scene|avata_1|LT,10,10",
    "scene|avata_2|RB,-10,-10",
    "scene|laycnt|2",
    "lay_1|style|B",
    "lay_1|itemcnt|1",
    "lay_1|item_1|P,LT,0,0,pic.bmp",
    "lay_1|item_name_1|back",
    "lay_2|style|O",
    "lay_2|itemcnt|1",
    "lay_2|item_1|E,LT,0,0,fx.ini",
    "lay_2|item_name_1|star",
};

// The first item of lay_3 has the position 100,100 and the 8 x 6 picture, and the scene target
// presses at 105,105; keep the two in step. Positions come in full and short forms, from
// "LT,10,20" down to a bare "T", and lay_2 has no item count at all.
const char* const kScene[] = {
    "scene|avatasize|60,80,3",
    "scene|nameformat|%s\\n%n",
    "scene|namesize|0,16",
    "scene|textfont|\xCB\xCE\xCC\xE5,12,b, i",
    "scene|avatacnt|4",
    "scene|avata_1|LT,10,20",
    "scene|name_1|A1,0,5",
    "scene|balloon_1|A1,0,30,-10,100,500",
    "scene|avata_2|RB,-10,-20",
    "scene|name_2|A5,1,1",
    "scene|avata_3|T",
    "scene|avata_4|R,-5,0",
    "scene|scenecnt|2",
    "scene|SceneName1|a",
    "scene|SceneName2|b",
    "scene|laycnt|4",
    "lay_1|style|B",
    "lay_1|itemcnt|2",
    "lay_1|item_1|P,LT,5,6,pic.bmp",
    "lay_1|item_name_1|back",
    "lay_1|item_2|P,A1,0,0,pic.bmp",
    "lay_2|style|An",
    "lay_3|style|O",
    "lay_3|itemcnt|2",
    "lay_3|item_1|b,LT,100,100,pic.bmp",
    "lay_3|item_draw_1|4,0,0",
    "lay_3|item_name_1|0,go",
    "lay_3|item_2|E,A1,0,0,fx.ini",
    "lay_3|item_name_2|star",
    "lay_4|style|E",
    "lay_4|itemcnt|1",
    "lay_4|item_1|P,N1,0,0,pic.bmp",
    "sceneitem|bang|P,RB,-4,-4,pic.bmp",
};

// Effect1 has three frames, hence three pictures and three path triples. Its alpha of 300 is more
// than a byte holds, so the reader meets an out-of-range value even before mutation. Effect2 gives
// just a frame count and a picture, which exercises the absent keys.
const char* const kEffect[] = {
    "generic|effectcount|2",
    "effect1|framecount|3",
    "effect1|basept|-5,7",
    "effect1|updateframe|1,3",
    "effect1|stopframe|3,1",
    "effect1|alpha|300,20,10",
    "effect1|pathlen|3",
    "effect1|path|(1,2,3)(4,5,6)(7,8,9)",
    "effect1|picinfo|2,3,0",
    "effect1|pic1|pic.bmp,a4",
    "effect1|draw1|1,2,3,4",
    "effect1|channel1|pic.bmp",
    "effect1|pic2|pic.bmp,r(1,1,3,4)",
    "effect1|draw2|0,0,5,0",
    "effect1|pic3|pic.bmp",
    "effect2|framecount|1",
    "effect2|pic1|pic.bmp,a2",
};

// The caller owns the bitmap and must delete it; null when the section cannot be made. The pixels
// are a fixed pattern, so a seed is the same in each run, as replaying an iteration needs.
HBITMAP MakeDib(int w, int h, WORD nBits)
{
    // BITMAPINFO itself has room for one colour only, while an 8-bit bitmap reads 256 of them from
    // behind the header.
    struct
    {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = w;
    info.h.biHeight = h;
    info.h.biPlanes = 1;
    info.h.biBitCount = nBits;
    for (int i = 0; i < 256; ++i)
        info.colours[i] = RGBQUAD{(BYTE)(i * 7), (BYTE)(i * 3), (BYTE)i, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, (BITMAPINFO*)&info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap && pBits) {
        BYTE* p = (BYTE*)pBits;
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which makes 4
        // words or 16 bytes. The loop below fills the padding too.
        int nStride = ((w * nBits + 31) / 32) * 4;
        for (int i = 0; i < nStride * h; ++i)
            p[i] = (BYTE)(i * 37 + i / 5);
    }
    return hBitmap;
}

// The bitmap stays the caller's; only the DIB made from it is freed here. If converting or saving
// fails, the result is empty.
FuzzBytes BmpOf(HBITMAP hBitmap, const char* pszName)
{
    FuzzBytes bytes;
    if (HGLOBAL hDib = BitmapToDIB(hBitmap, BI_RGB, nullptr)) {
        std::string path = SeedFolder() + "\\" + pszName;
        if (SaveDIBToFile(path.c_str(), hDib))
            bytes = ReadFileBytes(path);
        FreeDIB(hDib);
    }
    return bytes;
}

}  // namespace

FuzzBytes ReadFileBytes(const std::string& path)
{
    FuzzBytes bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD dwSize = GetFileSize(h, nullptr), dwRead = 0;
    bytes.resize(dwSize);
    // The whole file or nothing: a partial read is dropped, so a cut-off file cannot pass for a
    // seed. An empty result may thus mean a missing, unreadable or truly empty file.
    if (dwSize && (!ReadFile(h, bytes.data(), dwSize, &dwRead, nullptr) || dwRead != dwSize))
        bytes.clear();
    CloseHandle(h);
    return bytes;
}

// Also leaves pic.bmp in the seed folder. The pattern is fixed, so repeated calls describe the
// same picture.
FuzzBytes SmallBmp()
{
    HBITMAP h = MakeDib(8, 6, 24);
    FuzzBytes bytes = BmpOf(h, "pic.bmp");
    DeleteObject(h);
    return bytes;
}

std::vector<FuzzBytes> IniFiles(BOOL bEnciphered)
{
    // A braced list is evaluated from left to right, and each call has read seed.ini before the
    // next one overwrites it.
    return {WriteIni(kSettings, bEnciphered), WriteIni(kScene, bEnciphered), WriteIni(kEffect, bEnciphered)};
}

std::vector<FuzzBytes> BmpFiles()
{
    std::vector<FuzzBytes> seeds;
    // One picture for each bit depth. The widths give padded rows in all but the 32-bit one: 7
    // pixels of 4 bits are 28 bits in a 4-byte row, and 6 pixels of 8 bits take 8 bytes.
    const struct { int w, h; WORD nBits; } kinds[] = {{5, 3, 1}, {7, 2, 4}, {6, 4, 8}, {3, 3, 16}, {5, 2, 24}, {2, 3, 32}};
    for (const auto& k : kinds) {
        HBITMAP h = MakeDib(k.w, k.h, k.nBits);
        seeds.push_back(BmpOf(h, "seed.bmp"));
        DeleteObject(h);
    }
    // A run-length picture: two rows of runs, a run of literal pixels, a delta and the end.
    std::string rle = quontest::RunLengthBmp(6, 3, {3, 1, 0, 0, 0, 4, 1, 0, 1, 0, 0, 2, 1, 1, 2, 0, 0, 1});
    seeds.emplace_back(rle.begin(), rle.end());
    return seeds;
}

std::vector<FuzzBytes> BmpBombs()
{
    std::string bomb = quontest::RunLengthBomb();
    return {FuzzBytes(bomb.begin(), bomb.end())};
}

std::vector<FuzzBytes> GifFiles()
{
    std::string path = SeedFolder() + "\\seed.gif";
    // Drops the drive letter and turns the slashes: "C:\t\seed.gif" becomes "/t/seed.gif". Such a
    // path means the current drive, so the scratch folder has to be on it for the read below to
    // find the same file.
    std::string unixPath = path.substr(2);
    for (char& c : unixPath)
        if (c == '\\')
            c = '/';
    std::vector<FuzzBytes> seeds;
    // One animated and one single-frame picture, both through the same file. A failed write adds
    // no seed, so the old file is not read twice.
    if (imagefixtures::WriteAnimatedGif(unixPath, 3))
        seeds.push_back(ReadFileBytes(path));
    if (imagefixtures::WriteAnimatedGif(unixPath, 1))
        seeds.push_back(ReadFileBytes(path));
    return seeds;
}

std::vector<FuzzBytes> IconFiles(WORD wType)
{
    std::vector<FuzzBytes> seeds;
    for (WORD nBits : {(WORD)4, (WORD)24, (WORD)32}) {
        HBITMAP hColor = MakeDib(16, 16, nBits);
        // One bit per pixel: 16 pixels take 2 bytes, which is also the word alignment CreateBitmap
        // expects. Only the first byte of each row is set, and the shift moves its four bits right
        // by one pixel per row: F0, 78, 3C, 1E, then again.
        std::vector<BYTE> mask(2 * 16);
        for (int y = 0; y < 16; y++)
            mask[2 * y] = (BYTE)(0xF0 >> (y % 4));
        HBITMAP hMask = CreateBitmap(16, 16, 1, 1, mask.data());
        ICONINFO info = {wType == 1, 3, 5, hMask, hColor};
        HICON hIcon = CreateIconIndirect(&info);
        // CreateIconIndirect copies both bitmaps, so they can go at once, whether or not it
        // succeeded.
        DeleteObject(hColor);
        DeleteObject(hMask);
        std::string path = SeedFolder() + "\\seed.ico";
        if (hIcon && SaveIconToFile(hIcon, path.c_str())) {
            FuzzBytes bytes = ReadFileBytes(path);
            // A 6-byte file header and a 16-byte directory entry must be there before they are
            // patched. The type word is at offset 2 and little-endian, so its low byte is enough.
            // The hot spot goes 4 bytes into the entry, which is file offsets 10 to 13.
            if (wType == 2 && bytes.size() > 6 + 16) {
                bytes[2] = 2;  // a cursor: the hot spot where an icon keeps planes and bit count
                WORD hot[2] = {3, 5};
                memcpy(&bytes[6 + 4], hot, sizeof(hot));
            }
            seeds.push_back(bytes);
        }
        // Outside the block above, because an icon that was made but could not be saved must be
        // destroyed too.
        if (hIcon)
            DestroyIcon(hIcon);
    }
    return seeds;
}

// Pairs a long, repetitive text of 60 sections with a small picture, so the blocks differ in how
// well they compress.
std::vector<FuzzBytes> CompressedBlocks()
{
    std::vector<FuzzBytes> seeds;
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "[lay_" + std::to_string(i) + "]\r\nstyle=B\r\nitemcnt=" + std::to_string(i % 7) + "\r\n";
    FuzzBytes pic = SmallBmp();
    for (const auto& data : {FuzzBytes(text.begin(), text.end()), pic}) {
        int nLength = (int)data.size();
        // The length goes in as that of the plain data and comes back as that of the block. The
        // block is the caller's to free. The last argument is 0 here, so the data starts at the
        // first byte, unlike in PackedFolderBlocks.
        if (BYTE* pBlock = CompressBlock(data.data(), &nLength, -1, 0)) {
            seeds.push_back(FuzzBytes(pBlock, pBlock + nLength));
            free(pBlock);
        }
    }
    return seeds;
}

std::vector<FuzzBytes> Packages()
{
    std::vector<FuzzBytes> seeds;
    FuzzBytes ini = WriteIni(kEffect), pic = SmallBmp();
    const char notes[] = "notes of the package, stored plain";
    for (BOOL bCompress : {FALSE, TRUE}) {
        std::string path = SeedFolder() + (bCompress ? "\\c.pak" : "\\p.pak");
        // A package left by an earlier call would otherwise be opened and added to.
        DeleteFileA(path.c_str());
        {
            // The inner scope ends the store before the file is read back; the read shares the
            // file for reading only and would fail while a writer still had it open.
            CPackStore store;
            if (!store.Open(path.c_str(), TRUE))
                continue;
            store.SetTitle("seed");
            store.WriteEntry("info.ini", ini.data(), (int)ini.size(), FALSE, nullptr, 0, bCompress);
            // The extra data is 5 bytes, without the terminating zero, whereas the notes entry
            // below includes its own through sizeof.
            store.WriteEntry("pic.bmp", pic.data(), (int)pic.size(), FALSE, "extra", 5, bCompress);
            store.WriteEntry("notes.txt", notes, sizeof(notes), FALSE, nullptr, 0, FALSE);
            // Written and deleted again, so the seed is a package that has been through a
            // deletion.
            store.WriteEntry("gone.txt", notes, 5, FALSE, nullptr, 0, FALSE);
            store.DeleteEntry("gone.txt", 1);
        }
        seeds.push_back(ReadFileBytes(path));
    }
    return seeds;
}

std::vector<FuzzBytes> PackedFolderBlocks()
{
    // A folder apart from the seed folder, since everything in it ends up in the packed stream.
    std::string tree = WorkerFolder("fuzz_seed_tree");
    CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
    CreateDirectoryA((tree + "\\empty").c_str(), nullptr);
    const char text[] = "a file of the tree";
    FuzzBytes pic = SmallBmp();
    HANDLE h = CreateFileA((tree + "\\a.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD dwDone = 0;
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, text, sizeof(text) - 1, &dwDone, nullptr);
        CloseHandle(h);
    }
    h = CreateFileA((tree + "\\sub\\pic.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, pic.data(), (DWORD)pic.size(), &dwDone, nullptr);
        CloseHandle(h);
    }
    BYTE* pStream = nullptr;
    int nUsed = 0, nCapacity = 0;
    if (PackFolder(tree.c_str(), &pStream, &nUsed, &nCapacity, FALSE) != 1)
        return {};
    // The plain form is the marker byte followed by the stream as packed. It is copied first, so
    // it can still be returned alone when compression fails.
    FuzzBytes plain{kPackPlainBlock};
    plain.insert(plain.end(), pStream, pStream + nUsed);
    // A copy, because CompressBlock replaces the length it is given by the packed one.
    int nPacked = nUsed;
    // The final 1 asks for one byte in front of the data, where the marker goes. That byte is not
    // part of nPacked: a packed length of 200 makes a block of 201 bytes.
    BYTE* pCompressed = CompressBlock(pStream, &nPacked, -1, 1);
    free(pStream);
    if (pCompressed == nullptr)
        return {plain};
    pCompressed[0] = 0;  // any first byte but the plain marker: compressed
    FuzzBytes compressed(pCompressed, pCompressed + nPacked + 1);
    free(pCompressed);
    return {plain, compressed};
}

// The seeds carry no terminating zero, so a reader has to go by the size. The second line holds
// quoted arguments with spaces, and the third is much shorter than the others. In the first, a
// digit is written as \x31 because a plain 1 would be taken into the hex escape before it.
std::vector<FuzzBytes> LaunchCommandLines()
{
    // Seat, account, nickname, enter text and value, room, server and port, pass, chat text and
    // value, chat column, chat number and launch value, as the lobby passes them.
    const char* const lines[] = {
        "Quon.exe 1 player1 \xCD\xE6\xBC\xD2\x31 quon 1 \xB1\xBE\xB5\xD8\xC5\xC6\xD7\xC0 127.0.0.1 43517 local "
        "127.0.0.1 0 - 0",
        "\"C:\\Program Files\\Quon\\Quon.exe\" 3 \"a b\" nick enter 65535 room host.example 80 \"pass word\" chat 7 "
        "col -1 2",
        "Quon.exe QuonLaunchRecord",
    };
    std::vector<FuzzBytes> seeds;
    for (const char* psz : lines)
        seeds.push_back(FuzzBytes(psz, psz + strlen(psz)));
    return seeds;
}

std::vector<FuzzBytes> GameWndInis()
{
    return {WriteIni(kGameWnd)};
}

std::vector<FuzzBytes> SceneFiles()
{
    // The second asks for a name font of 65536 pixels (a paint that took minutes).
    std::vector<const char*> huge(std::begin(kScene), std::end(kScene));
    // Replaces a pointer in the copy, so kScene keeps its normal font for the first seed. The 15
    // characters compared are the length of "scene|textfont|"; if that key were renamed in the
    // table, both seeds would be alike.
    for (const char*& line : huge)
        if (strncmp(line, "scene|textfont|", 15) == 0)
            line = "scene|textfont|\xCB\xCE\xCC\xE5,65536";
    return {WriteIni(kScene), WriteIni(huge.data(), huge.size(), FALSE)};
}

std::vector<FuzzBytes> EffectFiles()
{
    return {WriteIni(kEffect)};
}

// The numbers in the Resource keys are those the theme target asks for: cursor 7, dialog 9,
// pictures 5 and 7. QVImage7 names dlg.bin, which is no picture, so the image loader also meets
// bytes it cannot decode.
std::vector<FuzzBytes> ThemePackages()
{
    const char* const theme[] = {
        "ODTest|Color|#10#20#30",
        "ODTest|Point|7,3",
        "ODTest|Picture|img.bmp",
        "Resource|Cursor7|arrow.cur",
        "Resource|Dialog9|dlg.bin",
        "Resource|QVImage5|img.bmp",
        "Resource|QVImage7|dlg.bin",
    };
    FuzzBytes ini = WriteIni(theme), pic = SmallBmp();
    std::vector<FuzzBytes> cursors = IconFiles(2);
    const char dialog[] = "template bytes";
    std::string path = SeedFolder() + "\\theme.pak";
    DeleteFileA(path.c_str());
    {
        CPackStore store;
        if (!store.Open(path.c_str(), TRUE))
            return {};
        store.WriteEntry("QVTheme.ini", ini.data(), (int)ini.size(), FALSE, nullptr, 0, FALSE);
        // Without a cursor the package is still made, and Cursor7 then names an entry that is not
        // there. Otherwise the first cursor that could be written is used.
        if (!cursors.empty())
            store.WriteEntry("arrow.cur", cursors[0].data(), (int)cursors[0].size(), FALSE, nullptr, 0, FALSE);
        store.WriteEntry("dlg.bin", dialog, sizeof(dialog), FALSE, nullptr, 0, FALSE);
        // The picture alone is stored compressed, so reading the theme goes through both kinds of
        // entry.
        store.WriteEntry("img.bmp", pic.data(), (int)pic.size(), FALSE, nullptr, 0, TRUE);
    }
    return {ReadFileBytes(path)};
}

std::vector<FuzzBytes> RowStrings()
{
    std::vector<FuzzBytes> seeds;
    CODRowString row;
    // Four cells, of which cell 2 is never set, so the row also holds an untouched one.
    row.Init(4);
    row.SetCell(0, 1, 2, 3, 4, "\xD5\xC5\xC8\xFD");
    row.SetCell(1, -1, -1, 1, RGB(1, 2, 3), "(a,b)");
    // Where 0x81 starts a double-byte character, each bar here is its second byte and not a
    // separator. A codec that scanned single bytes would split the text at the wrong place.
    row.SetCell(3, 0, 0, 0, 0, "\x81|\x81|z");
    seeds.push_back(FuzzBytes((LPCSTR)row, (LPCSTR)row + row.GetLength()));
    // Starts over with a single cell that is left unset, the smallest row among the seeds.
    row.Init(1);
    seeds.push_back(FuzzBytes((LPCSTR)row, (LPCSTR)row + row.GetLength()));
    return seeds;
}

}  // namespace fuzzseeds
