// The node list of a processing order: lookups by node and by plug-in ID, and order queries.
#include <gtest/gtest.h>
#include "support/Throws.h"
#include "SmPluginList.h"
#include "SmpEffect.h"

// Node pointers that are only compared, never followed.
class SmPluginListTest : public ::testing::Test
{
protected:
    // The addresses lie inside m_storage, so the pointers are distinct and non-null for as long as
    // the fixture lives; i must stay within 0 to 3.
    CSmpEffect* Node(int i) { return reinterpret_cast<CSmpEffect*>(&m_storage[i]); }
    int m_storage[4] = {};
};

TEST_F(SmPluginListTest, IndexAndOrderQueries)
{
    CSmPluginList order;
    CSmpEffect* a = Node(0);
    CSmpEffect* b = Node(1);
    CSmpEffect* missing = Node(2);
    EXPECT_EQ(0, order.Add(a));
    EXPECT_EQ(1, order.Add(nullptr));
    EXPECT_EQ(2, order.Add(b));
    // This second entry for a lands at index 3, and the lookups below must still answer with its
    // first position, 0.
    order.Add(a);

    EXPECT_EQ(0, order.GetIndexByObj(a));
    EXPECT_EQ(2, order.GetIndexByObj(b));
    EXPECT_EQ(1, order.GetIndexByObj(nullptr));
    EXPECT_EQ(-1, order.GetIndexByObj(missing));

    EXPECT_EQ(1, order.IsOutBeforIn(a, b));
    EXPECT_EQ(0, order.IsOutBeforIn(b, a));       // b comes after a's first occurrence
    EXPECT_EQ(0, order.IsOutBeforIn(a, a));
    EXPECT_EQ(0, order.IsOutBeforIn(a, missing));
    // Comparing raw indexes, -1 against 2, would put the absent node first, so an order query has
    // to rule out missing nodes before it compares.
    EXPECT_EQ(0, order.IsOutBeforIn(missing, b));
}

TEST_F(SmPluginListTest, ListOperationsKeepPointers)
{
    CSmPluginList order, copy;
    // Inserting past the end of an empty list grows it to three entries, with null in the skipped
    // slots 0 and 1.
    order.InsertAt(2, Node(3));
    ASSERT_EQ(3, (int)order.GetCount());
    EXPECT_EQ(nullptr, order[0]);
    EXPECT_EQ(nullptr, order[1]);
    EXPECT_EQ(Node(3), order[2]);
    copy.Copy(order);
    order.RemoveAll();
    ASSERT_EQ(3, (int)copy.GetCount());
    EXPECT_EQ(Node(3), copy.GetAt(2));
    EXPECT_TRUE(ThrowsInvalidArg([&] { copy.GetAt(3); }));
    EXPECT_EQ(nullptr, copy.GetObjByID(5));
}

TEST(SmPluginList, GetObjByIDSkipsNullEntries)
{
    CSmpEffect first, second, same;
    first.m_nPlugInID = 3;
    second.m_nPlugInID = 20001;
    same.m_nPlugInID = 3;
    CSmPluginList order;
    order.Add(nullptr);
    // Its place ahead of first makes ID 3 match at indexes 2 and 3, and the earlier one must win.
    order.Add(&second);
    order.Add(&first);
    order.Add(&same);
    EXPECT_EQ(&first, order.GetObjByID(3));
    EXPECT_EQ(&second, order.GetObjByID(20001));
    EXPECT_EQ(nullptr, order.GetObjByID(0));
    EXPECT_EQ(nullptr, order.GetObjByID(7));
}
