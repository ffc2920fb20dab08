// The VST 2 host, the loaded plug-in and the plug-in list, against the recording test plug-in
// (its dispatcher and host-call log) and a fake in-process AEffect for the wrapper table.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include "support/TestGraphHost.h"
#include "support/Throws.h"
#include <QxTestRecorder.h>
#include <QxTestKxControl.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Keeps the effects the host reports and, for the latest one, how long the plug-in list was at
// that moment. A test can then tell not just that the notification came but whether the node was
// already listed when it did.
class CRecordingNotify : public IVSTHostNotify
{
public:
    int OnEffectLoaded(CSmpEffect* pEffect) override
    {
        m_Loaded.push_back(pEffect);
        // The count has to be taken inside the callback. Once LoadPlugin has returned, the list
        // holds the node whichever of the two steps came first, so a later reading could not show
        // the order.
        m_nListCountAtCall = pEffect->m_pHost->GetSize();
        return 0;
    }
    std::vector<CSmpEffect*> m_Loaded;
    // No list has a size of -1, so this value still standing after a load means the callback never
    // ran.
    int m_nListCountAtCall = -1;
};

// One recorder library, loaded by the test to configure it and read its log.
class CRecorder
{
public:
    // Windows maps a DLL once per process for a given path, so the host's own load of the same
    // file shares this module's data. That is how settings made here reach the plug-in the host
    // loads, and how its log can be read back through this object. The file name picks one of the
    // recorder builds, which differ in the entry name they export.
    explicit CRecorder(const char* file = "QxTestRecorder.dll") : m_strPath(BinPath(file))
    {
        m_hModule = LoadLibraryA(m_strPath.c_str());
        Reset = Proc<QxTestRecorder_ResetProc>("QxTestRecorder_Reset");
        SetIdentity = Proc<QxTestRecorder_SetIdentityProc>("QxTestRecorder_SetIdentity");
        SetShape = Proc<QxTestRecorder_SetShapeProc>("QxTestRecorder_SetShape");
        SetEntryFails = Proc<QxTestRecorder_SetEntryFailsProc>("QxTestRecorder_SetEntryFails");
        SetAnswer = Proc<QxTestRecorder_SetAnswerProc>("QxTestRecorder_SetAnswer");
        AddHostCall = Proc<QxTestRecorder_AddHostCallProc>("QxTestRecorder_AddHostCall");
        GetLog = Proc<QxTestRecorder_GetLogProc>("QxTestRecorder_GetLog");
        // Must come after the lookups, since it calls through one of the pointers just fetched. It
        // gives the test a clean recorder even if the library was still mapped with an earlier
        // test's settings and log.
        Reset();
    }
    // Gives back only the reference taken in the constructor. A host that still holds the library
    // keeps it mapped, so checks that the host released it have to run after this object is gone.
    ~CRecorder()
    {
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    // Returns a copy of the log in call order, so later dispatches do not change what a test
    // already holds. Kind 0 means no filter; any other kind keeps the entries of that kind, still
    // in their order.
    std::vector<QxRecorderEntry> Log(int kind = 0) const
    {
        // The buffer is made as large as the log can get, then cut to the number of entries GetLog
        // reports, so no second call is needed to learn the size.
        std::vector<QxRecorderEntry> all(QX_TEST_RECORDER_LOG_CAPACITY);
        all.resize((size_t)GetLog(all.data(), (int32_t)all.size()));
        std::vector<QxRecorderEntry> picked;
        for (const QxRecorderEntry& e : all)
            if (kind == 0 || e.kind == kind)
                picked.push_back(e);
        return picked;
    }
    // The host's answer to the first host call of that opcode.
    intptr_t HostAnswer(int32_t opcode, std::string* pText = nullptr) const
    {
        for (const QxRecorderEntry& e : Log(QXREC_HOSTCALL))
            if (e.opcode == opcode)
            {
                if (pText)
                    *pText = e.text;
                return e.result;
            }
        // A call that never happened is reported as a test failure of its own. The number returned
        // after it matches no answer expected in these tests, so the comparison in the caller
        // fails as well instead of passing by chance.
        ADD_FAILURE() << "no host call " << opcode;
        return -12345;
    }
    const char* Path() const { return m_strPath.c_str(); }

    std::string m_strPath;
    HMODULE m_hModule;
    QxTestRecorder_ResetProc Reset;
    QxTestRecorder_SetIdentityProc SetIdentity;
    QxTestRecorder_SetShapeProc SetShape;
    QxTestRecorder_SetEntryFailsProc SetEntryFails;
    QxTestRecorder_SetAnswerProc SetAnswer;
    QxTestRecorder_AddHostCallProc AddHostCall;
    QxTestRecorder_GetLogProc GetLog;

private:
    // The type appears only in the return value and cannot be deduced, so callers name it. The
    // step through void* lets the generic function pointer become the specific one without a cast
    // warning.
    template <class T>
    T Proc(const char* name)
    {
        return (T)(void*)GetProcAddress(m_hModule, name);
    }
};

// GetModuleHandleA does not raise the library's reference count, so asking does not itself keep
// the library loaded.
bool IsModuleLoaded(const char* file)
{
    return GetModuleHandleA(file) != nullptr;
}

} // namespace

// --- Loading --------------------------------------------------------------------------------------

TEST(VstHostLoad, DispatchSequenceIdsAndNotification)
{
    CRecorder rec;
    ASSERT_NE(rec.m_hModule, nullptr);
    // The plug-in will say yes to the one effCanDo question the host puts while loading,
    // receiveVstMidiEvent. That answer is what the check of m_bWantEvents further down rests on.
    rec.SetAnswer(effCanDo, 1);
    // Asked from inside the entry function, before the plug-in is in any list.
    rec.AddHostCall(QXREC_AT_ENTRY_NULL, audioMasterVersion, 0, 0, nullptr, 0.0f);
    rec.AddHostCall(QXREC_AT_ENTRY, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    CTestGraphHost host;
    CRecordingNotify notify;
    host.SetVstHostNotifyObj(&notify);

    CSmpEffect* node = host.LoadPlugin(rec.Path());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rec.HostAnswer(audioMasterVersion), 2400);
    EXPECT_EQ(rec.HostAnswer(audioMasterGetSampleRate), 44100);

    // The order a plug-in sees while it is loaded: name, open, rate, block size, the MIDI
    // question, then resume. The block size comes twice. First 11025 is sent before the plug-in
    // has ever been resumed, then 1024 between a suspend (effMainsChanged 0) and a new resume
    // (effMainsChanged 1).
    struct { int32_t opcode; intptr_t value; float opt; const char* text; } expected[] = {
        {effGetEffectName, 0, 0.0f, nullptr}, {effOpen, 0, 0.0f, nullptr},
        {effSetSampleRate, 0, 44100.0f, nullptr}, {effSetBlockSize, 11025, 0.0f, nullptr},
        {effCanDo, 0, 0.0f, "receiveVstMidiEvent"}, {effMainsChanged, 1, 0.0f, nullptr},
        {effMainsChanged, 0, 0.0f, nullptr}, {effSetBlockSize, 1024, 0.0f, nullptr},
        {effMainsChanged, 1, 0.0f, nullptr}};
    std::vector<QxRecorderEntry> log = rec.Log(QXREC_DISPATCH);
    // Has to be an ASSERT: the loop runs over the log's length and indexes the expected table with
    // it, so a longer log would read past the table's end.
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].opcode, expected[i].opcode);
        EXPECT_EQ(log[i].value, expected[i].value);
        EXPECT_EQ(log[i].opt, expected[i].opt);
        if (expected[i].text)
        {
            EXPECT_STREQ(log[i].text, expected[i].text);
        }
    }
    EXPECT_EQ(rec.Log().front().kind, QXREC_ENTRY);
    EXPECT_STREQ(rec.Log().front().text, "VSTPluginMain");
    EXPECT_TRUE(node->m_bWantEvents);
    EXPECT_EQ(node->m_nPlugInID, 1);
    EXPECT_EQ(node->GetIndex(), 0);
    EXPECT_EQ(host.GetSize(), 1);
    EXPECT_EQ(host.m_PlugInList.GetUpdateStatus(), 1);
    ASSERT_EQ(notify.m_Loaded.size(), 1u);
    EXPECT_EQ(notify.m_Loaded[0], node);
    // One, not zero: the node is already in the list when the notification arrives, so a listener
    // may look it up there.
    EXPECT_EQ(notify.m_nListCountAtCall, 1);
    EXPECT_EQ(node->m_nUniqueID, QX_TEST_RECORDER_UNIQUE_ID);
    EXPECT_EQ(node->m_pNotify, &notify);
}

TEST(VstHostLoad, FreedIdIsReusedAndAsioIdsDoNotCount)
{
    CTestGraphHost host;
    const std::string gain = BinPath("QxTestGain.dll"), delay = BinPath("QxTestDelay.dll"),
                      level = BinPath("QxTestLevel.dll");
    CSmpEffect* a = host.LoadPlugin(gain.c_str());
    CSmpEffect* b = host.LoadPlugin(delay.c_str());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_nPlugInID, 1);
    EXPECT_EQ(b->m_nPlugInID, 2);
    // Removes the node with id 1, while the other keeps id 2 although its index drops to 0. The
    // next load must therefore fill the gap with 1 rather than continue with 3.
    host.RemoveAt(0);
    CSmpEffect* c = host.LoadPlugin(level.c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_nPlugInID, 1);

    // The list now holds ids 2, 1, 20000 and 20001. The next free id is 3, which shows that the
    // search looks for the lowest gap and does not take the highest id plus one, which would be
    // 20002.
    for (int id : {20000, 20001})
    {
        CSmpEffect* asio = new CSmpEffect(1);
        asio->m_nPlugInID = id;
        host.m_PlugInList.Add(asio);
    }
    EXPECT_EQ(host.GetSoftPlugInNewId(), 3);
}

TEST(VstHostLoad, SampleRateIsSentAgainOnlyToListedPlugins)
{
    CRecorder rec;
    CTestGraphHost host;
    CSmpEffect* node = host.LoadPlugin(rec.Path());
    ASSERT_NE(node, nullptr);
    // Drops what the load itself logged, so that the entries counted below all come from the one
    // dispatch that follows.
    rec.Reset();
    // The two questions are tied to effGetVendorVersion: the recorder asks them while it handles
    // that opcode. This makes a harmless wrapper call the trigger for a host call from a plug-in
    // that is already listed.
    rec.AddHostCall(effGetVendorVersion, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    rec.AddHostCall(effGetVendorVersion, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    node->EffGetVendorVersion();
    std::vector<QxRecorderEntry> log = rec.Log();
    // The recorder logs each host call as it makes it, so the host's re-send follows it.
    ASSERT_EQ(log.size(), 5u);
    // The five entries are the triggering dispatch, the rate question, the rate sent again, the
    // block size question and the block size sent again. Each re-send happens inside the host
    // call, before the recorder moves on to its next question.
    EXPECT_EQ(log[1].kind, QXREC_HOSTCALL);
    EXPECT_EQ(log[1].result, 44100);
    EXPECT_EQ(log[2].kind, QXREC_DISPATCH);
    EXPECT_EQ(log[2].opcode, effSetSampleRate);
    EXPECT_EQ(log[2].opt, 44100.0f);
    EXPECT_EQ(log[3].result, 1024);
    EXPECT_EQ(log[4].opcode, effSetBlockSize);
    EXPECT_EQ(log[4].value, 1024);
}

// A new size or rate reaches a resumed plug-in suspended, and it is resumed again afterwards.
TEST(VstHostLoad, BlockSizeAndRateReachEveryPluginOnlyWhenChanged)
{
    CRecorder rec;
    CTestGraphHost host;
    ASSERT_NE(host.LoadPlugin(rec.Path()), nullptr);
    rec.Reset();
    // 1024 and 44100 are the values the plug-in received at load, so both calls must be silent.
    // Without that check in the host, setting the same value again would needlessly suspend and
    // resume the plug-ins.
    host.SetBlockSize(1024);
    host.SetSampleRate(44100.0f);
    EXPECT_TRUE(rec.Log().empty());
    host.SetBlockSize(256);
    host.SetSampleRate(48000.0f);
    const std::vector<QxRecorderEntry> log = rec.Log(QXREC_DISPATCH);
    struct Expected
    {
        VstInt32 opcode;
        VstIntPtr value;
        float opt;
    };
    // Each change brings its own suspend, set and resume, so two changes give six dispatches. They
    // are not merged into one suspended stretch.
    const Expected expected[] = {{effMainsChanged, 0, 0.0f}, {effSetBlockSize, 256, 0.0f},
                                 {effMainsChanged, 1, 0.0f}, {effMainsChanged, 0, 0.0f},
                                 {effSetSampleRate, 0, 48000.0f}, {effMainsChanged, 1, 0.0f}};
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].opcode, expected[i].opcode);
        EXPECT_EQ(log[i].value, expected[i].value);
        EXPECT_EQ(log[i].opt, expected[i].opt);
    }
    // The time info carries its own copy of the rate, used for position calculations, and has to
    // follow each change.
    EXPECT_EQ(host.m_TimeInfo.sampleRate, 48000.0);
}

// Every refusal leaves nothing listed and releases the library.
TEST(VstHostLoad, RefusedPluginsAreReleasedAndNotListed)
{
    struct Case
    {
        const char* name;
        const char* file;
        // Runs on the recorder before the load, so each case can spoil one thing. The last case
        // needs no setup because the library it names differs in its exported entry.
        std::function<void(CRecorder&)> setup;
    } cases[] = {
        {"wrong magic", "QxTestRecorder.dll", [](CRecorder& r) { r.SetIdentity(0x12345678, 7); }},
        {"entry returns null", "QxTestRecorder.dll", [](CRecorder& r) { r.SetEntryFails(1); }},
        {"only MAIN exported", "QxTestRecorderUpperMain.dll", [](CRecorder&) {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block on purpose. The host is still alive when the module
        // check runs, so the library must have been released by the refusal itself and not by the
        // host's destructor.
        CTestGraphHost host;
        {
            // Lives only inside this block. As long as it exists its own reference keeps the
            // library mapped, and the check after the block would fail whatever the host did.
            CRecorder rec(c.file);
            c.setup(rec);
            EXPECT_EQ(host.LoadPlugin(rec.Path()), nullptr);
            EXPECT_EQ(host.GetSize(), 0);
            // A refused effect is gone once the load returns, so the host may not go on naming it
            // as the one being loaded.
            EXPECT_EQ(host.m_pLoadingEffect, nullptr);
        }
        EXPECT_FALSE(IsModuleLoaded(c.file));
    }
    {
        // No recorder is involved here, so the host holds the only reference and the module can be
        // checked straight after the call. A file that does not exist takes the same way out: null
        // and an empty list.
        CTestGraphHost host;
        EXPECT_EQ(host.LoadPlugin(BinPath("QxTestBadEntry.dll").c_str()), nullptr);
        EXPECT_FALSE(IsModuleLoaded("QxTestBadEntry.dll"));
        EXPECT_EQ(host.LoadPlugin(BinPath("NoSuchPlugin.dll").c_str()), nullptr);
        EXPECT_EQ(host.GetSize(), 0);
    }
}

TEST(VstHostLoad, EntryThatThrowsIsRefused)
{
    const std::string path = BinPath("QxTestKx.dll");
    CTestGraphHost host;
    {
        // The throw switch lives in the library's data. This handle keeps that data in place from
        // the moment the switch is set until the host has loaded the same module and been refused.
        HMODULE h = LoadLibraryA(path.c_str());
        ((PFN_QxKx_SetEntryThrows)(void*)GetProcAddress(h, "QxKx_SetEntryThrows"))(1);
        EXPECT_EQ(host.LoadPlugin(path.c_str()), nullptr);
        ((PFN_QxKx_SetEntryThrows)(void*)GetProcAddress(h, "QxKx_SetEntryThrows"))(0);
        FreeLibrary(h);
    }
    EXPECT_EQ(host.GetSize(), 0);
    // Means something only after the test's FreeLibrary above: from then on, a library that is
    // still mapped is one the host failed to release when the entry threw.
    EXPECT_FALSE(IsModuleLoaded("QxTestKx.dll"));
}

TEST(VstHostLoad, PathOf256BytesIsRefusedBeforeAnythingIsLoaded)
{
    CRecorder rec;
    std::string longPath = rec.m_strPath;
    // Same file, padded with ".\" steps up to exactly 256 bytes.
    size_t slash = longPath.rfind('\\');
    while (longPath.size() < 256)
        longPath.insert(slash + 1, ".\\");
    longPath.resize(256);
    CTestGraphHost host;
    EXPECT_EQ(host.LoadPlugin(longPath.c_str()), nullptr);
    // The recorder shares its log with any load of the same file, so an empty log shows that the
    // entry function was never reached.
    EXPECT_TRUE(rec.Log().empty());
    CEffect* pChecked = nullptr;
    // The check load applies the same limit and reports it in its own way: 0 as result, and the
    // caller's pointer stays null.
    EXPECT_EQ(host.LoadPluginUseInCheck(longPath.c_str(), &pChecked, 0), 0);
    EXPECT_EQ(pChecked, nullptr);
}

TEST(VstHostLoad, EntryNamesAndRequiredUniqueId)
{
    {
        // The block ends this recorder and its host before the next part starts. This library is
        // entered through \"main\", which the first log entry records.
        CRecorder old("QxTestRecorderOldMain.dll");
        CTestGraphHost host;
        ASSERT_NE(host.LoadPlugin(old.Path()), nullptr);
        EXPECT_STREQ(old.Log().front().text, "main");
    }
    CRecorder rec;
    CVSTHost checkHost;
    CEffect* pChecked = nullptr;
    // The last argument is the unique id the plug-in must have. A different one refuses the load
    // and leaves the pointer null, while 0, used by other tests here, accepts any plug-in.
    EXPECT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pChecked, 0x1234), 0);
    EXPECT_EQ(pChecked, nullptr);
    ASSERT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pChecked, QX_TEST_RECORDER_UNIQUE_ID), 1);
    ASSERT_NE(pChecked, nullptr);
    // A check load hands the effect to the caller and lists nothing. The caller owns it and has to
    // delete it, which must happen while the host that loaded it still exists.
    EXPECT_EQ(checkHost.GetSize(), 0);
    for (const QxRecorderEntry& e : rec.Log(QXREC_DISPATCH))
        EXPECT_NE(e.opcode, effOpen) << "a check load opens nothing";
    // BinPath of an empty name is the folder with its closing separator. The effect reports its
    // folder without one, so the last character is cut off before comparing.
    EXPECT_STREQ(pChecked->OnGetDirectory(), BinPath("").substr(0, BinPath("").size() - 1).c_str());
    delete pChecked;
}

// A plug-in loaded through the check host is answered by that host, also while a graph host with
// other plug-ins exists.
TEST(VstHostLoad, CheckHostAnswersItsOwnPlugin)
{
    CTestGraphHost graph;
    ASSERT_NE(graph.LoadPlugin(BinPath("QxTestGain.dll").c_str()), nullptr);
    CRecorder rec;
    rec.AddHostCall(QXREC_AT_ENTRY_NULL, audioMasterVersion, 0, 0, nullptr, 0.0f);
    rec.AddHostCall(QXREC_AT_ENTRY, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    rec.AddHostCall(QXREC_AT_ENTRY, audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
    CVSTHost checkHost;
    CEffect* pChecked = nullptr;
    ASSERT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pChecked, 0), 1);
    // Entries come back in the order the calls were made, so index 0 is the version question, 1
    // the current id and 2 the idle request.
    std::vector<QxRecorderEntry> calls = rec.Log(QXREC_HOSTCALL);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].result, 2400);
    EXPECT_EQ(calls[1].result, 0) << "the entry runs before the unique id is known";
    EXPECT_EQ(calls[2].result, 1) << "the check host knows the plug-in it loads";
    // The request must mark the plug-in that made it. With another plug-in listed in the graph
    // host, the pair of checks shows that the call was not routed there by mistake.
    EXPECT_TRUE(pChecked->m_bNeedIdle);
    EXPECT_FALSE(graph.GetAt(0)->m_bNeedIdle);
    delete pChecked;
}

// Once its check load is over, no host knows the plug-in: whatever it asks is answered 0 and
// nothing is called for it, neither a text copied into its buffer nor an editor idle of the graph
// host's plug-ins (whose editor is open).
TEST(VstHostLoad, APluginNoHostKnowsIsAnsweredZeroAndNothingIsCalled)
{
    // A second build of the recorder with a module and log of its own. With the same library for
    // both, the idles sent to the listed plug-in could not be told from the calls of the unknown
    // one.
    CRecorder listed("QxTestRecorderOldMain.dll");
    CTestGraphHost graph;
    ASSERT_NE(graph.LoadPlugin(listed.Path()), nullptr);
    // Set by hand, without opening an editor. An editor idle is not sent to a plug-in whose editor
    // is closed, so without this the unchanged idle count below would prove nothing.
    graph.GetAt(0)->m_bEditOpen = true;
    CRecorder rec;
    // A text that a host does answer with 1, so a 0 for it means that no host took the question.
    void* const kSizeWindow = const_cast<char*>("sizeWindow");
    const struct
    {
        int32_t opcode;
        void* ptr;
    } asks[] = {{audioMasterVersion, nullptr},
                {audioMasterIdle, nullptr},
                {audioMasterGetSampleRate, nullptr},
                {audioMasterGetBlockSize, nullptr},
                {audioMasterGetTime, nullptr},
                {audioMasterGetVendorString, QXREC_OWN_BUFFER},
                {audioMasterGetProductString, QXREC_OWN_BUFFER},
                {audioMasterGetVendorVersion, nullptr},
                {audioMasterCanDo, kSizeWindow},
                {-1, nullptr}};
    // Every question must be accepted by the recorder. The comparison below pairs calls and
    // questions by index, and a dropped one would shift all that follow.
    for (const auto& a : asks)
        ASSERT_EQ(rec.AddHostCall(effGetVendorVersion, a.opcode, 0, 0, a.ptr, 0.0f), 1);
    CVSTHost checkHost;
    CEffect* pChecked = nullptr;
    ASSERT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pChecked, 0), 1);
    // Reads the listed plug-in's log anew at each call, so the same count can be taken before and
    // after the questions are asked.
    auto editIdles = [&] {
        const std::vector<QxRecorderEntry> log = listed.Log(QXREC_DISPATCH);
        return std::count_if(log.begin(), log.end(), [](const QxRecorderEntry& e) { return e.opcode == effEditIdle; });
    };
    // Taken after the check load, so that idles sent during the load are not blamed on the
    // questions that follow.
    const auto nIdlesBefore = editIdles();

    // This one dispatch makes the recorder put all ten questions in table order. The check load
    // has ended by now, so checkHost no longer regards this plug-in as the one it is loading.
    pChecked->EffGetVendorVersion();
    const std::vector<QxRecorderEntry> calls = rec.Log(QXREC_HOSTCALL);
    ASSERT_EQ(calls.size(), std::size(asks));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "opcode " << asks[i].opcode);
        EXPECT_EQ(calls[i].opcode, asks[i].opcode);
        EXPECT_EQ(calls[i].result, 0);
        if (asks[i].ptr == QXREC_OWN_BUFFER)
            EXPECT_STREQ(calls[i].text, "") << "a text was copied";
    }
    EXPECT_EQ(editIdles(), nIdlesBefore) << "the graph's plug-in got an editor idle";
    delete pChecked;
}

TEST(VstHostLoad, CheckHostAnswersWithoutAGraphHost)
{
    // A precondition for the test: a graph host left registered by an earlier test could answer in
    // place of the check host, and the test would pass for the wrong reason.
    ASSERT_EQ(CVSTHost::m_pgHost, nullptr);
    CRecorder rec;
    rec.AddHostCall(QXREC_AT_ENTRY_NULL, audioMasterVersion, 0, 0, nullptr, 0.0f);
    CVSTHost checkHost;
    CEffect* pChecked = nullptr;
    ASSERT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pChecked, 0), 1);
    EXPECT_EQ(rec.HostAnswer(audioMasterVersion), 2400);
    delete pChecked;
}

// A copy describes the plug-in but holds neither its record nor its library: destroying both
// closes and frees the library once.
TEST(VstHostLoad, CopiesOfALoadedEffectDoNotFreeItsLibrary)
{
    CRecorder rec;
    CVSTHost checkHost;
    CEffect* pOriginal = nullptr;
    ASSERT_EQ(checkHost.LoadPluginUseInCheck(rec.Path(), &pOriginal, 0), 1);
    {
        CEffect copy(*pOriginal);
        EXPECT_EQ(copy.m_pEffect, nullptr);
        EXPECT_EQ(copy.m_hModule, nullptr);
        EXPECT_STREQ(copy.m_szPath, pOriginal->m_szPath);
        EXPECT_EQ(copy.m_nUniqueID, pOriginal->m_nUniqueID);
        // Different pointers: the copy has a directory string of its own, so destroying the copy
        // does not take the original's text away.
        EXPECT_NE(copy.m_pszDirectory, pOriginal->m_pszDirectory);
        // The assignment operator is separate code from the copy constructor and has to drop the
        // plug-in record in the same way, so it is tried on an effect that already exists.
        CEffect assigned(&checkHost);
        assigned = *pOriginal;
        EXPECT_EQ(assigned.m_pEffect, nullptr);
    }
    rec.Reset();
    EXPECT_EQ(pOriginal->EffGetVstVersion(), 2400) << "the original still works";
    delete pOriginal;
    // The log can still be read after the effect is deleted because the recorder object holds its
    // own reference to the library.
    std::vector<QxRecorderEntry> log = rec.Log(QXREC_DISPATCH);
    int closes = 0;
    for (const QxRecorderEntry& e : log)
        closes += e.opcode == effClose;
    EXPECT_EQ(closes, 1);
}

// --- Answers to plug-ins ---------------------------------------------------------------------------

TEST(VstHostAnswers, AudioMasterTable)
{
    CRecorder rec;
    CTestGraphHost host;
    CSmpEffect* node = host.LoadPlugin(rec.Path());
    ASSERT_NE(node, nullptr);
    AEffect* fx = node->m_pEffect;
    char text[256] = {0};
    // The directory question is answered with the effect's own pointer, not with a copy, so the
    // row compares addresses. The plug-in may use it only while the effect lives.
    const VstIntPtr directory = (VstIntPtr)node->m_pszDirectory;
    // One question and its expected answer. Rows written with a bare number (5, 36, 50 and 1000)
    // expect 0, the answer for opcodes the host does not serve. The rows run in order on one
    // plug-in, so flags set by one row are still set when the checks after the loop read them.
    struct Row
    {
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        VstIntPtr expected;
    } rows[] = {
        {audioMasterAutomate, 0, 0, nullptr, 0},
        {audioMasterVersion, 0, 0, nullptr, 2400},
        {audioMasterCurrentId, 0, 0, nullptr, QX_TEST_RECORDER_UNIQUE_ID},
        {audioMasterIdle, 0, 0, nullptr, 0},
        {audioMasterPinConnected, 0, 0, nullptr, 0},
        {audioMasterPinConnected, 1, 1, nullptr, 0},
        {5, 0, 0, nullptr, 0},
        {audioMasterWantMidi, 0, 0, nullptr, 1},
        {audioMasterGetTime, 0, 0xFFFF, nullptr, (VstIntPtr)&host.m_TimeInfo},
        {audioMasterProcessEvents, 0, 0, nullptr, 0},
        {audioMasterSetTime, 0, 0, nullptr, 0},
        {audioMasterTempoAt, 0, 0, nullptr, 0},
        {audioMasterGetNumAutomatableParameters, 0, 0, nullptr, 1},
        {audioMasterGetParameterQuantization, 0, 0, nullptr, 1},
        {audioMasterIOChanged, 0, 0, nullptr, 0},
        {audioMasterNeedIdle, 0, 0, nullptr, 1},
        {audioMasterSizeWindow, 300, 200, nullptr, 1},
        {audioMasterGetSampleRate, 0, 0, nullptr, 44100},
        {audioMasterGetBlockSize, 0, 0, nullptr, 1024},
        {audioMasterGetInputLatency, 0, 0, nullptr, 0},
        {audioMasterGetOutputLatency, 0, 0, nullptr, 0},
        {audioMasterGetPreviousPlug, 0, 0, nullptr, 0},
        {audioMasterGetNextPlug, 0, 0, nullptr, 0},
        {audioMasterWillReplaceOrAccumulate, 0, 0, nullptr, 0},
        {audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0},
        {audioMasterGetAutomationState, 0, 0, nullptr, 0},
        {audioMasterOfflineStart, 0, 0, nullptr, 0},
        {audioMasterOfflineRead, 0, 0, nullptr, 0},
        {audioMasterOfflineWrite, 0, 0, nullptr, 0},
        {audioMasterOfflineGetCurrentPass, 0, 0, nullptr, 0},
        {audioMasterOfflineGetCurrentMetaPass, 0, 0, nullptr, 0},
        {audioMasterSetOutputSampleRate, 0, 0, nullptr, 1},
        {audioMasterGetOutputSpeakerArrangement, 0, 0, nullptr, 0},
        {audioMasterGetVendorString, 0, 0, text, 1},
        {audioMasterGetVendorVersion, 0, 0, nullptr, 1},
        {audioMasterVendorSpecific, 0, 0, nullptr, 0},
        {36, 0, 0, nullptr, 0},
        {audioMasterGetLanguage, 0, 0, nullptr, 0},
        {audioMasterOpenWindow, 0, 0, nullptr, 0},
        {audioMasterCloseWindow, 0, 0, nullptr, 0},
        {audioMasterGetDirectory, 0, 0, nullptr, directory},
        {audioMasterUpdateDisplay, 0, 0, nullptr, 0},
        {audioMasterBeginEdit, 0, 0, nullptr, 0},
        {audioMasterEndEdit, 0, 0, nullptr, 0},
        {audioMasterOpenFileSelector, 0, 0, nullptr, 0},
        {audioMasterCloseFileSelector, 0, 0, nullptr, 0},
        {audioMasterEditFile, 0, 0, nullptr, 0},
        {audioMasterGetChunkFile, 0, 0, nullptr, 0},
        {audioMasterGetInputSpeakerArrangement, 0, 0, nullptr, 0},
        {50, 0, 0, nullptr, 0},
        {1000, 0, 0, nullptr, 0},
    };
    // Cleared first, so that the flag found set after the loop can only come from the
    // audioMasterWantMidi row and not from the load.
    node->m_bWantEvents = false;
    // The questions go through the static callback, as a plug-in would ask them. It receives only
    // the AEffect and has to find the host and the node from that.
    for (const Row& r : rows)
        EXPECT_EQ(CVSTHost::AudioMasterCallback(fx, r.opcode, r.index, r.value, r.ptr, 0.0f), r.expected)
            << "opcode " << r.opcode;
    // Filled by the vendor string row in the loop. It must be checked before the next call, which
    // writes the product name into the same buffer.
    EXPECT_STREQ(text, CVSTHost::HOST_VENDOR_STRING);
    EXPECT_EQ(CVSTHost::AudioMasterCallback(fx, audioMasterGetProductString, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "Default CVSTHost");
    EXPECT_TRUE(node->m_bWantEvents);
    EXPECT_TRUE(node->m_bNeedIdle);
    // Without a graph host of its kind a plug-in gets no answers.
    EXPECT_EQ(CVSTHost::AudioMasterCallbackForHard(fx, audioMasterVersion, 0, 0, nullptr, 0.0f), 0);
}

TEST(VstHostAnswers, CanDoStringsAreExact)
{
    CTestGraphHost host;
    struct { const char* text; VstIntPtr expected; } rows[] = {
        {"sendVstEvents", 1}, {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1},
        {"sizeWindow", 1}, {"sendVstMidiEventFlagIsRealtime", 1}, {"SizeWindow", 0}, {"sizewindow", 0},
        {"sizeWindow ", 0}, {"openFileSelector", 0}, {"", 0}, {nullptr, 0}};
    // Index -1 names no plug-in, since these answers do not depend on who asks. The match is
    // exact: another letter case or a trailing blank gives 0, and so do an empty text and a null
    // pointer.
    for (const auto& r : rows)
        EXPECT_EQ(host.OnAudioMasterCallback(-1, audioMasterCanDo, 0, 0, (void*)r.text, 0.0f), r.expected)
            << (r.text ? r.text : "(null)");
}

// The subset for a channel mask: a system-exclusive event (type 6) always, and an event of any
// other type when the channel in its first MIDI byte is in the mask; the events are shared.
TEST(VstHostAnswers, MidiSubsetTakesSysExAndEveryEventOnAMaskedChannel)
{
    // The channel is the low half of the first MIDI byte: 0x93 gives 3, which corresponds to mask
    // bit 1 << 3. The event type is left free so that the filter can be tried on types other than
    // MIDI.
    auto event = [](VstInt32 type, unsigned char status) {
        VstMidiEvent e = {};
        e.type = type;
        e.byteSize = sizeof(VstMidiEvent);
        e.midiData[0] = (char)status;
        return e;
    };
    VstMidiEvent events[] = {
        event(kVstMidiType, 0x93),   // note on, channel 3
        event(kVstMidiType, 0x85),   // note off, channel 5
        event(kVstSysExType, 0x05),  // system exclusive
        event(2, 0x03),              // an event of another type, its first MIDI byte naming channel 3
        event(4, 0x05),              // another one, channel 5
    };
    // Has the layout of VstEvents, whose event array is declared with two elements and meant to
    // run on past them. Five are declared here so that the list owns the memory it claims through
    // numEvents.
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[5];
    } list = {5, 0, {}};
    for (int i = 0; i < 5; ++i)
        list.events[i] = (VstEvent*)&events[i];
    VstEvents* pList = (VstEvents*)&list;
    // With mask 1 << 3, events 0 and 3 match by channel and event 2 is taken as system exclusive,
    // although its byte 0x05 would name channel 5. With 1 << 0 no channel matches and event 2
    // alone remains.
    const struct
    {
        uint16_t mask;
        std::vector<int> kept;
    } cases[] = {
        {1 << 3, {0, 2, 3}},
        {1 << 5, {1, 2, 4}},
        {(1 << 3) | (1 << 5), {0, 1, 2, 3, 4}},
        {1 << 0, {2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        VstEvents* pSubset = CSmpVSTHost::CreateMIDISubset(pList, c.mask);
        ASSERT_NE(nullptr, pSubset);
        std::vector<int> kept;
        // Subtracting the array start turns each pointer back into an index. This works only
        // because the subset points at the original events; with copies the difference would be
        // meaningless.
        for (int i = 0; i < pSubset->numEvents; ++i)
            kept.push_back(int((VstMidiEvent*)pSubset->events[i] - events));
        EXPECT_EQ(c.kept, kept);
        // The subset comes from malloc and belongs to the caller, so it is released with free and
        // not delete. Only the list is released: the events still belong to the array above.
        free(pSubset);
    }
    // The note on channel 3 now stands twice and nothing is system exclusive. With mask 1 << 0 no
    // event is left, and the answer is null rather than a list of length zero, so callers have to
    // test for null.
    list.events[2] = list.events[0];   // no system-exclusive event left
    EXPECT_EQ(nullptr, CSmpVSTHost::CreateMIDISubset(pList, 1 << 0)) << "nothing on the channel";
    EXPECT_EQ(nullptr, CSmpVSTHost::CreateMIDISubset(nullptr, 0xFFFF));
}

namespace
{
// Answers properly only if it is called with no node and index 1, and then returns the low byte of
// the value. For the register row 0x1A2B gives 0x2B, so that result proves that all three
// arguments arrived as intended; anything else gives -1.
int FakeRegisterRead(CSmpEffect* pNode, int nIndex, int nValue)
{
    return pNode == nullptr && nIndex == 1 ? nValue & 0xFF : -1;
}
} // namespace

// The DSP-loader requests: guard number, guard tag, the asking plug-in being loaded, and for the
// read the list's edit bracket.
TEST(VstHostAnswers, VendorRequestsAndTheirGuards)
{
    const VstInt32 guard = CVSTHost::HOST_GUARD_NUMBER, tag = CVSTHost::HOST_GUARD_TAG;
    static char setName[] = "C:\\dsp\\image.dab";
    // An array and not a literal, because host calls pass their data as a non-const void pointer.
    struct Case
    {
        const char* name;
        // The requests have their top bit set and do not fit a signed 32-bit number as written.
        // The casts in the rows turn them into the negative opcodes the callback receives and keep
        // the braces from being a narrowing error.
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        bool bracket;
        intptr_t expected;
        // A successful get fills this name too. In the row \"get inside bracket\" the list's
        // D:\\p.dab is expected both here and in the plug-in's buffer, while a refused request
        // leaves the name empty.
        const char* loaderName; // the loading plug-in's DSP-loader name afterwards
        const char* text;       // what the plug-in's buffer holds afterwards
    } cases[] = {
        {"set", (VstInt32)0x80000001, guard, tag, setName, false, 1, setName, nullptr},
        {"set, wrong tag", (VstInt32)0x80000001, guard, tag + 1, setName, false, 0, "", nullptr},
        {"set, wrong guard", (VstInt32)0x80000001, guard + 1, tag, setName, false, 0, "", nullptr},
        {"set, null ptr", (VstInt32)0x80000001, guard, tag, nullptr, false, 0, "", nullptr},
        {"get inside bracket", (VstInt32)0x80000000, guard, tag, QXREC_OWN_BUFFER, true, 1, "D:\\p.dab", "D:\\p.dab"},
        {"get outside bracket", (VstInt32)0x80000000, guard, tag, QXREC_OWN_BUFFER, false, 0, "", ""},
        {"get, wrong tag", (VstInt32)0x80000000, guard, 0, QXREC_OWN_BUFFER, true, 0, "", ""},
        {"build number", -1, 0, 0, nullptr, false, CVSTHost::HOST_BUILD_NUMBER, "", nullptr},
        {"other negative", -7, guard, tag, nullptr, false, 0, "", nullptr},
        {"register read", (VstInt32)0x80000002, 1, 0x1A2B, nullptr, false, 0x2B, "", nullptr},
    };
    // A KX host whose objects are plain plug-ins (the recorder carries no DSP code record).
    struct CKxHost : CVSTHost
    {
        // Registers itself as the graph host, which is how the static callback finds a host of
        // this kind. A new one is built for every case, so no bracket or name carries over.
        CKxHost() : CVSTHost(1) { RegisterAsGraphHost(); }
    };
    // The reader is a static member shared by all hosts. It is set back to null after the loop,
    // which the check for a missing reader and later tests depend on.
    CVSTHost::fnGetRealRegValue = FakeRegisterRead;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRecorder rec;
        // The question is asked from within the entry function because the set and get requests
        // count only for the plug-in that is being loaded at that moment.
        rec.AddHostCall(QXREC_AT_ENTRY, c.opcode, c.index, c.value, c.ptr, 0.0f);
        CKxHost host;
        // Stored in every case, also in those without a bracket. A get that is refused outside the
        // bracket is therefore refused for the missing bracket and not for a missing name.
        host.m_PlugInList.SetDaFileName("D:\\p.dab");
        if (c.bracket)
            host.m_PlugInList.BeginEdit();
        CEffect* pChecked = nullptr;
        ASSERT_EQ(host.LoadPluginUseInCheck(rec.Path(), &pChecked, 0), 1);
        std::string text;
        EXPECT_EQ(rec.HostAnswer(c.opcode, &text), c.expected);
        EXPECT_STREQ(pChecked->m_szDaFileName, c.loaderName);
        if (c.text)
        {
            EXPECT_EQ(text, c.text);
        }
        delete pChecked;
    }
    CVSTHost::fnGetRealRegValue = nullptr;
    CTestGraphHost host(1);
    EXPECT_EQ(host.OnAudioMasterCallback(-1, (VstInt32)0x80000002, 1, 5, nullptr, 0.0f), 0) << "no reader installed";
    // A listed plug-in is not the one being loaded: no set.
    host.m_PlugInList.BeginEdit();
    EXPECT_EQ(host.OnAudioMasterCallback(0, (VstInt32)0x80000001, guard, tag, setName, 0.0f), 0);
}

TEST(VstHostAnswers, TimeInfoFormulas)
{
    CVSTHost host;
    // 110250 samples, that is 2.5 seconds at the default rate. At 120 beats a minute this is 2.5 *
    // 120 / 60 = 5 quarter notes, and the leftover half second is 0.5 * 25 * 80 = 1000 units of
    // SMPTE offset.
    host.m_TimeInfo.samplePos = 44100.0 * 2.5;
    host.CalcTimeInfo();
    EXPECT_DOUBLE_EQ(host.m_TimeInfo.ppqPos, 5.0); // 2.5 s at 120 bpm
    EXPECT_EQ(host.m_TimeInfo.smpteOffset, 1000); // half a second at 25 fps, in 1/80 frames
    EXPECT_EQ(host.m_TimeInfo.timeSigNumerator, 4);
    EXPECT_EQ(host.m_TimeInfo.smpteFrameRate, kVstSmpte25fps);
    // A host built with kind 1 has no silent buffer, so callers have to expect null. The default
    // kind has one, with at least 2048 samples that can be read.
    CVSTHost kxHost(1);
    EXPECT_EQ(kxHost.GetEmptyBuffer(), nullptr);
    ASSERT_NE(host.GetEmptyBuffer(), nullptr);
    EXPECT_EQ(host.GetEmptyBuffer()[2047], 0.0f);
}

// --- Dispatcher wrappers -----------------------------------------------------------------------

namespace
{
// One recorded dispatcher call, with the fields in the order of the dispatcher's own arguments so
// that table rows can be written as plain brace lists. The AEffect is left out.
struct SDispatch
{
    VstInt32 opcode, index;
    VstIntPtr value;
    void* ptr;
    float opt;
};
// Log and answer are globals because the dispatcher is a plain C callback with no place for a
// test's own pointer.
std::vector<SDispatch> g_Dispatched;
VstIntPtr g_nAnswer = 0;

VstIntPtr VSTCALLBACK RecordDispatch(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    g_Dispatched.push_back({opcode, index, value, ptr, opt});
    return g_nAnswer;
}

// Counts calls of both process and processReplacing, since the fake record points the two at the
// same function.
int g_nProcessCalls = 0;
void VSTCALLBACK CountProcess(AEffect*, float**, float**, VstInt32)
{
    ++g_nProcessCalls;
}

// An in-process plug-in record with a recording dispatcher.
struct CFakePlugin
{
    // Zeroing leaves every unused callback null and all flags off, so a wrapper that ignores the
    // flags would call through a null pointer. The globals are reset here too, which means that
    // only one fake can be in use at a time.
    CFakePlugin()
    {
        memset(&fx, 0, sizeof(fx));
        fx.magic = kEffectMagic;
        fx.dispatcher = RecordDispatch;
        fx.processReplacing = CountProcess;
        fx.process = CountProcess;
        g_Dispatched.clear();
        g_nAnswer = 0;
        g_nProcessCalls = 0;
    }
    AEffect fx;
};
} // namespace

TEST(EffectWrappers, EachWrapperSendsItsOpcodeAndArguments)
{
    CFakePlugin fake;
    CVSTHost host;
    CEffect e(&host);
    // Attached directly, without a library, so nothing is dispatched before the first wrapper
    // call.
    e.m_pEffect = &fake.fx;
    char s[256] = {0};
    void* p = s;
    ERect* rect = nullptr;
    VstPinProperties pin;
    VstParameterProperties param;
    VstSpeakerArrangement sa, sb;
    VstSpeakerArrangement *psa = &sa, *psb = &sb;
    // The three parts travel in different arguments: the character in index, the virtual key 13 in
    // value and the modifier in opt, as 2.0f. The EffKeyDown and EffKeyUp rows expect exactly this
    // split.
    VstKeyCode key = {'a', 13, 2};
    void* chunk = nullptr;
    // These typed pointers all share one buffer, so each row can expect the same address p. This
    // is fine here because the fake dispatcher records the pointer and never reads through it.
    auto* events = (VstEvents*)s;
    auto* files = (VstAudioFile*)s;
    auto* task = (VstOfflineTask*)s;
    auto* varIo = (VstVariableIo*)s;
    auto* prog = (MidiProgramName*)s;
    auto* cat = (MidiProgramCategory*)s;
    auto* keyName = (MidiKeyName*)s;
    auto* chunkInfo = (VstPatchChunkInfo*)s;
    struct Row
    {
        const char* name;
        std::function<void()> call;
        // Opcodes are written as numbers, followed by index, value, pointer and opt. The order is
        // not always that of the wrapper's parameters: EffGetProgramNameIndexed(2, 9, s) takes the
        // category first but sends it as value, with the program 9 as index.
        SDispatch expected;
    } rows[] = {
        {"EffOpen", [&] { e.EffOpen(); }, {0, 0, 0, nullptr, 0}},
        {"EffClose", [&] { e.EffClose(); }, {1, 0, 0, nullptr, 0}},
        {"EffGetProgram", [&] { e.EffGetProgram(); }, {3, 0, 0, nullptr, 0}},
        {"EffSetProgramName", [&] { e.EffSetProgramName(s); }, {4, 0, 0, p, 0}},
        {"EffGetProgramName", [&] { e.EffGetProgramName(s); }, {5, 0, 0, p, 0}},
        {"EffGetParamLabel", [&] { e.EffGetParamLabel(3, s); }, {6, 3, 0, p, 0}},
        {"EffGetParamDisplay", [&] { e.EffGetParamDisplay(3, s); }, {7, 3, 0, p, 0}},
        {"EffGetParamName", [&] { e.EffGetParamName(3, s); }, {8, 3, 0, p, 0}},
        {"EffSetSampleRate", [&] { e.EffSetSampleRate(48000.0f); }, {10, 0, 0, nullptr, 48000.0f}},
        {"EffSetBlockSize", [&] { e.EffSetBlockSize(512); }, {11, 0, 512, nullptr, 0}},
        {"EffMainsChanged", [&] { e.EffMainsChanged(true); }, {12, 0, 1, nullptr, 0}},
        {"EffSuspend", [&] { e.EffSuspend(); }, {12, 0, 0, nullptr, 0}},
        {"EffResume", [&] { e.EffResume(); }, {12, 0, 1, nullptr, 0}},
        {"EffGetVu", [&] { e.EffGetVu(); }, {9, 0, 0, nullptr, 0}},
        {"EffEditGetRect", [&] { e.EffEditGetRect(&rect); }, {13, 0, 0, &rect, 0}},
        {"EffEditOpen", [&] { e.EffEditOpen(p); }, {14, 0, 0, p, 0}},
        {"EffEditClose", [&] { e.EffEditClose(); }, {15, 0, 0, nullptr, 0}},
        {"EffIdentify", [&] { e.EffIdentify(); }, {22, 0, 0, nullptr, 0}},
        {"EffGetChunk", [&] { e.EffGetChunk(&chunk, true); }, {23, 1, 0, &chunk, 0}},
        {"EffProcessEvents", [&] { e.EffProcessEvents(events); }, {25, 0, 0, p, 0}},
        {"EffCanBeAutomated", [&] { e.EffCanBeAutomated(4); }, {26, 4, 0, nullptr, 0}},
        {"EffString2Parameter", [&] { e.EffString2Parameter(4, s); }, {27, 4, 0, p, 0}},
        {"EffGetNumProgramCategories", [&] { e.EffGetNumProgramCategories(); }, {28, 0, 0, nullptr, 0}},
        {"EffGetProgramNameIndexed", [&] { e.EffGetProgramNameIndexed(2, 9, s); }, {29, 9, 2, p, 0}},
        {"EffCopyProgram", [&] { e.EffCopyProgram(6); }, {30, 6, 0, nullptr, 0}},
        {"EffConnectInput", [&] { e.EffConnectInput(3, true); }, {31, 3, 1, nullptr, 0}},
        {"EffConnectOutput", [&] { e.EffConnectOutput(2, false); }, {32, 2, 0, nullptr, 0}},
        {"EffGetInputProperties", [&] { e.EffGetInputProperties(1, &pin); }, {33, 1, 0, &pin, 0}},
        {"EffGetOutputProperties", [&] { e.EffGetOutputProperties(1, &pin); }, {34, 1, 0, &pin, 0}},
        {"EffGetPlugCategory", [&] { e.EffGetPlugCategory(); }, {35, 0, 0, nullptr, 0}},
        {"EffGetCurrentPosition", [&] { e.EffGetCurrentPosition(); }, {36, 0, 0, nullptr, 0}},
        {"EffGetDestinationBuffer", [&] { e.EffGetDestinationBuffer(); }, {37, 0, 0, nullptr, 0}},
        {"EffOfflineNotify", [&] { e.EffOfflineNotify(files, 5, true); }, {38, 1, 5, p, 0}},
        {"EffOfflinePrepare", [&] { e.EffOfflinePrepare(task, 5); }, {39, 0, 5, p, 0}},
        {"EffOfflineRun", [&] { e.EffOfflineRun(task, 5); }, {40, 0, 5, p, 0}},
        {"EffProcessVarIo", [&] { e.EffProcessVarIo(varIo); }, {41, 0, 0, p, 0}},
        {"EffSetSpeakerArrangement", [&] { e.EffSetSpeakerArrangement(&sa, &sb); }, {42, 0, (VstIntPtr)&sa, &sb, 0}},
        {"EffSetBlockSizeAndSampleRate", [&] { e.EffSetBlockSizeAndSampleRate(256, 96000.0f); },
         {43, 0, 256, nullptr, 96000.0f}},
        {"EffSetBypass", [&] { e.EffSetBypass(true); }, {44, 0, 1, nullptr, 0}},
        {"EffGetEffectName", [&] { e.EffGetEffectName(s); }, {45, 0, 0, p, 0}},
        {"EffGetErrorText", [&] { e.EffGetErrorText(s); }, {46, 0, 0, p, 0}},
        {"EffGetVendorString", [&] { e.EffGetVendorString(s); }, {47, 0, 0, p, 0}},
        {"EffGetProductString", [&] { e.EffGetProductString(s); }, {48, 0, 0, p, 0}},
        {"EffGetVendorVersion", [&] { e.EffGetVendorVersion(); }, {49, 0, 0, nullptr, 0}},
        {"EffVendorSpecific", [&] { e.EffVendorSpecific(7, 8, p, 0.5f); }, {50, 7, 8, p, 0.5f}},
        {"EffCanDo", [&] { e.EffCanDo(s); }, {51, 0, 0, p, 0}},
        {"EffGetTailSize", [&] { e.EffGetTailSize(); }, {52, 0, 0, nullptr, 0}},
        {"EffGetIcon", [&] { e.EffGetIcon(); }, {54, 0, 0, nullptr, 0}},
        {"EffSetViewPosition", [&] { e.EffSetViewPosition(10, 20); }, {55, 10, 20, nullptr, 0}},
        {"EffGetParameterProperties", [&] { e.EffGetParameterProperties(2, &param); }, {56, 2, 0, &param, 0}},
        {"EffKeysRequired", [&] { e.EffKeysRequired(); }, {57, 0, 0, nullptr, 0}},
        {"EffGetVstVersion", [&] { e.EffGetVstVersion(); }, {58, 0, 0, nullptr, 0}},
        {"EffKeyDown", [&] { e.EffKeyDown(key); }, {59, 'a', 13, nullptr, 2.0f}},
        {"EffKeyUp", [&] { e.EffKeyUp(key); }, {60, 'a', 13, nullptr, 2.0f}},
        {"EffSetKnobMode", [&] { e.EffSetKnobMode(2); }, {61, 0, 2, nullptr, 0}},
        {"EffGetMidiProgramName", [&] { e.EffGetMidiProgramName(3, prog); }, {62, 3, 0, p, 0}},
        {"EffGetCurrentMidiProgram", [&] { e.EffGetCurrentMidiProgram(3, prog); }, {63, 3, 0, p, 0}},
        {"EffGetMidiProgramCategory", [&] { e.EffGetMidiProgramCategory(3, cat); }, {64, 3, 0, p, 0}},
        {"EffHasMidiProgramsChanged", [&] { e.EffHasMidiProgramsChanged(3); }, {65, 3, 0, nullptr, 0}},
        {"EffGetMidiKeyName", [&] { e.EffGetMidiKeyName(3, keyName); }, {66, 3, 0, p, 0}},
        {"EffBeginSetProgram", [&] { e.EffBeginSetProgram(); }, {67, 0, 0, nullptr, 0}},
        {"EffEndSetProgram", [&] { e.EffEndSetProgram(); }, {68, 0, 0, nullptr, 0}},
        {"EffGetSpeakerArrangement", [&] { e.EffGetSpeakerArrangement(&psa, &psb); },
         {69, 0, (VstIntPtr)&psa, &psb, 0}},
        {"EffSetTotalSampleToProcess", [&] { e.EffSetTotalSampleToProcess(99); }, {73, 0, 99, nullptr, 0}},
        {"EffGetNextShellPlugin", [&] { e.EffGetNextShellPlugin(s); }, {70, 0, 0, p, 0}},
        {"EffStartProcess", [&] { e.EffStartProcess(); }, {71, 0, 0, nullptr, 0}},
        {"EffStopProcess", [&] { e.EffStopProcess(); }, {72, 0, 0, nullptr, 0}},
        {"EffSetPanLaw", [&] { e.EffSetPanLaw(1, 0.7f); }, {74, 0, 1, nullptr, 0.7f}},
        {"EffBeginLoadBank", [&] { e.EffBeginLoadBank(chunkInfo); }, {75, 0, 0, p, 0}},
        {"EffBeginLoadProgram", [&] { e.EffBeginLoadProgram(chunkInfo); }, {76, 0, 0, p, 0}},
        {"EffSetProcessPrecision", [&] { e.EffSetProcessPrecision(1); }, {77, 0, 1, nullptr, 0}},
        {"EffGetNumMidiInputChannels", [&] { e.EffGetNumMidiInputChannels(); }, {78, 0, 0, nullptr, 0}},
        {"EffGetNumMidiOutputChannels", [&] { e.EffGetNumMidiOutputChannels(); }, {79, 0, 0, nullptr, 0}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        g_Dispatched.clear();
        r.call();
        // Exactly one dispatch per wrapper, and an ASSERT because the next line reads the first
        // entry.
        ASSERT_EQ(g_Dispatched.size(), 1u);
        const SDispatch& d = g_Dispatched[0];
        EXPECT_EQ(d.opcode, r.expected.opcode);
        EXPECT_EQ(d.index, r.expected.index);
        EXPECT_EQ(d.value, r.expected.value);
        EXPECT_EQ(d.ptr, r.expected.ptr);
        EXPECT_EQ(d.opt, r.expected.opt);
    }
    // The program-change brackets.
    g_Dispatched.clear();
    // From here on the plug-in answers 1, which the direct EffBeginSetProgram call further down
    // turns into true.
    g_nAnswer = 1;
    e.EffSetProgram(5);
    e.EffSetChunk(p, 40, true);
    // Changing a program or a chunk is one call for the user but three for the plug-in: begin
    // (67), the change itself, end (68). For the chunk, index 1 says it is a single program and
    // value carries its size of 40 bytes.
    std::vector<SDispatch> expected = {{67, 0, 0, nullptr, 0}, {2, 0, 5, nullptr, 0}, {68, 0, 0, nullptr, 0},
                                       {67, 0, 0, nullptr, 0}, {24, 1, 40, p, 0}, {68, 0, 0, nullptr, 0}};
    ASSERT_EQ(g_Dispatched.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(g_Dispatched[i].opcode, expected[i].opcode);
        EXPECT_EQ(g_Dispatched[i].index, expected[i].index);
        EXPECT_EQ(g_Dispatched[i].value, expected[i].value);
    }
    // The bracket has been closed again by the wrapper itself. A begin sent on its own, as in the
    // next lines, leaves the flag set until the matching end.
    EXPECT_FALSE(e.m_bInSetProgram);
    EXPECT_TRUE(e.EffBeginSetProgram());
    EXPECT_TRUE(e.m_bInSetProgram);
    // The answer is an integer on a scale up to 32767: 16383 comes back as 16383 / 32767, just
    // under 0.5.
    g_nAnswer = 32767 / 2;
    EXPECT_FLOAT_EQ(e.EffGetVu(), (float)(32767 / 2) / 32767.0f);
    // The record belongs to the fake on the stack. Detaching it leaves the effect's destructor
    // without a plug-in to close.
    e.m_pEffect = nullptr;
}

TEST(EffectWrappers, GuardedWrappersAndHostForwarding)
{
    CFakePlugin fake;
    CVSTHost host;
    CEffect e(&host);
    e.m_pEffect = &fake.fx;
    e.EffEditIdle();
    e.EffIdle();
    EXPECT_TRUE(g_Dispatched.empty()) << "no editor open, no idle asked for";
    e.EffEditOpen(nullptr);
    e.EffEditIdle();
    e.EffEditClose();
    e.EffEditIdle();
    e.m_bNeedIdle = true;
    e.EffIdle();
    // The four are open, editor idle, close and idle. The editor idle after the close is dropped
    // like the one before the open, and effIdle passes only once m_bNeedIdle is set.
    ASSERT_EQ(g_Dispatched.size(), 4u);
    EXPECT_EQ(g_Dispatched[1].opcode, effEditIdle);
    EXPECT_EQ(g_Dispatched[3].opcode, effIdle);

    e.EffProcessReplacing(nullptr, nullptr, 16);
    EXPECT_EQ(g_nProcessCalls, 0) << "no can-replacing flag";
    fake.fx.flags = effFlagsCanReplacing;
    e.EffProcessReplacing(nullptr, nullptr, 16);
    // The flag covers single precision only. The double version must stay silent, as the fake has
    // no function for it, so the count remains 1.
    e.EffProcessDoubleReplacing(nullptr, nullptr, 16);
    EXPECT_EQ(g_nProcessCalls, 1);

    // The host's family: the plug-in at the index, nothing without one.
    CSmpEffect* node = new CSmpEffect(&host, nullptr);
    // The same record as that of e, so calls through the host land in the same log.
    node->m_pEffect = &fake.fx;
    node->m_nPlugInID = CSmpEffect::ASIO_INPUT_ID; // a node without a library: nothing to free
    host.m_PlugInList.Add(node);
    g_Dispatched.clear();
    host.EffSetProgramName(0, (char*)"x");
    host.EffResume(0);
    host.EffSuspend(0);
    // The list holds one node, so indexes 1 and 5 name nothing: the answer is zero and nothing is
    // dispatched. LOADING_INDEX below behaves the same while no load is running, which is why
    // three dispatches are expected from six calls.
    EXPECT_EQ(host.EffGetVstVersion(1), 0);
    EXPECT_EQ(host.EffGetVu(5), 0.0f);
    host.EffOpen(CVSTHost::LOADING_INDEX);
    ASSERT_EQ(g_Dispatched.size(), 3u);
    EXPECT_EQ(g_Dispatched[0].opcode, effSetProgramName);
    EXPECT_EQ(g_Dispatched[1].value, 1);
    EXPECT_EQ(g_Dispatched[2].value, 0);
    e.m_pEffect = nullptr;
}

// --- Plug-in list ----------------------------------------------------------------------------------

namespace
{
// Makes a node without a plug-in, enough for list tests. It is created on the heap and handed to a
// list; the tests never delete one they have added. Several nodes may share one counter record
// through pUsed.
CSmpEffect* NodeWithId(int id, LinkDataCount* pUsed = nullptr)
{
    CSmpEffect* p = new CSmpEffect();
    p->m_nPlugInID = id;
    p->m_pUsedCount = pUsed;
    return p;
}
} // namespace

TEST(PlugInList, LookupsByIdIndexAndObject)
{
    CPlugInList list;
    EXPECT_EQ(list.Add(nullptr), -1);
    // A refused add does not count as a change, so the update flag stays down.
    EXPECT_EQ(list.GetUpdateStatus(), 0);
    CSmpEffect* a = NodeWithId(3);
    CSmpEffect* b = NodeWithId(7);
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(b), 1);
    EXPECT_EQ(list.GetUpdateStatus(), 1);
    EXPECT_EQ(list.GetUpdateStatus(), 0) << "one-shot";
    EXPECT_EQ(list.GetPlugInByID(7), b);
    EXPECT_EQ(list.GetPlugInByID(4), nullptr);
    EXPECT_EQ(list.GetIndexById(3), 0);
    EXPECT_EQ(list.GetIndexById(4), -1);
    EXPECT_EQ(list.GetIndexByObj(b), 1);
    CSmpEffect outside;
    EXPECT_EQ(list.GetIndexByObj(&outside), 0) << "a node the list does not hold answers the first index";
    EXPECT_EQ(list.GetAt(1), b);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list[0], a);
    // The index operator throws where GetAt returns null for the same index, so code using the
    // operator has to check the range first.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list[2]; }));
    EXPECT_EQ(list.GetPluginByUniqueID(0), nullptr) << "nodes without a plug-in are skipped";
    // An index past the end is ignored without an error and does not raise the update flag.
    list.RemoveAt(5);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetUpdateStatus(), 0);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), b);
    EXPECT_EQ(list.GetUpdateStatus(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PlugInList, UsedCountersAreClearedWithTheLastNode)
{
    // Declared before the list, so that it outlives the nodes, which hold a plain pointer to it.
    LinkDataCount used;
    CPlugInList list;
    list.Add(NodeWithId(1, &used));
    list.Add(NodeWithId(2, &used));
    list.RemoveAt(0);
    EXPECT_EQ(used.m_nGPR, 1024) << "one of two removed: unchanged";
    list.RemoveAt(0);
    EXPECT_EQ(used.m_nGPR, 0);
    EXPECT_EQ(used.m_niTram2, 0);
    EXPECT_EQ(used.m_nXtramSize, 0);

    // Declared after the list and so destroyed before it. The RemoveAll below has to empty the
    // list while the record the nodes point to still exists.
    LinkDataCount used2;
    list.Add(NodeWithId(1, &used2));
    list.Add(NodeWithId(2, &used2));
    list.RemoveAll();
    EXPECT_EQ(used2.m_nCtrlAddr, 0);
    EXPECT_EQ(used2.m_nxTram, 0);
}

TEST(PlugInList, EditBracketAndDspImageName)
{
    CPlugInList list;
    char out[CPlugInList::DA_NAME_SIZE];
    EXPECT_EQ(list.IsEditFinish(), 1);
    EXPECT_EQ(list.GetDaFileName(out), 0);
    list.BeginEdit();
    // Opened twice but closed once further down, and that single EndEdit ends it: the bracket is a
    // flag and not a nesting count.
    list.BeginEdit();
    EXPECT_EQ(list.IsEditFinish(), 0);
    list.SetDaFileName("E:\\a.dab");
    EXPECT_EQ(list.GetDaFileName(nullptr), 0);
    ASSERT_EQ(list.GetDaFileName(out), 1);
    EXPECT_STREQ(out, "E:\\a.dab");
    // 400 characters are cut to 259 plus the closing zero, so an overlong name is stored shortened
    // rather than refused.
    std::string tooLong(400, 'x');
    list.SetDaFileName(tooLong.c_str());
    ASSERT_EQ(list.GetDaFileName(out), 1);
    EXPECT_EQ(strlen(out), 259u);
    list.EndEdit();
    EXPECT_EQ(list.IsEditFinish(), 1);
    // The name can be read only inside the bracket, so the same call that just gave 1 now gives 0.
    EXPECT_EQ(list.GetDaFileName(out), 0);
    list.SetDaFileName(nullptr);
    EXPECT_EQ(list.GetDaFileName(out), 0);
}

TEST(PlugInList, RecordDefaults)
{
    LinkDataCount d;
    LinkDataCount z(true);
    // Both arrays list the members in the same order, so the number in a failure message is the
    // member's position in this list, counted from 1.
    const int defaults[] = {d.m_nGPR, d.m_nCtrlAddr, d.m_niTram, d.m_niTram2, d.m_nxTram, d.m_nxTram2,
                            d.m_nISRAM, d.m_nItramSize, d.m_nXtramSize};
    const int expected[] = {1024, 256, 512, 768, 128, 192, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(defaults[i], expected[i]) << "member " << i + 1;
    EXPECT_EQ(z.m_nGPR + z.m_nCtrlAddr + z.m_niTram + z.m_niTram2 + z.m_nxTram + z.m_nxTram2, 0);
    PLUG_RECORD r;
    EXPECT_EQ(r.uniqueID, -1);
    EXPECT_EQ(r.path[0], 0);
    EXPECT_EQ(r.delay + r.examined + r.loadable, 0);
}
