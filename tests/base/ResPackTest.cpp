/*
 * Exercises CResPack over the two sources it can open, a plain folder and an archive written by
 * CPackStore, and checks that both serve pictures, raw bytes and ini files through the same calls.
 * The folder tests start from MakeFolder, while the archive test first writes its own package.
 * Open comes first in each test, and opening again drops the pictures cached before. Pictures stay
 * in the pack's cache until released, whereas file data and ini objects are handed back by the
 * caller through FreeFileData and CloseIni.
 */
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "DibTestUtil.h"
#include "FileText.h"
#include "IniFile.h"
#include "PackStore.h"
#include "QuonGTest.h"
#include "ResPack.h"
#include "TestPaths.h"

using dibtest::MakeBmpFile;

namespace {

const std::string kIni = "[Scene]\r\nWidth=640\r\n";

// One colour fills the whole bitmap, so any pixel read back tells which version of the file was
// decoded.
std::string Picture(COLORREF cr)
{
    return MakeBmpFile(2, 2, 24, {}, [cr](int, int) { return cr; });
}

// A folder with a picture and an ini file.
std::string MakeFolder(const std::string& name)
{
    std::string folder = quontest::ScratchFolder(name);
    EXPECT_TRUE(basetest::WriteAll(folder + "\\back.bmp", Picture(RGB(10, 20, 30))));
    EXPECT_TRUE(basetest::WriteAll(folder + "\\scene.ini", kIni));
    return folder;
}

TEST(ResPack, OpensFoldersWithOneTrailingBackslash)
{
    std::string folder = MakeFolder("respack_folder");
    CResPack pack;
    EXPECT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    EXPECT_EQ(std::string((LPCSTR)pack.GetFolder()), folder + "\\");
    EXPECT_EQ(pack.Open((folder + "\\").c_str()), CResPack::OPEN_OK);
    EXPECT_EQ(std::string((LPCSTR)pack.GetFolder()), folder + "\\");
    EXPECT_EQ(pack.Open((folder + "\\missing").c_str()), CResPack::OPEN_NOT_FOUND);
    // A failed Open keeps nothing of the earlier success: the folder is empty, and the lookup
    // below finds no picture although back.bmp is still on disk.
    EXPECT_EQ(pack.GetFolder().GetLength(), 0);
    EXPECT_EQ(pack.GetPicture("back.bmp"), nullptr);
    // A file that is not a package.
    EXPECT_EQ(pack.Open((folder + "\\scene.ini").c_str()), CResPack::OPEN_BAD_ARCHIVE);
    EXPECT_FALSE(pack.IsArchive());
    // The path's kind decides, not whether it opens: a file that another handle holds without
    // sharing is a package that cannot be read, never a folder of that name.
    std::string held = folder + "\\held.pak";
    ASSERT_TRUE(basetest::WriteAll(held, kIni));
    // Share mode 0 makes other attempts to read the file fail while this handle is open, though
    // its attributes can still be queried. The handle must therefore stay open until Open has been
    // checked.
    HANDLE hHeld = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    EXPECT_EQ(pack.Open(held.c_str()), CResPack::OPEN_BAD_ARCHIVE);
    EXPECT_EQ(pack.GetFolder().GetLength(), 0);
    CloseHandle(hHeld);
}

TEST(ResPack, CachesPicturesByNameWithUseCounts)
{
    std::string folder = MakeFolder("respack_cache");
    CResPack pack;
    ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    CFIBitmap* pFirst = pack.GetPicture("back.bmp");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetPixelColor(1, 1), RGB(10, 20, 30));
    // Decoded once: a changed file does not change the cached picture.
    ASSERT_TRUE(basetest::WriteAll(folder + "\\back.bmp", Picture(RGB(99, 99, 99))));
    EXPECT_EQ(pack.FindOrLoadPicture("back.bmp"), pFirst);
    EXPECT_EQ(pFirst->GetPixelColor(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(std::string((LPCSTR)pack.FindPictureName(pFirst)), "back.bmp");
    // Another case is another entry.
    CFIBitmap* pUpper = pack.GetPicture("BACK.BMP");
    ASSERT_NE(pUpper, nullptr);
    EXPECT_NE(pUpper, pFirst);
    // This entry was loaded only now, so it shows the rewritten file. The cache key is
    // case-sensitive, but the Windows file system finds back.bmp under either spelling.
    EXPECT_EQ(pUpper->GetPixelColor(0, 0), RGB(99, 99, 99));
    EXPECT_EQ(pack.GetPicture("none.bmp"), nullptr);
    EXPECT_FALSE(pack.AddRefPicture("none.bmp"));

    // Raised twice: survives one release, goes at the second; a forced release goes at once.
    ASSERT_TRUE(pack.AddRefPicture("back.bmp"));
    // Lookups by GetPicture and FindOrLoadPicture do not count as uses: the two raises here are
    // matched by exactly two releases, however often the picture was fetched before.
    ASSERT_TRUE(pack.AddRefPicture("back.bmp"));
    pack.ReleasePicture("back.bmp", FALSE);
    EXPECT_EQ(std::string((LPCSTR)pack.FindPictureName(pFirst)), "back.bmp");
    pack.ReleasePicture("back.bmp", FALSE);
    // The entry has left the cache, so pFirst now serves only as a search key and must not be
    // dereferenced. An empty name means that no entry holds the picture.
    EXPECT_EQ(pack.FindPictureName(pFirst).GetLength(), 0);
    ASSERT_TRUE(pack.AddRefPicture("BACK.BMP"));
    pack.ReleasePicture("BACK.BMP", TRUE);
    EXPECT_EQ(pack.FindPictureName(pUpper).GetLength(), 0);
    // The cache does not survive a new Open.
    ASSERT_NE(pack.GetPicture("back.bmp"), nullptr);
    pack.SetThreadSafe(TRUE);
    EXPECT_TRUE(pack.IsThreadSafe());
    ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    // AddRefPicture works on cached entries and loads nothing, so its failure proves that the
    // cache was emptied. GetPicture then reads the file again.
    EXPECT_FALSE(pack.AddRefPicture("back.bmp"));
    EXPECT_NE(pack.GetPicture("back.bmp"), nullptr);
}

TEST(ResPack, FolderFilesAndIni)
{
    std::string folder = MakeFolder("respack_files");
    CResPack pack;
    ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    BYTE* pData = nullptr;
    int n = pack.ReadFileData("scene.ini", &pData);
    ASSERT_EQ(n, (int)kIni.size());
    EXPECT_EQ(std::string((const char*)pData, n), kIni);
    CResPack::FreeFileData(pData);
    EXPECT_EQ(pack.ReadFileData("none.ini", &pData), 0);
    // A missing file gives length 0 and a null pointer, so there is no buffer to free.
    EXPECT_EQ(pData, nullptr);
    EXPECT_TRUE(pack.HasFile("scene.ini"));
    EXPECT_FALSE(pack.HasFile("none.ini"));
    CIniFile* pIni = pack.OpenIni("scene.ini");
    ASSERT_NE(pIni, nullptr);
    EXPECT_EQ(pIni->GetInt("Scene", "Width", 0), 640);
    CResPack::CloseIni(pIni);
    EXPECT_EQ(pack.OpenIni("none.ini"), nullptr);
    pIni = pack.OpenIniInFolder("scene.ini");
    ASSERT_NE(pIni, nullptr);
    EXPECT_EQ(pIni->GetInt("Scene", "Width", 0), 640);
    CResPack::CloseIni(pIni);
}

TEST(ResPack, ArchivesServeTheSameWay)
{
    std::string folder = quontest::ScratchFolder("respack_archive");
    std::string path = folder + "\\skin.pak";
    {
        // The inner scope ends the store's life before CResPack opens the same file.
        CPackStore store;
        ASSERT_TRUE(store.Open(path.c_str(), TRUE));
        std::string pic = Picture(RGB(1, 2, 3));
        ASSERT_TRUE(store.WriteEntry("pics\\a.bmp", pic.data(), (int)pic.size(), FALSE, nullptr, 0, TRUE));
        ASSERT_TRUE(store.WriteEntry("scene.ini", kIni.data(), (int)kIni.size(), FALSE, nullptr, 0, TRUE));
        // The entry exists but its bytes are no bitmap, so GetPicture has to fail at decoding, not
        // at finding the name.
        std::string junk = "not a picture";
        ASSERT_TRUE(store.WriteEntry("junk.bmp", junk.data(), (int)junk.size(), FALSE, nullptr, 0, FALSE));
    }
    CResPack pack;
    ASSERT_EQ(pack.Open(path.c_str()), CResPack::OPEN_OK);
    EXPECT_TRUE(pack.IsArchive());
    // An archive has no folder path, so an empty GetFolder does not by itself mean that Open
    // failed.
    EXPECT_EQ(pack.GetFolder().GetLength(), 0);
    CFIBitmap* pPicture = pack.GetPicture("pics\\a.bmp");
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->GetPixelColor(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(pack.GetPicture("junk.bmp"), nullptr);
    EXPECT_TRUE(pack.HasFile("scene.ini"));
    EXPECT_FALSE(pack.HasFile("other.ini"));
    BYTE* pData = nullptr;
    EXPECT_EQ(pack.ReadFileData("scene.ini", &pData), (int)kIni.size());
    CResPack::FreeFileData(pData);
    CIniFile* pIni = pack.OpenIni("scene.ini");
    ASSERT_NE(pIni, nullptr);
    EXPECT_EQ(pIni->GetInt("Scene", "Width", 0), 640);
    CResPack::CloseIni(pIni);
    // In an archive the folder form gives an empty ini object.
    pIni = pack.OpenIniInFolder("scene.ini");
    ASSERT_NE(pIni, nullptr);
    // The default 0 comes back where the folder pack gave 640. A non-null result from
    // OpenIniInFolder is therefore no proof that the ini was found.
    EXPECT_EQ(pIni->GetInt("Scene", "Width", 0), 0);
    CResPack::CloseIni(pIni);
    pack.Close();
    EXPECT_FALSE(pack.IsArchive());
}

} // namespace
