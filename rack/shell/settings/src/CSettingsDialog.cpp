/*
 * Runs the settings dialog, which shows one page at a time, chosen in a tree. OpenSettings
 * registers the page objects before the dialog window exists; OnInitDialog builds the tree from
 * their records, and a page gets its window when it is first shown. Each tree item points to its
 * page record, and a map leads from the page back to the item. OK, apply and cancel are sent as
 * commands to the pages that have a window, and then the configuration is saved. The records have
 * to outlive the tree, so they are deleted with the dialog object.
 */
#include "CSettingsDialog.h"
#include "CDlgDeviceInfo.h"
#include "CDlgOutlookSetting.h"
#include "CDlgPluginSetting.h"
#include "CDlgSettingOperateHabit.h"
#include "CDlgSettingPath.h"
#include "CDlgSettingUserDefColor.h"
#include "CDlgToolSetting.h"
#include "ISettingsFrame.h"
#include "Language.h"
#include "SettingConfig.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CSettingsDialog, CDialog)

BEGIN_MESSAGE_MAP(CSettingsDialog, CDialog)
    ON_COMMAND(ID_SETTINGS_APPLY, &CSettingsDialog::OnApply)
    ON_NOTIFY(TVN_SELCHANGINGW, IDC_SETTINGS_TREE, &CSettingsDialog::OnTreeSelChanging)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_SETTINGS_TREE, &CSettingsDialog::OnTreeSelChanged)
    ON_NOTIFY(TVN_GETDISPINFOW, IDC_SETTINGS_TREE, &CSettingsDialog::OnTreeGetDispInfo)
END_MESSAGE_MAP()

CRuntimeClass* CSettingsDialog::s_pShortcutPageClass = NULL;
// While this or the shortcut page's class is NULL, AddPage refuses it and the dialog opens without
// that page.
CRuntimeClass* CSettingsDialog::s_pAboutPageClass = NULL;

namespace
{
const wchar_t kConstantText[] = L"Veltaphon";
const int kPageMargin = 2;
const int kPageMapBuckets = 17;

// Device queries of the open-settings routine.
const uint32_t kInfoFirmware = 3;
const uint32_t kInfoProductModel = 7;
const uint8_t kLastPlainFirmware = 0x10;
const uint16_t kPlainProductModel = 0x0016;
}

CSettingsDialog::CSettingsDialog(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The hash table size can be set only while the map is empty, so it is done before any page is
    // added.
    m_PageItems.InitHashTable(kPageMapBuckets);
}

CSettingsDialog::~CSettingsDialog()
{
    DeletePages();
}

_PageInfo* CSettingsDialog::AddPage(CRuntimeClass* pClass, LPCWSTR pszCaption, UINT nTemplateId)
{
    // The empty parent caption makes this a top-level page.
    return AddPage(pszCaption, pClass, nTemplateId, L"");
}

_PageInfo* CSettingsDialog::AddPage(LPCWSTR pszCaption, CRuntimeClass* pClass, UINT nTemplateId,
                                    LPCWSTR pszParentCaption)
{
    // Once the window exists the tree has been built, and a later page would never get an item.
    // The class check is what makes the static_cast to CDialog below valid.
    if (m_hWnd != NULL || pClass == NULL || !pClass->IsDerivedFrom(RUNTIME_CLASS(CDialog)))
        return NULL;
    CObject* pObject = pClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    _PageInfo* pInfo = new _PageInfo;
    // Zero means that DeletePages also destroys the page object; with any other value it would
    // delete only the record.
    pInfo->nOwned = 0;
    pInfo->nTemplateId = nTemplateId;
    pInfo->pPage = static_cast<CDialog*>(pObject);
    pInfo->pParentPage = NULL;
    pInfo->strCaption = pszCaption;
    pInfo->strParentCaption = pszParentCaption;
    m_Pages.Add(pInfo);
    return pInfo;
}

bool CSettingsDialog::ShouldShowDevicePage(ISettingsFrame* pFrame)
{
    if (pFrame == NULL || !pFrame->IsDeviceConnected())
        return false;
    uint8_t nFirmware = 0;
    if (!pFrame->GetDeviceInfo(kInfoFirmware, &nFirmware, sizeof(nFirmware)))
        return false;
    // The model matters only up to this limit: 0x11 shows the page at once, 0x10 shows it unless
    // the model is 0x0016. A failed query hides the page in either step.
    if (nFirmware > kLastPlainFirmware)
        return true;
    uint16_t nModel = 0;
    return pFrame->GetDeviceInfo(kInfoProductModel, &nModel, sizeof(nModel)) && nModel != kPlainProductModel;
}

void CSettingsDialog::AddSettingsPages(ISettingsFrame* pFrame)
{
    AddPage(RUNTIME_CLASS(CDlgSettingOperateHabit), Text(108), IDD_SETTING_OPERATE_HABIT);
    AddPage(RUNTIME_CLASS(CDlgOutlookSetting), Text(109), IDD_OUTLOOK_SETTING);
    AddPage(RUNTIME_CLASS(CDlgToolSetting), Text(452), IDD_TOOL_SETTING);
    AddPage(s_pShortcutPageClass, Text(110), IDD_SHORTCUT_SETTING);
    AddPage(RUNTIME_CLASS(CDlgPluginSetting), Text(111), IDD_PLUGIN_SETTING);
    // A parent is found by its caption among the items already in the tree, so the page with
    // Text(111) has to be added before its children.
    AddPage(Text(112), RUNTIME_CLASS(CDlgPluginSetting), IDD_PLUGIN_SETTING, Text(111));
    AddPage(Text(113), RUNTIME_CLASS(CDlgSettingUserDefColor), IDD_SETTING_USER_DEF_COLOR, Text(111));
    AddPage(Text(114), RUNTIME_CLASS(CDlgSettingPath), IDD_SETTING_PATH, Text(111));
    if (ShouldShowDevicePage(pFrame))
        AddPage(RUNTIME_CLASS(CDlgDeviceInfo), Text(477), IDD_DEVICE_INFO);
    AddPage(s_pAboutPageClass, Text(454), IDD_ABOUT_PAGE);
}

BOOL CSettingsDialog::OpenSettings(CWnd* pParent)
{
    CSettingsDialog dlg(pParent);
    dlg.AddSettingsPages(ISettingsFrame::GetCurrent());
    dlg.SetTitle(Text(455));
    dlg.SetConstantText(kConstantText);
    // FALSE does not mean that nothing was saved, because apply may have been used before the
    // cancel.
    return dlg.DoModal() == IDOK;
}

BOOL CSettingsDialog::PreTranslateMessage(MSG* pMsg)
{
    // Escape closes nothing: its key-down never reaches the dialog's own handling.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSettingsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template leaves the dialog at its owner's client origin, which lies off the screen while
    // the frame is minimised (the tray's settings item): over the frame instead, or in the middle
    // of the work area when the frame is minimised or hidden.
    CenterWindow();
    SetButtonTexts();
    SetWindowText(m_strTitle);
    m_Frame.SubclassDlgItem(IDC_SETTINGS_FRAME, this);
    m_Tree.SubclassDlgItem(IDC_SETTINGS_TREE, this);
    // The frame control marks the place for the pages. Its rectangle comes in screen coordinates,
    // but the pages are positioned as children in client coordinates, so it is converted before
    // the margin is taken off.
    m_Frame.GetWindowRect(&m_rcPage);
    ScreenToClient(&m_rcPage);
    m_rcPage.DeflateRect(kPageMargin, kPageMargin);
    SetUpCaptionBar();
    BuildTree();
    HTREEITEM hFirst = m_Tree.GetRootItem();
    if (hFirst != NULL)
    {
        m_Tree.SelectItem(hFirst);
        ShowPage(hFirst);   // a first selection may come before the tree notifies
    }
    return FALSE;   // the page has the focus
}

void CSettingsDialog::SetButtonTexts()
{
    SetDlgItemText(IDOK, Text(4));
    SetDlgItemText(ID_SETTINGS_APPLY, Text(6));
    SetDlgItemText(IDCANCEL, Text(5));
}

void CSettingsDialog::SetUpCaptionBar()
{
    // All of this is set before the first paint, when the caption bar builds the fonts and the
    // background that it then reuses.
    m_Caption.SubclassDlgItem(IDC_SETTINGS_CAPTION, this);
    m_Caption.SetFontName(L"Verdana");
    m_Caption.SetFontHeight(14);
    m_Caption.SetFontWeight(700);
    m_Caption.SetTextColor(::GetSysColor(COLOR_BTNFACE));
    m_Caption.SetConstantText(m_strConstantText);
}

void CSettingsDialog::BuildTree()
{
    for (INT_PTR i = 0; i < m_Pages.GetSize(); ++i)
    {
        _PageInfo* pInfo = m_Pages[i];
        HTREEITEM hParent = TVI_ROOT;
        if (!pInfo->strParentCaption.IsEmpty())
        {
            // If no item carries the parent's caption, the page stays at the top level instead of
            // being dropped.
            HTREEITEM hFound = FindItem(m_Tree.GetRootItem(), pInfo->strParentCaption);
            if (hFound != NULL)
                hParent = hFound;
        }
        TVINSERTSTRUCTW insert = {};
        insert.hParent = hParent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The tree stores no text and asks for it through OnTreeGetDispInfo, which reads it from
        // the record in lParam. The record therefore has to stay alive as long as the tree window.
        insert.item.pszText = LPSTR_TEXTCALLBACKW;
        insert.item.lParam = (LPARAM)pInfo;
        HTREEITEM hItem = m_Tree.InsertItem(&insert);
        m_PageItems.SetAt(pInfo->pPage, hItem);
    }
    // Done after all insertions, because an item can be expanded only once it has children.
    ExpandAll(m_Tree.GetRootItem());
}

// The first item in pre-order from hFrom on (its children, then its later siblings) whose
// caption equals strCaption, letter case ignored.
HTREEITEM CSettingsDialog::FindItem(HTREEITEM hFrom, const CString& strCaption) const
{
    for (HTREEITEM hItem = hFrom; hItem != NULL; hItem = m_Tree.GetNextSiblingItem(hItem))
    {
        // InfoOf is used unchecked because BuildTree gives every item a record.
        if (InfoOf(hItem)->strCaption.CompareNoCase(strCaption) == 0)
            return hItem;
        HTREEITEM hChild = FindItem(m_Tree.GetChildItem(hItem), strCaption);
        if (hChild != NULL)
            return hChild;
    }
    return NULL;
}

void CSettingsDialog::ExpandAll(HTREEITEM hFrom)
{
    for (HTREEITEM hItem = hFrom; hItem != NULL; hItem = m_Tree.GetNextSiblingItem(hItem))
    {
        HTREEITEM hChild = m_Tree.GetChildItem(hItem);
        if (hChild == NULL)
            continue;
        m_Tree.Expand(hItem, TVE_EXPAND);
        ExpandAll(hChild);
    }
}

_PageInfo* CSettingsDialog::InfoOf(HTREEITEM hItem) const
{
    return hItem != NULL ? (_PageInfo*)m_Tree.GetItemData(hItem) : NULL;
}

void CSettingsDialog::OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTVDISPINFOW* pDispInfo = (NMTVDISPINFOW*)pNMHDR;
    _PageInfo* pInfo = (_PageInfo*)pDispInfo->item.lParam;
    // lstrcpynW counts the terminator in the size, so a long caption is cut to fit the tree's
    // buffer.
    if ((pDispInfo->item.mask & TVIF_TEXT) && pInfo != NULL && pDispInfo->item.cchTextMax > 0)
        lstrcpynW(pDispInfo->item.pszText, pInfo->strCaption, pDispInfo->item.cchTextMax);
    *pResult = 0;
}

void CSettingsDialog::OnTreeSelChanging(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The page being left takes its controls' data first; a refusal keeps the selection.
    NMTREEVIEWW* pNotice = (NMTREEVIEWW*)pNMHDR;
    // On the first selection there is no old item; InfoOf then returns NULL and the change goes
    // through.
    _PageInfo* pOld = InfoOf(pNotice->itemOld.hItem);
    *pResult = (pOld != NULL && pOld->pPage->m_hWnd != NULL && !pOld->pPage->UpdateData(TRUE)) ? TRUE : FALSE;
}

void CSettingsDialog::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWW* pNotice = (NMTREEVIEWW*)pNMHDR;
    _PageInfo* pOld = InfoOf(pNotice->itemOld.hItem);
    // The page is hidden and not destroyed, so its controls keep what was entered until OK, apply
    // or cancel reaches them.
    if (pOld != NULL && pOld->pPage->m_hWnd != NULL)
        pOld->pPage->ShowWindow(SW_HIDE);
    ShowPage(pNotice->itemNew.hItem);
    *pResult = 0;
}

BOOL CSettingsDialog::CreatePageWindow(_PageInfo* pInfo)
{
    // A page returned to keeps its existing window and its contents.
    if (pInfo->pPage->m_hWnd != NULL)
        return TRUE;
    if (!pInfo->pPage->Create(pInfo->nTemplateId, this))
        return FALSE;
    pInfo->pPage->ModifyStyle(WS_CAPTION, 0);
    // Placing the page behind the tree in the Z order makes it follow the tree in the tab order.
    // SWP_FRAMECHANGED is needed for the removal of the caption style to take effect.
    pInfo->pPage->SetWindowPos(&m_Tree, m_rcPage.left, m_rcPage.top, m_rcPage.Width(), m_rcPage.Height(),
                               SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

void CSettingsDialog::ShowPage(HTREEITEM hItem)
{
    _PageInfo* pInfo = InfoOf(hItem);
    if (pInfo == NULL || !CreatePageWindow(pInfo))
        return;
    pInfo->pPage->ShowWindow(SW_SHOW);
    pInfo->pPage->SetFocus();
    HTREEITEM hPageItem = NULL;
    // Selecting an item notifies OnTreeSelChanged, which calls ShowPage again; the comparison with
    // the current selection ends that recursion.
    if (m_PageItems.Lookup(pInfo->pPage, hPageItem) && m_Tree.GetSelectedItem() != hPageItem)
        m_Tree.SelectItem(hPageItem);
    // A top-level item with children names its first child's page.
    HTREEITEM hChild = m_Tree.GetChildItem(hItem);
    // With the pages added above, the item Text(111) has Text(112) as its first child, so the
    // caption bar reads Text(112) when Text(111) is selected.
    const bool bNamedByChild = m_Tree.GetParentItem(hItem) == NULL && hChild != NULL;
    m_Caption.SetWindowText(bNamedByChild ? InfoOf(hChild)->strCaption : pInfo->strCaption);
}

BOOL CSettingsDialog::ExchangeAllPages()
{
    // Stops at the first page that refuses its data. A page never shown has no window and nothing
    // to exchange, so it is passed over.
    for (INT_PTR i = 0; i < m_Pages.GetSize(); ++i)
        if (m_Pages[i]->pPage->m_hWnd != NULL && !m_Pages[i]->pPage->UpdateData(TRUE))
            return FALSE;
    return TRUE;
}

void CSettingsDialog::SendToPages(UINT nCommand)
{
    // Pages receive the command in the order in which they were added; one without a window has
    // taken no input and is skipped.
    for (INT_PTR i = 0; i < m_Pages.GetSize(); ++i)
        if (m_Pages[i]->pPage->m_hWnd != NULL)
            m_Pages[i]->pPage->SendMessage(WM_COMMAND, nCommand, 0);
}

void CSettingsDialog::SaveSettings()
{
    CSettingConfig::GetConfigData()->SaveConfingInfo(NULL);
}

void CSettingsDialog::OnOK()
{
    // All pages are validated before any of them gets IDOK, so a refusal keeps the dialog open
    // with no page having stored its values yet.
    if (!ExchangeAllPages())
        return;
    SendToPages(IDOK);
    // Saving has to follow the command, since the pages write their values into the configuration
    // while handling it.
    SaveSettings();
    ClosePages(IDOK);
}

void CSettingsDialog::OnApply()
{
    SendToPages(ID_SETTINGS_APPLY);
    SaveSettings();
}

void CSettingsDialog::OnCancel()
{
    // The previewing pages put their values back before the file is written.
    SendToPages(IDCANCEL);
    SaveSettings();
    ClosePages(IDCANCEL);
}

void CSettingsDialog::ClosePages(int nResult)
{
    for (INT_PTR i = 0; i < m_Pages.GetSize(); ++i)
        if (m_Pages[i]->pPage->m_hWnd != NULL)
            m_Pages[i]->pPage->DestroyWindow();
    // The page objects and records go with the dialog object: the tree still holds the records
    // until its window is gone.
    EndDialog(nResult);
}

void CSettingsDialog::DeletePages()
{
    for (INT_PTR i = 0; i < m_Pages.GetSize(); ++i)
    {
        _PageInfo* pInfo = m_Pages[i];
        if (pInfo->nOwned == 0)
        {
            // After ClosePages the handle is already NULL; this covers a page whose window is
            // still there when the dialog object goes.
            if (pInfo->pPage->m_hWnd != NULL)
                pInfo->pPage->DestroyWindow();
            delete pInfo->pPage;
        }
        // The record is created by AddPage and is deleted here whoever owns the page object.
        delete pInfo;
    }
    // Both containers hold pointers that are now dangling, so they are emptied together.
    m_Pages.RemoveAll();
    m_PageItems.RemoveAll();
}
