#include "MainFrmParts.h"

#include <DeviceManager.h>
#include <HardEffPrjTreeData.h>
#include <HardPluginView.h>
#include <HardPluginTreeData.h>
#include <LibraryTree.h>
#include <PaneAudioTree.h>
#include <SoftEffPrjTreeData.h>
#include <SoftPluginTreeData.h>
#include <SoftPluginView.h>
#include <SonaferDealEntry.h>
#include <ViewEx.h>

#include "VeltaphonApp.h"

// Until the project side's own panes are part of the program, the window shows these plain ones:
// panes that list their section of the library list and open a project entry by its path.
namespace {

class CListPane : public CPaneAudioTree
{
public:
    CListPane(UINT nTreeID, CTreeData* pRoot, const wchar_t* pszSection, bool bProjects)
        : CPaneAudioTree(nTreeID), m_bProjects(bProjects)
    {
        m_pRoot = pRoot;
        m_pRoot->m_strName = pszSection;
    }
    CTreeData* CreateTreeData() override
    {
        return m_bProjects ? static_cast<CTreeData*>(new CEffPrjTreeData) : new CPluginTreeData;
    }
    void OnOpenItem() override
    {
        CTreeData* pNode = m_hCurItem ? reinterpret_cast<CTreeData*>(m_Tree.GetItemData(m_hCurItem)) : NULL;
        if (m_bProjects && pNode && GetRackApp())
            GetRackApp()->OpenProjectByExtension(pNode->GetPath());
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    void Fill();

    bool m_bProjects;
};

BEGIN_MESSAGE_MAP(CListPane, CPaneAudioTree)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CListPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPaneAudioTree::OnCreate(lpCreateStruct) == -1)
        return -1;
    Fill();
    return 0;
}

void CListPane::Fill()
{
    CVeltaphonApp* pApp = GetRackApp();
    if (pApp)
        CTreeData::LoadFromXml(m_pRoot, pApp->m_strListFile, m_pRoot->m_strName);
    // Changes go to the user's own list, never to the shipped one.
    if (m_pRoot->GetChildCount() == 0)
        m_pRoot->AddChild(CreateTreeData());
    for (int i = 0; i < m_pRoot->GetChildCount(); ++i) {
        CTreeData* pGroup = m_pRoot->GetChildAt(i);
        if (pGroup->m_strName.IsEmpty() && pApp)
            pGroup->m_strName = pApp->GetString(10);
        const HTREEITEM hGroup = InsertGroup(pGroup->GetName(), TVI_LAST, pGroup);
        CollectItemNames(m_Tree, hGroup, pGroup);
    }
    if (pApp)
        m_strListFile = pApp->m_strUserListFile;
}

} // namespace

CMainFrmParts::~CMainFrmParts() = default;

CViewEx* CMainFrmParts::NewKxView(IRackShell* pShell)
{
    CVeltaphonApp* pApp = GetRackApp();
    return new CHardPluginView(pApp->m_pKxEngine, pApp->m_pVstEngine, pShell, pApp->m_pDeviceManager);
}

CViewEx* CMainFrmParts::NewVstView(IRackShell* pShell)
{
    CVeltaphonApp* pApp = GetRackApp();
    return new CSoftPluginView(pApp->m_pVstEngine, pShell, pApp->m_pDeviceManager);
}

void CMainFrmParts::LendAsioLabel(CViewEx* pVstView, CUILabel* pLabel)
{
    if (CSoftPluginView* pView = dynamic_cast<CSoftPluginView*>(pVstView))
        pView->SetAsioLabel(pLabel);
}

CPaneAudioTree* CMainFrmParts::NewPane(Pane pane, IRackShell* pShell)
{
    CPaneAudioTree* pNew = NULL;
    switch (pane) {
    case KX_PLUGIN_PANE:
        pNew = new CListPane(1, new CHardPluginTreeData, L"KXPlugin", false);
        break;
    case KX_PROJECT_PANE:
        pNew = new CListPane(1, new CHardEffPrjTreeData, L"KXEffect", true);
        break;
    case VST_PLUGIN_PANE:
        pNew = new CListPane(1, new CSoftPluginTreeData, L"VSTPlugin", false);
        break;
    default:
        pNew = new CListPane(1, new CSoftEffPrjTreeData, L"VSTEffect", true);
        break;
    }
    pNew->SetShell(pShell);
    return pNew;
}

// The whole graph relinked and sent to the card.
void CMainFrmParts::RelinkKxGraph(CViewEx* pKxView)
{
    if (CHardPluginView* pView = dynamic_cast<CHardPluginView*>(pKxView))
        pView->m_Brennet.UpdateBuildLink();
}
