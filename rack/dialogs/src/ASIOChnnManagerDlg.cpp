/*
 * Edits the channel marks through a list of marks and a drop-down for each input and output
 * channel. A selection change, a completed add or a delete ends in ShowSelected, which first
 * settles unsaved choices, then loads the drop-downs from the mark whose index the row carries.
 * Choices travel back through StoreLists, and SaveFile follows each change to the marks.
 * m_nShownRow and m_nShownMark remember what the drop-downs display, and m_bChanged whether the
 * user has altered them.
 */
#include "ASIOChnnManagerDlg.h"

#include <ASIOChnnManager.h>
#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include "AsioMarkTable.h"
#include "RackDialogsRes.h"

namespace {
const int kMaxDrivers = 40;
const int kDriverNameBytes = 64;
const int kChannels = ASIOChannMark::CHANNELS;

CString FromAnsi(const char* pszText, size_t nLength)
{
    return CString(CA2W(CStringA(pszText, int(nLength)), CP_THREAD_ACP));
}
} // namespace

BEGIN_MESSAGE_MAP(CASIOChnnManagerDlg, CDialog)
    ON_BN_CLICKED(IDC_ASIO_ADD, &CASIOChnnManagerDlg::OnAdd)
    ON_BN_CLICKED(IDC_ASIO_SAVE, &CASIOChnnManagerDlg::OnSave)
    ON_BN_CLICKED(IDC_ASIO_DELETE, &CASIOChnnManagerDlg::OnDelete)
    ON_BN_CLICKED(IDC_ASIO_CANCEL, &CASIOChnnManagerDlg::OnCancelButton)
    ON_LBN_SELCHANGE(IDC_ASIO_MARKS, &CASIOChnnManagerDlg::OnMarkChange)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CASIOChnnManagerDlg::CASIOChnnManagerDlg(SonaferDealEntry* pEngine, CWnd* pParent)
    : CDialog(IDD_ASIO_CHNN_MANAGER, pParent), m_pEngine(pEngine),
      m_pMarks(pEngine ? pEngine->m_pChnnManager : NULL), m_nShownRow(-1), m_nShownMark(-1), m_bChanged(FALSE)
{
}

CASIOChnnManagerDlg::~CASIOChnnManagerDlg() = default;

BOOL CASIOChnnManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillDrivers();
    FillChannelLists();
    FillMarks();
    // Setting the selection by message sends no LBN_SELCHANGE, so ShowSelected is called by hand
    // below. The drop-downs must already hold their items, or CB_SETCURSEL would find nothing to
    // select.
    SendDlgItemMessage(IDC_ASIO_MARKS, LB_SETCURSEL, 0, 0);
    m_nShownRow = SelectedRow();
    ShowSelected();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Lists

void CASIOChnnManagerDlg::FillDrivers()
{
    SendDlgItemMessage(IDC_ASIO_DRIVERS, CB_RESETCONTENT, 0, 0);
    if (!m_pEngine)
        return;
    char buffers[kMaxDrivers][kDriverNameBytes] = {};
    char* names[kMaxDrivers];
    for (int i = 0; i < kMaxDrivers; ++i)
        names[i] = buffers[i];
    const long lCount = m_pEngine->GetDriverNames(names, kMaxDrivers);
    for (long i = 0; i < lCount && i < kMaxDrivers; ++i) {
        const CString strName = FromAnsi(buffers[i], strnlen(buffers[i], kDriverNameBytes));
        SendDlgItemMessage(IDC_ASIO_DRIVERS, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(LPCWSTR(strName)));
    }
}

void CASIOChnnManagerDlg::FillChannelLists()
{
    for (bool bInput : {true, false})
        for (int r = 0; r < kChannels; ++r)
            for (int k = 0; k < CAsioMarkTable::ITEMS; ++k)
                ::SendMessageW(List(bInput, r), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CAsioMarkTable::ItemName(bInput, k)));
}

void CASIOChnnManagerDlg::FillMarks()
{
    SendDlgItemMessage(IDC_ASIO_MARKS, LB_RESETCONTENT, 0, 0);
    if (!m_pMarks)
        return;
    for (INT_PTR i = 0; i < m_pMarks->GetCount(); ++i) {
        const ASIOChannMark& mark = m_pMarks->GetAt(i);
        const CString strName = FromAnsi(mark.m_szName, mark.NameLength());
        const LRESULT nRow = SendDlgItemMessage(IDC_ASIO_MARKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCWSTR(strName)));
        // Sorting may place the name anywhere, so the index goes to the row that LB_ADDSTRING
        // returned. With marks B and then A, row 0 shows A and carries 1.
        if (nRow >= 0)
            SendDlgItemMessage(IDC_ASIO_MARKS, LB_SETITEMDATA, WPARAM(nRow), LPARAM(i));
    }
}

ASIOChannMark* CASIOChnnManagerDlg::MarkAtRow(int nRow)
{
    if (!m_pMarks || nRow < 0)
        return NULL;
    const LRESULT nMark = SendDlgItemMessage(IDC_ASIO_MARKS, LB_GETITEMDATA, WPARAM(nRow), 0);
    // The index is checked against the present count, so a row that outlived its mark gives null.
    if (nMark == LB_ERR || nMark < 0 || nMark >= m_pMarks->GetCount())
        return NULL;
    return &m_pMarks->GetAt(nMark);
}

int CASIOChnnManagerDlg::RowOfMark(int nMark)
{
    const int nRows = int(SendDlgItemMessage(IDC_ASIO_MARKS, LB_GETCOUNT, 0, 0));
    for (int nRow = 0; nRow < nRows; ++nRow)
        if (SendDlgItemMessage(IDC_ASIO_MARKS, LB_GETITEMDATA, WPARAM(nRow), 0) == nMark)
            return nRow;
    return -1;
}

HWND CASIOChnnManagerDlg::List(bool bInput, int nRow) const
{
    // Relies on the controls of each direction having consecutive IDs.
    return ::GetDlgItem(m_hWnd, (bInput ? IDC_ASIO_IN_FIRST : IDC_ASIO_OUT_FIRST) + nRow);
}

int CASIOChnnManagerDlg::SelectedRow() const
{
    return int(::SendDlgItemMessageW(m_hWnd, IDC_ASIO_MARKS, LB_GETCURSEL, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Showing and storing a mark

void CASIOChnnManagerDlg::ShowSelected()
{
    const int nRow = SelectedRow();
    // The list box has already moved to the new row, so the old mark is reached through
    // m_nShownMark. Answering No drops the choices: the flag is cleared and ShowMark overwrites
    // the drop-downs.
    if (m_bChanged && nRow != m_nShownRow) {
        ASIOChannMark* pShown = m_pMarks && m_nShownMark >= 0 && m_nShownMark < m_pMarks->GetCount()
                                    ? &m_pMarks->GetAt(m_nShownMark) : NULL;
        if (AfxMessageBox(L"标注已经更改，是否保存更改，然后再选择其他ASIO？", MB_YESNO) == IDYES && pShown) {
            StoreLists(*pShown);
            SaveFile();
        }
        m_bChanged = FALSE;
    }
    m_nShownRow = nRow;
    const ASIOChannMark* pMark = MarkAtRow(nRow);
    // The pointer difference gives the index, which relies on the marks lying contiguously in
    // memory; the third mark gives 2.
    m_nShownMark = pMark ? int(pMark - &m_pMarks->GetAt(0)) : -1;
    ShowMark(pMark);
}

void CASIOChnnManagerDlg::ShowMark(const ASIOChannMark* pMark)
{
    for (int r = 0; r < kChannels; ++r) {
        // -1 clears the drop-down's selection, both without a mark and for an entry that matches
        // no item. CB_SETCURSEL raises no CBN_SELCHANGE, so loading a mark does not set
        // m_bChanged.
        const int nIn = pMark ? CAsioMarkTable::ItemOfEntry(pMark->m_InputMap[r]) : -1;
        const int nOut = pMark ? CAsioMarkTable::ItemOfEntry(pMark->m_OutputMap[r]) : -1;
        ::SendMessageW(List(true, r), CB_SETCURSEL, WPARAM(nIn), 0);
        ::SendMessageW(List(false, r), CB_SETCURSEL, WPARAM(nOut), 0);
    }
}

void CASIOChnnManagerDlg::StoreLists(ASIOChannMark& mark)
{
    for (int r = 0; r < kChannels; ++r) {
        // A drop-down without a selection yields -1, which falls outside items 1 to 18 and is
        // therefore stored like item 0, as no source.
        mark.m_InputMap[r] = CAsioMarkTable::EntryOfItem(true, r, int(::SendMessageW(List(true, r), CB_GETCURSEL, 0, 0)));
        mark.m_OutputMap[r] = CAsioMarkTable::EntryOfItem(false, r, int(::SendMessageW(List(false, r), CB_GETCURSEL, 0, 0)));
    }
}

void CASIOChnnManagerDlg::SaveFile()
{
    if (m_pMarks)
        m_pMarks->SaveFile();
}

// ---------------------------------------------------------------------------------------------
// Commands

BOOL CASIOChnnManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const bool bChannelList = nID >= IDC_ASIO_IN_FIRST && nID < IDC_ASIO_OUT_FIRST + kChannels;
    // The range test takes both directions at once, counting on the output IDs following the input
    // ones. Without a shown mark there is nothing to save the choice to, so the flag stays clear.
    if (bChannelList && HIWORD(wParam) == CBN_SELCHANGE && m_nShownMark >= 0)
        m_bChanged = TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CASIOChnnManagerDlg::OnAdd()
{
    const CString strName = [this] {
        CString strText;
        GetDlgItem(IDC_ASIO_DRIVERS)->GetWindowText(strText);
        return strText;
    }();
    if (SendDlgItemMessage(IDC_ASIO_DRIVERS, CB_GETCURSEL, 0, 0) < 0 || strName.IsEmpty()) {
        AfxMessageBox(L"请在下拉列表中选择ASIO");
        return;
    }
    const CStringA strAnsi(CW2A(strName, CP_THREAD_ACP));
    ASIOChannMark mark;
    if (!m_pEngine || !m_pMarks || !m_pEngine->GetCLSIDByName(strAnsi, &mark.m_clsid))
        return;
    // The driver's CLSID identifies a mark, so one driver cannot be added twice, whatever its
    // name.
    if (m_pMarks->GetIndexByCLSID(&mark.m_clsid) >= 0) {
        AfxMessageBox(L"该ASIO已经在列表中");
        return;
    }
    strncpy(mark.m_szName, strAnsi, ASIOChannMark::NAME_SIZE - 1);
    const int nMark = m_pMarks->Add(mark);
    SaveFile();
    FillMarks();
    SendDlgItemMessage(IDC_ASIO_MARKS, LB_SETCURSEL, WPARAM(RowOfMark(nMark)), 0);
    ShowSelected();
}

void CASIOChnnManagerDlg::OnSave()
{
    ASIOChannMark* pMark = MarkAtRow(SelectedRow());
    if (!pMark) {
        AfxMessageBox(L"请先选择ASIO");
        return;
    }
    StoreLists(*pMark);
    SaveFile();
    m_bChanged = FALSE;
}

void CASIOChnnManagerDlg::OnDelete()
{
    const int nRow = SelectedRow();
    const ASIOChannMark* pMark = MarkAtRow(nRow);
    if (!pMark) {
        AfxMessageBox(L"请先选择ASIO，然后再删除");
        return;
    }
    if (AfxMessageBox(L"您确定要删除选中的ASIO吗？", MB_OKCANCEL) != IDOK)
        return;
    // Removal shifts the indices of later marks, so FillMarks must rebuild the item data before a
    // row is used again.
    m_pMarks->RemoveAt(pMark - &m_pMarks->GetAt(0));
    SaveFile();
    FillMarks();
    // After the last row is deleted, nRow is past the end and the row before it is taken: with
    // three rows, deleting row 2 fails on 2 and selects 1. If the list is now empty, nRow - 1 is
    // -1, which clears the selection.
    if (SendDlgItemMessage(IDC_ASIO_MARKS, LB_SETCURSEL, WPARAM(nRow), 0) == LB_ERR)
        SendDlgItemMessage(IDC_ASIO_MARKS, LB_SETCURSEL, WPARAM(nRow - 1), 0);
    // The deleted mark's unsaved choices went with it: nothing to ask about.
    m_bChanged = FALSE;
    ShowSelected();
}

void CASIOChnnManagerDlg::OnMarkChange()
{
    ShowSelected();
}

void CASIOChnnManagerDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}

void CASIOChnnManagerDlg::OnClose()
{
    // The default close handling would end in OnCancel, which does nothing here, so the dialog is
    // ended directly.
    EndDialog(IDCLOSE);
}

void CASIOChnnManagerDlg::OnOK()
{
    // Enter keeps the dialog open: marks are saved with their own button.
}

void CASIOChnnManagerDlg::OnCancel()
{
    // Escape keeps the dialog open as well.
}
