/*
 * Edits the pen style and the greatest number of lines drawn. OnInitDialog fills the list with 1
 * to MAX_LINES, so the index of an entry plus one is its count, and Commit relies on this when it
 * stores the choice. Apply also repaints the view.
 */
#include "CDlgSettingPath.h"
#include "SettingsResource.h"

IMPLEMENT_DYNCREATE(CDlgSettingPath, CSettingsPage)

BEGIN_MESSAGE_MAP(CDlgSettingPath, CSettingsPage)
    ON_CBN_SELCHANGE(IDC_PATH_MAX_LINES, &CDlgSettingPath::OnMaxLinesChanged)
END_MESSAGE_MAP()

namespace
{
// The pen radios in the order of their "PathType" values 0, 1, 2.
const UINT kPenRadios[] = {IDC_PATH_SOLID, IDC_PATH_DASHED, IDC_PATH_DOTTED};
}

CDlgSettingPath::CDlgSettingPath() : CSettingsPage(IDD_SETTING_PATH) {}

BOOL CDlgSettingPath::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    static const ItemText kTexts[] = {
        {1128, 152}, {IDC_PATH_SOLID, 153}, {IDC_PATH_DASHED, 154}, {IDC_PATH_DOTTED, 155}, {1129, 156}, {1130, 157},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    m_MaxLines.SubclassDlgItem(IDC_PATH_MAX_LINES, this);
    for (int n = 1; n <= MAX_LINES; ++n)
    {
        CString strNumber;
        strNumber.Format(L"%d", n);
        m_MaxLines.AddString(strNumber);
    }
    const CConfigData& config = Config();
    // A stored type outside 0 to 2 checks no radio, and Commit then keeps it unless the user picks
    // one.
    if (config.m_PathType >= 0 && config.m_PathType < (int)_countof(kPenRadios))
        CheckDlgButton(kPenRadios[config.m_PathType], BST_CHECKED);
    CString strStored;
    strStored.Format(L"%d", config.m_MaxDrawLineNum);
    // FindStringExact gives -1 for a count that is not in the list, and SetCurSel(-1) leaves the
    // box without a selection.
    m_MaxLines.SetCurSel(m_MaxLines.FindStringExact(-1, strStored));
    return TRUE;
}

void CDlgSettingPath::OnMaxLinesChanged()
{
    // No selection gives -1 + 1 = 0, which is outside the range and selects the last entry,
    // MAX_LINES.
    const int nLines = m_MaxLines.GetCurSel() + 1;
    if (nLines < 1 || nLines > MAX_LINES)
        m_MaxLines.SetCurSel(MAX_LINES - 1);
}

void CDlgSettingPath::OnSettingsOK()
{
    Commit();
}

void CDlgSettingPath::OnSettingsApply()
{
    Commit();
    RepaintCurrentView();
}

void CDlgSettingPath::Commit()
{
    CConfigData& config = Config();
    for (int i = 0; i < (int)_countof(kPenRadios); ++i)
        if (IsDlgButtonChecked(kPenRadios[i]) == BST_CHECKED)
            config.m_PathType = i;
    // With nothing selected (a stored count outside 1 to 16) the count is left as it was: a 0
    // would draw no lines at all.
    const int nSelected = m_MaxLines.GetCurSel();
    if (nSelected >= 0)
        config.m_MaxDrawLineNum = nSelected + 1;
}
