// Collections: insert, remove, iteration order, growth, bad indexes and positions.
#include <afxtempl.h>

#include <vector>

#include "QuonGTest.h"

// Exercises the afx arrays, lists and maps, both the generic templates and the named and typed
// classes, by comparing sizes, contents and positions with values worked out by hand. Every test
// builds its collections on the stack, so no state passes between tests. Inside a test the steps
// build on each other, so changing one insert or removal shifts the counts and indexes expected
// further down. Lists and maps are walked by a POSITION that becomes null after the last element.
TEST(CArrayTest, GrowsInsertsAndRemovesInOrder)
{
    CArray<int, int> a;
    for (int i = 0; i < 1000; i++)
        EXPECT_EQ(a.Add(i), i);
    ASSERT_EQ(a.GetSize(), 1000);
    EXPECT_EQ(a.GetUpperBound(), 999);
    // Puts two -1 in front, so old element i moves to i + 2 and index 500 holds 498. Inserting 77
    // there pushes 498 to 501, and removing one -1 shifts both back: 77 ends at 499, 498 at 500,
    // and the size is 1000 + 2 + 1 - 1 = 1002.
    a.InsertAt(0, -1, 2);
    a.InsertAt(500, 77);
    a.RemoveAt(1);
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[499], 77);
    EXPECT_EQ(a[500], 498);
    EXPECT_EQ(a.GetSize(), 1002);
    // The count equals the size, the largest range that is still valid from index 0.
    a.RemoveAt(0, 1002);
    EXPECT_TRUE(a.IsEmpty());

    // Setting index 5 of an empty array grows it to six elements, and the gap below must read as
    // 0.
    a.SetAtGrow(5, 9);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[5], 9);
    a.InsertAt(10, 3);  // past the end: grows
    EXPECT_EQ(a.GetSize(), 11);
    EXPECT_EQ(a[10], 3);
}

TEST(CArrayTest, BadIndexesTouchNothing)
{
    CDWordArray a;
    a.Add(1);
    a.Add(2);
    // Index 2 equals the size, so it is the first one past the end; a bad read yields 0 instead of
    // throwing.
    EXPECT_EQ(a.GetAt(2), 0u);
    EXPECT_EQ(a.GetAt(-1), 0u);
    a.SetAt(2, 5);
    // ElementAt returns a reference, so a bad index still needs something to write to; the checks
    // below show that it is not one of the two elements.
    a.ElementAt(7) = 99;
    // The start is valid but 1 + 5 runs past the size of 2. The whole call is refused, not
    // trimmed, or a[1] would be gone.
    a.RemoveAt(1, 5);
    a.RemoveAt(-1);
    a.InsertAt(-1, 4);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 2u);
}

TEST(CArrayTest, StringElementsAreCopiedAndDestroyed)
{
    CStringArray a;
    a.Add("一");
    a.Add(CString("二"));
    a.InsertAt(1, "中间");
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_STREQ(a[1], "中间");
    // Source and target are the same array, so growing must not lose the strings being copied.
    // Elements 0 to 2 appear again at 3 to 5.
    a.Append(a);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_STREQ(a[3], "一");
    CStringArray b;
    // Copy must give b its own elements, since a is emptied before b[5] is read.
    b.Copy(a);
    a.RemoveAll();
    EXPECT_STREQ(b[5], "二");
    b[0] += "!";
    EXPECT_STREQ(b.GetAt(0), "一!");
    // Shrinking drops the last four strings; FreeExtra then gives up spare room and must keep the
    // two that remain.
    b.SetSize(2);
    EXPECT_EQ(b.GetSize(), 2);
    b.FreeExtra();
    EXPECT_STREQ(b[1], "中间");
}

TEST(CArrayTest, NamedArraysHoldTheirTypes)
{
    CByteArray bytes;
    bytes.Add(0xFF);
    CUIntArray uints;
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the element type has to
    // be unsigned.
    uints.Add(4000000000u);
    CWordArray words;
    words.Add(0xFFFF);
    CPtrArray ptrs;
    int nTarget = 0;
    ptrs.Add(&nTarget);
    // The typed wrapper returns int* instead of void*, so the write below reaches nTarget without
    // a cast.
    CTypedPtrArray<CPtrArray, int*> typed;
    typed.Add(&nTarget);
    *typed[0] = 5;
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(uints[0], 4000000000u);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(ptrs[0], &nTarget);
    EXPECT_EQ(nTarget, 5);
    EXPECT_TRUE(ptrs.IsKindOf(RUNTIME_CLASS(CPtrArray)));
    EXPECT_STREQ(RUNTIME_CLASS(CStringArray)->m_lpszClassName, "CStringArray");
}

TEST(CListTest, PositionsWalkBothWays)
{
    CStringList list;
    list.AddTail("b");
    list.AddTail("c");
    list.AddHead("a");
    POSITION posC = list.Find("c");
    ASSERT_NE(posC, nullptr);
    // posC must go on naming "c" after this insert, because the next call uses it again.
    list.InsertBefore(posC, "b2");
    list.InsertAfter(posC, "d");
    std::vector<std::string> forward, backward;
    // GetNext returns the element at pos and then moves pos on, so the loop ends when it turns
    // null after the last element.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward.push_back((LPCSTR)list.GetNext(pos));
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.push_back((LPCSTR)list.GetPrev(pos));
    EXPECT_EQ(forward, (std::vector<std::string>{"a", "b", "b2", "c", "d"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"d", "c", "b2", "b", "a"}));
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), "b2");
    // Five elements have the indexes 0 to 4, so 5 is the first without a position.
    EXPECT_EQ(list.FindIndex(5), nullptr);

    // Removing while iterating: take the position before GetNext moves it.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION posCur = pos;
        // The prefix matches both "b" and "b2", which leaves a, c and d.
        if (list.GetNext(pos).Left(1) == "b")
            list.RemoveAt(posCur);
    }
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "d");
    EXPECT_STREQ(list.GetHead(), "c");
    EXPECT_STREQ(list.GetTail(), "c");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.RemoveHead().IsEmpty());  // empty: a log line and a default value
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CListTest, PointerListsAndAppending)
{
    int a = 1, b = 2;
    CPtrList list;
    list.AddTail(&a);
    list.AddTail(&b);
    CPtrList other;
    other.AddTail(&b);
    // Inserts the other list's elements before the head, giving b, a, b; the self-append below
    // makes it b, a, b, b, a, b.
    list.AddHead(&other);
    list.AddTail(&list);  // a list appended to itself doubles once
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.Find(&a), list.FindIndex(1));
    // The search starts after the given position, so it passes the match at index 1 and finds the
    // one at index 4.
    EXPECT_EQ(list.Find(&a, list.FindIndex(1)), list.FindIndex(4));

    CTypedPtrList<CObList, CObArray*> typed;
    CObArray arr;
    typed.AddTail(&arr);
    POSITION pos = typed.GetHeadPosition();
    EXPECT_EQ(typed.GetNext(pos), &arr);
}

TEST(CMapTest, StringMapsStoreLookUpRemoveAndIterate)
{
    CMapStringToString map;
    for (int i = 0; i < 500; i++) {
        CString strKey, strValue;
        strKey.Format("键%d", i);
        strValue.Format("值%d", i * 2);
        map.SetAt(strKey, strValue);
    }
    // The key already exists, so operator[] replaces its value and the count stays 500.
    map["键7"] = "changed";
    EXPECT_EQ(map.GetCount(), 500);
    CString strValue;
    ASSERT_TRUE(map.Lookup("键7", strValue));
    EXPECT_STREQ(strValue, "changed");
    ASSERT_TRUE(map.Lookup("键499", strValue));
    EXPECT_STREQ(strValue, "值998");
    EXPECT_FALSE(map.Lookup("键500", strValue));
    EXPECT_TRUE(map.RemoveKey("键0"));
    // The key went with the first call, so the second one reports that nothing was removed.
    EXPECT_FALSE(map.RemoveKey("键0"));

    int nSeen = 0;
    CString strKey;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        // Fills key and value, then moves pos on. The order of a hash map is not fixed, so the
        // loop checks just the prefix and the number of entries.
        map.GetNextAssoc(pos, strKey, strValue);
        // Left counts bytes, and this character takes two of them in GBK.
        EXPECT_EQ(strKey.Left(2), "键");
        nSeen++;
    }
    EXPECT_EQ(nSeen, 499);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapTest, PointerAndWordMaps)
{
    int a = 0, b = 0;
    CMapStringToPtr byName;
    byName.SetAt("a", &a);
    void* p = nullptr;
    EXPECT_TRUE(byName.Lookup("a", p));
    EXPECT_EQ(p, &a);

    CMapPtrToPtr byPtr;
    byPtr.SetAt(&a, &b);
    EXPECT_TRUE(byPtr.Lookup(&a, p));
    EXPECT_EQ(p, &b);
    // &b was stored as a value, not as a key, so looking it up fails.
    EXPECT_FALSE(byPtr.Lookup(&b, p));

    CMapWordToPtr byWord;
    // The size has to be set before the first insert. 300 entries then share 101 buckets, about
    // three in each, and the table does not grow.
    byWord.InitHashTable(101);
    // operator[] on a missing key creates the entry and returns a reference to its value.
    for (WORD w = 0; w < 300; w++)
        byWord[w] = &a;
    EXPECT_EQ(byWord.GetCount(), 300);
    EXPECT_EQ(byWord.GetHashTableSize(), 101u);
    byWord.InitHashTable(7);  // refused: not empty
    EXPECT_EQ(byWord.GetHashTableSize(), 101u);

    // Keys are plain int; the values are stored as CString but passed in as LPCSTR.
    CMap<int, int, CString, LPCSTR> generic;
    generic[3] = "three";
    generic.SetAt(-4, "minus four");
    CString s;
    EXPECT_TRUE(generic.Lookup(-4, s));
    EXPECT_STREQ(s, "minus four");

    CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
    typed.SetAt("x", &b);
    int* pInt = nullptr;
    EXPECT_TRUE(typed.Lookup("x", pInt));
    EXPECT_EQ(pInt, &b);
    CString strKey;
    POSITION pos = typed.GetStartPosition();
    // The map has one entry, so this call both returns it and sets pos to null.
    typed.GetNextAssoc(pos, strKey, pInt);
    EXPECT_STREQ(strKey, "x");
    EXPECT_EQ(pos, nullptr);
}
