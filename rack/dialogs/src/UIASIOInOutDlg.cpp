/*
 * Shows the channel names of one ASIO node, inputs or outputs, in a fixed set of ROWS numbered
 * labels. InitUI builds the labels with a grey placeholder; when the dialog reports its
 * initialisation, Notify calls FillNames, which looks up the node by m_nNodeID and overwrites as
 * many rows as there are names. Rows without a name keep the placeholder.
 */
#include "UIASIOInOutDlg.h"

#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include "SkinDlgKit.h"

using namespace SkinDlgKit;

namespace {
const int kInOutWidth = 250;
const int kInOutHeight = 370;
const int kInOutBodyTop = 30;
const int kRowStep = 20;
} // namespace

CUIASIOInOutDlg::CUIASIOInOutDlg(SonaferDealEntry* pEngine, int nNodeID)
    : m_pEngine(pEngine), m_nNodeID(nNodeID), m_pNames()
{
    m_manager.SetUIBuilder(this);
    m_manager.SetNotify(this);
}

CUIASIOInOutDlg::~CUIASIOInOutDlg() = default;

int CUIASIOInOutDlg::ShowModal(CWnd* pParent)
{
    return ShowModalDlg(&m_manager, pParent, NULL);
}

// An index outside the rows, or a call before InitUI has made the labels, gives an empty string.
CString CUIASIOInOutDlg::GetRowText(int nRow) const
{
    return nRow >= 0 && nRow < ROWS && m_pNames[nRow] ? m_pNames[nRow]->GetText() : CString();
}

void CUIASIOInOutDlg::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    pManager->SetClientRect(CRect(0, 0, kInOutWidth, kInOutHeight));
    AddCaptionTitle(*this, pManager->GetHwnd(), Text(m_nNodeID == INPUT_NODE ? 421 : 422));
    CUIPanel* pBody = MakePanel(CRect(0, kInOutBodyTop, kInOutWidth, kInOutHeight), kBodyArgb, kBodyArgb);
    for (int i = 0; i < ROWS; ++i) {
        CString strNumber;
        // Rows are counted from 1 on screen; the last character is the full-width colon, U+FF1A.
        strNumber.Format(L"%s%d\xFF1A", Text(492), i + 1);
        const int y = kInOutBodyTop + 10 + kRowStep * i;   // window coordinates
        pBody->Add(MakeLabelAt(10, y, 75, 15, strNumber, kTextColor, kAlignRight));
        m_pNames[i] = MakeLabelAt(87, y, 150, 15, Text(423), kGreyText, kAlignLeft);
        pBody->Add(m_pNames[i]);
    }
    m_pRootDlg->Add(pBody);
    pManager->SetRootDlg(m_pRootDlg);
    PlaceOverMainWindow(pManager->GetHwnd());
}

int CUIASIOInOutDlg::Notify(tagUIEvent& event)
{
    const int nResult = CUICommonNotify::Notify(event);
    // ShowName writes to the labels without checking them, so the names may be filled in only
    // after InitUI has run.
    if (event.Type == UIEVENT_INITDIALOG)
        FillNames();
    return nResult;
}

void CUIASIOInOutDlg::FillNames()
{
    CPlugInList* pList = m_pEngine ? m_pEngine->m_pPlugInList : NULL;
    CSmpEffect* pNode = pList ? pList->GetPlugInByID(m_nNodeID) : NULL;
    if (!pNode)
        return;
    if (m_nNodeID == INPUT_NODE) {
        // Names beyond ROWS are left out, since they have no label.
        for (INT_PTR i = 0; i < pNode->m_InAsioChaNameList.GetCount() && i < ROWS; ++i)
            ShowName(int(i), pNode->m_InAsioChaNameList.GetAt(i).szName);
    } else {
        for (INT_PTR i = 0; i < pNode->m_OutAsioChaNameList.GetCount() && i < ROWS; ++i)
            ShowName(int(i), pNode->m_OutAsioChaNameList.GetAt(i).szName);
    }
}

void CUIASIOInOutDlg::ShowName(int nRow, const char* pszName)
{
    SetLabelColor(m_pNames[nRow], kTextColor);
    SetLabelText(m_pNames[nRow], FromAnsi(pszName));
}
