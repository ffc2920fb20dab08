// The ASIO channel mark file and the link marks: labels per driver kept in a scrambled file, and
// ASIO node links recorded by label and rebuilt on whatever channel the label has on the driver
// in use (against the simulated QX47 driver).
#include <gtest/gtest.h>
#include <Sonafer.h>
#include "support/SimAsio.h"
#include "support/TestFolder.h"
#include <fuzz/MutationCampaign.h>
#include <cstdint>
#include <functional>
#include <string>

namespace
{
// kDriverA and kDriverB only need to differ from each other and from kQx47Driver, which the mixer
// rule at the end of the file treats specially.
const GUID kDriverA = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kDriverB = {0x99999999, 0x8888, 0x7777, {8, 7, 6, 5, 4, 3, 2, 1}};
const GUID kQx47Driver = {0xAAE3A280, 0x9E84, 0x455E, {0xAE, 0x17, 0x00, 0x3C, 0xDB, 0x71, 0x9F, 0xDC}};

ASIOChannMark Record(const GUID& clsid, const char* pszName)
{
    ASIOChannMark record;
    record.m_clsid = clsid;
    // At most 127 of the 128 name bytes are written, and strncpy fills the unused ones among them
    // with zeros, so records can be compared whole with memcmp.
    strncpy(record.m_szName, pszName, sizeof(record.m_szName) - 1);
    return record;
}

// Labels one channel in a map and lets the entry name its own channel, as a regular entry does.
// The tests use kinds 0, 1 and 4 for inputs and 2, 3 and 5 for outputs; the ones that cross them
// do so on purpose.
void Label(ASIOChannMapEntry* pMap, int nChannel, int nKind, int nNumber)
{
    pMap[nChannel].m_nChannel = (int8_t)nChannel;
    pMap[nChannel].m_nKind = (int8_t)nKind;
    pMap[nChannel].m_nNumber = (int8_t)nNumber;
}

// The four bytes in the machine's own order, least significant first on Windows.
std::string U32(uint32_t v) { return std::string((const char*)&v, 4); }

// A mark file made by hand: header, then records of the given raw parts (scrambled as the
// manager scrambles them).
class CFileBuilder
{
public:
    // The count is written as given and not compared with the records added later, so a test can
    // state a wrong one. The magic must have at least four characters.
    CFileBuilder(uint32_t nVersion, uint32_t nCount, const char* pszMagic = "ACMK")
        : m_bytes(std::string(pszMagic, 4) + U32(nVersion) + U32(nCount)) {}
    // Appends the length in plain form, then the data as the manager's own Write scrambles it. The
    // detour through a file is needed because Write outputs to a FILE.
    CFileBuilder& Part(const void* pData, uint32_t nLength)
    {
        // Write gets a copy, so scrambling cannot touch the caller's data.
        std::string plain((const char*)pData, nLength);
        std::wstring temp = m_folder / L"part";
        // Opening with "wb" empties the file, so the previous part does not leak into this one.
        FILE* f = _wfopen(temp.c_str(), L"wb");
        CASIOChnnManager().Write(plain.data(), 1, plain.size(), f);
        fclose(f);
        m_bytes += U32(nLength) + TestFolder::ReadBytes(temp);
        return *this;
    }
    // Four parts in file order: class id, name without terminator, input map, output map. A map is
    // 48 bytes, 3 for each of 16 channels.
    CFileBuilder& Record(const ASIOChannMark& r)
    {
        return Part(&r.m_clsid, 16).Part(r.m_szName, (uint32_t)r.NameLength()).Part(r.m_InputMap, 48).Part(r.m_OutputMap, 48);
    }
    // Appends bytes as they are, with neither a length nor scrambling, for damage that Part cannot
    // produce.
    CFileBuilder& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    void Save(const std::wstring& path) { TestFolder::WriteBytes(path, m_bytes); }

private:
    TestFolder m_folder{L"markparts"};
    std::string m_bytes;
};

class AsioChnnMarkFile : public ::testing::Test
{
protected:
    // The path is built from the folder, so m_folder has to be declared before m_path. The file
    // tests need no engine and no plug-in list, hence the null arguments.
    AsioChnnMarkFile() : m_folder(L"marks"), m_path(m_folder / L"AsioChnnMark.dat")
    {
        m_manager.Init(nullptr, m_path.c_str(), nullptr);
    }
    TestFolder m_folder;
    std::wstring m_path;
    CASIOChnnManager m_manager;
};
}

TEST_F(AsioChnnMarkFile, OneRecordIs156BytesScrambledAndReadsBackTheSame)
{
    ASIOChannMark qx = Record(kDriverA, "QX47 ASIO Driver");
    Label(qx.m_InputMap, 0, 0, 0);
    Label(qx.m_InputMap, 3, 4, 5);
    Label(qx.m_OutputMap, 15, 5, 2);
    ASSERT_EQ(m_manager.Add(qx), 0);
    ASSERT_EQ(m_manager.SaveFile(), 1);

    const std::string bytes = TestFolder::ReadBytes(m_path);
    // 12 bytes of header, then four parts with 4 bytes of length each: 20 for the class id, 20 for
    // the 16 letters of the name and 52 for each map, 144 together.
    ASSERT_EQ(bytes.size(), 156u);
    EXPECT_EQ(bytes.substr(0, 12), std::string("ACMK") + U32(1) + U32(1));
    // Offset 12 is the length of the first part. Its 16 bytes fill offsets 16 to 31, which puts
    // the length of the name at 32.
    EXPECT_EQ(bytes.substr(12, 4), U32(16));
    EXPECT_EQ(bytes.substr(32, 4), U32(16));  // the name's length, no terminator
    EXPECT_EQ(bytes.find("QX47"), std::string::npos) << "the name is stored scrambled";
    EXPECT_STREQ(qx.m_szName, "QX47 ASIO Driver") << "saving leaves the caller's data plain";

    ASSERT_EQ(m_manager.Add(Record(kDriverB, "Brenmoor Pro ASIO Driver")), 1);
    // The second save replaces the file. A separate manager reads it, so the result cannot come
    // from labels still in memory.
    ASSERT_EQ(m_manager.SaveFile(), 1);
    CASIOChnnManager reader;
    reader.Init(nullptr, m_path.c_str(), nullptr);
    ASSERT_EQ(reader.ReadFile(), 1);
    ASSERT_EQ(reader.GetCount(), 2);
    EXPECT_STREQ(reader[0].m_szName, "QX47 ASIO Driver");
    EXPECT_TRUE(IsEqualGUID(reader[0].m_clsid, kDriverA));
    EXPECT_EQ(memcmp(reader[0].m_InputMap, qx.m_InputMap, 48), 0);
    EXPECT_EQ(memcmp(reader[0].m_OutputMap, qx.m_OutputMap, 48), 0);
    EXPECT_STREQ(reader[1].m_szName, "Brenmoor Pro ASIO Driver");
}

TEST_F(AsioChnnMarkFile, ANameOfAll128BytesSurvivesWithoutATerminator)
{
    ASIOChannMark record = Record(kDriverA, "");
    // Fills the last byte too, so there is no NUL in the field and NameLength has to stop at the
    // field's size.
    memset(record.m_szName, 'n', sizeof(record.m_szName));
    m_manager.Add(record);
    ASSERT_EQ(m_manager.SaveFile(), 1);
    ASSERT_EQ(m_manager.ReadFile(), 1);
    EXPECT_EQ(m_manager[0].NameLength(), 128u);
}

TEST_F(AsioChnnMarkFile, FilesThatAreNotReadLeaveTheLabelsAsTheyWere)
{
    m_manager.Add(Record(kDriverA, "kept"));
    EXPECT_EQ(m_manager.ReadFile(), 0) << "missing file";
    CFileBuilder(2, 0).Save(m_path);
    EXPECT_EQ(m_manager.ReadFile(), 0) << "version 2";
    CFileBuilder(1, 0, "ACMX").Save(m_path);
    EXPECT_EQ(m_manager.ReadFile(), 0) << "foreign magic";
    // Checked once for all three refusals: the record added at the start is still the only one.
    ASSERT_EQ(m_manager.GetCount(), 1);
    EXPECT_STREQ(m_manager[0].m_szName, "kept");

    // An intact file without records is a successful read and empties the list, unlike the refused
    // files above.
    CFileBuilder(1, 0).Save(m_path);
    EXPECT_EQ(m_manager.ReadFile(), 1);
    EXPECT_EQ(m_manager.GetCount(), 0);
}

TEST_F(AsioChnnMarkFile, AClassIdReadTwiceKeepsTheFirstRecord)
{
    const ASIOChannMark a = Record(kDriverA, "first"), b = Record(kDriverB, "second");
    CFileBuilder(1, 3).Record(a).Record(Record(kDriverA, "again")).Record(b).Save(m_path);
    // A repeated class id is no damage: the result is still 1, and the record after the repeated
    // one is read as well.
    ASSERT_EQ(m_manager.ReadFile(), 1);
    ASSERT_EQ(m_manager.GetCount(), 2);
    EXPECT_STREQ(m_manager[0].m_szName, "first");
    EXPECT_STREQ(m_manager[1].m_szName, "second");
}

namespace
{
// The same drivers with the same labels; a name is compared as the text it is (the bytes after
// a NUL inside it are no part of it and are not written back).
bool SameRecords(const CASIOChnnMarkList& x, const CASIOChnnMarkList& y)
{
    if (x.GetCount() != y.GetCount())
        return false;
    // The order counts too, as records are compared index by index. strncmp is limited to the
    // field because a name of 128 characters has no terminator.
    for (INT_PTR i = 0; i < x.GetCount(); ++i)
        if (!IsEqualGUID(x[i].m_clsid, y[i].m_clsid) || strncmp(x[i].m_szName, y[i].m_szName, sizeof(x[i].m_szName)) != 0 ||
            memcmp(x[i].m_InputMap, y[i].m_InputMap, sizeof(x[i].m_InputMap)) != 0 ||
            memcmp(x[i].m_OutputMap, y[i].m_OutputMap, sizeof(x[i].m_OutputMap)) != 0)
            return false;
    return true;
}

// The labels a manager holds before a damaged file is offered to it.
ASIOChannMark HeldBefore()
{
    // Shares its class id with the record b of the damage test, so a leftover of the old record
    // would show as a wrong index or wrong labels for kDriverB.
    ASIOChannMark held = Record(kDriverB, "held before");
    Label(held.m_InputMap, 1, 1, 2);
    Label(held.m_OutputMap, 7, 3, 0);
    return held;
}
}

// Damage ends the reading, never the labels read before it: the records before the damaged one
// replace what the manager held, and the result tells the file was not read whole.
TEST_F(AsioChnnMarkFile, DamagedFilesKeepTheRecordsBeforeTheDamage)
{
    ASIOChannMark a = Record(kDriverA, "first"), b = Record(kDriverB, "second"), q = Record(kQx47Driver, "third");
    Label(a.m_InputMap, 0, 0, 0);
    Label(b.m_OutputMap, 9, 2, 4);
    // Serves two cases: all 129 bytes are one more than a name may have, and the first 17 are one
    // more than a class id.
    const char longName[129] = {};
    // Every file holds the two sound records a and b first; the third is damaged.
    const struct
    {
        const char* what;
        // The count written to the header, which need not match the records that follow.
        uint32_t count;
        std::function<void(CFileBuilder&)> third;
        // What ReadFile has to return. Only bytes after the last counted record still make a whole
        // read, with all three records kept.
        int result;
        int kept;
    } cases[] = {
        {"record count far beyond the records", 0xFFFFFFF0u, [&](CFileBuilder&) {}, 0, 2},
        {"name part of 129 bytes", 3, [&](CFileBuilder& f) { f.Part(&kQx47Driver, 16).Part(longName, 129); }, 0, 2},
        {"class id part of 17 bytes", 3, [&](CFileBuilder& f) { f.Part(longName, 17); }, 0, 2},
        {"cut inside the third record", 3, [&](CFileBuilder& f) { f.Part(&kQx47Driver, 16).Part("cut", 3); }, 0, 2},
        {"part longer than the rest of the file", 3, [&](CFileBuilder& f) { f.Raw(U32(48) + "short"); }, 0, 2},
        {"bytes after the last record", 3, [&](CFileBuilder& f) { f.Record(q).Raw("xx"); }, 1, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFileBuilder file(1, c.count);
        // Both intact records go in before the damage, so every case has something to keep.
        file.Record(a).Record(b);
        c.third(file);
        file.Save(m_path);
        // Each case starts from the same single held record, not from what the case before it
        // read.
        m_manager.RemoveAll();
        m_manager.Add(HeldBefore());
        EXPECT_EQ(m_manager.ReadFile(), c.result);
        ASSERT_EQ(m_manager.GetCount(), c.kept);
        EXPECT_EQ(0, memcmp(&m_manager[0], &a, sizeof(a)));
        // Compares the whole record, so labels left over from the held one would be noticed
        // although both have the same class id.
        EXPECT_EQ(0, memcmp(&m_manager[1], &b, sizeof(b)));
        EXPECT_EQ(m_manager.GetIndexByCLSID(&kDriverB), 1) << "the record held before is gone, b stands in its place";
        // Finds the label given to b above: kind 2, number 4 on channel 9.
        EXPECT_EQ(m_manager.GetChannIndex(m_manager[1], 2, 4), 9);
    }
}

// A record is taken as the file holds it, whatever its labels name: one odd record among others
// neither ends the reading nor loses the labels of the drivers after it.
TEST_F(AsioChnnMarkFile, OddRecordsAreReadAsTheFileHoldsThem)
{
    ASIOChannMark a = Record(kDriverA, "first"), q = Record(kQx47Driver, "third");
    Label(a.m_InputMap, 0, 0, 0);
    Label(q.m_OutputMap, 9, 2, 4);
    const ASIOChannMark plain = Record(kDriverB, "second");
    // Each odd record differs from a regular one in a single point, so a failure names its cause.
    // All stand between a and q with a class id of their own.
    ASIOChannMark crossed = plain, moved = plain, negative = plain, outside = plain, nul = Record(kDriverB, "");
    Label(crossed.m_InputMap, 2, 3, 0);   // an output kind in the input map
    Label(moved.m_OutputMap, 4, 2, 0);
    moved.m_OutputMap[4].m_nChannel = 5;  // entry 4 claims to describe channel 5
    Label(negative.m_InputMap, 0, 0, -3);
    Label(outside.m_OutputMap, 6, 5, 1);
    outside.m_OutputMap[6].m_nChannel = 40;  // a channel no ASIO node has a pin for
    // Five bytes with a NUL as the third. The two behind it have to come back as well, since the
    // record is compared whole.
    memcpy(nul.m_szName, "ab\0cd", 5);
    const struct
    {
        const char* what;
        const ASIOChannMark& odd;
        uint32_t nameLength;
    } cases[] = {
        {"label of an output kind in the input map", crossed, 6},
        {"label describing another channel", moved, 6},
        {"negative label number", negative, 6},
        {"label of a channel beyond the pins", outside, 6},
        {"NUL inside the name", nul, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The odd record is written part by part because Record would take the length from
        // NameLength, and the name with a NUL inside needs its stated length of 5.
        CFileBuilder(1, 3)
            .Record(a)
            .Part(&c.odd.m_clsid, 16)
            .Part(c.odd.m_szName, c.nameLength)
            .Part(c.odd.m_InputMap, 48)
            .Part(c.odd.m_OutputMap, 48)
            .Record(q)
            .Save(m_path);
        m_manager.RemoveAll();
        m_manager.Add(HeldBefore());
        EXPECT_EQ(m_manager.ReadFile(), 1);
        ASSERT_EQ(m_manager.GetCount(), 3);
        EXPECT_EQ(0, memcmp(&m_manager[0], &a, sizeof(a)));
        EXPECT_EQ(0, memcmp(&m_manager[1], &c.odd, sizeof(ASIOChannMark)));
        EXPECT_EQ(0, memcmp(&m_manager[2], &q, sizeof(q)));
        EXPECT_EQ(m_manager.GetChannIndex(m_manager[2], 2, 4), 9) << "the driver after the odd one keeps its labels";
    }
}

// Fixed-seed damage to a sound file of three labelled drivers: every damaged file either leaves
// the labels as they were (not a mark file) or gives labels that a save writes back and a read
// takes again unchanged.
TEST_F(AsioChnnMarkFile, MutatedFilesAreRefusedOrReadBackAsRead)
{
    // The third driver has an empty name, so the file also contains a part of length 0.
    ASIOChannMark a = Record(kDriverA, "QX47 ASIO Driver"), b = Record(kDriverB, "Brenmoor"), q = Record(kQx47Driver, "");
    Label(a.m_InputMap, 0, 0, 0);
    Label(a.m_InputMap, 3, 4, 5);
    Label(a.m_OutputMap, 15, 5, 2);
    Label(b.m_OutputMap, 0, 2, 1);
    CFileBuilder valid(1, 3);
    valid.Record(a).Record(b).Record(q);
    valid.Save(m_path);
    const std::string validBytes = TestFolder::ReadBytes(m_path);
    // The read-back check saves to a file of its own and leaves the damaged input in place.
    const std::wstring again = m_folder / L"again.dat";

    CMutationCampaign campaign(47, {"Sonafer.dll", "QxMfc.dll"});
    const int nAccepted = campaign.Run(validBytes, 3000, false, [&](const std::string& input) {
        TestFolder::WriteBytes(m_path, input);
        m_manager.RemoveAll();
        m_manager.Add(HeldBefore());
        // A snapshot of the held labels, needed to tell a refused file from one that was read in
        // part.
        CASIOChnnMarkList before;
        before.Copy(m_manager);
        const bool bWhole = m_manager.ReadFile() == 1;
        // Refused and unchanged is a proper outcome and counts as not accepted. A read that failed
        // but changed the labels goes on to the check below.
        if (!bWhole && SameRecords(m_manager, before))
            return false;
        CASIOChnnManager copy;
        copy.Init(nullptr, again.c_str(), nullptr);
        copy.Copy(m_manager);
        EXPECT_EQ(copy.SaveFile(), 1);
        // Emptied before reading, so the records compared next can only come from the file just
        // saved.
        copy.RemoveAll();
        EXPECT_EQ(copy.ReadFile(), 1) << "what was read does not read back";
        EXPECT_TRUE(SameRecords(copy, m_manager));
        // Files read in part pass the same check but do not count as accepted.
        return bWhole;
    });
    // If every damaged file were refused, the read-back check could pass without having seen a
    // whole read.
    EXPECT_GT(nAccepted, 0) << "some damage leaves a sound file (a flipped name byte)";
}

TEST(AsioChnnMarkList, EachClassIdStandsOnce)
{
    CASIOChnnMarkList list;
    EXPECT_EQ(list.Add(Record(kDriverA, "a")), 0);
    // A class id already in the list is refused with -1.
    EXPECT_EQ(list.Add(Record(kDriverA, "a again")), -1);
    // InsertAt refuses it too: the next Add returns 1, so the list still had one entry.
    list.InsertAt(0, Record(kDriverA, "inserted"));
    EXPECT_EQ(list.Add(Record(kDriverB, "b")), 1);
    ASSERT_EQ(list.GetCount(), 2);

    list.SetAt(0, Record(kDriverB, "b over a"));
    EXPECT_STREQ(list[0].m_szName, "a") << "SetAt keeps the class id of its index";
    list.SetAt(0, Record(kDriverA, "a renamed"));
    EXPECT_STREQ(list[0].m_szName, "a renamed");

    // Refused with 0 are a record with a zero class id, a driver not in the list, and a record
    // whose class id differs from the one asked for. Only the last call, where both agree on a
    // listed driver, takes effect.
    EXPECT_EQ(list.SetByCLSID(&kDriverA, Record(GUID{}, "zero")), 0);
    EXPECT_EQ(list.SetByCLSID(&kQx47Driver, Record(kQx47Driver, "unknown")), 0);
    EXPECT_EQ(list.SetByCLSID(&kDriverA, Record(kDriverB, "takes b")), 0);
    EXPECT_EQ(list.SetByCLSID(&kDriverB, Record(kDriverB, "b relabelled")), 1);
    EXPECT_STREQ(list[1].m_szName, "b relabelled");

    const GUID zero = {};
    // A null pointer and the zero class id both count as not found.
    EXPECT_EQ(list.GetIndexByCLSID(nullptr), -1);
    EXPECT_EQ(list.GetIndexByCLSID(&zero), -1);
    EXPECT_EQ(list.GetIndexByCLSID(&kDriverB), 1);
}

TEST(AsioChnnManager, GetChannIndexLooksInTheMapOfTheKind)
{
    ASIOChannMark record = Record(kDriverA, "a");
    Label(record.m_InputMap, 6, 2, 1);   // an output kind in the input map is never found
    Label(record.m_OutputMap, 4, 2, 1);
    Label(record.m_InputMap, 9, 4, 3);
    Label(record.m_OutputMap, 2, 0, 0);
    CASIOChnnManager manager;
    // Kind 2, number 1 stands in both maps and must give output channel 4, not input channel 6.
    // Kind 0, number 0 stands only in the output map and so is not found. The last three name no
    // label in the record.
    const struct { int kind, number, channel; } cases[] = {
        {2, 1, 4}, {4, 3, 9}, {0, 0, -1}, {6, 1, -1}, {5, 0, -1}, {-1, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetChannIndex(record, c.kind, c.number), c.channel) << "kind " << c.kind;
}

// ---- link marks on the simulated driver ------------------------------------------------------

namespace
{
// Makes InputPinForMark callable from the tests; the using declaration gives the name public
// access here.
class CMixerRule : public CASIOChnnManager
{
public:
    using CASIOChnnManager::InputPinForMark;
};

class AsioLinkMarks : public ::testing::Test
{
protected:
    // m_list is taken from the engine, so m_engine has to be declared before it. m_sim comes first
    // of all: the simulated driver exists before the engine and is destroyed after it.
    AsioLinkMarks() : m_folder(L"linkmarks"), m_engine(nullptr, 0), m_list(m_engine.m_pPlugInList)
    {
        // The channel counts are set before LoadAsioDriver, which meets the driver with these
        // values.
        m_sim.Set(qx47sim::kValInputs, 8);
        m_sim.Set(qx47sim::kValOutputs, 8);
        m_manager = m_engine.m_pChnnManager;
        // The engine's own manager is pointed at a file in the test folder and at the engine's
        // real node list, so marks and links act on the same nodes.
        m_manager->Init(&m_engine, (m_folder / L"AsioChnnMark.dat").c_str(), m_list);
        // Uses the simulated driver's class id, by which the labels belong to the driver loaded
        // below.
        m_labels = Record(qx47sim::kSimAsioClsid, qx47sim::kSimAsioDriverName);
        Label(m_labels.m_InputMap, 0, 0, 0);
        Label(m_labels.m_OutputMap, 1, 2, 0);
        m_manager->Add(m_labels);
        char szName[] = "QX47 ASIO Driver";
        // Only remembered here, because the fatal ASSERT macros cannot be used in a constructor;
        // each test asserts it first.
        m_bLoaded = m_engine.LoadAsioDriver(szName, 0.0f, 0) == 1;
        // Looked up after the load, as the tests need the ASIO nodes that go with the driver.
        m_pIn = m_list->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
        m_pOut = m_list->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
        // Its plug-in ID 7 is what the recorded link marks name.
        m_pGain = AddNode(7, 0x47414E31);
    }
    CSmpEffect* AddNode(int nID, int nUniqueID)
    {
        CSmpEffect* pNode = new CSmpEffect();
        pNode->m_nPlugInID = nID;
        pNode->m_nUniqueID = nUniqueID;
        m_list->Add(pNode);
        return pNode;
    }
    // A link is stored at both ends: an entry of type 1 at the source and one of type 0 at the
    // target, each naming the other's ID and pin. Both must exist, so a link removed on one side
    // only is not taken for a link.
    bool Linked(CSmpEffect* pFrom, int nOut, CSmpEffect* pTo, int nIn)
    {
        return pFrom->m_ChannelList.GetChannelIndex(SChannelAttr(1, nOut, pTo->m_nPlugInID, nIn)) >= 0 &&
               pTo->m_ChannelList.GetChannelIndex(SChannelAttr(0, nIn, pFrom->m_nPlugInID, nOut)) >= 0;
    }
    // Takes a plain function pointer, so the lambdas cannot capture anything; a test that needs a
    // local value changes m_labels itself.
    void Relabel(void (*change)(ASIOChannMark&))
    {
        change(m_labels);
        // The record is found by its class id, so a change that resets the record has to set the
        // class id again.
        ASSERT_EQ(m_manager->SetByCLSID(&m_labels.m_clsid, m_labels), 1);
    }

    CSimDriver m_sim;
    TestFolder m_folder;
    SonaferDealEntry m_engine;
    CPlugInList* m_list;
    CASIOChnnManager* m_manager;
    ASIOChannMark m_labels;
    bool m_bLoaded;
    CSmpEffect* m_pIn;
    CSmpEffect* m_pOut;
    CSmpEffect* m_pGain;
};
}

TEST_F(AsioLinkMarks, ALinkFollowsItsLabelToAnotherChannel)
{
    ASSERT_TRUE(m_bLoaded);
    // Both links use labelled channels, input 0 and output 1, so each of them yields a mark.
    m_engine.AddOneLine(m_pIn, 0, m_pGain, 0);
    m_engine.AddOneLine(m_pGain, 0, m_pOut, 1);
    // The marks have to be recorded before the labels change, since they keep the label a link had
    // at that time.
    m_manager->UpdateLinkMarkList();
    ASSERT_EQ(m_manager->m_InLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_InLinkMarkList[0].m_nPlugInID, 7);
    EXPECT_EQ(m_manager->m_InLinkMarkList[0].m_nKind, 0);
    ASSERT_EQ(m_manager->m_OutLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_OutLinkMarkList[0].m_nKind, 2);

    // The driver in use carries the same labels on other channels.
    Relabel([](ASIOChannMark& r) {
        r.Reset();
        r.m_clsid = qx47sim::kSimAsioClsid;
        // The same labels as before, kind 0 number 0 and kind 2 number 0, moved from input 0 to 3
        // and from output 1 to 5.
        Label(r.m_InputMap, 3, 0, 0);
        Label(r.m_OutputMap, 5, 2, 0);
    });
    ASSERT_EQ(m_manager->ChangeAsioLink(), 1);
    EXPECT_TRUE(Linked(m_pIn, 3, m_pGain, 0));
    EXPECT_TRUE(Linked(m_pGain, 0, m_pOut, 5));
    // One entry each, so the links on the old channels 0 and 1 are not left beside the new ones.
    EXPECT_EQ(m_pIn->m_ChannelList.GetCount(), 1);
    EXPECT_EQ(m_pOut->m_ChannelList.GetCount(), 1);
    EXPECT_EQ(m_pGain->m_ChannelList.GetCount(), 2) << "the old links are gone at both ends";
}

TEST_F(AsioLinkMarks, LinksOnUnlabelledChannelsAreKept)
{
    ASSERT_TRUE(m_bLoaded);
    CSmpEffect* pOther = AddNode(8, 1);
    m_engine.AddOneLine(m_pIn, 0, m_pGain, 0);
    m_engine.AddOneLine(m_pIn, 5, m_pGain, 1);    // channel 5 has no label
    m_engine.AddOneLine(m_pGain, 0, m_pOut, 1);
    m_engine.AddOneLine(pOther, 0, m_pOut, 6);    // nor has output 6
    m_manager->UpdateLinkMarkList();
    // Input 0 changes from kind 0, number 0 to kind 1, number 1, so the mark recorded for it finds
    // no channel.
    Relabel([](ASIOChannMark& r) { Label(r.m_InputMap, 0, 1, 1); });  // the labelled one loses its label
    ASSERT_EQ(m_manager->ChangeAsioLink(), 1);
    EXPECT_TRUE(Linked(m_pIn, 5, m_pGain, 1));
    EXPECT_TRUE(Linked(pOther, 0, m_pOut, 6));
    EXPECT_TRUE(Linked(m_pGain, 0, m_pOut, 1));
    EXPECT_FALSE(Linked(m_pIn, 0, m_pGain, 0)) << "a label the driver no longer has drops its link";
}

// The mark file is read as it stands: a label naming a channel outside the ASIO nodes' 16 pins
// (below 0 or above 15) links nothing, in either direction.
TEST_F(AsioLinkMarks, ALabelOfAChannelWithoutAPinLinksNothing)
{
    ASSERT_TRUE(m_bLoaded);
    // Below the first pin, the first number past the last pin, and one far beyond.
    for (const int nChannel : {-5, 16, 40})
    {
        SCOPED_TRACE(nChannel);
        Relabel([](ASIOChannMark& r) {
            // The pass before left its invalid channel numbers in the record, so both labels are
            // set up afresh while the marks are recorded.
            r.Reset();
            r.m_clsid = qx47sim::kSimAsioClsid;
            Label(r.m_InputMap, 0, 0, 0);
            Label(r.m_OutputMap, 1, 2, 0);
        });
        // Removes any links left on the gain node, so each pass begins with exactly the two added
        // next.
        m_engine.RemoveAllLines(m_pGain);
        m_engine.AddOneLine(m_pIn, 0, m_pGain, 0);
        m_engine.AddOneLine(m_pGain, 0, m_pOut, 1);
        m_manager->UpdateLinkMarkList();
        // The entry stays at its index with its kind and number; only the channel it claims is
        // wrong. The search for the mark's label still finds it, and the channel has to be turned
        // down afterwards.
        m_labels.m_InputMap[0].m_nChannel = (int8_t)nChannel;
        m_labels.m_OutputMap[1].m_nChannel = (int8_t)nChannel;
        ASSERT_EQ(m_manager->SetByCLSID(&m_labels.m_clsid, m_labels), 1);
        ASSERT_EQ(m_manager->ChangeAsioLink(), 1);
        // The old links are removed and no new ones made, so all three nodes end without entries.
        EXPECT_EQ(m_pIn->m_ChannelList.GetCount(), 0);
        EXPECT_EQ(m_pOut->m_ChannelList.GetCount(), 0);
        EXPECT_EQ(m_pGain->m_ChannelList.GetCount(), 0);
    }
}

TEST_F(AsioLinkMarks, MarksNeverPassToTheNextProject)
{
    ASSERT_TRUE(m_bLoaded);
    m_engine.AddOneLine(m_pIn, 0, m_pGain, 0);
    m_engine.AddOneLine(m_pGain, 0, m_pOut, 1);
    m_manager->UpdateLinkMarkList();
    // The driver goes while both links are still in place, which is the state the next check
    // depends on.
    ASSERT_EQ(m_engine.UnloadAsioDriver(), 1);

    // Without a driver the marks stay while their links stand.
    m_manager->UpdateLinkMarkList();
    EXPECT_EQ(m_manager->m_InLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_OutLinkMarkList.GetCount(), 1);

    // The next project has other links: it saves none of the first project's marks.
    m_engine.RemoveAllLines(m_pGain);
    CSmpEffect* pMeter = AddNode(9, 2);
    // Uses a node ID and an input that no mark of the first project names, so none of those marks
    // can fit this link.
    m_engine.AddOneLine(m_pIn, 2, pMeter, 0);
    m_manager->UpdateLinkMarkList();
    EXPECT_EQ(m_manager->m_InLinkMarkList.GetCount(), 0);
    EXPECT_EQ(m_manager->m_OutLinkMarkList.GetCount(), 0);
    EXPECT_EQ(m_manager->ChangeAsioLink(), 0) << "nothing to rebuild without a driver";
}

// A driver without labels cannot record its marks again: they stay as they were while their
// links stand, and a link removed meanwhile takes its mark with it.
TEST_F(AsioLinkMarks, MarksStayWhenTheDriverHasNoLabels)
{
    ASSERT_TRUE(m_bLoaded);
    m_engine.AddOneLine(m_pIn, 0, m_pGain, 0);
    m_engine.AddOneLine(m_pGain, 0, m_pOut, 1);
    m_manager->UpdateLinkMarkList();
    // Takes away the driver's label record while the driver itself stays loaded.
    m_manager->RemoveAt(m_manager->GetIndexByCLSID(&m_labels.m_clsid));
    ASSERT_EQ(m_manager->GetCount(), 0);

    m_manager->UpdateLinkMarkList();
    ASSERT_EQ(m_manager->m_InLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_InLinkMarkList[0].m_nKind, 0) << "kept as recorded, not recorded again unlabelled";
    ASSERT_EQ(m_manager->m_OutLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_OutLinkMarkList[0].m_nKind, 2);

    // Removes only the link to the output node; the input link stands, and so must its mark.
    m_engine.RemoveAllLines(m_pOut);
    m_manager->UpdateLinkMarkList();
    EXPECT_EQ(m_manager->m_InLinkMarkList.GetCount(), 1);
    EXPECT_EQ(m_manager->m_OutLinkMarkList.GetCount(), 0);
}

TEST(AsioChnnManager, TheQx47MixerTakesItsSecondInputFromChannel3)
{
    const int kMix2 = 0x4D697832;
    // Channels count from 0, so channel 2 is the third. With this driver and this mixer, peer pin
    // 1 on channel 2 goes to pin 3, peer pin 0 to pin 2, and peer pin 2 gives -1. The cases with
    // another driver, another unique ID or channel 0 get the channel number itself as the pin.
    const struct { GUID driver; int uniqueID, peerPin, channel, pin; } cases[] = {
        {kQx47Driver, kMix2, 1, 2, 3}, {kQx47Driver, kMix2, 0, 2, 2}, {kQx47Driver, kMix2, 1, 0, 0},
        {kQx47Driver, kMix2, 2, 2, -1}, {kQx47Driver, 7, 1, 2, 2}, {kDriverA, kMix2, 1, 2, 2},
        {kDriverA, kMix2, 5, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMixerRule::InputPinForMark(c.driver, c.uniqueID, c.peerPin, c.channel), c.pin)
            << "peer pin " << c.peerPin << ", channel " << c.channel;
}
