/*
 * Checks the container templates and the rectangle, point and size classes against the behaviour
 * their callers rely on: how arrays grow, which arguments throw, which positions stay valid during
 * a walk, and how half-open rectangles combine. The tests are independent and need no window. Most
 * run one object through a chain of steps, so an expected value often depends on the lines before
 * it. Misuse is checked through a helper that runs a lambda and reports whether it threw the
 * invalid-argument exception.
 */
#include <gtest/gtest.h>
#include "QxMfc.h"
#include <vector>

namespace
{
// True only if f throws CInvalidArgException. Another CException gives false, as does no
// exception; an exception that is not a CException* passes through to the caller.
template <class F> bool ThrowsInvalidArg(F f)
{
    try
    {
        f();
    }
    catch (CException* e)
    {
        // The type has to be read before Delete, which may free the object.
        bool bInvalidArg = dynamic_cast<CInvalidArgException*>(e) != nullptr;
        e->Delete();
        return bInvalidArg;
    }
    return false;
}

// Exposes the capacity, which the growth rule decides.
template <class T> struct ProbeArray : CArray<T>
{
    // The this-> is needed: the base class depends on T, so the compiler would not look for a bare
    // m_nMaxSize there.
    INT_PTR Capacity() const { return this->m_nMaxSize; }
};

struct Record
{
    int a;
    short b;
};
} // namespace

TEST(CArrayGrowth, GrowsByAnEighthBetween4And1024)
{
    ProbeArray<int> arr;
    arr.Add(1);
    EXPECT_EQ(1, arr.Capacity());          // the first allocation is the size asked for
    arr.Add(2);
    EXPECT_EQ(5, arr.Capacity());          // 1 + max(4, 1/8)
    arr.SetSize(100);
    EXPECT_EQ(100, arr.Capacity());        // a larger request wins
    arr.Add(0);
    EXPECT_EQ(112, arr.Capacity());        // 100 + 100/8
    arr.SetSize(20000);
    // An eighth of 20000 is 2500, which the cap cuts to 1024.
    arr.Add(0);
    EXPECT_EQ(21024, arr.Capacity());      // capped at 1024
    // Shrinking alone may keep the old storage, so FreeExtra is called to bring the capacity down
    // to 10. The second argument sets the grow-by of 3 used below.
    arr.SetSize(10, 3);
    arr.FreeExtra();
    EXPECT_EQ(10, arr.Capacity());
    arr.Add(0);
    EXPECT_EQ(13, arr.Capacity());         // an explicit grow-by
}

TEST(CArrayAccess, BoundsThrowInvalidArgument)
{
    CArray<int, int> arr;
    arr.Add(5);
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.GetAt(1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr[-1]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.ElementAt(1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.SetAt(1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.RemoveAt(0, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.InsertAt(-1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.SetSize(-1); }));
    // None of the refused calls may have changed the array: it still holds its single 5.
    EXPECT_EQ(5, arr[0]);
    EXPECT_EQ(0, arr.GetUpperBound());
}

TEST(CArrayEdit, InsertRemoveCopyAppend)
{
    CArray<Record> recs;
    recs.SetSize(2);
    EXPECT_EQ(0, recs[1].a);               // new elements are zeroed
    // Index 5 in an array of 2 makes the size 6; elements 2 to 4 are filled with zeros.
    recs.InsertAt(5, Record{7, 8});        // beyond the end grows first
    ASSERT_EQ(6, recs.GetSize());
    EXPECT_EQ(0, recs[4].a);
    EXPECT_EQ(7, recs[5].a);

    CStringArray names;
    names.Add(L"b");
    names.InsertAt(0, L"a");
    names.InsertAt(2, L"c", 2);
    // Add gets a reference into the array's own storage, which growing may move, so the value has
    // to survive the reallocation.
    names.Add(names[0]);                   // an element of the array itself
    std::vector<CString> got(names.GetData(), names.GetData() + names.GetSize());
    EXPECT_EQ((std::vector<CString>{L"a", L"b", L"c", L"c", L"a"}), got);
    // Takes out "b" and the first "c", leaving a, c, a.
    names.RemoveAt(1, 2);
    EXPECT_STREQ(L"c", names[1]);
    EXPECT_EQ(3, names.GetCount());

    CStringArray copy;
    copy.Add(L"old");
    copy.Copy(names);
    copy.Copy(copy);                       // onto itself: unchanged
    EXPECT_EQ(3, copy.GetSize());
    // Append answers the index of the first element it added, which is the old size, 3.
    EXPECT_EQ(3, copy.Append(names));
    EXPECT_EQ(6, copy.GetSize());
    // Index 8 makes the size 9, so elements 6 and 7 come into being as empty strings.
    copy.SetAtGrow(8, L"z");
    EXPECT_STREQ(L"", copy[7]);
    EXPECT_STREQ(L"z", copy[8]);
    copy.RemoveAll();
    EXPECT_TRUE(copy.IsEmpty());

    CTypedPtrArray<CPtrArray, Record*> ptrs;
    Record r{1, 2};
    ptrs.Add(&r);
    EXPECT_EQ(2, ptrs[0]->b);
}

TEST(CListPositions, InsertAndRemoveWhileIterating)
{
    CList<int, int> list(2);               // small blocks: nodes come from several blocks
    POSITION pos2 = list.AddTail(2);
    list.InsertBefore(list.GetHeadPosition(), 1);   // new head
    list.InsertAfter(list.GetTailPosition(), 4);    // new tail
    // The list grows as 2; 1 2; 1 2 4; 1 2 3 4, and the insert below makes it 0 1 2 3 4.
    list.InsertAfter(pos2, 3);
    list.InsertBefore(NULL, 0);            // NULL inserts at the head
    EXPECT_EQ(0, list.GetHead());
    EXPECT_EQ(4, list.GetTail());

    // Remove the even values during a forward walk.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
    {
        // GetNext moves pos on to the following node before cur is removed, so pos never refers to
        // a freed node.
        POSITION cur = pos;
        if (list.GetNext(pos) % 2 == 0)
            list.RemoveAt(cur);
    }
    std::vector<int> got;
    for (POSITION pos = list.GetTailPosition(); pos != NULL;)
        got.push_back(list.GetPrev(pos));
    EXPECT_EQ((std::vector<int>{3, 1}), got);
    EXPECT_EQ(2, list.GetCount());

    EXPECT_EQ(list.GetTailPosition(), list.Find(3));
    // The search begins after the given position, so from the tail nothing is left to find.
    EXPECT_EQ(NULL, list.Find(3, list.GetTailPosition()));
    EXPECT_EQ(list.GetTailPosition(), list.FindIndex(1));
    EXPECT_EQ(NULL, list.FindIndex(2));
    list.SetAt(list.FindIndex(0), 10);
    EXPECT_EQ(10, list.RemoveHead());
    EXPECT_EQ(3, list.RemoveTail());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(NULL); }));

    CStringList names(10);
    names.AddTail(L"x");
    names.AddHead(L"w");
    EXPECT_STREQ(L"w", names.GetHead());
    CStringList copy(names);
    EXPECT_EQ(2, copy.GetCount());
}

TEST(CMapLookup, InsertOnMissRemoveAndIterate)
{
    CMap<int, int, CString, const CString&> map;
    map.InitHashTable(7);
    EXPECT_TRUE(map[3].IsEmpty());         // operator[] inserts a default value
    EXPECT_EQ(1, map.GetCount());
    map[3] = L"three";
    map.SetAt(40, L"forty");
    CString value;
    EXPECT_TRUE(map.Lookup(40, value));
    EXPECT_STREQ(L"forty", value);
    EXPECT_FALSE(map.Lookup(41, value));
    for (int i = 100; i < 200; i++)
        map[i] = L"n";
    map.InitHashTable(31);                 // resizing keeps the pairs
    // Keys 3 and 40 and the hundred from 100 to 199.
    EXPECT_EQ(102, map.GetCount());
    EXPECT_TRUE(map.RemoveKey(150));
    EXPECT_FALSE(map.RemoveKey(150));
    int nSeen = 0;
    // The earlier RemoveKey(150) left 101 pairs. The loop sees each of them once and removes 99,
    // so 3 and 40 remain.
    for (POSITION pos = map.GetStartPosition(); pos != NULL; nSeen++)
    {
        int key;
        map.GetNextAssoc(pos, key, value);
        if (key >= 100)
            map.RemoveKey(key);            // removing the pair just returned is safe
    }
    EXPECT_EQ(101, nSeen);
    EXPECT_EQ(2, map.GetCount());

    CMapStringToString strings;
    strings[L"key"] = L"v1";
    // A separate CString with the same text finds the existing pair, so keys compare by content,
    // and by case as the lookup of "KEY" shows.
    strings.SetAt(CString(L"key"), L"v2");
    EXPECT_EQ(1, strings.GetCount());
    EXPECT_TRUE(strings.Lookup(L"key", value));
    EXPECT_STREQ(L"v2", value);
    EXPECT_FALSE(strings.Lookup(L"KEY", value));

    CMapPtrToPtr ptrs;
    int a = 0;
    ptrs[&a] = &value;
    void* found = NULL;
    EXPECT_TRUE(ptrs.Lookup(&a, found));
    EXPECT_EQ((void*)&value, found);
    CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
    typed.SetAt(L"a", &a);
    int* pa = NULL;
    EXPECT_TRUE(typed.Lookup(L"a", pa));
    EXPECT_EQ(&a, pa);
}

TEST(CRectGeometry, HalfOpenAndSetOperations)
{
    CRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));   // right edge is outside
    EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));   // bottom edge is outside
    EXPECT_TRUE(r.PtInRect(CPoint(29, 39)));
    EXPECT_EQ(CSize(20, 20), r.Size());
    EXPECT_EQ(CPoint(20, 30), r.CenterPoint());
    EXPECT_EQ(CPoint(30, 40), r.BottomRight());

    CRect flipped(30, 40, 10, 20);
    EXPECT_TRUE(flipped.IsRectEmpty());
    flipped.NormalizeRect();
    EXPECT_EQ(r, flipped);

    CRect out;
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));   // touching edges
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(CRect(5, 5, 10, 10), out);
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));            // empty is ignored
    EXPECT_EQ(CRect(1, 2, 3, 4), out);
    // The first rectangle has height but no width, which is enough to be empty; with both empty
    // the result is the null rectangle.
    EXPECT_FALSE(out.UnionRect(CRect(5, 5, 5, 9), CRect(0, 0, 0, 0)));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_EQ(CRect(0, 0, 30, 40), CRect(0, 0, 5, 5) | r);
    EXPECT_TRUE((CRect(0, 0, 5, 5) & r).IsRectEmpty());

    CRect m(r);
    m.OffsetRect(-10, -20);
    m.InflateRect(1, 2);
    m.DeflateRect(1, 1, 0, 0);
    // Offset gives (0, 0, 20, 20), inflating by 1 and 2 gives (-1, -2, 21, 22), and deflating
    // takes 1 off the left and top only.
    EXPECT_EQ(CRect(0, -1, 21, 22), m);
    EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());
    // Null means all four values are zero; this rectangle is empty but not null.
    EXPECT_FALSE(CRect(1, 1, 1, 1).IsRectNull());
    EXPECT_EQ(CRect(2, 3, 4, 5), CRect(1, 1, 3, 3) + CPoint(1, 2));
    EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
}
