// The plug-in record of the foreign rack import: its empty state, the pin maps' bounds, tags and
// link keys, and the elements a record array adds.
#include <gtest/gtest.h>
#include <string>
#include <QxMfc.h>
#include "VstData.h"

namespace
{
// Compares raw bytes, so leftovers behind a string's terminator count too, which a string
// comparison would miss.
bool AllZero(const void* p, size_t n)
{
    const BYTE* pb = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (pb[i] != 0)
            return false;
    return true;
}

// An empty record is not all zeros: nEntryId must be -1, so clearing the record with zeros alone
// fails here. The checks are EXPECTs, so one run reports every field that is off.
void ExpectEmpty(const VstData& record)
{
    EXPECT_TRUE(AllZero(record.szPath, sizeof(record.szPath)));
    EXPECT_EQ(0, record.wSpare);
    EXPECT_EQ(0, record.nEntryValue1);
    EXPECT_EQ(0, record.nEntryValue2);
    EXPECT_EQ(0, record.nParamCount);
    EXPECT_TRUE(AllZero(record.abSpare, sizeof(record.abSpare)));
    EXPECT_TRUE(AllZero(&record.InPins, sizeof(RackPinMap)));
    EXPECT_TRUE(AllZero(&record.OutPins, sizeof(RackPinMap)));
    EXPECT_EQ(-1, record.nEntryId);
    EXPECT_EQ(nullptr, record.pEffect);
}

// A record that still holds an earlier entry in every byte, full pin maps included.
void FillAsEarlierEntry(VstData& record)
{
    // No byte of the fill is zero, so a byte that the initialising skips shows up in ExpectEmpty.
    // The counts are set afterwards because 0xA5 (165) is more than a map can hold.
    memset((void*)&record, 0xA5, sizeof(record));
    record.InPins.byCount = RackPinMap::MAX_PINS;
    record.OutPins.byCount = RackPinMap::MAX_PINS;
    record.nEntryId = 7;
    // Serves only as a non-null value; no CSmpEffect lies at that address.
    record.pEffect = reinterpret_cast<CSmpEffect*>(&record);
}
} // namespace

TEST(RackImportRecord, InitialisingEmptiesARecordThatHeldAnEarlierEntry)
{
    VstData record;
    // Checks the constructor by itself, before the fill and InitRackPluginRecord come into play.
    ExpectEmpty(record);
    FillAsEarlierEntry(record);
    EXPECT_EQ(&record, InitRackPluginRecord(&record));
    ExpectEmpty(record);
    EXPECT_EQ(nullptr, InitRackPluginRecord(nullptr));
}

TEST(RackImportRecord, ArrayElementsStartEmpty)
{
    CArray<VstData, const VstData&> records;
    VstData entry;
    entry.nEntryId = 3;
    records.Add(entry);
    // Growing moves the kept record and initialises every new one, whatever the memory held.
    records.SetSize(40);
    EXPECT_EQ(3, records[0].nEntryId);
    // Starts at 1 because element 0 keeps its id 3, which ExpectEmpty would reject.
    for (INT_PTR i = 1; i < records.GetSize(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectEmpty(records[i]);
    }
}

TEST(RackImportRecord, PathKeepsWithinTheRecord)
{
    VstData record;
    // The limit lies between 255 characters, which are taken, and 256, which are refused and leave
    // the stored path as it was.
    const std::string longest(255, 'p');
    ASSERT_TRUE(record.SetPath(longest.data(), longest.size()));
    EXPECT_EQ(longest, record.szPath);

    const std::string tooLong(256, 'q');
    EXPECT_FALSE(record.SetPath(tooLong.data(), tooLong.size()));
    EXPECT_EQ(longest, record.szPath);

    // The length decides, not a terminator: the first 15 characters end at ".dll", so no X may get
    // in. The record still holds 255 p's, which would show behind the path if it were not
    // terminated anew.
    const char shorter[] = "C:\\VST\\gain.dllXXXX";
    ASSERT_TRUE(record.SetPath(shorter, 15));
    EXPECT_STREQ("C:\\VST\\gain.dll", record.szPath);
}

TEST(RackPinMap, SixteenPinsUseEverySlotAndTagsStayTerminated)
{
    RackPinMap map;
    map.Clear();
    for (int i = 0; i < RackPinMap::MAX_PINS; ++i)
        ASSERT_TRUE(map.AddPin("OUTASIOtrailing", i + 100)) << i;
    EXPECT_EQ(RackPinMap::MAX_PINS, map.byCount);
    // Read back only after all pins are in, so a tag that ran into a neighbouring slot would be
    // noticed. The values 100 to 115 differ, so swapped slots show as well.
    for (int i = 0; i < RackPinMap::MAX_PINS; ++i)
    {
        EXPECT_STREQ("OUTASIO", map.szTags[i]);
        EXPECT_EQ(i + 100, map.nValues[i]);
    }
    // A refused pin must change no byte of the full map, its count included.
    const RackPinMap full = map;
    EXPECT_FALSE(map.AddPin("OUTASIO", 1));
    EXPECT_EQ(0, memcmp(&full, &map, sizeof(map)));

    map.Clear();
    ASSERT_TRUE(map.AddPin("AB\0CDEF", 5));   // the file's text may end before 7 characters
    EXPECT_STREQ("AB", map.szTags[0]);
    EXPECT_TRUE(AllZero(map.szTags[1], sizeof(map.szTags) - sizeof(map.szTags[0])));
}

TEST(RackPinMap, RolesFollowTagAndMapExactly)
{
    RackPinMap map;
    map.Clear();
    // A tag's index here is its pin number in the cases below. The last three differ from a known
    // tag in case, in length or altogether, and get no role.
    const char* tags[] = {"INPCHAI", "OUTCHAI", "INPASIO", "OUTASIO", "inpchai", "INPCHA", "VOLUME1"};
    for (const char* pszTag : tags)
        ASSERT_TRUE(map.AddPin(pszTag, 1));

    struct Case
    {
        int nPin;
        RackPinRole inputs, outputs;
    };
    const Case cases[] = {
        {0, RACK_PIN_LINK, RACK_PIN_UNUSED},
        {1, RACK_PIN_UNUSED, RACK_PIN_LINK},
        {2, RACK_PIN_ASIO, RACK_PIN_UNUSED},
        {3, RACK_PIN_UNUSED, RACK_PIN_ASIO},
        {4, RACK_PIN_UNUSED, RACK_PIN_UNUSED},
        {5, RACK_PIN_UNUSED, RACK_PIN_UNUSED},
        {6, RACK_PIN_UNUSED, RACK_PIN_UNUSED},
        {7, RACK_PIN_UNUSED, RACK_PIN_UNUSED},    // behind byCount
        {-1, RACK_PIN_UNUSED, RACK_PIN_UNUSED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPin);
        EXPECT_EQ(c.inputs, map.GetPinRole(c.nPin, true));
        EXPECT_EQ(c.outputs, map.GetPinRole(c.nPin, false));
    }
    // Comparing pointers is enough, as pszTag is copied from the array itself. IsLinkTag is not
    // told the map's side, so both chain tags count.
    for (const char* pszTag : tags)
        EXPECT_EQ(pszTag == tags[0] || pszTag == tags[1], RackPinMap::IsLinkTag(pszTag)) << pszTag;
}

TEST(RackPinMap, LinkKeys)
{
    struct Case
    {
        int nFirst, nSecond, nKey;
    };
    // The key is the second number's decimal digits written behind the first: 3 and 9 give 3 * 10
    // + 9 = 39, 3 and 10 give 3 * 100 + 10 = 310. A second number of 100 or more gives 0. Keys are
    // not unique: 12, 3 and 1, 23 both give 123.
    const Case cases[] = {
        {3, 9, 39},   {3, 10, 310}, {3, 99, 399}, {3, 100, 0}, {3, 5000, 0},
        {12, 3, 123}, {1, 23, 123}, {0, 0, 0},    {7, 0, 70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nKey, RackPinMap::MakeLinkKey(c.nFirst, c.nSecond)) << c.nFirst << ", " << c.nSecond;
}
