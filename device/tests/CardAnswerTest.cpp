// The card's information record (the answer to command 130) and microphone type as the device
// link takes them: damaged answers are refused whole and the record kept before stays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DeviceInfoRecord.h"
#include "Mutator.h"

namespace {

// An information record: firmware of 18 June 2014, version 20, DSP code 3.
std::vector<uint8_t> SoundRecord()
{
    std::vector<uint8_t> r(40, 0);
    r[0] = 131;
    r[3] = 0xFF;
    r[4] = 2014 / 16;                     // year = byte 4 x 16 + high nibble of byte 5
    r[5] = static_cast<uint8_t>((2014 % 16) << 4 | 6);
    r[6] = 18;
    r[7] = 20;
    r[10] = 3;
    return r;
}

std::vector<uint16_t> DateOf(const uint8_t* info)
{
    uint16_t date[3] = {};
    EXPECT_EQ(1, CDeviceInfoRecord::Read(info, 5, date, 6));
    return std::vector<uint16_t>(date, date + 3);
}

}  // namespace

TEST(CardAnswer, DamagedInformationRecordsAreRefusedAndTheKeptOneStays)
{
    auto with = [](int at, uint8_t value) {
        std::vector<uint8_t> r = SoundRecord();
        r[at] = value;
        return r;
    };
    auto dated = [](int year, int month, int day) {
        std::vector<uint8_t> r = SoundRecord();
        r[4] = static_cast<uint8_t>(year / 16);
        r[5] = static_cast<uint8_t>((year % 16) << 4 | month);
        r[6] = static_cast<uint8_t>(day);
        return r;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        bool needDspCode;
        bool taken;
    };
    const Case cases[] = {
        {"sound", SoundRecord(), true, true},
        {"DSP code 5", with(10, 5), true, false},
        {"DSP code 0", with(10, 0), true, false},
        {"DSP code 5 where any code is taken", with(10, 5), false, true},
        {"month 0", dated(2014, 0, 18), true, false},
        {"day 0", dated(2014, 6, 0), true, false},
        {"30 February", dated(2014, 2, 30), true, false},
        {"29 February of a common year", dated(2014, 2, 29), true, false},
        {"29 February of a leap year", dated(2016, 2, 29), true, true},
        {"31 April", dated(2014, 4, 31), true, false},
        {"year 0", dated(0, 6, 18), true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> kept = SoundRecord();
        kept[7] = 99;  // marks the record held before
        const std::vector<uint8_t> before = kept;
        EXPECT_EQ(k.taken, CDeviceInfoRecord::Take(k.answer.data(), k.needDspCode, kept.data()));
        EXPECT_EQ(k.taken ? k.answer : before, kept);
    }
    EXPECT_EQ((std::vector<uint16_t>{2014, 6, 18}), DateOf(SoundRecord().data()));
}

TEST(CardAnswer, MicrophoneTypes)
{
    for (int type = -1; type <= 16; ++type)
        EXPECT_EQ(type >= 1 && type <= 3, CDeviceInfoRecord::IsMicType(type)) << type;
}

// Fixed-seed mutations of a sound record: each is refused with the kept record untouched, or
// taken, and then it holds a real date and a known DSP code and every kind reads from it.
TEST(CardAnswer, MutatedInformationRecordsAreRefusedOrTakenSound)
{
    CMutator mutate(SoundRecord(), {}, 20261215);
    int taken = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<uint8_t> answer = mutate.Next();
        answer.resize(40, 0);  // the answer buffer is always whole; a cut leaves zeros
        std::vector<uint8_t> kept = SoundRecord();
        kept[7] = 99;
        const std::vector<uint8_t> before = kept;
        if (!CDeviceInfoRecord::Take(answer.data(), true, kept.data())) {
            ASSERT_EQ(before, kept) << "case " << i << ": refused, yet changed";
            continue;
        }
        ++taken;
        ASSERT_EQ(answer, kept);
        ASSERT_TRUE(kept[10] >= 2 && kept[10] <= 4) << "case " << i;
        const std::vector<uint16_t> date = DateOf(kept.data());
        ASSERT_TRUE(date[0] >= 1 && date[1] >= 1 && date[1] <= 12 && date[2] >= 1 && date[2] <= 31) << "case " << i;
        uint8_t out[20];
        for (uint32_t kind = 2; kind <= 9; ++kind)
            ASSERT_EQ(1, CDeviceInfoRecord::Read(kept.data(), kind, out, sizeof(out))) << "kind " << kind;
    }
    EXPECT_GT(taken, 0) << "mutations outside the date and the DSP code leave a sound record";
}
