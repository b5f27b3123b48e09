// Run-time classes: kind tests, dynamic creation by record and by class name.
#include <afx.h>

#include "QuonGTest.h"

class CTestShape : public CObject
{
    // This macro gives the class a run-time record without a factory, which is why creating
    // "CTestShape" by name yields null at the end of the test.
    DECLARE_DYNAMIC(CTestShape)
};
IMPLEMENT_DYNAMIC(CTestShape, CObject)

class CTestCircle : public CTestShape
{
    DECLARE_DYNCREATE(CTestCircle)
public:
    // A nonzero default lets the test see that the factory ran the constructor.
    int m_nRadius = 7;
};
IMPLEMENT_DYNCREATE(CTestCircle, CTestShape)

TEST(CRuntimeClassTest, KindsAndCreation)
{
    // The caller owns the returned object and must delete it through the CObject pointer.
    CObject* pObject = RUNTIME_CLASS(CTestCircle)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_STREQ(pObject->GetRuntimeClass()->m_lpszClassName, "CTestCircle");
    CTestCircle* pCircle = DYNAMIC_DOWNCAST(CTestCircle, pObject);
    ASSERT_NE(pCircle, nullptr);
    EXPECT_EQ(pCircle->m_nRadius, 7);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CFile, pObject), nullptr);
    delete pObject;

    CObject* pByName = CRuntimeClass::CreateObject("CTestCircle");
    ASSERT_NE(pByName, nullptr);
    EXPECT_TRUE(pByName->IsKindOf(RUNTIME_CLASS(CTestCircle)));
    delete pByName;

    EXPECT_EQ(CRuntimeClass::FromName("CStdioFile"), RUNTIME_CLASS(CStdioFile));
    EXPECT_EQ(CRuntimeClass::CreateObject("CTestShape"), nullptr);  // not DYNCREATE
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    // Records are compared by address, so each class must have a single record.
    EXPECT_EQ(RUNTIME_CLASS(CTestCircle)->m_pBaseClass, RUNTIME_CLASS(CTestShape));
}

TEST(GeometryTest, RectPointSizeOperators)
{
    CRect rc(10, 20, 110, 70);
    EXPECT_EQ(rc.Width(), 100);
    EXPECT_EQ(rc.Height(), 50);
    EXPECT_EQ(rc.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(rc.PtInRect(CPoint(10, 20)));
    // Right and bottom edges are outside the rectangle, while left and top are inside.
    EXPECT_FALSE(rc.PtInRect(CPoint(110, 70)));
    CRect moved = rc + CPoint(5, -5);
    EXPECT_EQ(moved, CRect(15, 15, 115, 65));
    CRect both = rc & CRect(0, 0, 50, 50);
    EXPECT_EQ(both, CRect(10, 20, 50, 50));
    CRect hull = rc | CRect(0, 0, 1, 1);
    EXPECT_EQ(hull, CRect(0, 0, 110, 70));
    // Each side moves by its own amount: 10+1, 20+2, 110-3 and 70-4 give (11, 22, 107, 66).
    rc.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(rc, CRect(11, 22, 107, 66));
    rc.InflateRect(1, 1);
    EXPECT_EQ(rc.TopLeft(), CPoint(10, 21));
    // BottomRight() returns a reference into rc, so this leaves (10, 21, 0, 0), and
    // NormalizeRect() then swaps both pairs.
    rc.BottomRight() = CPoint(0, 0);
    rc.NormalizeRect();
    EXPECT_EQ(rc, CRect(0, 0, 10, 21));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
    EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
    // The low word holds 0xFFFD and must be sign-extended to give -3 and not 65533.
    EXPECT_EQ(CPoint((LPARAM)MAKELPARAM(-3, 9)), CPoint(-3, 9));
    RECT raw = rc;
    EXPECT_EQ(raw.right, 10);
}
