/*
 * Gives a plain child window the whole set of view operations with neutral answers: commands do
 * nothing, and queries return 0, null or empty text. The two questions about saving are the
 * exception, as they answer TRUE to let the caller go on. What the class really does is create its
 * window, remember the rectangle used for that and hold a pointer to a status label.
 */
#include "ViewEx.h"

BEGIN_MESSAGE_MAP(CViewEx, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CViewEx::CViewEx() : m_pUnRedo(nullptr), m_pStatus(nullptr)
{
    // Stays empty until Create records a rectangle.
    SetRectEmpty(&m_rcCreate);
}

CViewEx::~CViewEx()
{
}

// The window name is ignored. WS_CHILD is added whatever style the caller passes, and the null
// class name makes MFC use its default window class.
BOOL CViewEx::Create(LPCTSTR /*lpszWindowName*/, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Recorded before the window exists, so that handlers running during CWnd::Create, such as
    // OnCreate, already find it; it stays set even if the creation fails.
    m_rcCreate = rect;
    return CWnd::Create(NULL, NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CViewEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A result of -1 makes Windows destroy the window and the creation fail; any other result is
    // turned into 0, which lets it go on.
    return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Hands out a reference to m_strName, not a copy. GetViewClassName empties and returns the same
// string, so text written through one reference is lost at the next call of either method.
CString& CViewEx::GetViewType()
{
    m_strName.Empty();
    return m_strName;
}

CString& CViewEx::GetViewClassName()
{
    m_strName.Empty();
    return m_strName;
}

// Keeps the bare pointer, null included; the destructor doesn't delete the label.
void CViewEx::SetStatusBar(CUILabel* pStatus)
{
    m_pStatus = pStatus;
}

CString CViewEx::GetProjectPath()
{
    return CString();
}

// Clears the caller's pointer, so that an uninitialised variable can't pass for a list; a null
// ppList is tolerated.
void CViewEx::GetLPDrawTextList(CTextObjList** ppList)
{
    if (ppList != nullptr)
        *ppList = nullptr;
}

CDrawTextObject* CViewEx::GetTextNote()
{
    return nullptr;
}

// The operations a view without a project, graph or engine answers with nothing.

void CViewEx::Paint(CDC*)
{
}

void CViewEx::NewProject()
{
}

// Returns 0, so the caller learns that no project was opened.
BOOL CViewEx::OpenProjectFile(CString)
{
    return 0;
}

BOOL CViewEx::OpenProject()
{
    return 0;
}

void CViewEx::SaveProject()
{
}

void CViewEx::SaveProjectAs()
{
}

void CViewEx::CloseProject()
{
}

void CViewEx::OnEditCopy()
{
}

void CViewEx::OnEditPaste()
{
}

void CViewEx::OnEditUndo()
{
}

// The state is the return value, here 0 for not available; the command target isn't touched and
// may be null.
int CViewEx::OnUpdateEditUndo(CCmdUI*)
{
    return 0;
}

void CViewEx::OnEditRedo()
{
}

int CViewEx::OnUpdateEditRedo(CCmdUI*)
{
    return 0;
}

void CViewEx::OnEditMove()
{
}

// With the CCmdUI left untouched, the entry keeps the state it has; the same goes for the other
// void update handlers below.
void CViewEx::OnUpdateEditMove(CCmdUI*)
{
}

void CViewEx::OnEditSelectAll()
{
}

void CViewEx::OnEditCancelSelect()
{
}

void CViewEx::OnEditDelete()
{
}

void CViewEx::ShowAsioSettings()
{
}

void CViewEx::StartEffect0()
{
}

void CViewEx::StartEffect1()
{
}

void CViewEx::StopEffectAndAsio()
{
}

void CViewEx::OnMinAll()
{
}

void CViewEx::OnMaxAll()
{
}

void CViewEx::OnEditSideRoad()
{
}

void CViewEx::OnEditNoSideRoad()
{
}

void CViewEx::OnEditDisconnect()
{
}

void CViewEx::OnEditReconnect()
{
}

void CViewEx::OnEditMute()
{
}

void CViewEx::OnEditRespeak()
{
}

void CViewEx::OnMinSelectVst()
{
}

void CViewEx::OnMaxSelectVst()
{
}

void CViewEx::OnUpdateEditSideRoad(CCmdUI*)
{
}

void CViewEx::OnUpdateEditNoSideRoad(CCmdUI*)
{
}

void CViewEx::OnUpdateEditDisconnect(CCmdUI*)
{
}

void CViewEx::OnUpdateEditReconnect(CCmdUI*)
{
}

void CViewEx::OnUpdateEditMute(CCmdUI*)
{
}

void CViewEx::OnUpdateEditRespeak(CCmdUI*)
{
}

void CViewEx::OnUpdateEditCancelSelect(CCmdUI*)
{
}

void CViewEx::OnUpdateEditDelete(CCmdUI*)
{
}

void CViewEx::OnUpdateEditSelectAll(CCmdUI*)
{
}

void CViewEx::OnUpdateMaxAll(CCmdUI*)
{
}

void CViewEx::OnUpdateMinAll(CCmdUI*)
{
}

void CViewEx::OnUpdateEditMinSelect(CCmdUI*)
{
}

void CViewEx::OnUpdateEditMaxSelect(CCmdUI*)
{
}

void CViewEx::OnPluginOnLeft()
{
}

void CViewEx::OnPluginOnTop()
{
}

void CViewEx::OnUpdatePluginOnLeft(CCmdUI*)
{
}

void CViewEx::OnUpdatePluginOnTop(CCmdUI*)
{
}

void CViewEx::SwitchPlugInShowState()
{
}

void CViewEx::OnDrawBkGrid()
{
}

void CViewEx::OnUpdateDrawBkGrid(CCmdUI*)
{
}

void CViewEx::OnAutoAlign()
{
}

void CViewEx::OnUpdateAutoAlign(CCmdUI*)
{
}

void CViewEx::OnPluginLevelEq()
{
}

void CViewEx::OnPluginVerEq()
{
}

void CViewEx::OnUpdatePluginLevelEq(CCmdUI*)
{
}

void CViewEx::OnUpdatePluginVerEq(CCmdUI*)
{
}

// Null here, as from GetPlugInList, so callers must check the pointer before using it.
SonaferDealEntry* CViewEx::GetDealEntry()
{
    return nullptr;
}

void CViewEx::OnMenuSnapShots()
{
}

void CViewEx::OnUpdateMenuSnapShots(CCmdUI*)
{
}

void CViewEx::OnViewZoomIn()
{
}

void CViewEx::OnViewZoomOut()
{
}

void CViewEx::OnViewNormal()
{
}

void CViewEx::OnShowAllObj()
{
}

void CViewEx::OnShowViewMid()
{
}

void CViewEx::OnMmMouseHand()
{
}

int CViewEx::OnUpdateMmMouseHand(CCmdUI*)
{
    return 0;
}

void CViewEx::OnMmMouseArrow()
{
}

void CViewEx::OnUpdateMmMouseArrow(CCmdUI*)
{
}

void CViewEx::ShowDeviceManageDlg()
{
}

void CViewEx::OnWholeAdjustPostion()
{
}

void CViewEx::SaveEffectToDevice()
{
}

void CViewEx::SetProjectTitle(CString)
{
}

void CViewEx::OnResetLinker()
{
}

void CViewEx::ToggleEditLock()
{
}

void CViewEx::OnUpdateEditLock(CCmdUI*)
{
}

void CViewEx::UpdateToolBar(SRackToolBar*, BOOL)
{
}

void CViewEx::UpdateStatus()
{
}

void CViewEx::UpdateMenu(CMenu*)
{
}

CPlugInList* CViewEx::GetPlugInList()
{
    return nullptr;
}

// Never modified, which agrees with AskSaveAndClose closing without a question.
int CViewEx::IsProjectModified()
{
    return 0;
}

void CViewEx::SetProjectPath(CString)
{
}

void CViewEx::ClearAllTextList()
{
}

void CViewEx::UpdateEx(bool, bool)
{
}

// Asks nothing: it calls CloseProject and then reports TRUE.
BOOL CViewEx::AskSaveAndClose()
{
    CloseProject();
    return TRUE;
}

void CViewEx::CloseGoesOn()
{
}

// Gives its consent without calling CloseProject, unlike AskSaveAndClose.
BOOL CViewEx::AskSaveForSessionEnd()
{
    return TRUE;
}

void CViewEx::CloseForExit()
{
}

int CViewEx::ResetASIO()
{
    return 0;
}

int CViewEx::ShowPluginDlg(CSmpEffect*)
{
    return 0;
}

// Stays 0 whatever was passed to SetEditLock, which drops its argument.
int CViewEx::GetEditLock()
{
    return 0;
}

void CViewEx::SetEditLock(int)
{
}

void CViewEx::DragAndPaintPlugIn(CString, CString) {}

int CViewEx::LoadPlugin(CString, CString)
{
    return 0;
}
