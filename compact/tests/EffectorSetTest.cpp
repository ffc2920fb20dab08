// The effector set: start-up from "Param.ini" with the card simulator's rack mode, side changes,
// the channel and effect operations with what they store, the card checks, and the engines'
// guard against parameter indices their plug-ins do not have.
#include <gtest/gtest.h>

#include "CplCard.h"
#include "CplFixtures.h"
#include "DeviceLinkFixture.h"
#include "ParamSave.h"
#include "SEffectorSet.h"

namespace
{
std::wstring Read(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[512] = {0};
    GetPrivateProfileStringW(section, key, L"<none>", sz, 512, file.c_str());
    return sz;
}
} // namespace

// Joins the card simulator and device manager of the base fixture with a rig and a fresh, not yet
// initialised effector set. Tests write the ini file first and then call Init, since start-up
// reads it.
class EffectorSetTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        m_pRig = std::make_unique<CCplRig>();
        AddCompleteModes(*m_pRig);
        m_pSet = new SEffectorSet();
    }

    void TearDown() override
    {
        // The set goes first, while the rig and the manager it was given still exist. The message
        // check comes after that, so a message raised while freeing also fails the test.
        FreeEffectorSet(m_pSet);
        EXPECT_EQ(std::vector<std::wstring>(), CCplRig::s_Messages);
        m_pRig.reset();
        DeviceLinkTest::TearDown();
    }

    int Init() { return InitEffectorSet(m_pRig->m_hDialog, m_pManager, m_pRig.get(), m_pSet); }
    // A null value deletes the key, which is how the start-up table produces a missing entry.
    void Store(const wchar_t* section, const wchar_t* key, const wchar_t* value)
    {
        WritePrivateProfileStringW(section, key, value, m_pRig->ParamIni().c_str());
    }
    std::wstring Stored(const wchar_t* section, const wchar_t* key) { return Read(m_pRig->ParamIni(), section, key); }

    // A QX47 card of the model's own VID and PID on the simulator, connected; answers its index.
    int ConnectQx47(uint8_t micType = 1)
    {
        int connected = 0;
        const int card = ConnectQx47Card(m_pSim, m_pManager, kPid, micType, &connected);
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns one. A failed connection is reported but the test goes on.
        EXPECT_EQ(1, connected);
        return card;
    }

    std::unique_ptr<CCplRig> m_pRig;
    SEffectorSet* m_pSet = nullptr;
};

TEST_F(EffectorSetTest, StartUpIsRefusedWithoutItsParts)
{
    EXPECT_EQ(0, InitEffectorSet(nullptr, m_pManager, m_pRig.get(), m_pSet)) << "not a window";
    EXPECT_EQ(0, InitEffectorSet(m_pRig->m_hDialog, nullptr, m_pRig.get(), m_pSet)) << "no device manager";
    EXPECT_EQ(0, InitEffectorSet(m_pRig->m_hDialog, m_pManager, nullptr, m_pSet)) << "no shell";
    // RemoveDirectoryW removes only an empty folder, so this case has to come before anything is
    // stored there.
    RemoveDirectoryW(m_pRig->GetDataFolder());
    EXPECT_EQ(0, Init()) << "no data folder";
    EXPECT_EQ(nullptr, m_pSet->pCurrent);
}

TEST_F(EffectorSetTest, StartUpRestoresTheLastSideAndTheCardsRackModeFollows)
{
    // Each case stores the same two last modes, 2 for KX and 3 for VST, so the mode found after
    // start-up shows which key was read.
    const struct Case
    {
        const char* name;
        const wchar_t* curTypeIsVST; // null: missing
        int side;
        int mode;
        int rackVst; // command 34's byte 4 after start-up; -1: no switch
    } cases[] = {
        {"KX", L"0", SEffectorSet::SIDE_KX, 2, 0},
        {"VST", L"1", SEffectorSet::SIDE_VST, 3, 1},
        {"missing", nullptr, SEffectorSet::SIDE_NONE, -1, -1},
    };
    const int card = ConnectQx47();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file is removed so that nothing the previous case's set wrote can leak into this
        // one.
        DeleteFileW(m_pRig->ParamIni().c_str());
        Store(L"FixEffPrjPath", L"LastKX", L"2");
        Store(L"FixEffPrjPath", L"LastVST", L"3");
        Store(L"FixEffPrjPath", L"curTypeIsVST", c.curTypeIsVST);
        // Start-up is tested on a new set each time, while the card stays connected across all
        // cases.
        FreeEffectorSet(m_pSet);
        m_pSet = new SEffectorSet();
        // The simulator's count runs on over the cases, so the test looks at the difference: one
        // switch when a side is restored, none when no side is stored.
        const int switchesBefore = m_pSim->CountRequests(card, 34);
        ASSERT_EQ(1, Init());
        EXPECT_EQ(c.side, m_pSet->nSide);
        IEffector* expected = c.side == SEffectorSet::SIDE_KX ? (IEffector*)m_pSet->pKX
                            : c.side == SEffectorSet::SIDE_VST ? (IEffector*)m_pSet->pVST : nullptr;
        EXPECT_EQ(expected, m_pSet->pCurrent);
        if (expected != nullptr)
        {
            EXPECT_EQ(c.mode, expected->GetMode());
        }
        EXPECT_EQ(c.rackVst < 0 ? 0 : 1, m_pSim->CountRequests(card, 34) - switchesBefore);
        if (c.rackVst >= 0)
        {
            EXPECT_EQ(c.rackVst, m_pSim->GetStatus(card).nRackVst);
        }
    }
}

TEST_F(EffectorSetTest, AFreshInstallationRestoresNothingAndTheFirstLoadRecordsIt)
{
    ASSERT_EQ(1, Init());
    EXPECT_EQ(nullptr, m_pSet->pCurrent);
    EXPECT_EQ(0, m_pRig->m_nOpened);
    // A null path loads the project configured for the mode. The last argument picks the side, 0
    // for KX and 1 for VST.
    ASSERT_EQ(1, LoadEffectorMode(nullptr, 0, m_pSet, 0));
    EXPECT_EQ(L"0", Stored(L"FixEffPrjPath", L"LastKX"));
    EXPECT_EQ(L"0", Stored(L"FixEffPrjPath", L"curTypeIsVST"));
    EXPECT_EQ(100, m_pSet->pKX->GetVolume(0)) << "the stored volumes are applied";
}

TEST_F(EffectorSetTest, StoredSingProjectAndEffectValuesAreAppliedAtStartUp)
{
    const std::wstring custom = m_pRig->AddProject(m_pRig->Folder(L"Duet.hpj"), CompleteKxGraph());
    Store(L"FixEffPrjPath", L"kxSing", custom.c_str());
    // This project was never added, so the VST side has to fall back to its default sing project,
    // as the end of the test checks.
    Store(L"FixEffPrjPath", L"VSTSing", m_pRig->Folder(L"gone.spj").c_str());
    Store(L"FixEffPrjPath", L"LastKX", L"1");
    Store(L"FixEffPrjPath", L"curTypeIsVST", L"0");
    Store(L"Volume", L"Music", L"30");
    Store(L"Mute", L"Mic", L"1");
    const float reverb = 0.25f;
    // Effect values live in a section named after the project's path, as the four raw bytes of the
    // float. Volumes and mutes have sections of their own and apply to any project.
    WritePrivateProfileStructW(custom.c_str(), L"EffReverb", (void*)&reverb, 4, m_pRig->ParamIni().c_str());
    Store(custom.c_str(), L"StereoMix", L"0");
    ASSERT_EQ(1, Init());
    ASSERT_EQ((IEffector*)m_pSet->pKX, m_pSet->pCurrent);
    EXPECT_EQ(custom, m_pSet->pKX->GetProjectPath());
    EXPECT_STREQ(L"Duet", m_pSet->pKX->GetModeName());
    CSmpEffect* const* nodes = m_pRig->m_Nodes.data();
    EXPECT_EQ(30.0f, nodes[KxNode::MUSIC]->EffGetParameter(0));
    EXPECT_EQ(1, nodes[KxNode::MIC]->m_bMute);
    // The stored value is the normalised one, so the engine's conversion still applies: 0.25
    // becomes 15 in the plug-in.
    EXPECT_FLOAT_EQ(0.25f * 60, nodes[KxNode::REVERB]->EffGetParameter(2));
    EXPECT_EQ(0.0f, nodes[KxNode::MIXER]->EffGetParameter(36));

    // The VST side kept its default sing project.
    ASSERT_EQ(1, LoadEffectorMode(nullptr, 1, m_pSet, 1));
    EXPECT_STREQ(L"唱歌模式", m_pSet->pVST->GetModeName());
}

TEST_F(EffectorSetTest, SwitchingSidesWithAndWithoutALoadedMode)
{
    Store(L"FixEffPrjPath", L"LastVST", L"2");
    ASSERT_EQ(1, Init());
    ASSERT_EQ(1, LoadEffectorMode(nullptr, 1, m_pSet, 0));
    const std::wstring kxSing = m_pSet->pKX->GetProjectPath();
    const float shanbi = 0.5f;
    // Stored only after the KX mode was loaded, so the 0.5 can reach the plug-in only if a later
    // switch applies the project's section again.
    WritePrivateProfileStructW(kxSing.c_str(), L"EffShanbi", (void*)&shanbi, 4, m_pRig->ParamIni().c_str());

    // The VST side has no mode yet: its last mode is loaded.
    m_pRig->m_SideSwitches.clear();
    // The side argument runs the other way round from LoadEffectorMode's: 0 selects VST here and 1
    // selects KX.
    ASSERT_EQ(1, SwitchEffectorSide(0, m_pSet));
    EXPECT_EQ((IEffector*)m_pSet->pVST, m_pSet->pCurrent);
    EXPECT_EQ(SEffectorSet::SIDE_VST, m_pSet->nSide);
    EXPECT_EQ(2, m_pSet->pVST->GetMode());
    EXPECT_EQ(L"1", Stored(L"FixEffPrjPath", L"curTypeIsVST"));
    // Each recorded pair holds the side and whether the switch was quiet.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), m_pRig->m_SideSwitches) << "opened through the quiet switch";

    // The KX side has its mode: the frame switches to it (not quietly), nothing is re-applied but
    // the volumes.
    SetChannelVolume(m_pSet, 1, 40);
    // This goes past the set straight to the KX engine, so 90 is never stored. After the switch
    // the stored 40 must have replaced it.
    m_pSet->pKX->SetVolume(1, 90);
    const int opened = m_pRig->m_nOpened;
    m_pRig->m_SideSwitches.clear();
    ASSERT_EQ(1, SwitchEffectorSide(1, m_pSet));
    EXPECT_EQ((IEffector*)m_pSet->pKX, m_pSet->pCurrent);
    EXPECT_EQ(opened, m_pRig->m_nOpened) << "no project opened";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), m_pRig->m_SideSwitches);
    EXPECT_EQ(L"0", Stored(L"FixEffPrjPath", L"curTypeIsVST"));
    EXPECT_EQ(L"1", Stored(L"FixEffPrjPath", L"LastKX"));
    EXPECT_EQ(40, m_pSet->pKX->GetVolume(1)) << "the volumes are applied";
    float ducking = -1.0f;
    m_pSet->pKX->GetEffectParam(0, &ducking);
    EXPECT_NE(0.5f, ducking) << "the project's section is not re-applied";

    // Only 0 and 1 are sides; anything else is refused.
    EXPECT_EQ(0, SwitchEffectorSide(2, m_pSet));
    EXPECT_EQ(0, SwitchEffectorSide(-1, m_pSet));
}

TEST_F(EffectorSetTest, ChannelAndEffectOperationsStoreWhatTheyChanged)
{
    ASSERT_EQ(1, Init());
    // Init found no stored side, so no engine is current. The operations must fail, and a failed
    // one must not leave a value in the file.
    EXPECT_EQ(-1, GetSavedMute(m_pSet, 0)) << "no engine yet";
    EXPECT_EQ(0, SetChannelVolume(m_pSet, 0, 10));
    EXPECT_EQ(L"<none>", Stored(L"Volume", L"Listen"));

    ASSERT_EQ(1, LoadEffectorMode(nullptr, 0, m_pSet, 1));
    EXPECT_EQ(1, SetChannelVolume(m_pSet, 2, 64));
    EXPECT_EQ(0.64f, m_pRig->m_Nodes[VstNode::REC]->EffGetParameter(0));
    EXPECT_EQ(L"64", Stored(L"Volume", L"Rec"));
    EXPECT_EQ(1, SetChannelMute(m_pSet, 3, 1));
    EXPECT_EQ(L"1", Stored(L"Mute", L"Mic"));
    EXPECT_EQ(1, GetSavedMute(m_pSet, 3));
    EXPECT_EQ(0, GetSavedMute(m_pSet, 0));
    EXPECT_EQ(-1, GetSavedMute(m_pSet, 4));

    const std::wstring music = m_pSet->pVST->GetProjectPath();
    // The same order holds for effects: the activity check comes first, and a refused value is
    // neither written to the plug-in nor stored.
    EXPECT_EQ(0, SetEffectParamChecked(m_pSet, 4, 0.5f)) << "music mode offers no effect";
    EXPECT_EQ(L"<none>", Stored(music.c_str(), L"EffReverb"));
    ASSERT_EQ(1, LoadEffectorMode(nullptr, 3, m_pSet, 1));
    const std::wstring chat = m_pSet->pVST->GetProjectPath();
    EXPECT_EQ(1, SetEffectParamChecked(m_pSet, 4, 0.5f));
    EXPECT_EQ(0.5f, m_pRig->m_Nodes[VstNode::REVERB]->EffGetParameter(12));
    // WritePrivateProfileStructW writes two hex digits per byte and a two-digit checksum, so a
    // four-byte float takes 8 + 2 = 10 characters.
    EXPECT_EQ(10u, Stored(chat.c_str(), L"EffReverb").size());
    m_pRig->m_Nodes[VstNode::PITCH]->m_bBypass = 1;
    EXPECT_EQ(0, SetEffectParamChecked(m_pSet, 5, 0.5f)) << "a bypassed effect is not active";
    EXPECT_EQ(L"<none>", Stored(chat.c_str(), L"EffPitch"));
}

TEST_F(EffectorSetTest, CardChecksWantAConnectedQx47)
{
    ASSERT_EQ(1, Init());
    // Starting from 7 shows that ReadMicType sets the result to -1 itself when there is no card.
    int type = 7;
    EXPECT_EQ(0, IsCardConnected(m_pSet));
    EXPECT_EQ(0, ReadMicType(m_pSet, &type));
    EXPECT_EQ(-1, type);

    // A card of another PID is no QX47.
    const int other = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(other), 1));
    EXPECT_EQ(0, IsCardConnected(m_pSet));
    // The other card has to go before the QX47 is connected, so the checks below see the new
    // connection.
    m_pManager->DisconnectDevice();

    // 3 differs from the helper's default of 1, so the value read must have come from this card.
    ConnectQx47(3);
    EXPECT_EQ(1, IsCardConnected(m_pSet));
    EXPECT_EQ(1, ReadMicType(m_pSet, &type));
    EXPECT_EQ(3, type);
}

// An index at or beyond a plug-in's parameter count is never written or read: a sing project
// whose mixer has too few parameters answers 0 for what it lacks.
TEST_F(EffectorSetTest, ShortPlugInsAnswerZeroAndSeeNoOutOfRangeCall)
{
    // With 30 parameters the last valid index is 29, and with 4 it is 3. Values sets the starting
    // contents of the parameters that the test relies on.
    SFixGraph g = CompleteKxGraph();
    g.Nodes[KxNode::MIXER].nParams = 30;                 // p27 is there, p36, p42 and p43 are not
    g.Nodes[KxNode::MIXER].Values = {{1, -120.0f}, {27, 0.0f}};
    g.Nodes[KxNode::DUCKING].nParams = 4;                // p3 is there, p5 is not
    g.Nodes[KxNode::DUCKING].Values = {{3, 400.0f}};
    const std::wstring custom = m_pRig->AddProject(m_pRig->Folder(L"Short.hpj"), g);
    ASSERT_EQ(1, Init());
    ASSERT_EQ(1, LoadEffectorMode(custom.c_str(), 1, m_pSet, 0));
    IEffector& kx = *m_pSet->pKX;
    // Hear-myself and stereo mix need indices above 29, so the setters refuse them and the getters
    // answer 0 without asking the plug-in.
    EXPECT_EQ(0, kx.SetHearMyself(TRUE));
    EXPECT_EQ(0, kx.GetHearMyself());
    EXPECT_EQ(0, kx.SetStereoMix(TRUE));
    EXPECT_EQ(0, kx.GetStereoMix());
    // 0.5 would put 500 in p3, which does exist. It must keep its old value because p5 does not,
    // so the engine has to check every index before the first write.
    EXPECT_EQ(0, kx.SetEffectParam(0, 0.5f)) << "ducking writes p3 and p5";
    EXPECT_NE(500.0f, m_pRig->m_Nodes[KxNode::DUCKING]->EffGetParameter(3)) << "neither write is made";
    EXPECT_EQ(1, kx.SetBypassEffect(TRUE)) << "p27 exists";
    // A restore must cope with the short plug-ins too, and the effect volume still works because
    // it needs just p1, which 0.5 sets to -240.
    EXPECT_EQ(1, kx.RestoreParams());
    EXPECT_EQ(1, kx.SetEffectParam(3, 0.5f));
    EXPECT_EQ(0, m_pRig->OutOfRangeCalls());
}
