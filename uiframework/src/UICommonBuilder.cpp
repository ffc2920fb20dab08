/*
 * Builds the common window frame: a root dialog, a caption panel on it and a row of caption
 * buttons chosen by the constructor's switches. InitUI sets the manager's size and resize options,
 * creates the tree from the root down and hands it over once it is complete. AddCaptionButton
 * fills in one button from a table row and returns its width, from which the next button's
 * distance is summed.
 */
#include "UICommonBuilder.h"
#include <ProgramPath.h>
#include "ResourceManager.h"
#include "UIButton.h"
#include "UIDialog.h"
#include "UIManager.h"
#include "UIPanel.h"

namespace {

const int kClientWidth = 1000;
const int kClientHeight = 700;
const int kCaptionHeight = 70;
const int kButtonHeight = 20;

} // namespace

CString CUICommonBuilder::CommonImagePath(const wchar_t* pszFile)
{
    // The program folder is read once per process (the skin library's naming rule keeps only
    // the file name, so the folder just has to be the program's).
    static CString folder;
    if (folder.IsEmpty()) {
        folder = GetProgramFolder() + L"\\image\\common\\";
    }
    return folder + pszFile;
}

const wchar_t* CUICommonBuilder::LanguageText(int nID)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    return pResources ? pResources->GetLanguageString(nID) : NULL;
}

// One caption button: its switch, id, width, picture and the tool-tip texts of its states.
struct CUICommonBuilder::CaptionButton
{
    // Zero leaves the button out, and it then takes no room in the row.
    int nSwitch;
    int nID;
    int nWidth;
    const wchar_t* pszImage;
    int nStates;
    // Only the first nStates entries are read, so nStates must not exceed 2.
    int nTips[2];
};

// By default only the close button is switched on.
CUICommonBuilder::CUICommonBuilder() : CUICommonBuilder(0, 0, 0, 0, 0, 1)
{
}

CUICommonBuilder::CUICommonBuilder(int nResize, int nMaximize, int nMinimize, int nSkin, int nOption, int nClose)
    : m_nResize(nResize), m_nMaximize(nMaximize), m_nMinimize(nMinimize), m_nSkin(nSkin), m_nOption(nOption),
      m_nClose(nClose), m_pRootDlg(NULL), m_pCaptionPanel(NULL)
{
}

CUICommonBuilder::~CUICommonBuilder() = default;

void CUICommonBuilder::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    const CRect rcClient(0, 0, kClientWidth, kClientHeight);
    pManager->SetClientRect(rcClient);
    pManager->EnableResize(m_nResize);
    pManager->EnableMaximize(m_nMaximize);
    pManager->EnableMinimize(m_nMinimize);

    m_pRootDlg = CUIDialog::CreateObj();
    // Set before children are added, because CUIContainer::Add lays a child out against its
    // parent's current rectangle.
    m_pRootDlg->SetRect(rcClient);
    m_pRootDlg->SetCaptionRect(CRect(0, 0, kClientWidth, kCaptionHeight));

    m_pCaptionPanel = CUIPanel::CreateObj();
    m_pCaptionPanel->GetAttribute().EnableDrawBkColor(false);
    m_pCaptionPanel->GetState().EnableAllDrawBkColor(false);
    m_pCaptionPanel->SetLayout(7, 0, 0, 0, float(kCaptionHeight));
    m_pRootDlg->Add(m_pCaptionPanel);

    const CaptionButton buttons[] = {
        {m_nClose, UIID_CLOSE, 39, L"close.png", 1, {90, 0}},
        {m_nMaximize, UIID_MAXRESTORE, 28, L"maxrestore.png", 2, {91, 92}},
        {m_nMinimize, UIID_MINIMIZE, 28, L"min.png", 1, {93, 0}},
        {m_nSkin, UIID_SKIN, 28, L"skin.png", 1, {94, 0}},
        {m_nOption, UIID_OPTION, 28, L"option.png", 1, {95, 0}},
    };
    // Running sum of the widths placed so far. With all switches on, the distances are 0, 39, 67,
    // 95 and 123; without the maximize button, minimize moves to 39.
    int nRight = 0;
    for (const CaptionButton& spec : buttons)
        if (spec.nSwitch)
            nRight += AddCaptionButton(spec, nRight);

    pManager->SetRootDlg(m_pRootDlg);
}

int CUICommonBuilder::AddCaptionButton(const CaptionButton& spec, int nRightDistance)
{
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(spec.nID);
    pButton->SetRect(CRect(0, 0, spec.nWidth, kButtonHeight));
    pButton->SetLayout(2, float(nRightDistance), 0, 0, 0);
    // Comes before the loop, since SwitchSaveIndex and SwitchButtonState ignore a state at or
    // beyond the count.
    pButton->SetButtonStateCount(spec.nStates);
    const CString strImage = CommonImagePath(spec.pszImage);
    for (int nState = 0; nState < spec.nStates; ++nState) {
        // The picture holds normal, hover and pressed side by side, one set per button state.
        ControlState& looks = pButton->m_buttonStates[nState];
        looks.SetAllBkImage(strImage);
        // For state 1 of the 28-wide maxrestore picture x is 1 * 3 * 28 = 84, so normal spans 84
        // to 112, hover 112 to 140 and pressed 140 to 168.
        const int x = nState * 3 * spec.nWidth;
        looks.normal.SetBkImageRect(CRect(x, 0, x + spec.nWidth, kButtonHeight));
        looks.hover.SetBkImageRect(CRect(x + spec.nWidth, 0, x + 2 * spec.nWidth, kButtonHeight));
        looks.pressed.SetBkImageRect(CRect(x + 2 * spec.nWidth, 0, x + 3 * spec.nWidth, kButtonHeight));
        looks.disabled.SetBkImageRect(CRect(0, 0, 0, 0));
        pButton->SwitchSaveIndex(nState);
        // LanguageText gives NULL without a resource manager; SetToolTip stores that as an empty
        // text.
        pButton->SetToolTip(LanguageText(spec.nTips[nState]));
    }
    pButton->SwitchSaveIndex(0);
    // Copies the looks of state 0 into the button, so it has to follow the loop that fills them.
    pButton->SwitchButtonState(0);
    m_pCaptionPanel->Add(pButton);
    return spec.nWidth;
}
