/*
 * Runs a dialog full of common controls and records the notifications they send, so that their
 * order and data can be examined afterwards. The base OnInitDialog triggers the data exchange that
 * attaches the control members, and only then are the controls configured. From there the message
 * map routes notifications to handlers that append copies to member lists.
 */
#include "GalleryDlg.h"

BEGIN_MESSAGE_MAP(CGalleryDlg, CDialog)
    ON_BN_CLICKED(IDC_G_BUTTON, &CGalleryDlg::OnButtonClicked)
    ON_BN_CLICKED(IDC_G_COLOR, &CGalleryDlg::OnColourChanged)
    ON_EN_CHANGE(IDC_G_EDIT, &CGalleryDlg::OnEditChange)
    ON_CBN_SELCHANGE(IDC_G_COMBO, &CGalleryDlg::OnComboSelChange)
    ON_LBN_SELCHANGE(IDC_G_LIST, &CGalleryDlg::OnListSelChange)
    ON_WM_HSCROLL()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_G_LISTCTRL, &CGalleryDlg::OnListItemChanged)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_G_TREE, &CGalleryDlg::OnTreeSelChanged)
    ON_NOTIFY(TVN_ITEMEXPANDEDW, IDC_G_TREE, &CGalleryDlg::OnTreeExpanded)
    ON_NOTIFY(TVN_GETDISPINFOW, IDC_G_TREE, &CGalleryDlg::OnTreeGetDispInfo)
END_MESSAGE_MAP()

void CGalleryDlg::DoDataExchange(CDataExchange* pDX)
{
    // Attaches each member to its control's window; until this has run, the members have no window
    // to act on.
    DDX_Control(pDX, IDC_G_BUTTON, m_button);
    DDX_Control(pDX, IDC_G_CHECK, m_check);
    DDX_Control(pDX, IDC_G_RADIO1, m_radio1);
    DDX_Control(pDX, IDC_G_RADIO2, m_radio2);
    DDX_Control(pDX, IDC_G_STATIC, m_static);
    DDX_Control(pDX, IDC_G_EDIT, m_edit);
    DDX_Control(pDX, IDC_G_COMBO, m_combo);
    DDX_Control(pDX, IDC_G_COLOR, m_colour);
    DDX_Control(pDX, IDC_G_LIST, m_list);
    DDX_Control(pDX, IDC_G_SLIDER, m_slider);
    DDX_Control(pDX, IDC_G_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_G_SCROLL, m_scroll);
    DDX_Control(pDX, IDC_G_LISTCTRL, m_listCtrl);
    DDX_Control(pDX, IDC_G_TREE, m_tree);
}

BOOL CGalleryDlg::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, without which the calls below would act on controls
    // not yet attached.
    CDialog::OnInitDialog();
    m_tip.Create(this, TTS_ALWAYSTIP);
    m_tip.AddTool(&m_button, L"Pushes");
    m_tip.Activate(TRUE);
    m_colour.SetColor(RGB(30, 144, 255));
    m_colour.EnableOtherButton(L"Other...");
    m_listCtrl.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // TRUE lets the dialog manager set the initial focus itself.
    return TRUE;
}

BOOL CGalleryDlg::PreTranslateMessage(MSG* pMsg)
{
    // Messages can pass through here before OnInitDialog has created the tip. Relaying them is how
    // the tip learns of mouse movement over the button.
    if (m_tip.m_hWnd != NULL)
        m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CGalleryDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    m_scrollSenders.push_back(pScrollBar);
    // Slider and scroll bar both send WM_HSCROLL, so the sender's address tells them apart; the
    // cast serves only this comparison.
    if (pScrollBar == (CScrollBar*)&m_slider)
        m_sliderPositions.push_back(m_slider.GetPos());
}

void CGalleryDlg::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The structure is valid only during the notification, so it is copied by value.
    m_listItemChanges.push_back(*(NMLISTVIEW*)pNMHDR);
    *pResult = 0;
}

void CGalleryDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The copy is shallow: a text pointer inside it must not be followed later.
    m_treeSelections.push_back(*(NMTREEVIEW*)pNMHDR);
    *pResult = 0;
}

void CGalleryDlg::OnTreeExpanded(NMHDR* pNMHDR, LRESULT* pResult)
{
    m_treeExpansions.push_back(*(NMTREEVIEW*)pNMHDR);
    *pResult = 0;
}

// Items inserted with LPSTR_TEXTCALLBACK are named from their data: "项目 <data>".
void CGalleryDlg::OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTVDISPINFOW* pInfo = (NMTVDISPINFOW*)pNMHDR;
    m_nDispInfoAsks++;
    // The text goes into the buffer supplied by the control, and only if text was asked for; data
    // 7 gives "项目 7".
    if (pInfo->item.mask & TVIF_TEXT)
        _snwprintf(pInfo->item.pszText, pInfo->item.cchTextMax, L"项目 %d", (int)pInfo->item.lParam);
    *pResult = 0;
}
