// Known-device records, list and file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

#include "Dorvane.h"
#include "Mutator.h"

namespace {

// Writes records in the file's layout, with table and block lengths given per record.
struct FileRecord {
    // The record as Build lays it out. Changing only a length below makes a short or overlong
    // field while the other values stay sound.
    DevDesc rec;
    int32_t tableLen = 256;
    int32_t blockLen = 896;
};

// Appends n bytes as one field of the file. Scrambling is applied to the field as a unit, so each
// field takes its own call; the record count and the two lengths go in plain.
void Put(std::vector<uint8_t>& out, const void* p, size_t n, bool scrambled)
{
    // Scramble changes bytes in place, so it works on a copy and the caller's record can still be
    // compared with what was read.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    if (scrambled)
        CDeviceFile::Scramble(bytes.data(), static_cast<int>(n));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Builds a whole file image: the plain 4-byte count, then the records end to end. A count of 0 or
// more is written as given, even if it disagrees with the records; the default of -1 takes their
// number.
std::vector<uint8_t> Build(const std::vector<FileRecord>& records, int32_t count = -1)
{
    std::vector<uint8_t> out;
    const int32_t n = count >= 0 ? count : static_cast<int32_t>(records.size());
    Put(out, &n, 4, false);
    for (const FileRecord& f : records) {
        const DevDesc& r = f.rec;
        // 64 characters of 2 bytes, written whole, including whatever follows the terminator.
        Put(out, r.szName, 128, true);
        // The order is the file's order, and the damage test's field16 counts along it: 0 is wVID,
        // 1 wPID, 3 wProtocolType, 4 wDspType.
        for (const uint16_t* w : {&r.wVID, &r.wPID, &r.wSpare1, &r.wProtocolType, &r.wDspType, &r.wSpare2, &r.wRes0,
                                  &r.wRes1, &r.wRes2, &r.wRes3})
            Put(out, w, 2, true);
        Put(out, &r.nRes4, 4, true);
        Put(out, &r.nRes5, 4, true);
        // Each array is its length followed by exactly that many bytes, so a table length of 10
        // moves the block length 246 bytes nearer to the start of the record.
        for (auto [len, data, room] : {std::tuple{f.tableLen, r.DevTable, 256}, std::tuple{f.blockLen, r.DevBlock, 896}}) {
            Put(out, &len, 4, false);
            // Bytes beyond the array's room are 0xAB: a table length of 257 writes the 256 table
            // bytes and one 0xAB. A negative length is written as it is, with no bytes after it.
            std::vector<uint8_t> field(len > 0 ? len : 0, 0xAB);
            // The copy is limited to the room, so an overlong length never reads past the source
            // array.
            memcpy(field.data(), data, std::min<int>(field.size(), room));
            Put(out, field.data(), field.size(), true);
        }
    }
    return out;
}

// Makes a record that the reader accepts, as long as the VID and PID are not 0 and the DSP type is
// 1 to 3. Fields not set here keep the values of a fresh DevDesc.
DevDesc Model(uint16_t vid, uint16_t pid, uint16_t dsp, const wchar_t* name = L"Card")
{
    DevDesc d;
    // Copies at most 63 characters and always ends the name, so a name without its end has to be
    // made by hand.
    lstrcpynW(d.szName, name, 64);
    d.wVID = vid;
    d.wPID = pid;
    d.wProtocolType = 14;
    d.wDspType = dsp;
    d.wRes0 = 1280;
    d.wRes3 = 2048;
    d.nRes4 = 65536;
    d.nRes5 = -7;
    // Every cell is 0 to 47, the range the reader keeps as it stands, so a table read back can be
    // compared byte for byte.
    for (int i = 0; i < 256; ++i)
        d.DevTable[i] = static_cast<uint8_t>(i % 48);
    // The product wraps at 256: byte 36 is 252 and byte 37 is 3. A block read from a shifted
    // position therefore does not match.
    for (int i = 0; i < 896; ++i)
        d.DevBlock[i] = static_cast<uint8_t>(i * 7);
    return d;
}

class DeviceFileTest : public ::testing::Test {
protected:
    std::wstring m_Path;
    CDeviceList m_List;

    void SetUp() override
    {
        // GetTempPathW ends the folder with a backslash, so the file name can follow directly.
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        m_Path = std::wstring(dir) + L"qx47_devices_test.dat";
    }
    void TearDown() override { DeleteFileW(m_Path.c_str()); }

    // Puts the bytes through a real file and returns what Read returns; the records land in
    // m_List. CREATE_ALWAYS replaces the file of the case before, so no longer tail of it remains.
    int ReadBytes(const std::vector<uint8_t>& bytes)
    {
        HANDLE h = CreateFileW(m_Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        // The handle shares nothing, so it has to be closed before the reader can open the file.
        CloseHandle(h);
        CDeviceFile file(m_Path.c_str(), &m_List);
        return file.Read();
    }
};

}  // namespace

// Two records with different names and DSP types go through the file. The second one's VID also
// proves that the reader consumed exactly the length of the first.
TEST_F(DeviceFileTest, RoundTripKeepsEveryStoredField)
{
    FileRecord a{Model(0x1111, 0x2222, 2, L"QX47 \x4E2D")};
    FileRecord b{Model(0x3333, 0x4444, 1)};
    ASSERT_EQ(1, ReadBytes(Build({a, b})));
    ASSERT_EQ(2, m_List.GetCount());
    const DevDesc& r = m_List[0];
    EXPECT_STREQ(L"QX47 \x4E2D", r.szName);
    EXPECT_EQ(0x1111, r.wVID);
    EXPECT_EQ(0x2222, r.wPID);
    EXPECT_EQ(14, r.wProtocolType);
    EXPECT_EQ(2, r.wDspType);
    EXPECT_EQ(2048, r.wRes3);
    EXPECT_EQ(65536, r.nRes4);
    EXPECT_EQ(-7, r.nRes5);
    EXPECT_EQ(0, memcmp(a.rec.DevTable, r.DevTable, 256));
    EXPECT_EQ(0, memcmp(a.rec.DevBlock, r.DevBlock, 896));
    // The file stores no device path, so the field must come back empty.
    EXPECT_STREQ(L"", r.szPath);
    EXPECT_EQ(0x3333, m_List[1].wVID);
}

TEST_F(DeviceFileTest, ShippedFileDescribesTheQx47)
{
    CDeviceList list;
    CDeviceFile file(L"data\\devices.dat", &list);
    ASSERT_EQ(1, file.Read());
    ASSERT_EQ(2, list.GetCount());
    // The two shipped records share VID and PID, and only the DSP type tells them apart.
    const DevDesc& dsp502 = list.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, 2);
    ASSERT_TRUE(dsp502.IsValid());
    EXPECT_STREQ(L"QX47", dsp502.szName);
    EXPECT_EQ(0x2B53, dsp502.wVID);
    EXPECT_EQ(0x0008, dsp502.wPID);
    EXPECT_EQ(14, dsp502.wProtocolType);
    EXPECT_EQ(65536, dsp502.nRes4);
    EXPECT_EQ(0, dsp502.DevTable[0]);
    EXPECT_EQ(4, dsp502.DevTable[1]);
    EXPECT_EQ(0xFF, dsp502.DevTable[2]);
    EXPECT_STREQ("Mic", reinterpret_cast<const char*>(dsp502.DevBlock));
    EXPECT_TRUE(list.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, 1).IsValid());
    // Detection matches the first record of a VID and PID.
    EXPECT_EQ(2, list.GetByVIDPID(CardConstants::kQx47Vid, CardConstants::kQx47Pid).wDspType);
}

// However large the file, its first 50 records are kept: 60 records, 1000 records (1.3 MB), and
// two records followed by 2 MB of other bytes.
TEST_F(DeviceFileTest, FilesOfAnySizeKeepTheirFirstFiftyRecords)
{
    // VIDs run from 1, since a record with VID 0 would be passed over, and each VID gives its
    // record's position: index 49 must hold VID 50.
    auto records = [](int n) {
        std::vector<FileRecord> recs;
        for (int i = 0; i < n; ++i)
            recs.push_back(FileRecord{Model(static_cast<uint16_t>(i + 1), 7, 1)});
        return Build(recs);
    };
    std::vector<uint8_t> trailing = records(2);
    // The count still says 2, so the 0x5A bytes must not be taken for more records.
    trailing.resize(trailing.size() + 2 * 1024 * 1024, 0x5A);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int kept;
    } cases[] = {
        {"60 records", records(60), 50},
        {"1000 records", records(1000), 50},
        {"2 records and 2 MB after them", trailing, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        m_List.RemoveAll();
        ASSERT_EQ(1, ReadBytes(k.bytes));
        ASSERT_EQ(k.kept, m_List.GetCount());
        for (int i = 0; i < k.kept; ++i)
            EXPECT_EQ(i + 1, m_List[i].wVID);
        // The index just past the last record, 50 in the full list, must give an invalid record.
        EXPECT_FALSE(m_List[k.kept].IsValid());
    }
}

// The reader reuses its record from one to the next, so bytes that a short field lacks keep the
// earlier record's values. The middle record is complete and gives the third its missing cells.
TEST_F(DeviceFileTest, ShortTableAndBlockKeepTheBytesOfTheRecordBefore)
{
    FileRecord first{Model(1, 1, 1)};
    first.tableLen = 10;  // the first record's missing bytes stay as a fresh record has them
    first.blockLen = 0;
    FileRecord second{Model(2, 2, 1)};
    FileRecord third{Model(3, 3, 1)};
    // Only ten of these fives are stored. Cells 10 to 255 of the third record must come from the
    // second, where cell 10 is 10.
    memset(third.rec.DevTable, 5, 256);
    third.tableLen = 10;
    ASSERT_EQ(1, ReadBytes(Build({first, second, third})));
    ASSERT_EQ(3, m_List.GetCount());
    EXPECT_EQ(9, m_List[0].DevTable[9]);
    // Cell 9 was the last one stored; from cell 10 on the table has the empty mark of a fresh
    // record.
    EXPECT_EQ(0xFF, m_List[0].DevTable[10]);
    // Model puts 35 in this byte, so a 0 shows that nothing was read for a block length of 0.
    EXPECT_EQ(0, m_List[0].DevBlock[5]);
    EXPECT_EQ(5, m_List[2].DevTable[9]);
    EXPECT_EQ(0, memcmp(m_List[1].DevTable + 10, m_List[2].DevTable + 10, 246));
}

TEST_F(DeviceFileTest, RowIndexesBeyondTheChannelTablesReadAsEmpty)
{
    FileRecord f{Model(1, 1, 1)};
    // Pairs of cell and value around the limit: 47 is the last index kept, and 48, 0x7F and 0xFE
    // must all become 0xFF.
    const uint8_t cells[][2] = {{0, 47}, {1, 48}, {2, 0x7F}, {3, 0xFE}, {4, 0}};
    for (auto& c : cells)
        f.rec.DevTable[c[0]] = c[1];
    ASSERT_EQ(1, ReadBytes(Build({f})));
    const uint8_t expect[] = {47, 0xFF, 0xFF, 0xFF, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expect[i], m_List[0].DevTable[i]) << "cell " << i;
}

// Damage costs what it touches only: the well-formed records before it are kept, a record of a
// model the suite cannot drive is passed over with the cards after it still found, and the list
// holds nothing of what it held before the file was read.
TEST_F(DeviceFileTest, DamagedFilesKeepTheirWellFormedRecords)
{
    // The sound file that most cases change in one place. The records differ in VID, PID and DSP
    // type, so the kept VIDs show which one survived.
    const std::vector<uint8_t> valid = Build({FileRecord{Model(1, 1, 1)}, FileRecord{Model(2, 2, 2)}});
    // Offsets in the first record (it starts after the 4-byte count).
    constexpr size_t kFields = 4 + 128;           // wVID, wPID, wSpare1, wProtocolType, wDspType, ...
    // The 20 bytes are the ten 16-bit fields and the 8 the two 32-bit ones, which gives offset
    // 160.
    constexpr size_t kTableLength = kFields + 20 + 8;
    constexpr size_t kBlockLength = kTableLength + 4 + 256;
    // The offsets count from the start of the file, so the 4-byte count is taken off again: 420 +
    // 4 + 896 - 4 = 1316 bytes a record.
    constexpr size_t kRecordBytes = kBlockLength + 4 + 896 - 4;
    // Replaces a count or a length, which the file holds unscrambled, so the value goes in as it
    // is.
    auto patched32 = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = valid;
        memcpy(b.data() + at, &value, 4);
        return b;
    };
    auto field16 = [&](size_t record, int index, uint16_t value) {  // a scrambled 16-bit field
        std::vector<uint8_t> b = valid;
        uint8_t v[2];
        memcpy(v, &value, 2);
        CDeviceFile::Scramble(v, 2);
        // For example, the DSP type of record 1 is at 1316 + 132 + 8 = 1456.
        memcpy(b.data() + record * kRecordBytes + kFields + 2 * index, v, 2);
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(valid.begin(), valid.begin() + n); };
    std::vector<uint8_t> appended = valid;
    appended.push_back(0);
    FileRecord unterminated{Model(1, 1, 1)};
    // Fills all 64 characters, so no terminator is left inside the field.
    for (wchar_t& c : unterminated.rec.szName)
        c = L'x';
    FileRecord unknownType{Model(3, 3, 1)};
    unknownType.rec.wProtocolType = 12;
    FileRecord overlongTable{Model(3, 3, 1)};
    overlongTable.tableLen = 257;
    // Guards the offsets above: if the layout changed, the patches would hit other fields and the
    // cases would test something else. Here the size is 2636.
    ASSERT_EQ(2 * kRecordBytes + 4, valid.size());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> kept;  // the VIDs of the records kept, in order
    };
    // Two kinds of damage end differently. A bad value in a record of sound lengths loses that
    // record only, as the next one's start is still known. A length out of range ends the reading,
    // so a bad table length in the first record loses the sound second one too.
    const Case cases[] = {
        {"empty file", {}, {}},
        {"count cut short", cut(2), {}},
        {"negative count", patched32(0, -1), {}},
        {"count the file cannot hold", patched32(0, 0x7FFFFFFF), {1, 2}},
        {"count above the records", patched32(0, 3), {1, 2}},
        {"second record cut short", cut(valid.size() - 100), {1}},
        {"table length above 256", patched32(kTableLength, 257), {}},
        {"negative table length", patched32(kTableLength, -4), {}},
        {"block length above 896", patched32(kBlockLength, 897), {}},
        {"huge block length", patched32(kBlockLength, 0x7FFFFFF0), {}},
        {"second record's block length above 896", patched32(kRecordBytes + kBlockLength, 897), {1}},
        {"VID 0", field16(0, 0, 0), {2}},
        {"PID 0", field16(0, 1, 0), {2}},
        {"unknown protocol type", field16(0, 3, 12), {2}},
        {"DSP type 0", field16(0, 4, 0), {2}},
        {"DSP type 4 in the last record", field16(1, 4, 4), {1}},
        {"name without its end", Build({unterminated, FileRecord{Model(2, 2, 2)}}), {2}},
        {"a byte after the last record", appended, {1, 2}},
        {"a bad last record", Build({FileRecord{Model(1, 1, 1)}, FileRecord{Model(2, 2, 2)}, overlongTable}), {1, 2}},
        {"an unknown type between known cards",
         Build({FileRecord{Model(1, 1, 1)}, unknownType, FileRecord{Model(2, 2, 2)}}), {1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_List.RemoveAll();
        // This record must be gone after every case, even when the file gives no record at all.
        m_List.Add(Model(9, 9, 1, L"held before"));
        EXPECT_EQ(1, ReadBytes(k.bytes));
        ASSERT_EQ(static_cast<int>(k.kept.size()), m_List.GetCount());
        for (size_t i = 0; i < k.kept.size(); ++i) {
            EXPECT_EQ(k.kept[i], m_List[static_cast<int>(i)].wVID);
            // Model was given the same number for VID and PID, and record 1 has DSP type 1, record
            // 2 DSP type 2.
            EXPECT_TRUE(m_List.GetByVidPidDsp(k.kept[i], k.kept[i], k.kept[i] == 1 ? 1 : 2).IsValid());
        }
    }

    // A file that cannot be opened is the other outcome: Read returns 0 and the list keeps what it
    // held, while a damaged file returns 1 and replaces the list.
    CDeviceList untouched;
    untouched.Add(Model(9, 9, 1));
    CDeviceFile missing(L"no such folder\\devices.dat", &untouched);
    EXPECT_EQ(0, missing.Read());
    EXPECT_EQ(1, untouched.GetCount());
}

// The shipped file with damage after its records still finds both QX47 models.
TEST_F(DeviceFileTest, TheKnownCardsAreFoundPastDamageAfterThem)
{
    // The path is relative, so the test has to run in the folder that holds data.
    HANDLE h = CreateFileW(L"data\\devices.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::vector<uint8_t> shipped(64 * 1024);
    DWORD got = 0;
    ReadFile(h, shipped.data(), static_cast<DWORD>(shipped.size()), &got, nullptr);
    CloseHandle(h);
    shipped.resize(got);
    int32_t count = 0;
    memcpy(&count, shipped.data(), 4);
    // The cases below add to this count and expect exactly two records to survive.
    ASSERT_EQ(2, count);

    FileRecord unknownType{Model(3, 3, 1)};
    unknownType.rec.wProtocolType = 15;
    FileRecord overlongBlock{Model(4, 4, 1)};
    overlongBlock.blockLen = 2000;
    // Appends records to the shipped bytes and raises the count to cover them, so that the reader
    // takes them as records and not as trailing bytes.
    auto withRecords = [&](const std::vector<FileRecord>& extra) {
        std::vector<uint8_t> b = shipped;
        const int32_t n = count + static_cast<int32_t>(extra.size());
        memcpy(b.data(), &n, 4);
        const std::vector<uint8_t> more = Build(extra);
        // Skips the count that Build puts first; the shipped file has its own.
        b.insert(b.end(), more.begin() + 4, more.end());
        return b;
    };
    std::vector<uint8_t> trailing = shipped;
    trailing.push_back(0x5A);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a trailing byte", trailing},
        {"an unknown type last", withRecords({unknownType})},
        {"a bad last record", withRecords({overlongBlock})},
        {"an unknown type, then a bad record", withRecords({unknownType, overlongBlock})},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        m_List.RemoveAll();
        EXPECT_EQ(1, ReadBytes(k.bytes));
        EXPECT_EQ(2, m_List.GetCount());
        EXPECT_TRUE(m_List.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, 1).IsValid());
        EXPECT_TRUE(m_List.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, 2).IsValid());
        EXPECT_FALSE(m_List.GetByVIDPID(3, 3).IsValid());
    }
}

// Fixed-seed mutations of a sound file (bit flips, cuts, huge and negative counts and lengths,
// appended bytes): each gives a list of sound records only, read without allocations that follow
// a damaged count or length.
TEST_F(DeviceFileTest, MutatedFilesGiveSoundRecordsOnly)
{
    // The short table moves what follows it, so the mutations also meet a record that is not of
    // full size.
    FileRecord shortTable{Model(0x2B53, 8, 1, L"QX47")};
    shortTable.tableLen = 10;
    const std::vector<uint8_t> valid = Build({FileRecord{Model(0x2B53, 8, 2, L"QX47")}, shortTable});
    // The second record starts at 4 + 1316 = 1320, which puts its table length at 1476. Its table
    // has 10 bytes, so the block length follows at 1476 + 4 + 10 = 1490. A change of the records
    // above has to be followed here.
    const std::vector<size_t> sizeFields = {0, 160, 420, 1476, 1490};  // count and the four lengths
    CMutator mutate(valid, sizeFields, 20261214);
    CDeviceList before;
    before.Add(Model(9, 9, 1, L"held before"));
    // Taken before the loop, so that only what the cases add counts against the limit.
    const SIZE_T peakBefore = PeakMemory();
    int kept = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::vector<uint8_t> bytes = mutate.Next();
        // The first cases go through a file as the manager reads it, the rest straight to the
        // parser that the file reader uses (a file per case is slow under Wine).
        if (i < 100) {
            // Starts from a list that is not empty, so a record left over from before the read
            // would be caught by its name.
            m_List = before;
            ASSERT_EQ(1, ReadBytes(bytes)) << "case " << i;
        } else {
            m_List.RemoveAll();
            CDeviceFile::Parse(bytes.data(), bytes.size(), m_List);
        }
        ASSERT_LE(m_List.GetCount(), CDeviceList::MAX_DEVICES);
        kept += m_List.GetCount();
        for (int r = 0; r < m_List.GetCount(); ++r) {
            const DevDesc& d = m_List[r];
            ASSERT_TRUE(d.IsValid()) << "case " << i;
            ASSERT_STRNE(L"held before", d.szName) << "case " << i;
            // The terminator has to lie within the 64 characters of the field.
            ASSERT_TRUE(wmemchr(d.szName, 0, 64)) << "case " << i;
            // The protocol types the reader accepts; 12 and 15, used as unknown ones in the tests
            // above, are not among them.
            ASSERT_TRUE(d.wProtocolType == 10 || d.wProtocolType == 11 || d.wProtocolType == 14 || d.wProtocolType == 16 ||
                        d.wProtocolType == 17) << "case " << i;
            ASSERT_TRUE(d.wDspType >= 1 && d.wDspType <= 3) << "case " << i;
            for (uint8_t cell : d.DevTable)
                ASSERT_TRUE(cell < 48 || cell == 0xFF) << "case " << i;
        }
    }
    // Without this a reader that dropped every record would pass, as the checks above run only on
    // records kept.
    EXPECT_GT(kept, 3000) << "most mutations leave at least one record standing";
    EXPECT_LT(PeakMemory(), peakBefore + 64 * 1024 * 1024) << "no allocation follows a damaged count or length";
}

TEST(DeviceList, LimitsSpareAndLookups)
{
    CDeviceList list;
    // Add returns the index of the new record. The DSP types alternate, so VID 3, at index 2, has
    // type 1.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(i, list.Add(Model(static_cast<uint16_t>(i + 1), 1, static_cast<uint16_t>(1 + i % 2))));
    EXPECT_EQ(-1, list.Add(Model(99, 1, 1)));
    EXPECT_EQ(50, list.GetCount());
    // An index outside the list gives a record in its fresh state, invalid and with an empty
    // table.
    for (int bad : {50, -1}) {
        EXPECT_FALSE(list.GetAt(bad).IsValid());
        EXPECT_EQ(0xFF, list[bad].DevTable[0]);
    }
    EXPECT_EQ(3, list.GetByVIDPID(3, 1).wVID);
    EXPECT_FALSE(list.GetByVidPidDsp(3, 1, 2).IsValid());  // record 3 has DSP type 1
    EXPECT_TRUE(list.GetByVidPidDsp(3, 1, 1).IsValid());

    // The later records move down by one, so VID 2 is now first and index 49 is free.
    list.RemoveAt(0);
    EXPECT_EQ(49, list.GetCount());
    EXPECT_EQ(2, list[0].wVID);
    list.InsertAt(100, Model(77, 1, 1));  // beyond the end: appended
    EXPECT_EQ(77, list[49].wVID);
    list.InsertAt(0, Model(88, 1, 1));  // full: nothing
    EXPECT_EQ(2, list[0].wVID);
    // Index 50 is past the last record, so the call must change nothing that a lookup can find.
    list.SetAt(50, Model(66, 1, 1));
    EXPECT_FALSE(list.GetByVIDPID(66, 1).IsValid());
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(DevDesc, PathsAndInstanceText)
{
    DevDesc a;
    lstrcpyW(a.szPath, L"\\\\?\\HID#VID_2E47&PID_4701#7&2A5B0F2C&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");
    // Paths are compared without regard to case, but over their whole length: the shared beginning
    // below is not enough.
    EXPECT_TRUE(a.IsSamePath(L"\\\\?\\hid#vid_2e47&pid_4701#7&2a5b0f2c&0&0000#{4D1E55B2-F16F-11CF-88CB-001111000030}"));
    EXPECT_FALSE(a.IsSamePath(L"\\\\?\\hid#vid_2e47"));
    // The instance is the text after the first '&' that follows the second '#', at most 7
    // characters and ending before the next '#'. From "7&2A5B0F2C&0&0000" that is "2A5B0F2". A
    // path without these marks gives "0".
    const struct {
        const wchar_t* path;
        const wchar_t* instance;
    } cases[] = {
        {a.szPath, L"2A5B0F2"},
        {L"\\\\?\\hid#vid_1&pid_2#9&abc#{guid}", L"abc"},  // fewer than 7 characters left
        {L"\\\\?\\hid#vid_1&pid_2#9abcdef#{guid}", L"0"},   // no '&' after the '#'
        {L"no hashes at all", L"0"},
        {L"one#hash", L"0"},
    };
    for (const auto& c : cases) {
        wchar_t out[32];
        DevDesc::InstanceFromPath(c.path, out, 32);
        EXPECT_STREQ(c.instance, out) << c.path;
    }
}
