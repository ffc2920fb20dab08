// The effect view base on its own: a view that overrides nothing but the one operation each view
// must give answers the defaults, and its window is a child without text of its own.
#include <gtest/gtest.h>
#include <ViewEx.h>
#include <TextObjList.h>
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

namespace
{
class CBareView : public CViewEx
{
public:
    void CancelHandTool() override {}
};
} // namespace

TEST(ViewExTest, AViewThatOverridesNothingAnswersTheDefaults)
{
    CBareView view;
    EXPECT_EQ(0, view.OpenProject());
    EXPECT_EQ(0, view.OpenProjectFile(L"C:\\x.hpj"));
    EXPECT_EQ(0, view.IsProjectModified());
    EXPECT_EQ(0, view.ResetASIO());
    EXPECT_EQ(0, view.ShowPluginDlg(nullptr));
    EXPECT_EQ(0, view.OnUpdateEditUndo(nullptr));
    EXPECT_EQ(0, view.OnUpdateEditRedo(nullptr));
    EXPECT_EQ(0, view.OnUpdateMmMouseHand(nullptr));
    EXPECT_TRUE(view.GetViewType().IsEmpty());
    EXPECT_TRUE(view.GetViewClassName().IsEmpty());
    EXPECT_TRUE(view.GetProjectPath().IsEmpty());
    EXPECT_EQ(nullptr, view.GetDealEntry());
    EXPECT_EQ(nullptr, view.GetPlugInList());
    CTextObjList notes;
    CTextObjList* pNotes = &notes;
    // pNotes starts at a real list, so the null read back proves that the call wrote through the
    // pointer.
    view.GetLPDrawTextList(&pNotes);
    EXPECT_EQ(nullptr, pNotes);
    // A null out-pointer has to be tolerated; returning from this call is the whole check.
    view.GetLPDrawTextList(nullptr);
    EXPECT_EQ(0, view.GetEditLock());
    // The base setter leaves the getter's answer alone: the path still reads empty after a
    // non-empty one is set.
    view.SetProjectPath(L"C:\\p.spj");
    EXPECT_TRUE(view.GetProjectPath().IsEmpty());
}

TEST(ViewExTest, CreateMakesAChildWithoutText)
{
    HWND hParent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE, 40, 40, 320, 200, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hParent);
    CWnd parent;
    parent.Attach(hParent);
    CBareView view;
    const RECT rc = {10, 10, 210, 110};
    // The style passed lacks WS_CHILD, so the GWL_STYLE check below holds only if the bit is added
    // during creation.
    ASSERT_TRUE(view.Create(L"HardPluginView", WS_VISIBLE | WS_BORDER, rc, &parent, 43469));
    EXPECT_EQ(0, GetWindowTextLengthW(view.GetSafeHwnd())) << "the name given is not the window's text";
    EXPECT_TRUE(GetWindowLongW(view.GetSafeHwnd(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(43469, GetDlgCtrlID(view.GetSafeHwnd()));
    // m_rcCreate keeps the four edges as given, 10, 10, 210, 110, not a size of 200 by 100.
    EXPECT_EQ(0, memcmp(&rc, &view.m_rcCreate, sizeof(rc)));
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(hParent, L"Veltaphon-viewex"));
    view.DestroyWindow();
    // Attach does not subclass the window, so without Detach the wrapper would keep a stale handle
    // after DestroyWindow and its destructor would try to destroy it again.
    parent.Detach();
    DestroyWindow(hParent);
}
