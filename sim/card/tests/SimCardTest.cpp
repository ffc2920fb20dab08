// The card simulator from a raw pipe client: report framing, check-byte checking, answers, fault
// rules, the announcement table and the text console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>
#include <windows.h>

#include "CardSim.h"
#include "ReportCheck.h"
#include "SimCardState.h"
#include "SimCardTable.h"
#include "SimConsole.h"
#include "SimFirmwareImage.h"
#include "testsupport/WaitFor.h"

namespace {

// Builds the 41 bytes that go over the pipe: report ID 0, then the 40-byte payload, so payload
// byte n is at r[n + 1]. The tag goes high byte first: 0x0304 puts 3 in r[2] and 4 in r[3].
// Sealing comes last because a later change to the payload would break the check.
std::vector<uint8_t> Report(uint8_t command, uint16_t tag = 0, bool seal = true)
{
    std::vector<uint8_t> r(41, 0);
    r[1] = command;
    r[2] = static_cast<uint8_t>(tag >> 8);
    r[3] = static_cast<uint8_t>(tag);
    if (seal)
        ReportCheck::Seal(r.data() + 1);
    return r;
}

// A plain synchronous client of a simulated card.
class RawClient {
public:
    // A failed open leaves INVALID_HANDLE_VALUE in h; the tests compare against it, both to stop
    // early and to show that an unplugged card has no pipe.
    explicit RawClient(const wchar_t* path)
    {
        h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~RawClient()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        DWORD n = 0;
        return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size();
    }
    // The next input report, or an empty vector when none came within the bound.
    std::vector<uint8_t> Receive()
    {
        DWORD avail = 0;
        // Peeking first keeps the synchronous ReadFile from blocking for good when no answer
        // comes. A failed peek, as on a broken pipe, also ends the wait; avail is then still below
        // 41 and the result is empty.
        if (!WaitFor([&] { return !PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) || avail >= 41; }) ||
            avail < 41)
            return {};
        std::vector<uint8_t> r(41);
        DWORD n = 0;
        ReadFile(h, r.data(), 41, &n, nullptr);
        return r;
    }
    HANDLE h;
};

// A card served on its pipe alone: these cases talk the card's side of the reports over the pipe
// and read the simulators' table, without the system's HID stack in between.
SimCardConfig PipeOnly(SimCardConfig cfg = SimCardConfig())
{
    cfg.bSystemHid = false;
    return cfg;
}

}  // namespace

// Sends five malformed reports and then three well-formed ones over one connection. The pipe takes
// every write, so a rejection shows only in the missing answer and in the counters at the end.
TEST(SimCard, AnswersValidRequestsAndIgnoresBadReports)
{
    CCardSim sim;
    const int card = sim.AddCard(PipeOnly());
    RawClient client(sim.GetPath(card));
    ASSERT_NE(INVALID_HANDLE_VALUE, client.h);

    auto badCheck = Report(130);
    // Changed after sealing, so the check byte alone is wrong.
    badCheck[40] ^= 1;
    auto badByte3 = Report(130);
    badByte3[4] = 1;
    // Sealed again after payload byte 3 was set, so that byte is the only reason to reject the
    // report.
    ReportCheck::Seal(badByte3.data() + 1);
    auto badId = Report(130);
    // The report ID lies outside the sealed payload, so the seal still holds here.
    badId[0] = 5;
    std::vector<uint8_t> shortReport(30, 0);
    std::vector<uint8_t> longReport(60, 0);
    for (const auto& bad : {badCheck, badByte3, badId, shortReport, longReport})
        ASSERT_TRUE(client.Send(bad));
    ASSERT_TRUE(client.Send(Report(199)));  // unknown command: no answer
    ASSERT_TRUE(client.Send(Report(18, 0x0304)));
    auto answer = client.Receive();
    ASSERT_EQ(41u, answer.size());
    EXPECT_EQ(0, answer[0]);
    // An answer carries the request's command plus one, here 18 + 1, and then the request's two
    // tag bytes.
    EXPECT_EQ(19, answer[1]);
    EXPECT_EQ(3, answer[2]);
    EXPECT_EQ(4, answer[3]);
    EXPECT_EQ(0xFF, answer[4]);
    EXPECT_EQ(1, answer[5]);  // ready
    EXPECT_TRUE(ReportCheck::IsSealed(answer.data() + 1));
    // The card answers in order: the next answer is the one to the next request, so nothing
    // else was answered meanwhile.
    ASSERT_TRUE(client.Send(Report(18, 0x0506)));
    answer = client.Receive();
    ASSERT_EQ(41u, answer.size());
    EXPECT_EQ(19, answer[1]);
    EXPECT_EQ(6, answer[3]);
    const SimCardStats s = sim.GetStats(card);
    EXPECT_EQ(5, s.nBadRequests);
    // The unknown command 199 is well formed, so it counts as a request beside the two of command
    // 18, but not as an answer.
    EXPECT_EQ(3, s.nRequests);
    EXPECT_EQ(2, s.nAnswers);
    EXPECT_EQ(1, s.nConnections);
}

TEST(SimCard, StrictCardEchoesNothing)
{
    CCardSim sim;
    SimCardConfig cfg;
    cfg.bStrict = true;
    const int card = sim.AddCard(PipeOnly(cfg));
    RawClient client(sim.GetPath(card));
    ASSERT_NE(INVALID_HANDLE_VALUE, client.h);
    // The tag is not zero, so the zeros expected in answer bytes 2 and 3 prove that it was not
    // echoed.
    ASSERT_TRUE(client.Send(Report(130, 0x0304)));
    const auto answer = client.Receive();
    ASSERT_EQ(41u, answer.size());
    EXPECT_EQ(131, answer[1]);
    EXPECT_EQ(0, answer[2]);
    EXPECT_EQ(0, answer[3]);
    EXPECT_EQ(0xFF, answer[4]);
    EXPECT_EQ(3, answer[11]) << "the information record is there all the same";
    EXPECT_TRUE(ReportCheck::IsSealed(answer.data() + 1));
}

// Calls the card's state directly, without pipe or server thread. The first 34 passes over the
// corrupt rule, which is for 130 only, and uses up the refuse rule, which fits any command. The
// 130 then takes the corrupt rule, the next two 34s use both counts of the delay rule, and the
// last finds no rule left.
TEST(SimCard, FaultRulesApplyInOrderAndRunOut)
{
    CSimCardState card{SimCardConfig()};
    card.AddFault(SimFault::Corrupt, 1, 130, 0);
    card.AddFault(SimFault::Refuse, 1, -1, 0);
    card.AddFault(SimFault::Delay, 2, 34, 70);
    const struct {
        uint8_t command;
        bool answered;
        bool sealed;
        uint8_t byte3;
        DWORD delay;
    } steps[] = {
        {34, true, true, 0x00, 0},   // the refuse rule is the first that applies to 34
        {130, true, false, 0xFF, 0}, // corrupted check byte
        {34, true, true, 0xFF, 70},
        {34, true, true, 0xFF, 70},
        {34, true, true, 0xFF, 0},   // rules used up
    };
    for (const auto& s : steps) {
        auto req = Report(s.command);
        CSimCardState::Payload answer;
        DWORD delay = 0;
        // Answer takes the payload without its report ID, hence the + 1; answer[3] here is what a
        // pipe client sees as byte 4.
        ASSERT_EQ(s.answered, card.Answer(req.data() + 1, answer, &delay));
        EXPECT_EQ(s.command + 1, answer[0]);
        EXPECT_EQ(s.sealed, ReportCheck::IsSealed(answer));
        EXPECT_EQ(s.byte3, answer[3]);
        EXPECT_EQ(s.delay, delay);
    }
    // A count of -1 never runs out, so only ClearFaults ends this rule.
    card.AddFault(SimFault::Drop, -1, -1, 0);
    CSimCardState::Payload answer;
    DWORD delay = 0;
    EXPECT_FALSE(card.Answer(Report(130).data() + 1, answer, &delay));
    card.ClearFaults();
    EXPECT_TRUE(card.Answer(Report(130).data() + 1, answer, &delay));
    // Five steps, the dropped request and the one after clearing: a dropped request still counts.
    EXPECT_EQ(7, card.GetStats().nRequests);
}

TEST(SimCard, AnnouncesCardsAndTheirUnplugging)
{
    // Declared outside the block so that the table can be searched for the path after the
    // simulator is destroyed.
    std::wstring path;
    {
        CCardSim sim;
        const int card = sim.AddCard(PipeOnly());
        path = sim.GetPath(card);
        EXPECT_EQ(0, path.rfind(SimCardTable::kPathPrefix, 0));
        // Finds the slot by path on each call, and gives -1 when no slot has it. An unplugged card
        // must therefore keep its path in the table.
        auto slotState = [&]() -> int {
            SimCardTable::View table(false);
            for (const auto& slot : table->Cards)
                if (path == slot.szPath)
                    return static_cast<int>(slot.nState);
            return -1;
        };
        EXPECT_EQ(SimCardTable::kSlotPlugged, slotState());
        sim.Unplug(card);
        EXPECT_EQ(SimCardTable::kSlotUnplugged, slotState());
        EXPECT_EQ(INVALID_HANDLE_VALUE, RawClient(path.c_str()).h);
        sim.Replug(card);
        EXPECT_EQ(SimCardTable::kSlotPlugged, slotState());
        // The temporary client closes its handle at the end of the statement, so no connection is
        // left when the simulator goes.
        EXPECT_NE(INVALID_HANDLE_VALUE, RawClient(path.c_str()).h);
    }
    SimCardTable::View table(true);
    // A slot may keep the old path after the simulator has ended, but it must then be marked free.
    for (const auto& slot : table->Cards) {
        if (path == slot.szPath) {
            EXPECT_EQ(SimCardTable::kSlotFree, slot.nState);
        }
    }
}

TEST(SimCard, ConsoleCommands)
{
    CCardSim sim;
    CSimConsole console(&sim);
    bool quit = false;
    // A card added at the console is on the system's HID stack: the reply names its HID interface,
    // and the HID driver holds the card's one connection.
    std::string added = console.Execute("add 0x2b53 0x4702 2", &quit);
    EXPECT_EQ(0u, added.rfind("card 0 \\\\?\\", 0)) << added;
    // Lower-cased because the case of the hexadecimal digits in the interface path is not relied
    // on.
    for (char& ch : added)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::string::npos, added.find("vid_2b53&pid_4702")) << added;
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"fault 0 drop 2 130", "ok"},
        {"fault 0 delay -1 -1 50", "ok"},
        {"fault 0 explode 1", "error fault <n> drop|delay|corrupt|refuse <count> [<command> [<delay ms>]]"},
        {"clear 0", "ok"},
        {"stats 0", "requests 0 bad 0 answers 0 connections 1"},
        {"rack 0", "rack vst -1 arg -1 transfers 0"},
        {"report 0 27 0 0 0 300", "error report bytes are 0..255"},
        {"report 0 27", "ok"},
        {"unplug 3", "error unknown command or card"},
        {"unplug 0", "ok"},
        {"frobnicate 0", "error unknown command"},
        {"buffers 0 4", "error buffers <device> <usb ms> <asio samples>"},
        {"buffers 0 4 0", "ok"},
    };
    // The lines run in table order on one simulator, so they build on each other: "clear" removes
    // the rules added before it, "stats" comes before any report is sent, and the "list" check
    // below needs the earlier "unplug 0".
    for (const auto& c : cases)
        EXPECT_EQ(c.reply, console.Execute(c.line, &quit)) << c.line;
    EXPECT_EQ(4u, sim.GetDriverStatus().UsbBufferMs.at(0));
    EXPECT_EQ(0u, sim.GetDriverStatus().AsioBuffer.at(0));
    EXPECT_EQ(0u, console.Execute("list", &quit).rfind("card 0 unplugged ", 0));
    EXPECT_FALSE(quit);
    EXPECT_EQ("bye", console.Execute("quit", &quit));
    EXPECT_TRUE(quit);
}

namespace {

// A bulk write as the control panel frames it: the header (command 38, plain, three-byte
// length), then 32-byte blocks (command 40), each payload sealed.
std::vector<std::vector<uint8_t>> BulkPayloads(const std::vector<uint8_t>& data)
{
    // Rounds up to whole blocks: 300 bytes give 331 / 32 = 10, the last one holding 12 bytes, and
    // 100 bytes give 4.
    const int blocks = static_cast<int>((data.size() + 31) / 32);
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> header(40, 0);
    header[0] = 38;
    header[6] = static_cast<uint8_t>(blocks >> 8);
    header[7] = static_cast<uint8_t>(blocks);
    // The length goes high byte first: 300 is 0x00, 0x01, 0x2C.
    header[8] = static_cast<uint8_t>(data.size() >> 16);
    header[9] = static_cast<uint8_t>(data.size() >> 8);
    header[10] = static_cast<uint8_t>(data.size());
    out.push_back(header);
    for (int k = 0; k < blocks; ++k) {
        std::vector<uint8_t> block(40, 0);
        block[0] = 40;
        block[1] = static_cast<uint8_t>(k >> 8);
        block[2] = static_cast<uint8_t>(k);
        const size_t at = static_cast<size_t>(k) * 32;
        // The last block copies only what is left; the rest of its 32 bytes stay zero.
        memcpy(block.data() + 4, data.data() + at, std::min<size_t>(32, data.size() - at));
        out.push_back(block);
    }
    for (auto& p : out)
        ReportCheck::Seal(p.data());
    return out;
}

// A bare 40-byte payload for CSimCardState::Answer, without the report ID that Report puts in
// front.
std::vector<uint8_t> Sealed(uint8_t command)
{
    std::vector<uint8_t> p(40, 0);
    p[0] = command;
    ReportCheck::Seal(p.data());
    return p;
}

}  // namespace

// Feeds each sequence to a new card and checks whether an image waits, and how many writes were
// cut or turned out to be no image. Repeating the header before any block, or repeating the block
// just taken, is no cut. A header after three blocks is one, and so is a gap in the block numbers;
// the blocks that follow the gap add no further cut.
TEST(SimCardFirmware, OnlyAWholeImageInOrderWaitsToRun)
{
    const auto image = BulkPayloads(SimFirmwareImage::Make(0x21, 300));  // a header and 10 blocks
    const auto other = BulkPayloads(std::vector<uint8_t>(100, 7));
    // Index 0 is the header and the end is exclusive, so blocks(1, 11) is all ten data blocks and
    // blocks(3, 11) starts at block number 2.
    auto blocks = [&](size_t from, size_t to) { return std::vector<std::vector<uint8_t>>(image.begin() + from, image.begin() + to); };
    auto join = [](std::initializer_list<std::vector<std::vector<uint8_t>>> parts) {
        std::vector<std::vector<uint8_t>> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct {
        const char* name;
        std::vector<std::vector<uint8_t>> requests;
        bool pending;
        int cut;
        int bad;
    } cases[] = {
        {"whole image", image, true, 0, 0},
        {"header and a block again after lost answers", join({blocks(0, 1), blocks(0, 2), blocks(1, 11)}), true, 0, 0},
        {"cut by a new header", join({blocks(0, 4), image}), true, 1, 0},
        {"cut by another command", join({blocks(0, 4), {Sealed(130)}}), false, 1, 0},
        {"a block skipped", join({blocks(0, 2), blocks(3, 11)}), false, 1, 0},
        {"whole, but no image", other, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimCardConfig cfg;
        cfg.nFirmware = 0x15;
        CSimCardState card(cfg);
        for (const auto& r : c.requests) {
            CSimCardState::Payload answer;
            DWORD delay = 0;
            // Each request is answered, even a block out of order, so the sender cannot tell a cut
            // write from the missing answer.
            ASSERT_TRUE(card.Answer(r.data(), answer, &delay));
        }
        const SimCardStatus s = card.GetStatus();
        EXPECT_EQ(c.pending, card.HasPendingImage());
        EXPECT_EQ(c.cut, s.nCutWrites);
        EXPECT_EQ(c.bad, s.nBadImages);
        EXPECT_EQ(0x15, s.nFirmware) << "nothing runs before the restart";
    }
}

// Cuts one write by unplugging the card after the header and a first block, then sends the whole
// image and follows the card through its restart.
TEST(SimCardFirmware, AWholeImageRestartsTheCardAtItsVersionAndACutOneKeepsTheOld)
{
    CCardSim sim;
    SimCardConfig cfg;
    cfg.nFirmware = 0x15;
    cfg.nRestartMs = 1500;
    const int card = sim.AddCard(PipeOnly(cfg));
    const auto image = BulkPayloads(SimFirmwareImage::Make(0x20, 100));
    // Sends the first count payloads over a connection of its own, which closes on return. A
    // failed ASSERT leaves only this lambda, not the test.
    auto send = [&](size_t count) {
        RawClient client(sim.GetPath(card));
        ASSERT_NE(INVALID_HANDLE_VALUE, client.h);
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> report(41, 0);
            memcpy(report.data() + 1, image[i].data(), 40);
            ASSERT_TRUE(client.Send(report));
            // Waiting for each answer means the card has handled every payload before the client
            // closes the pipe.
            ASSERT_EQ(41u, client.Receive().size());
        }
    };

    send(2);
    sim.Unplug(card);
    EXPECT_EQ(1, sim.GetStatus(card).nCutWrites);
    sim.Replug(card);
    EXPECT_TRUE(sim.IsUpdatable(card));

    send(image.size());  // the client lets go: the restart begins
    // The card must be seen to go first: it is still updatable until the restart begins, so the
    // later wait alone could pass too early.
    EXPECT_TRUE(WaitFor([&] { return !sim.IsPlugged(card); }, 10000)) << "the card goes away to restart";
    EXPECT_FALSE(sim.IsUpdatable(card));
    EXPECT_TRUE(WaitFor([&] { return sim.IsUpdatable(card); }, 10000));
    const SimCardStatus s = sim.GetStatus(card);
    EXPECT_EQ(0x20, s.nFirmware);
    // Unplugging and replugging by hand is not counted as a restart.
    EXPECT_EQ(1, s.nRestarts);
    // Still the one from the unplug: the restart after a complete image cuts nothing.
    EXPECT_EQ(1, s.nCutWrites);
}
