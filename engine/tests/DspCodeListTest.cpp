// The DSP code lists: element layouts, the three register entry forms, and the list operations
// with their bounds errors.
#include <gtest/gtest.h>
#include "support/Throws.h"
#include <string.h>
#include "RegisterList.h"
#include "DspCodeList.h"
#include "TriWordList.h"

namespace
{
// Overwrites the whole object after any constructor has run, so one byte value identifies an
// element wherever a list has moved it.
template <class T>
T Filled(unsigned char byte)
{
    T element;
    memset((void*)&element, byte, sizeof(T));
    return element;
}

// Checks the half-open range from `from` to `to`, the whole element by default. AllBytes(x, 0, 32,
// 44) looks at the last 12 bytes of a 44-byte element; an empty range answers true.
template <class T>
bool AllBytes(const T& element, unsigned char byte, size_t from = 0, size_t to = sizeof(T))
{
    const unsigned char* p = (const unsigned char*)&element;
    for (size_t i = from; i < to; ++i)
        if (p[i] != byte)
            return false;
    return true;
}
}

// The same operations on the three lists, each with its own element.
template <class L>
struct ListTraits;
// SIZE is written out as a number instead of taken from sizeof, so a changed field or packing
// fails ElementsHaveTheRecordSize.
template <>
struct ListTraits<CRegisterList> { typedef reg_info_struct Element; enum { SIZE = 44 }; };
template <>
struct ListTraits<CDspCodeList> { typedef dsp_code Element; enum { SIZE = 20 }; };
template <>
struct ListTraits<CTriWordList> { typedef _TriWord Element; enum { SIZE = 24 }; };

template <class L>
class DspListTest : public ::testing::Test
{
protected:
    typedef typename ListTraits<L>::Element E;

    // A list of n elements, element i filled with the byte i + 1.
    static void Fill(L& list, int n)
    {
        // The list must be empty at the start, because Add is expected to return the index i. The
        // bytes begin at 1, so a filled element can't be mistaken for a zeroed one.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(i, list.Add(Filled<E>((unsigned char)(i + 1))));
    }
    // One byte is enough to tell elements apart, since Fill gives an element the same byte
    // throughout.
    static unsigned char FirstByte(const L& list, int i) { return *(const unsigned char*)&list.GetAt(i); }
};

// A list type added here also needs a ListTraits specialization with its element and size.
typedef ::testing::Types<CRegisterList, CDspCodeList, CTriWordList> DspLists;
TYPED_TEST_SUITE(DspListTest, DspLists);

TYPED_TEST(DspListTest, ElementsHaveTheRecordSize)
{
    EXPECT_EQ((size_t)ListTraits<TypeParam>::SIZE, sizeof(typename TestFixture::E));
}

TYPED_TEST(DspListTest, InsertBeyondTheEndGrowsWithZeroedElements)
{
    TypeParam list;
    EXPECT_EQ(1, list.IsEmpty());
    // Index 5 in an empty list gives six elements: 0 to 4 are zeroed and the inserted one stands
    // at 5.
    list.InsertAt(5, Filled<typename TestFixture::E>(0x5A));
    ASSERT_EQ(6, (int)list.GetCount());
    EXPECT_EQ(0, list.IsEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(AllBytes(list[i], 0)) << i;
    EXPECT_TRUE(AllBytes(list[5], 0x5A));
}

TYPED_TEST(DspListTest, InsertInsideMovesTheRestUp)
{
    TypeParam list;
    this->Fill(list, 3);
    list.InsertAt(1, Filled<typename TestFixture::E>(0x77));
    ASSERT_EQ(4, (int)list.GetCount());
    // The elements 1, 2, 3 with 0x77 put in at index 1: the former second and third move up by
    // one.
    const unsigned char expected[] = {1, 0x77, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(AllBytes(list[i], expected[i])) << i;
}

TYPED_TEST(DspListTest, SetSizeZeroesNewElementsAndDropsTheTail)
{
    TypeParam list;
    this->Fill(list, 2);
    // Growing from two to four must leave the first two alone and zero the others; shrinking to
    // one then keeps element 0.
    list.SetSize(4);
    ASSERT_EQ(4, (int)list.GetCount());
    EXPECT_TRUE(AllBytes(list[1], 2));
    EXPECT_TRUE(AllBytes(list[2], 0));
    EXPECT_TRUE(AllBytes(list[3], 0));
    list.SetSize(1);
    ASSERT_EQ(1, (int)list.GetCount());
    EXPECT_TRUE(AllBytes(list[0], 1));
}

TYPED_TEST(DspListTest, ElementsAreReturnedByReference)
{
    TypeParam list;
    this->Fill(list, 2);
    // Writes through the reference from operator[] and reads back through GetAt, which fails if
    // either one works on a temporary copy.
    memset((void*)&list[1], 0x33, sizeof(typename TestFixture::E));
    EXPECT_TRUE(AllBytes(list.GetAt(1), 0x33));
    list.SetAt(0, Filled<typename TestFixture::E>(0x44));
    // The const reference selects the const operator[].
    const TypeParam& constList = list;
    EXPECT_TRUE(AllBytes(constList[0], 0x44));
}

TYPED_TEST(DspListTest, CopyBecomesAnElementByElementCopy)
{
    TypeParam source, target;
    this->Fill(source, 3);
    // The target starts longer than the source, so Copy has to drop seven of its ten elements as
    // well as overwrite three.
    this->Fill(target, 10);
    target.Copy(source);
    ASSERT_EQ(3, (int)target.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, memcmp(&source[i], &target[i], sizeof(typename TestFixture::E))) << i;
    // Copying a list onto itself must not empty it before its elements are read.
    target.Copy(target);
    ASSERT_EQ(3, (int)target.GetCount());
    EXPECT_TRUE(AllBytes(target[2], 3));
}

TYPED_TEST(DspListTest, RemoveAtKeepsTheOthersInOrder)
{
    TypeParam list;
    this->Fill(list, 4);
    // Removing the last of 1, 2, 3, 4 moves nothing; removing index 0 afterwards moves 2 and 3
    // down, so the first byte becomes 2.
    list.RemoveAt(3);
    ASSERT_EQ(3, (int)list.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, this->FirstByte(list, i));
    list.RemoveAt(0);
    ASSERT_EQ(2, (int)list.GetCount());
    EXPECT_EQ(2, this->FirstByte(list, 0));
    list.RemoveAll();
    EXPECT_EQ(0, (int)list.GetCount());
    EXPECT_EQ(1, list.IsEmpty());
}

TYPED_TEST(DspListTest, BadIndexOrSizeRaisesAndChangesNothing)
{
    typedef typename TestFixture::E E;
    TypeParam list;
    this->Fill(list, 3);
    const TypeParam& constList = list;
    // With three elements, 3 is the first index past the end and -1 the nearest below the start.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { constList.GetAt(3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list[3]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { constList[-1]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.SetAt(3, Filled<E>(9)); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.SetAt(-1, Filled<E>(9)); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(-1); }));
    // InsertAt has no upper bound to test here, because an index past the end grows the list.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.InsertAt(-1, Filled<E>(9)); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.SetSize(-1); }));
    // Looks at the list once after all the failed calls, so a change made by one of them before it
    // raised would show.
    ASSERT_EQ(3, (int)list.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AllBytes(list[i], (unsigned char)(i + 1))) << i;
}

TEST(RegisterList, CommonEntryIsZeroExtendedInEveryForm)
{
    CRegisterList list;
    const dsp_common_reg_info common = Filled<dsp_common_reg_info>(0xFF);
    // The 0xEE element is there to be overwritten by SetAt, which must also clear the 12 bytes
    // that the 32-byte common entry doesn't cover.
    list.Add(Filled<reg_info_struct>(0xEE));
    EXPECT_EQ(1, list.Add(common));
    list.SetAt(0, common);
    list.InsertAt(1, common);
    list.InsertAt(4, common);   // beyond the end: one zeroed element before it
    ASSERT_EQ(5, (int)list.GetCount());
    // Index 3 is left out: the list held three elements when the entry went in at 4, so 3 is the
    // zeroed filler.
    for (int i : {0, 1, 2, 4})
    {
        EXPECT_TRUE(AllBytes(list[i], 0xFF, 0, 32)) << i;
        EXPECT_TRUE(AllBytes(list[i], 0x00, 32, 44)) << i;
    }
    EXPECT_TRUE(AllBytes(list[3], 0));
}

TEST(RegisterList, Dsp502EntryIsCopiedWhole)
{
    CRegisterList list;
    const dsp502_reg_info entry = Filled<dsp502_reg_info>(0xA7);
    EXPECT_EQ(0, list.Add(entry));
    // An element of ones for SetAt to replace; a byte left over from it would fail the 0xA7 check.
    list.Add(Filled<reg_info_struct>(1));
    list.SetAt(1, entry);
    list.InsertAt(0, entry);
    ASSERT_EQ(3, (int)list.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AllBytes(list[i], 0xA7)) << i;
}

// Each (offset, byte) pair of the element's memory.
template <class T>
void ExpectBytes(const T& element, std::initializer_list<std::pair<int, int>> bytes)
{
    const unsigned char* p = (const unsigned char*)&element;
    for (const auto& b : bytes)
        EXPECT_EQ(b.second, p[b.first]) << "offset " << b.first;
}

TEST(RegisterList, FieldsSitAtTheirOffsets)
{
    // Value-initialized, so the bytes that no assignment touches are zero.
    reg_info_struct reg{};
    strcpy(reg.name, "gain");
    reg.type = 4;
    // Stored low byte first: 0x34 at offset 22 and 0x12 at 23. Likewise -2 is FE FF FF FF from
    // offset 24, and 0x405 puts 05 at 28 and 04 at 29.
    reg.id = 0x1234;
    reg.value = -2;
    reg.address = 0x405;
    // 2 | 8 is 10, the byte expected at offset 32.
    reg.operandUse = 2 | 8;
    ExpectBytes(reg, {{0, 'g'}, {20, 4}, {22, 0x34}, {23, 0x12}, {24, 0xFE}, {27, 0xFF}, {28, 0x05}, {29, 0x04}, {32, 10}});

    _TriWord tri;
    // The two halves differ, so offset 0 must hold 2 and offset 2 must hold 1.
    tri.index = 0x00010002;
    tri.word3 = 0xBEEF;
    tri.flag = 1;
    ExpectBytes(tri, {{0, 2}, {2, 1}, {8, 0xEF}, {9, 0xBE}, {12, 1}});

    dsp_code code;
    code.op = 7;
    code.y = 0x40;
    code.flags = 1;
    ExpectBytes(code, {{0, 7}, {8, 0x40}, {10, 1}});
}
