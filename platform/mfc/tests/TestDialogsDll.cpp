// A library with its own dialog templates and strings, as the suite's libraries have. Its
// exports run framework calls under the library's module state, so the resources come from it.
#include "QxMfc.h"
#include "res/TestDialogsRes.h"

class CTestDialogsApp : public CWinApp
{
public:
    CTestDialogsApp() : CWinApp(L"QxMfcTestDialogs") {}
};

CTestDialogsApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()

extern "C" __declspec(dllexport) INT_PTR __cdecl TestDialogsDoModal(CDialog* pDlg)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pDlg->DoModal();
}

extern "C" __declspec(dllexport) INT_PTR __cdecl TestDialogsSheetDoModal(CPropertySheet* pSheet)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pSheet->DoModal();
}

extern "C" __declspec(dllexport) BOOL __cdecl TestDialogsCreate(CDialog* pDlg, UINT nIDTemplate, CWnd* pParent)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pDlg->Create(nIDTemplate, pParent);
}

// Writes string nID of the library into pszOut (nMax characters); FALSE when it has none.
extern "C" __declspec(dllexport) BOOL __cdecl TestDialogsLoadString(UINT nID, LPWSTR pszOut, int nMax)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString str;
    BOOL bLoaded = str.LoadString(nID);
    lstrcpynW(pszOut, str, nMax);
    return bLoaded;
}

extern "C" __declspec(dllexport) int __cdecl TestDialogsMessageBox(UINT nIDPrompt, UINT nType)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxMessageBox(nIDPrompt, nType);
}
