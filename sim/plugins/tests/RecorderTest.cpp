// The recording plug-in: configured through its control functions before a host enters it, it
// must log what a host did, in order, and make the host calls it was told to make.
#include "PluginHarness.h"

#include "QxTestRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The control functions of one recorder module, resolved on the module the host also uses.
struct RecorderControl {
    // Each pointer is null if the module lacks that export, so Complete has to be checked before
    // any of them is called. The pointers point into the library and are valid only as long as the
    // harness keeps it loaded.
    explicit RecorderControl(const PluginHarness& host)
        : reset(host.Resolve<QxTestRecorder_ResetProc>("QxTestRecorder_Reset")),
          setIdentity(host.Resolve<QxTestRecorder_SetIdentityProc>("QxTestRecorder_SetIdentity")),
          setShape(host.Resolve<QxTestRecorder_SetShapeProc>("QxTestRecorder_SetShape")),
          setEntryFails(host.Resolve<QxTestRecorder_SetEntryFailsProc>("QxTestRecorder_SetEntryFails")),
          setAnswer(host.Resolve<QxTestRecorder_SetAnswerProc>("QxTestRecorder_SetAnswer")),
          addHostCall(host.Resolve<QxTestRecorder_AddHostCallProc>("QxTestRecorder_AddHostCall")),
          getLog(host.Resolve<QxTestRecorder_GetLogProc>("QxTestRecorder_GetLog")),
          processCount(host.Resolve<QxTestRecorder_GetProcessCountProc>("QxTestRecorder_GetProcessCount")),
          lastEffect(host.Resolve<QxTestRecorder_GetLastEffectProc>("QxTestRecorder_GetLastEffect"))
    {
    }
    bool Complete() const
    {
        return reset && setIdentity && setShape && setEntryFails && setAnswer && addHostCall && getLog &&
               processCount && lastEffect;
    }
    // Reads the log in two calls: the first, with no buffer, gives the number of entries to
    // allocate, the second fills them. The result is a copy, so later plug-in calls do not change
    // it.
    std::vector<QxRecorderEntry> Log() const
    {
        std::vector<QxRecorderEntry> log(getLog(nullptr, 0));
        getLog(log.data(), static_cast<int32_t>(log.size()));
        return log;
    }

    QxTestRecorder_ResetProc reset;
    QxTestRecorder_SetIdentityProc setIdentity;
    QxTestRecorder_SetShapeProc setShape;
    QxTestRecorder_SetEntryFailsProc setEntryFails;
    QxTestRecorder_SetAnswerProc setAnswer;
    QxTestRecorder_AddHostCallProc addHostCall;
    QxTestRecorder_GetLogProc getLog;
    QxTestRecorder_GetProcessCountProc processCount;
    QxTestRecorder_GetLastEffectProc lastEffect;
};

// One expected log line: kind, opcode, index, value, result, text (nullptr: not checked).
struct Expected {
    int32_t kind;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    intptr_t result;
    const char* text;
};

// Compares the whole log with the expected lines. The size check comes first so the loop can index
// both vectors; a failed ASSERT leaves only this helper, not the test that called it. The fields
// effect, ptr and opt are not compared here, so tests check those on their own.
void ExpectLog(const std::vector<QxRecorderEntry>& log, const std::vector<Expected>& expected)
{
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE("log entry " + std::to_string(i));
        EXPECT_EQ(log[i].kind, expected[i].kind);
        EXPECT_EQ(log[i].opcode, expected[i].opcode);
        EXPECT_EQ(log[i].index, expected[i].index);
        EXPECT_EQ(log[i].value, expected[i].value);
        EXPECT_EQ(log[i].result, expected[i].result);
        if (expected[i].text) {
            EXPECT_STREQ(log[i].text, expected[i].text);
        }
    }
}

// As a signed 32-bit number this is -2147483646, so the harness callback takes its negative-opcode
// path and answers kVendorAnswer.
constexpr int32_t kReadRegister = static_cast<int32_t>(0x80000002u);

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The request list belongs to the process, so entries from earlier tests would otherwise
        // be counted in this one.
        PluginHarness::Requests().clear();
        ASSERT_NE(host.Module(), nullptr);
        ASSERT_TRUE(control.Complete());
        // Reset runs only after Complete has passed, because it is itself one of the resolved
        // pointers. It gives each test an empty log and default settings.
        control.reset();
    }

    // Members are built in this order and destroyed in reverse: control resolves its functions
    // from the module that host has loaded, so host has to stay first.
    PluginHarness host{"QxTestRecorder.dll"};
    RecorderControl control{host};
};

// Host calls are scheduled before the entry runs, then one full session is played: enter, start,
// two queries, close. The log must hold 13 entries: the entry, its three host calls, effOpen with
// the one call it triggers, three more from Start, the two queries and two from Close.
TEST_F(RecorderTest, LogsTheEntryItsHostCallsAndEveryDispatchInOrder)
{
    ASSERT_EQ(control.addHostCall(QXREC_AT_ENTRY_NULL, audioMasterVersion, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(control.addHostCall(QXREC_AT_ENTRY, kReadRegister, 1, 0x1234, nullptr, 0), 1);
    // QXREC_OWN_BUFFER is a marker for the pointer argument: the log keeps the marker itself,
    // while the entry's text shows the vendor string that the callback wrote.
    ASSERT_EQ(control.addHostCall(QXREC_AT_ENTRY, audioMasterGetVendorString, 0, 0, QXREC_OWN_BUFFER, 0), 1);
    ASSERT_EQ(control.addHostCall(effOpen, audioMasterGetSampleRate, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(control.setAnswer(effCanDo, 1), 1);

    AEffect* e = host.Enter();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(control.lastEffect(), e);
    host.Start(48000.0f, 256);
    EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
    char name[64] = {};
    host.Dispatch(effGetEffectName, 0, 0, name);
    host.Close();
    EXPECT_EQ(control.lastEffect(), nullptr);

    // Read after Close on purpose, so that effMainsChanged 0 and effClose are in it. The log is
    // still readable because the library stays loaded until the harness is destroyed.
    const std::vector<QxRecorderEntry> log = control.Log();
    ExpectLog(log, {
                       {QXREC_ENTRY, 0, 0, 0, 0, "VSTPluginMain"},
                       {QXREC_HOSTCALL, audioMasterVersion, 0, 0, PluginHarness::kHostVersion, nullptr},
                       {QXREC_HOSTCALL, kReadRegister, 1, 0x1234, PluginHarness::kVendorAnswer, nullptr},
                       {QXREC_HOSTCALL, audioMasterGetVendorString, 0, 0, 1, PluginHarness::kVendorString},
                       {QXREC_DISPATCH, effOpen, 0, 0, 0, nullptr},
                       {QXREC_HOSTCALL, audioMasterGetSampleRate, 0, 0, 48000, nullptr},
                       {QXREC_DISPATCH, effSetSampleRate, 0, 0, 0, nullptr},
                       {QXREC_DISPATCH, effSetBlockSize, 0, 256, 0, nullptr},
                       {QXREC_DISPATCH, effMainsChanged, 0, 1, 0, nullptr},
                       {QXREC_DISPATCH, effCanDo, 0, 0, 1, "receiveVstMidiEvent"},
                       {QXREC_DISPATCH, effGetEffectName, 0, 0, 1, "QxTestRecorder"},
                       {QXREC_DISPATCH, effMainsChanged, 0, 0, 0, nullptr},
                       {QXREC_DISPATCH, effClose, 0, 0, 0, nullptr},
                   });
    // Checked again here because a size mismatch inside ExpectLog does not stop this test, and the
    // lines below index up to 12.
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[0].effect, e);
    EXPECT_EQ(log[1].effect, nullptr) << "the first entry call is made before the AEffect exists";
    EXPECT_EQ(log[2].effect, e);
    EXPECT_EQ(log[3].ptr, QXREC_OWN_BUFFER);
    // Entry 6 is effSetSampleRate, which carries the rate in opt, with index and value both 0.
    EXPECT_EQ(log[6].opt, 48000.0f);
    EXPECT_EQ(log[12].effect, e);

    // The host saw the same requests, with the same effect arguments.
    const auto& requests = PluginHarness::Requests();
    // Three requests come from the entry and one from effOpen; request 3 is therefore the sample
    // rate query.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].effect, nullptr);
    EXPECT_EQ(requests[1].opcode, kReadRegister);
    EXPECT_EQ(requests[1].value, 0x1234);
    EXPECT_EQ(requests[1].effect, e);
    EXPECT_EQ(requests[3].opcode, audioMasterGetSampleRate);
}

TEST_F(RecorderTest, TakesTheConfiguredIdentityShapeAndAnswers)
{
    control.setIdentity(0x12345678, 4242);
    control.setShape(1, 4, 3, 5, effFlagsCanReplacing | effFlagsHasEditor);
    ASSERT_EQ(control.setAnswer(effGetVstVersion, 2300), 1);
    // Opcodes 128 and -1 must be refused with 0, while an accepted opcode answers 1.
    EXPECT_EQ(control.setAnswer(128, 1), 0);
    EXPECT_EQ(control.setAnswer(-1, 1), 0);
    // A host call is tied to a moment, either a named QXREC_AT_ constant or an opcode such as
    // effOpen; -4 must be refused as neither.
    EXPECT_EQ(control.addHostCall(-4, audioMasterIdle, 0, 0, nullptr, 0), 0);

    AEffect* e = host.Enter();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, 0x12345678);
    EXPECT_EQ(e->uniqueID, 4242);
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 4);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numPrograms, 5);
    EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsHasEditor);
    EXPECT_EQ(host.Dispatch(effGetVstVersion), 2300);
    char text[16] = {};
    // Parameter indexes start at 0 but the names count from 1, so index 2 reads "Param3".
    host.Dispatch(effGetParamName, 2, 0, text);
    EXPECT_STREQ(text, "Param3");
}

// Even when the entry is told to return null, its own log entry and its scheduled host call must
// be there, with no effect recorded in either the log or lastEffect.
TEST_F(RecorderTest, AFailingEntryStillLogsAndCallsItsHost)
{
    control.setEntryFails(1);
    control.addHostCall(QXREC_AT_ENTRY, audioMasterVersion, 0, 0, nullptr, 0);
    EXPECT_EQ(host.Enter(), nullptr);
    EXPECT_EQ(control.lastEffect(), nullptr);
    const auto log = control.Log();
    ExpectLog(log, {{QXREC_ENTRY, 0, 0, 0, 0, "VSTPluginMain"},
                    {QXREC_HOSTCALL, audioMasterVersion, 0, 0, PluginHarness::kHostVersion, nullptr}});
    EXPECT_EQ(log[0].effect, nullptr);
}

TEST_F(RecorderTest, LogsParametersCountsProcessingAndCallsTheHostFromProcess)
{
    // The value argument of audioMasterGetTime is the mask of time fields wanted; here only the
    // tempo is asked for.
    control.addHostCall(QXREC_AT_PROCESS, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0);
    AEffect* e = host.Enter();
    ASSERT_NE(e, nullptr);
    host.Start(44100.0f, 2);
    e->setParameter(e, 0, 0.75f);
    EXPECT_EQ(e->getParameter(e, 0), 0.75f);

    // The right output starts at 1 to show that the replacing form overwrites it: 3 and 4 replace
    // the ones, then accumulating adds 3 and 4 again, giving 6 and 8. Had the first pass added,
    // the result would be 7 and 9.
    std::vector<float> in[2] = {{1.0f, 2.0f}, {3.0f, 4.0f}}, out[2] = {{0, 0}, {1, 1}};
    host.ProcessStereo(in, out);
    host.ProcessStereo(in, out, true);
    EXPECT_EQ(out[0], (std::vector<float>{2.0f, 4.0f}));
    EXPECT_EQ(out[1], (std::vector<float>{6.0f, 8.0f}));
    EXPECT_EQ(control.processCount(QXREC_PROCESS_REPLACING), 1);
    EXPECT_EQ(control.processCount(QXREC_PROCESS_ACCUMULATING), 1);
    EXPECT_EQ(control.processCount(QXREC_PROCESS_DOUBLE), 0);

    const auto log = control.Log();
    ASSERT_EQ(log.size(), 9u);  // entry, 4 dispatches of Start, set, get, 2 host calls
    EXPECT_EQ(log[5].kind, QXREC_SETPARAM);
    EXPECT_EQ(log[5].opt, 0.75f);
    EXPECT_EQ(log[6].kind, QXREC_GETPARAM);
    EXPECT_EQ(log[6].opt, 0.75f);
    // One host call from each of the two process forms.
    for (int i : {7, 8}) {
        EXPECT_EQ(log[i].kind, QXREC_HOSTCALL);
        EXPECT_EQ(log[i].opcode, audioMasterGetTime);
        EXPECT_EQ(log[i].value, kVstTempoValid);
        // The answer is the host's time record, read through our declaration of it.
        const auto* time = reinterpret_cast<const VstTimeInfo*>(log[i].result);
        // The callback hands out the address of its one static record, so the pointers must match
        // exactly. The ASSERT keeps a wrong address from being read below.
        ASSERT_EQ(time, &PluginHarness::TimeInfo());
        EXPECT_EQ(time->tempo, 120.0);
        EXPECT_EQ(time->timeSigDenominator, 4);
    }
}

// The variants differ only in their exported entry names.
TEST(RecorderVariants, ExportOnlyTheirEntryNames)
{
    // The exported field is the name the library must offer; hasNew and hasOld say which of the
    // two names tried by Enter it has.
    struct Case {
        const char* library;
        const char* exported;
        bool hasNew, hasOld;
    };
    // Export lookup is case-sensitive, so "MAIN" can be resolved by its exact name but is not
    // found as "main", and Enter gets no plug-in from that library.
    for (const Case& c : {Case{"QxTestRecorder.dll", VST_ENTRY_NAME, true, true},
                          Case{"QxTestRecorderOldMain.dll", VST_OLD_ENTRY_NAME, false, true},
                          Case{"QxTestRecorderUpperMain.dll", "MAIN", false, false}}) {
        SCOPED_TRACE(c.library);
        PluginHarness host(c.library);
        RecorderControl control(host);
        ASSERT_TRUE(control.Complete());
        control.reset();
        EXPECT_EQ(host.Resolve<VstPluginMainProc>(VST_ENTRY_NAME) != nullptr, c.hasNew);
        EXPECT_EQ(host.Resolve<VstPluginMainProc>(VST_OLD_ENTRY_NAME) != nullptr, c.hasOld);
        auto entry = host.Resolve<VstPluginMainProc>(c.exported);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry(nullptr), nullptr) << "without a host callback the entry refuses";
        EXPECT_EQ(host.Enter() != nullptr, c.hasNew || c.hasOld);
        const auto log = control.Log();
        // The refused direct call is logged too, so it makes one entry. Enter adds a second where
        // it finds a name: two for the first two libraries, one for the "MAIN" variant.
        ASSERT_EQ(log.size(), c.hasNew || c.hasOld ? 2u : 1u);
        EXPECT_STREQ(log[0].text, c.exported);
        if (log.size() == 2) {
            // Shows which name Enter picked: the new one when both are exported, the old one
            // otherwise.
            EXPECT_STREQ(log[1].text, c.hasNew ? VST_ENTRY_NAME : VST_OLD_ENTRY_NAME);
        }
    }
}

}  // namespace
