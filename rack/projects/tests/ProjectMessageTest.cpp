// The closing message of a read on the real skinned box over the main window: the plug-ins that
// were not found (366) and those that would not load (367), one line each.
#include <uitest/UiTest.h>
#include <memory>
#include "support/PrjFileBuilder.h"
#include "support/PrjFileFixture.h"
#include "support/SkinnedBoxes.h"

// Runs a project load and a new-project clear that each stop at a modal message box. The call
// blocks until the box is answered, so each test first starts a uitest::ModalScript, which waits
// for a window with the caption Text(1), notes its owner and presses a button while the call is
// still running. The fixture puts the skinned boxes on the shell's main window after the base
// set-up and takes them away before the base tear-down.
class ProjectMessageTest : public PrjFileFixture
{
protected:
    void SetUp() override
    {
        PrjFileFixture::SetUp();
        m_pBoxes.reset(new CSkinnedBoxes(m_Shell.m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        ShowWindow(m_Shell.m_Main.m_hWnd, SW_SHOW);
        uitest::PumpPending();
    }
    void TearDown() override
    {
        m_pBoxes.reset();
        PrjFileFixture::TearDown();
    }

    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
};

TEST_F(ProjectMessageTest, MissingAndFailedPluginsAreListedOnTheSkinnedBox)
{
    const std::wstring kept = VstPlugin(4001, 1);
    const std::wstring broken = m_Folder / L"Broken.dll";
    ASSERT_TRUE(CopyFileW(CRecorderCopies::Wide(BinPath("QxTestBadEntry.dll")).c_str(), broken.c_str(), FALSE));
    // The record below names a path in another folder; the entry under 6006 ties its ID to this
    // copy, so the plug-in is one that fails to load rather than one not found.
    m_Shell.AddToLibrary(0, broken, 6006);
    SBuiltPlugin a, gone, bad;
    a.path = Narrow(kept), a.uniqueID = 4001, a.pluginID = 1, a.params = {0.5f};
    gone.path = "C:\\Effects\\Missing Reverb.dll", gone.uniqueID = 7007, gone.pluginID = 2;
    bad.path = "C:\\Effects\\Broken.dll", bad.uniqueID = 6006, bad.pluginID = 3;
    CPrjFileBuilder f(200110301);
    // The leading byte 0 means that no ASIO section follows the three records, so the lock and the
    // note count, both 0, come next.
    f.U8(0).I32(3).Plugin(a).Plugin(gone).Plugin(bad).I32(0).I32(0);
    const std::wstring file = WriteFile(f.Data());

    const std::wstring caption = Text(1);
    HWND hBox = nullptr;
    HWND hOwner = nullptr;
    uitest::ModalScript script;
    script.When("the box is up", [&] { return (hBox = uitest::FindTopLevel(nullptr, caption.c_str())) != nullptr; },
                [&] {
                    uitest::PumpPending();
                    hOwner = GetWindow(hBox, GW_OWNER);
                    EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"Veltaphon-missing"));
                });
    script.Answer(caption.c_str(), IDOK);
    script.Start();
    const BOOL bRead = m_pVstFile->LoadPrjFile(file.c_str());
    // Checked before the read's result and without ending the test, so a script that never met its
    // box still reports its own reason.
    EXPECT_TRUE(script.Finished()) << script.Failure();
    ASSERT_TRUE(bRead);
    EXPECT_EQ(1, VstGraph().GetCount());
    EXPECT_EQ(m_Shell.m_Main.m_hWnd, hOwner) << "the box stands over the main window";
}

// The prompt of a new project over the main window, answered Cancel on the skinned box: the
// project stays as it was.
TEST_F(ProjectMessageTest, NewProjectPromptOnTheSkinnedBox)
{
    CSmpEffect* e = LoadVst(4001, 1);
    ASSERT_NE(nullptr, e);
    const std::wstring caption = Text(1);
    HWND hOwner = nullptr;
    uitest::ModalScript script;
    script.When("the prompt is up", [&] { return uitest::FindTopLevel(nullptr, caption.c_str()) != nullptr; },
                [&] {
                    const HWND hBox = uitest::FindTopLevel(nullptr, caption.c_str());
                    uitest::PumpPending();
                    hOwner = GetWindow(hBox, GW_OWNER);
                    EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"Veltaphon-newprompt-plain"));
                });
    script.Answer(caption.c_str(), IDCANCEL);
    script.Start();
    const BOOL bCleared = m_pVstFile->ClearPrj();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_FALSE(bCleared);
    ASSERT_EQ(1, VstGraph().GetCount());
    // The same pointer, not just the same count, shows that the effect was neither removed nor
    // loaded anew.
    EXPECT_EQ(e, VstGraph().GetAt(0));
    EXPECT_EQ(m_Shell.m_Main.m_hWnd, hOwner);
}
