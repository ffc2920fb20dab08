#include "RackHost.h"

BEGIN_MESSAGE_MAP(CRackHost, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CRackHost::CRackHost(SonaferDealEntry* pKx, SonaferDealEntry* pVst, LPCWSTR pszRecentIni)
    : m_KxEditor(pKx, nullptr), m_VstEditor(pVst),
      m_KxView(m_KxEditor, m_KxEditor.m_Brennet.m_pTessel->m_pDrawTextObject->m_TextList, &m_KxEditor.m_Brennet),
      m_VstView(m_VstEditor, m_VstEditor.m_Calvex.m_pTessel->m_pDrawTextObject->m_TextList, nullptr),
      m_Recent(pszRecentIni), m_pKx(pKx), m_pVst(pVst)
{
}

CRackHost::~CRackHost()
{
    Close();
}

BOOL CRackHost::Create(int x, int y)
{
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(DKGRAY_BRUSH));
    // Shown without activation (destroying an active window waits for a window manager that the
    // test display does not have) and above other programs' windows, so the pointer reaches it.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, x, y, 2 * VIEW_CX,
                  VIEW_CY + BAR_CY, NULL, NULL))
        return FALSE;
    if (!m_KxView.CreateIn(this, CRect(0, 0, VIEW_CX, VIEW_CY), ID_KX_VIEW, m_pKx, CEffPrjFile::KIND_KX, this) ||
        !m_VstView.CreateIn(this, CRect(VIEW_CX, 0, 2 * VIEW_CX, VIEW_CY), ID_VST_VIEW, m_pVst, CEffPrjFile::KIND_VST,
                            this))
        return FALSE;
    if (!m_Progress.Create(WS_CHILD, CRect(0, VIEW_CY, 2 * VIEW_CX, VIEW_CY + BAR_CY), this, ID_PROGRESS))
        return FALSE;
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

void CRackHost::Close()
{
    // The software editor's level-bar thread ends before its windows go.
    m_VstEditor.m_Calvex.OnClose();
    m_VstView.Close();
    m_KxView.Close();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CRackHost::AddPrjFileToTree(LPCWSTR pszPath)
{
    m_Recent.AddFile(pszPath);
    const CString strPath(pszPath);
    const CString strExt = strPath.Right(4).MakeLower();
    if (strExt == L".spj" || strExt == L".hpj")
        m_Filed.push_back(pszPath);
}

BOOL CRackHost::CanShowProgress()
{
    return IsWindowVisible() && !IsIconic() && !m_bCompact;
}

void CRackHost::ShowProgress(int nRange)
{
    ++m_nProgressShows;
    m_Progress.SetRange32(0, nRange);
    m_Progress.SetStep(1);
    m_Progress.SetPos(0);
    m_Progress.ShowWindow(SW_SHOWNA);
}

void CRackHost::SetProgressPos(int nPos)
{
    m_Progress.SetPos(nPos);
}

void CRackHost::ArmHideProgress()
{
    SetTimer(ID_TIMER_HIDE_PROGRESS, HIDE_PROGRESS_DELAY_MS, nullptr);
}

void CRackHost::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != ID_TIMER_HIDE_PROGRESS)
        return;
    KillTimer(nIDEvent);
    m_Progress.ShowWindow(SW_HIDE);
}

bool CRackHost::GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records)
{
    records = m_Library[nKind];
    return true;
}

void CRackHost::AddToLibrary(int nKind, const std::wstring& path, int nUniqueID)
{
    PLUG_RECORD record;
    wcsncpy_s(record.path, _countof(record.path), path.c_str(), _TRUNCATE);
    record.uniqueID = nUniqueID;
    m_Library[nKind].push_back(record);
}

BOOL CRackHost::OnCommand(WPARAM wParam, LPARAM lParam)
{
    m_Commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}
