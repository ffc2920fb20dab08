// The parameter store over a temporary "Param.ini": defaults, the channel values, the last mode,
// the per-project effect records and switches, and what each event writes.
#include <gtest/gtest.h>

#include <functional>

#include "FakeEffector.h"
#include "ParamSave.h"
#include "TestFolder.h"

namespace
{
std::wstring Read(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[512] = {0};
    GetPrivateProfileStringW(section, key, L"<none>", sz, 512, file.c_str());
    return sz;
}

std::string Join(const std::vector<std::string>& calls)
{
    std::string s;
    for (const std::string& c : calls)
        s += c + "; ";
    return s;
}
} // namespace

class ParamStoreTest : public ::testing::Test
{
protected:
    // Both project files are created because the store binds an engine only if its project exists;
    // their content plays no part. Param.ini is deliberately not created, so each test starts
    // without one.
    ParamStoreTest() : m_Folder(L"paramstore")
    {
        m_strIni = m_Folder / L"Param.ini";
        m_strProjectA = m_Folder / L"sing.hpj";
        m_strProjectB = m_Folder / L"custom sing.hpj";
        TestFolder::WriteBytes(m_strProjectA, "a");
        TestFolder::WriteBytes(m_strProjectB, "b");
    }

    // A store loaded from the test's file.
    std::unique_ptr<CParamSave> Store()
    {
        // Each call makes a new object, so a value it reports was read from the file and not
        // remembered from an earlier save.
        auto p = std::make_unique<CParamSave>();
        EXPECT_EQ(1, p->Load(m_strIni.c_str()));
        return p;
    }

    // The calls a fresh store makes when it binds the engine and applies its values.
    std::vector<std::string> Applied(CFakeEffector& engine)
    {
        // Calls left from an earlier run would otherwise mix with the new ones.
        engine.m_Calls.clear();
        // The store is a temporary that ends with this statement, and the engine outlives it.
        Store()->AttachAndApply(&engine);
        return engine.m_Calls;
    }

    // Applying also sends the channel values, so these are filtered out to leave the effect
    // records and switches. rfind with position 0 matches only at the start of the text:
    // "SetVolume 0 100" is dropped, "SetVocalCut 1" stays.
    std::vector<std::string> EffectCalls(CFakeEffector& engine)
    {
        std::vector<std::string> calls;
        for (const std::string& c : Applied(engine))
            if (c.rfind("SetVolume", 0) != 0 && c.rfind("SetMute", 0) != 0)
                calls.push_back(c);
        return calls;
    }

    TestFolder m_Folder;
    std::wstring m_strIni, m_strProjectA, m_strProjectB;
};

TEST_F(ParamStoreTest, FreshFileGivesDefaultsAndAMissingFolderRefuses)
{
    auto store = Store();
    for (int ch = 0; ch < CParamSave::CHANNEL_COUNT; ++ch)
    {
        EXPECT_EQ(100, store->GetVolume(ch));
        EXPECT_EQ(0, store->GetMute(ch));
    }
    EXPECT_EQ(-1, store->GetCurTypeIsVST()) << "no mode is restored on a fresh installation";
    EXPECT_EQ(0, store->GetLastMode(TRUE));
    EXPECT_EQ(0, store->GetLastMode(FALSE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_strIni.c_str())) << "created only by the first write";

    // Load answers 0 when the folder does not exist, and the object can still be asked and gives
    // its default.
    CParamSave missing;
    EXPECT_EQ(0, missing.Load((m_Folder / L"no such folder\\Param.ini").c_str()));
    EXPECT_EQ(-1, missing.GetCurTypeIsVST());
}

TEST_F(ParamStoreTest, VolumesAndMutesAreWrittenAtOnceAndReadBack)
{
    {
        auto store = Store();
        // The value comes first and the channel second: channel 1 gets volume 37.
        store->SaveVolume(37, 1);
        store->SaveVolume(0, 3);
        store->SaveMute(1, 0);
        store->SaveMute(1, 2);
        store->SaveVolume(55, 4); // no such channel
        store->SaveMute(1, -1);
    }
    EXPECT_EQ(L"37", Read(m_strIni, L"Volume", L"Music"));
    // Channel 0 was muted but its volume was never saved. Saving one value must not write the
    // defaults of others.
    EXPECT_EQ(L"<none>", Read(m_strIni, L"Volume", L"Listen"));
    auto store = Store();
    // Channels 0 and 2 keep the default 100, while the 0 of channel 3 is a saved volume and must
    // not be taken for a missing one.
    const int volumes[] = {100, 37, 100, 0}, mutes[] = {1, 0, 1, 0};
    for (int ch = 0; ch < 4; ++ch)
    {
        SCOPED_TRACE(ch);
        EXPECT_EQ(volumes[ch], store->GetVolume(ch));
        EXPECT_EQ(mutes[ch], store->GetMute(ch));
    }

    CFakeEffector engine(0, 0, m_strProjectA);
    std::vector<std::string> calls = Applied(engine);
    // Four channels with two calls each make the first 8. A shorter list would be padded with
    // empty strings and fail the comparison.
    calls.resize(8);
    EXPECT_EQ((std::vector<std::string>{"SetVolume 0 100", "SetMute 0 1", "SetVolume 1 37", "SetMute 1 0",
                                        "SetVolume 2 100", "SetMute 2 1", "SetVolume 3 0", "SetMute 3 0"}),
              calls)
        << "volume then mute, channel by channel";
}

TEST_F(ParamStoreTest, EffectRecordsRoundTripExactlyPerProject)
{
    // Besides both ends, 0 and 1, the list has values such as 0.3333333f and 1e-7f that a short
    // decimal text would round.
    const float values[CParamSave::PARAM_TYPE_COUNT] = {0.0f, 1.0f, 0.1f, 0.3333333f, 0.5f, 0.75f, 1e-7f, 0.999999f, 0.2f, 0.6f};
    {
        CFakeEffector engine(0, 1, m_strProjectA);
        auto store = Store();
        // Binding comes before saving, because the bound project's path names the section that
        // receives the effect records.
        store->Attach(&engine);
        for (int t = 0; t < CParamSave::PARAM_TYPE_COUNT; ++t)
            store->SaveEffectParam(values[t], t);
        store->SaveEffectParam(0.5f, 10); // no such type
    }
    CFakeEffector a(0, 1, m_strProjectA);
    std::vector<std::string> expected;
    for (int t = 0; t < CParamSave::PARAM_TYPE_COUNT; ++t)
        expected.push_back("SetEffectParam " + std::to_string(t) + " " + CFakeEffector::Float(values[t]));
    EXPECT_EQ(expected, EffectCalls(a));

    // The values come back bit for bit.
    for (int t = 0; t < CParamSave::PARAM_TYPE_COUNT; ++t)
    {
        // -1 is none of the saved values, so a read that leaves f untouched cannot pass.
        float f = -1.0f;
        ASSERT_TRUE(GetPrivateProfileStructW(m_strProjectA.c_str(), CParamSave::kParamKeys[t], &f, 4, m_strIni.c_str()));
        // Compares bytes, since == would let 0.0f and -0.0f pass as equal.
        EXPECT_EQ(0, memcmp(&f, &values[t], 4)) << t;
    }

    CFakeEffector b(0, 1, m_strProjectB);
    EXPECT_TRUE(EffectCalls(b).empty()) << "another sing project has a section of its own: " << Join(b.m_Calls);
}

TEST_F(ParamStoreTest, DamagedOrWrongSizedRecordsAreIgnored)
{
    CFakeEffector engine(1, 2, m_strProjectA);
    {
        auto store = Store();
        store->Attach(&engine);
        store->SaveEffectParam(0.25f, 1);
        store->SaveEffectParam(0.5f, 2);
        store->SaveEffectParam(0.75f, 3);
    }
    // EffBass: one hex digit of the checksum changed; EffTreble: a record of 6 bytes.
    std::wstring bass = Read(m_strIni, m_strProjectA.c_str(), L"EffBass");
    ASSERT_EQ(10u, bass.size()) << "4 bytes and a checksum byte as hex";
    // Picks a digit that is certain to differ: 0 becomes 1, and anything else becomes 0.
    bass.back() = bass.back() == L'0' ? L'1' : L'0';
    WritePrivateProfileStringW(m_strProjectA.c_str(), L"EffBass", bass.c_str(), m_strIni.c_str());
    const char six[6] = {1, 2, 3, 4, 5, 6};
    // The API adds a correct checksum here, so only the size of this record is wrong.
    WritePrivateProfileStructW(m_strProjectA.c_str(), L"EffTreble", (void*)six, 6, m_strIni.c_str());

    // Types 1 and 2 cause no call at all, not a call with a default, and the intact type 3 is
    // still applied after them.
    EXPECT_EQ(std::vector<std::string>{"SetEffectParam 3 0.75"}, EffectCalls(engine));
}

TEST_F(ParamStoreTest, SwitchesApplyInOrderOnlyWhenPresent)
{
    CFakeEffector engine(0, 3, m_strProjectA);
    {
        auto store = Store();
        store->Attach(&engine);
        // Saved in roughly the reverse of the expected order, so the result cannot simply follow
        // the order of saving. Bypass is saved as 0 and must still be sent: being present decides,
        // not being on.
        store->SaveBypassEffect(0);
        store->SaveHearMyself(1);
        store->SaveShanbi(1);
        store->SaveEffectParam(0.5f, 4);
    }
    EXPECT_EQ((std::vector<std::string>{"SetEffectParam 4 0.5", "SetDucking 1", "SetHearMyself 1", "SetBypassEffect 0"}),
              EffectCalls(engine))
        << "effect values first, then Shanbi, StereoMix, VocalCut, HearMyself, BypassEffect";
}

TEST_F(ParamStoreTest, RestoreDeletesOnlyTheBoundProjectsSection)
{
    CFakeEffector a(0, 1, m_strProjectA), b(0, 1, m_strProjectB);
    // Both projects get the same values, so whatever differs afterwards comes from the deletion.
    for (CFakeEffector* engine : {&a, &b})
    {
        auto store = Store();
        store->Attach(engine);
        store->SaveEffectParam(0.5f, 5);
        store->SaveStereoMix(1);
    }
    auto store = Store();
    store->AttachAndApply(&a);
    // Takes no path: the section deleted is that of the engine bound one line above.
    store->DeleteProjectSection();
    EXPECT_EQ(L"<none>", Read(m_strIni, m_strProjectA.c_str(), L"StereoMix"));
    EXPECT_TRUE(EffectCalls(a).empty()) << Join(a.m_Calls);
    EXPECT_EQ((std::vector<std::string>{"SetEffectParam 5 0.5", "SetStereoMix 1"}), EffectCalls(b));
}

TEST_F(ParamStoreTest, AnEngineWithoutAnExistingProjectIsNotBound)
{
    // This file is never created. The engine has a valid mode, so the missing project alone is
    // what keeps it from being bound.
    CFakeEffector engine(1, 1, m_Folder / L"gone.spj");
    auto store = Store();
    store->AttachAndApply(&engine);
    EXPECT_EQ(nullptr, store->GetBoundEngine());
    EXPECT_TRUE(engine.m_Calls.empty()) << Join(engine.m_Calls);
    store->SaveEffectParam(0.5f, 0);
    store->SaveShanbi(1);
    store->SaveVolume(20, 0); // channel values do not depend on a bound engine
    EXPECT_EQ(L"<none>", Read(m_strIni, L"FixEffPrjPath", L"curTypeIsVST"));
    EXPECT_EQ(L"<none>", Read(m_strIni, (m_Folder / L"gone.spj").c_str(), L"Shanbi"));
    EXPECT_EQ(L"20", Read(m_strIni, L"Volume", L"Listen"));
}

TEST_F(ParamStoreTest, SaveLastModeWritesTheSidesKeys)
{
    struct Case
    {
        int bVST, nMode;
        // The expected texts in the file: the side's last mode, curTypeIsVST, and the key that
        // holds the project path. Only mode 1 stores the path, so singKey is null for the others;
        // a null lastKey means that nothing is written, as for mode -1.
        const wchar_t *lastKey, *lastValue, *cur, *singKey;
    } cases[] = {
        {1, 1, L"LastVST", L"1", L"1", L"VSTSing"},
        {0, 1, L"LastKX", L"1", L"0", L"kxSing"},
        {0, 0, L"LastKX", L"0", L"0", nullptr},
        {1, 3, L"LastVST", L"3", L"1", nullptr},
        {0, -1, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bVST) + " mode " + std::to_string(c.nMode));
        // Without this, keys of the case before would still be in the file and could satisfy or
        // break the checks.
        DeleteFileW(m_strIni.c_str());
        CFakeEffector engine(c.bVST, c.nMode, m_strProjectB);
        // Attach alone writes these keys; no save call is needed.
        Store()->Attach(&engine);
        if (c.lastKey == nullptr)
        {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_strIni.c_str())) << "nothing written";
            continue;
        }
        EXPECT_EQ(c.lastValue, Read(m_strIni, L"FixEffPrjPath", c.lastKey));
        EXPECT_EQ(c.cur, Read(m_strIni, L"FixEffPrjPath", L"curTypeIsVST"));
        // Looks at both sing keys, so a path stored under the other side's key fails too.
        for (const wchar_t* sing : {L"VSTSing", L"kxSing"})
            EXPECT_EQ(c.singKey != nullptr && wcscmp(sing, c.singKey) == 0 ? m_strProjectB : L"<none>",
                      Read(m_strIni, L"FixEffPrjPath", sing));
        auto store = Store();
        EXPECT_EQ(c.bVST, store->GetCurTypeIsVST());
        EXPECT_EQ(c.nMode, store->GetLastMode(c.bVST));
    }
}

// Which event writes which key, and nothing else.
TEST_F(ParamStoreTest, EachEventWritesItsKey)
{
    CFakeEffector engine(0, 2, m_strProjectA);
    const std::wstring section = m_strProjectA;
    struct Event
    {
        const char* name;
        std::function<void(CParamSave&)> act;
        std::wstring section;
        const wchar_t* key;
        const wchar_t* value; // null: a 4-byte record
    } events[] = {
        {"volume", [](CParamSave& s) { s.SaveVolume(42, 2); }, L"Volume", L"Rec", L"42"},
        {"mute", [](CParamSave& s) { s.SaveMute(1, 3); }, L"Mute", L"Mic", L"1"},
        {"effect", [](CParamSave& s) { s.SaveEffectParam(0.5f, 7); }, section, L"EffMajorKey", nullptr},
        {"ducking", [](CParamSave& s) { s.SaveShanbi(0); }, section, L"Shanbi", L"0"},
        {"bypass", [](CParamSave& s) { s.SaveBypassEffect(1); }, section, L"BypassEffect", L"1"},
        {"stereo mix", [](CParamSave& s) { s.SaveStereoMix(1); }, section, L"StereoMix", L"1"},
        {"vocal cut", [](CParamSave& s) { s.SaveVocalCut(0); }, section, L"VocalCut", L"0"},
        {"hear myself", [](CParamSave& s) { s.SaveHearMyself(1); }, section, L"HearMyself", L"1"},
        {"mode loaded", [&](CParamSave& s) { s.AttachAndApply(&engine); }, L"FixEffPrjPath", L"LastKX", L"2"},
    };
    for (const Event& e : events)
    {
        SCOPED_TRACE(e.name);
        // Gives the new store an empty start, free of what the previous event wrote.
        DeleteFileW(m_strIni.c_str());
        auto store = Store();
        // Writes the mode keys as a side effect, which is why the file is deleted once more below.
        // The store stays bound in memory.
        store->Attach(&engine);
        DeleteFileW(m_strIni.c_str()); // only what the event writes stays
        e.act(*store);
        if (e.value != nullptr)
            EXPECT_EQ(e.value, Read(m_strIni, e.section.c_str(), e.key));
        else
            EXPECT_EQ(10u, Read(m_strIni, e.section.c_str(), e.key).size());
        // Sections in the file: the event's own (and the mode keys' for a mode load).
        wchar_t names[2048] = {0};
        // The names come back one after another, each ended by a null, with one more null after
        // the last: "Volume\0\0".
        GetPrivateProfileSectionNamesW(names, 2048, m_strIni.c_str());
        EXPECT_EQ(e.section, names);
        // For "Volume" this is index 7, just past the name's own null. A second section would have
        // its first letter there.
        EXPECT_EQ(0, names[wcslen(names) + 1]) << "one section only";
    }
}

TEST_F(ParamStoreTest, StoredSingProjectsAreHandedOnOnlyWhileTheyExist)
{
    const std::wstring gone = m_Folder / L"gone.spj";
    WritePrivateProfileStringW(L"FixEffPrjPath", L"VSTSing", gone.c_str(), m_strIni.c_str());
    WritePrivateProfileStringW(L"FixEffPrjPath", L"kxSing", m_strProjectB.c_str(), m_strIni.c_str());
    CFakeEffector kx(0, -1, L""), vst(1, -1, L"");
    // The KX engine comes first and the VST engine second. Both have mode -1 and an empty path, so
    // the paths they get can only come from the file.
    Store()->LoadSingProjects(&kx, &vst);
    EXPECT_EQ(std::vector<std::wstring>{m_strProjectB}, kx.m_SingProjects);
    EXPECT_TRUE(vst.m_SingProjects.empty()) << "a missing file keeps the default sing project";
}
