// The 83 methods the rack imports from the software editor library, by name and signature.
#include <gtest/gtest.h>
#include <Calvex.h>

// Pins the interface the rack links against. Assigning each method's address to a pointer of the
// exact type moves the check to build time: a changed signature stops the compile, and a method
// the library does not supply stops the link. What runs afterwards only counts the methods and
// takes one object through its life. A constructor and a destructor have no address to take, so
// new and delete stand for them.
TEST(CalvexExports, TheRacksMethodsAreExportedWithTheirSignatures)
{
    using C = CCalvex;
    void (C::*paint)(HDC) = &C::Paint;
    void (C::*init)(SonaferDealEntry*, CPlugInList*, CTransform*, CWnd*, int*, CUnRedo*, CScrollHelper*) = &C::Init;
    void (C::*mouse[])(UINT, CPoint) = {&C::OnMouseMove, &C::OnLButtonDown, &C::OnLButtonUp, &C::OnLButtonDblClk,
                                        &C::OnRButtonUp};
    void (C::*keys[])(UINT, UINT, UINT) = {&C::OnKeyDown, &C::OnKeyUp};
    void (C::*wheel)(UINT, short, CPoint) = &C::OnMouseWheel;
    void (C::*drag)(const wchar_t*, const wchar_t*) = &C::DragAndPaintSoftPlugIn;
    void (C::*commands[])() = {
        &C::OnEditMove, &C::OnEditSelectAll, &C::OnEditCancelSelect, &C::OnEditDelete, &C::OnEditSideRoad,
        &C::OnEditNoSideRoad, &C::OnEditDisconnect, &C::OnEditReconnect, &C::OnEditMute, &C::OnEditRespeak,
        &C::OnMinAll, &C::OnMaxAll, &C::OnMinSelectVst, &C::OnMaxSelectVst, &C::ClosePlugInDlg,
        &C::SwitchPlugInShowState, &C::OnPluginOnLeft, &C::OnPluginOnTop, &C::OnPluginLevelEq, &C::OnPluginVerEq,
        &C::OnDrawBkGrid, &C::OnAutoAlign, &C::OnViewZoomIn, &C::OnViewZoomOut, &C::OnViewNormal, &C::OnShowAllObj,
        &C::OnShowViewMid, &C::OnMenuSnapShots, &C::OnMmMouseHand, &C::CancelHandTool, &C::OnMmMouseArrow,
        &C::OnWholeAdjustPostion, &C::ClearAllTextList, &C::OnEditCopy, &C::OnEditPaste, &C::StartSpectrum,
        &C::StopSpectrum, &C::OnClose, &C::CloseSpectrum};
    int (C::*updates[])(CCmdUI*) = {
        &C::OnUpdateEditSideRoad, &C::OnUpdateEditNoSideRoad, &C::OnUpdateEditDisconnect, &C::OnUpdateEditReconnect,
        &C::OnUpdateEditMute, &C::OnUpdateEditRespeak, &C::OnUpdateEditCancelSelect, &C::OnUpdateEditDelete,
        &C::OnUpdateEditSelectAll, &C::OnUpdateEditMinSelect, &C::OnUpdateEditMaxSelect, &C::OnUpdatePluginLevelEq,
        &C::OnUpdatePluginOnLeft, &C::OnUpdatePluginOnTop, &C::OnUpdatePluginVerEq, &C::OnUpdateDrawBkGrid,
        &C::OnUpdateAutoAlign, &C::OnUpdateMenuSnapShots, &C::OnUpdateMmMouseHand, &C::OnUpdateEditMove,
        &C::OnUpdateMaxAll, &C::OnUpdateMinAll, &C::OnUpdateMmMouseArrow};
    int (C::*command)(UINT, long) = &C::OnCommand;
    int (C::*counts[])() = {&C::GetSelectPlugCount, &C::IsDrawNewText};
    void (C::*popup)(CPoint) = &C::ShowPopupMenu;
    CSmpEffect* (C::*one)() = &C::GetOnePluginFromSelList;
    int (C::*load)(CString, CString) = &C::LoadPlugin;
    void (C::*notes)(CDrawTextObject**) = &C::GetLPDrawTextList;
    int (C::*show)(CSmpEffect*) = &C::ShowPluginDlg;
    // The sum is 2 + 1 + 1 + 5 + 2 + 1 + 1 + 39 + 23 + 1 + 2 + 5 = 83; the closing 5 are popup,
    // one, load, notes and show. A new method goes into an array or gets its own term, and the
    // expected count rises with it.
    const size_t nMethods = 2 /* constructor, destructor */ + 1 + 1 + sizeof(mouse) / sizeof(mouse[0]) +
                            sizeof(keys) / sizeof(keys[0]) + 1 + 1 + sizeof(commands) / sizeof(commands[0]) +
                            sizeof(updates) / sizeof(updates[0]) + 1 + sizeof(counts) / sizeof(counts[0]) + 5;
    EXPECT_EQ(83u, nMethods);
    EXPECT_TRUE(paint && init && mouse[0] && keys[0] && wheel && drag && commands[0] && updates[0] && command &&
                counts[0] && popup && one && load && notes && show);

    // The facade's life from the library itself: made, driven without a view, and ended.
    CCalvex* pCalvex = new CCalvex;
    // Init has not been called, so the object has been given no view, graph or undo history. It
    // must still report idle, and stopping and closing the spectrum must work although it was not
    // started.
    EXPECT_EQ(OP_OBJ_IDLE, pCalvex->GetCurrEditStatus());
    pCalvex->StopSpectrum();
    pCalvex->CloseSpectrum();
    delete pCalvex;
}
