#pragma once
// The skinned modal dialog that walks the user through a firmware update: it checks the card and
// the server as soon as it opens, offers the update only when a newer firmware exists for the
// card's hardware, asks for confirmation, then shows the write until the card reports the new
// version. Each failure shows the manager's text and, where repeating makes sense, a retry
// button that runs the failed stage again. The write cannot be closed while it runs.
//
// The compact build differs: its own ids, centred on its parent, no device notifications, and
// retry empties the information text first.
//
// Ownership: the dialog borrows the manager (its creator deletes it once idle), the skin module
// and the large font; it owns its controls and its background. UI thread only; the manager's
// workers reach it only by posted messages.
#include "QxMfc.h"

#include <vector>

#include "BitmapSlider.h"
#include "FirmwareUpgradeManager.h"
#include "SkinButton.h"
#include "SkinDialogBase.h"
#include "TransparentStatic.h"

class CFirmwareUpgradeDlg : public CSkinDialogBase {
public:
#ifdef QX47_COMPACT
    enum { IDD = 405, IDC_FW_PROGRESS = 21136, IDC_FW_RETRY = 21137, IDC_FW_UPGRADE = 21138, IDC_FW_EXIT = 21139 };
#else
    enum { IDD = 130, IDC_FW_PROGRESS = 1505, IDC_FW_RETRY = 1506, IDC_FW_UPGRADE = 1507, IDC_FW_EXIT = 1508 };
#endif
    enum { IDC_FW_CLOSE = 8, TIMER_FIRST_STAGE = 10123, TIMER_CANCEL_GRACE = 10124 };
    enum EState {
        STATE_PREPARING = 1, STATE_DEVICE_READ = 2, STATE_FETCHING = 3, STATE_FETCHED = 4, STATE_PARSING = 5,
        STATE_PARSED = 6, STATE_DOWNLOADING = 7, STATE_OFFERED = 8, STATE_UNPACKING = 11, STATE_UNPACKED = 12,
        STATE_WRITING = 17, STATE_WRITTEN = 18
    };
    static const COLORREF kFailureColor = RGB(200, 0, 0);
    static const COLORREF kInfoColor = RGB(151, 169, 185);

    // pLargeFont null: the dialog makes its own.
    CFirmwareUpgradeDlg(CFirmwareUpgradeManager* pManager, HMODULE hSkin, CFont* pLargeFont, CWnd* pParent = NULL);
    ~CFirmwareUpgradeDlg() override;

    // Enter is swallowed before the dialog sees it.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // An image is going to the card now: the dialog cannot be closed, nor may its program end.
    bool IsWriting() const { return m_nState == STATE_WRITING && !m_bWriteDone; }

    int m_nState;
    int m_bWriteDone;
    CSkinButton m_btnClose, m_btnExit, m_btnRetry, m_btnUpgrade;
    CTransparentStatic m_stcInfo, m_stcStatus;
    CBitmapSlider m_progress;

protected:
    // The confirmation before the write; 1 (IDOK) goes on.
    virtual INT_PTR Confirm(LPCTSTR pszText, LPCTSTR pszCaption);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnUpgrade();
    afx_msg void OnRetry();
    afx_msg void OnExit();
#ifndef QX47_COMPACT
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
#endif
    afx_msg LRESULT OnStageDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStep(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();

    void RunDetection();
    void RunServer();
    void RunParse();
    void RunDownload();
    void RunWrite();
    void OnDeviceChecked(bool bOk);
    void OnIndexFetched(bool bOk);
    void OnPackageReady(bool bOk);
    void OnWriteEnded(bool bOk);
    void ShowWriteAdvice();

    void ShowFailure();
    void ShowInfo(LPCTSTR pszText, COLORREF crText);
    void SetStatus(LPCTSTR pszText);
    void SetProgress(int nPos);
    static void Show(CWnd& wnd, bool bShow);
    CString VersionsText(LPCTSTR pszFormat) const;
    void CloseDialog();

    CFirmwareUpgradeManager* m_pManager;  // borrowed
    CFont* m_pLargeFont;                  // borrowed, or m_ownFont
    CFont m_ownFont;
    CFont m_buttonFont;
};
