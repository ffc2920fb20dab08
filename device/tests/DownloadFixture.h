#pragma once
// Fixture of the download, real-time sender and VU-meter tests: the device manager's fixture with
// a view that also records each 1034's lParam and whether it came from another thread, a message
// box that records the thread it was shown on, synthetic DSP programs and KX effects, and a
// comparison of the simulated card's DSP memory with a program.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Sonafer.h>

#include "DeviceLinkFixture.h"
#include "Dorvane.h"

// One message 1034 as the view received it.
struct ViewNotice {
    WPARAM code;
    LPARAM lParam;
    bool bFromOtherThread;  // sent by another thread (InSendMessage)
};

// A KX plug-in made in memory: an AEffect with parameters and a format 1 code record.
struct FakeKxPlugin {
    AEffect effect{};
    KxMicrocode record{};
    std::vector<KxRegister> registers;
    float params[4] = {};
    std::vector<DWORD> setThreads;  // the thread of every setParameter call
    CSmpEffect* node = nullptr;  // deleted by the fixture
};

// A compiled program of n registers (DSP addresses from 0x100) and m tri-words (lines from 0).
void FillProgram(DspContext& context, int registers, int triWords, int dspType);

class DownloadTest : public DeviceLinkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a card of the protocol type answering the DSP code, lends the manager the context and
    // graph and connects the card from the KX view; the card's index, or -1.
    // `base`, when given, is the card's configuration otherwise.
    int Connect(uint16_t protocolType, uint8_t dspCode, DspContext* context, CPlugInList* list,
                const SimCardConfig* base = nullptr);
    // Pumps this thread's messages until done() holds or ms passed; done()'s last answer. A
    // transfer gets longer than other waits: on a busy machine it is many round trips.
    static bool WaitUntil(const std::function<bool()>& done, DWORD ms = 20000) { return uitest::WaitFor(done, ms); }
    bool WaitIdle(DWORD ms = 20000) { return WaitUntil([this] { return Sender().IsIdle() != 0; }, ms); }
    CRealTimeSender& Sender() { return m_pManager->m_RealTimeSender; }
    SimDspMemory Memory(int card) const { return m_pSim->GetDspMemory(card); }

    // The card holds exactly the program: every register at its address (with addressBit) and
    // every tri-word from `skip` on at its line, and nothing else; the records came in order.
    static void ExpectCardHolds(const SimDspMemory& memory, const DspContext& program, uint16_t addressBit, int skip);
    static uint16_t BE16(const std::vector<uint8_t>& p, int at) { return static_cast<uint16_t>(p[at] << 8 | p[at + 1]); }

    // A KX effect with the unique ID, parameters and registers (address, meter flag) given.
    FakeKxPlugin* MakePlugin(int uniqueId, int numParams, const std::vector<std::pair<uint16_t, bool>>& registers = {});

    std::vector<ViewNotice> Notices();
    void ClearNotices();
    std::vector<WPARAM> Codes();
    // Message boxes shown: their texts, captions and whether they were shown on this thread.
    static std::vector<std::wstring> s_BoxTexts, s_BoxCaptions;
    static std::vector<bool> s_BoxOnTestThread;

    std::vector<std::unique_ptr<FakeKxPlugin>> m_Plugins;

private:
    static LRESULT CALLBACK RecordingViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static int RecordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
    static std::vector<ViewNotice> s_Notices;
    static WNDPROC s_OldViewProc;
    static DWORD s_TestThread;
};
