// The effect pack: effects read from effects ini files of a folder pack, their frames, paths, grids
// and sources, and the use counts of their pictures.
#include "QuonGTest.h"

#include <string>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "Effect.h"
#include "EffectPack.h"
#include "TestPaths.h"

namespace {

std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

struct EffectPackFixture : ::testing::Test
{
    std::string folder;
    CEffectPack pack;
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(basetest::WriteAll(folder + "\\" + name, text));
    }
    void SetUp() override
    {
        folder = quontest::ScratchFolder("fx");
        Write("a.bmp", Bmp(8, 6, RGB(255, 0, 0)));
        Write("m.bmp", Bmp(8, 6, RGB(255, 255, 255)));
        Write("fx.ini",
              "[generic]\r\neffectcount=3\r\n"
              "[effect1]\r\nframecount=4\r\nbasept=-5,7\r\nupdateframe=2,3\r\nstopframe=4,5\r\nalpha=300,20,10\r\n"
              "pathlen=4\r\npath=(1,2,3)(4,5,6) (7,8\r\npicinfo=2,3,0\r\n"
              "pic1=a.bmp,a4\r\ndraw1=1,2,3,4\r\nchannel1=m.bmp\r\n"
              "pic2=missing.bmp\r\ndraw2=9,9,9,9\r\n"
              "pic3=a.bmp,r(10,0,5,4)\r\ndraw3=0,0,5,0\r\n"
              "pic4=a.bmp,r(1,1,3,4)\r\n"
              "[effect2]\r\nframecount=0\r\npic1=a.bmp\r\n"
              "[effect3]\r\nframecount=1\r\npathlen=1\r\npath=(1,1,1)(2,2,2)\r\npicinfo=1,5,0\r\npic1=a.bmp,a2\r\n");
        Write("empty.ini", "[generic]\r\neffectcount=0\r\n[effect1]\r\nframecount=1\r\npic1=a.bmp\r\n");
        Write("nopics.ini", "[generic]\r\neffectcount=1\r\n[effect1]\r\nframecount=1\r\npic1=none.bmp\r\n");
        ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    }
};

TEST_F(EffectPackFixture, ReadsDefinitionsFramesPathAndGrid)
{
    CEffect* pEffect = pack.GetEffect("fx.ini");
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pack.GetEffect("fx.ini"), pEffect);       // kept by name
    ASSERT_EQ(pEffect->GetDefCount(), 2);               // effect2 has no frames
    const EffectDef* p = pEffect->GetDef(0);
    EXPECT_EQ(p->nBaseX, -5);
    EXPECT_EQ(p->nBaseY, 7);
    EXPECT_EQ(p->bUpdate[0], 2);
    EXPECT_EQ(p->bUpdate[1], 3);
    EXPECT_EQ(p->bStop[0], 4);
    EXPECT_EQ(p->bStop[1], 5);
    EXPECT_EQ(p->wAlpha1, 300);
    EXPECT_EQ(p->bAlpha2, 20);
    EXPECT_EQ(p->bAlpha3, 10);
    // Two well-formed points of the four announced.
    ASSERT_EQ(p->nPathCount, 2);
    EXPECT_EQ(p->nPathTotal, 9);
    EXPECT_EQ(p->pPath[1].nX, 4);
    ASSERT_NE(p->pGrid, nullptr);
    EXPECT_EQ(p->pGrid->nColumns, 2);
    // The missing picture's frame is left out; the next frame takes its slot.
    ASSERT_EQ(p->nFrameCount, 3);
    EXPECT_EQ(p->nFrameTotal, 3 + 5);
    const EffectFrame& f0 = p->pFrames[0];
    EXPECT_EQ(f0.nCell, 4);
    EXPECT_NE(f0.frame.pMask, nullptr);
    EXPECT_EQ(f0.frame.nX, 1);
    EXPECT_EQ(f0.frame.wMode, 4);
    RECT rc;
    ASSERT_TRUE(CEffect::GetFrameSource(p, &f0, &rc));
    EXPECT_EQ(CRect(rc), CRect(0, 4, 4, 6));            // cell 4 of 2 x 3 cells of 4 x 2
    // A rectangle with left not below right leaves the whole picture.
    EXPECT_EQ(p->pFrames[1].frame.pSource, nullptr);
    EXPECT_FALSE(CEffect::GetFrameSource(p, &p->pFrames[1], &rc));
    ASSERT_NE(p->pFrames[2].frame.pSource, nullptr);
    EXPECT_EQ(CRect(*p->pFrames[2].frame.pSource), CRect(1, 1, 3, 4));

    // pathlen 1 gives no path; a grid of 1 column is none, so "a2" leaves no cell.
    const EffectDef* q = pEffect->GetDef(1);
    EXPECT_EQ(q->pPath, nullptr);
    EXPECT_EQ(q->pGrid, nullptr);
    EXPECT_EQ(q->pFrames[0].nCell, -1);
}

TEST_F(EffectPackFixture, NoEffectWithoutUsableSections)
{
    EXPECT_EQ(pack.GetEffect("empty.ini"), nullptr);
    EXPECT_EQ(pack.GetEffect("nopics.ini"), nullptr);
    EXPECT_EQ(pack.GetEffect("absent.ini"), nullptr);
    EXPECT_EQ(pack.GetEffectCount(), 0);
}

TEST_F(EffectPackFixture, HostileCountsAndSizesAreBounded)
{
    // Counts far beyond what the file holds end with the file; a grid of 65536 columns would be
    // kept as 0 in 16 bits: refused, no grid.
    Write("hostile.ini",
          "[generic]\r\neffectcount=99999999999\r\n"
          "[effect1]\r\nframecount=1\r\npathlen=2147483647\r\npath=(1,1,5)(2,2,5)\r\npicinfo=65536,2,0\r\n"
          "pic1=a.bmp,a1\r\n");
    CEffect* pEffect = pack.GetEffect("hostile.ini");
    ASSERT_NE(pEffect, nullptr);
    ASSERT_EQ(pEffect->GetDefCount(), 1);
    const EffectDef* p = pEffect->GetDef(0);
    EXPECT_EQ(p->pGrid, nullptr);
    EXPECT_EQ(p->pFrames[0].nCell, -1);
    EXPECT_EQ(p->nPathCount, 2);
    RECT rc;
    EXPECT_FALSE(CEffect::GetFrameSource(p, &p->pFrames[0], &rc));
}

TEST_F(EffectPackFixture, PicturesLiveAsLongAsTheEffect)
{
    ASSERT_NE(pack.GetEffect("fx.ini"), nullptr);
    CFIBitmap* pPicture = pack.FindOrLoadPicture("a.bmp");
    // Four frames use a.bmp: one release of our own leaves it cached.
    pack.ReleasePicture("a.bmp", FALSE);
    EXPECT_EQ(pack.FindPictureName(pPicture), CString("a.bmp"));
    pack.ReleaseEffect("fx.ini");
    EXPECT_EQ(pack.GetEffectCount(), 0);
    EXPECT_TRUE(pack.FindPictureName(pPicture).IsEmpty());
    // Loaded again on demand; ClearCache drops it.
    ASSERT_NE(pack.GetEffect("fx.ini"), nullptr);
    pack.ClearCache();
    EXPECT_EQ(pack.GetEffectCount(), 0);
}

}  // namespace
