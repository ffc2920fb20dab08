#pragma once
// The recording settings dialog: the waveIn device to record from, the waveOut device to play
// back on and the capture buffer size, each chosen from a skinned popup menu.
//
// Use: construct with the compact skin library, set m_nBufferSize and copy the stored device
// names into m_szInName and m_szOutName, DoModal; when it answers IDOK (the OK button) read back
// the two indices, the buffer size and the two names. The close button and Escape cancel.
//
// Ownership: the dialog owns its controls (members), its background DC and bitmap, the label
// and choice fonts; the skin library is borrowed. UI thread only.
#include "QxMfc.h"

#include <vector>

#include "RecordResource.h"
#include "SkinButton.h"
#include "SkinMenu.h"
#include "TransparentStatic.h"

class CRecordSetDlg : public CDialogEx
{
public:
    enum { IDD = IDD_RECORD_SET };
    static constexpr int kNameChars = 64;
    static constexpr int kMaxDevices = 20;     // command ids per device list
    static constexpr int kBufferEntries = 8;

    CRecordSetDlg(HMODULE hSkin, CWnd* pParent = NULL);
    ~CRecordSetDlg() override;

    int m_nInDevice;
    int m_nOutDevice;
    int m_nBufferSize;
    WCHAR m_szInName[kNameChars];
    WCHAR m_szOutName[kNameChars];
    std::vector<CString> m_inNames;    // waveIn devices in index order (at most kMaxDevices)
    std::vector<CString> m_outNames;

    // The stored name cut before its last "(" (unchanged without one).
    static CString CutBeforeLastParen(LPCWSTR pszName);
    // The device of the stored name; when none has it in full, the first whose name contains the
    // cut stored name; else -1.
    static int MatchDevice(const std::vector<CString>& names, LPCWSTR pszStored);
    // The table entry shown for a buffer size: the nearest of 1024 .. 8192.
    static int BufferEntry(int nSize);
    static LPCWSTR BufferText(int nEntry);
    // The buffer size a menu command chooses.
    static int BufferSizeOf(UINT nID) { return static_cast<int>(nID - (ID_RECORD_BUFFER_FIRST - 1)) * 1024; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnInDeviceButton();
    afx_msg void OnOutDeviceButton();
    afx_msg void OnBufferButton();
    afx_msg void OnCloseButton();
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()

private:
    static std::vector<CString> ListInDevices();
    static std::vector<CString> ListOutDevices();
    void PrepareBackground();
    void CreateControls();
    void CreateLabel(CTransparentStatic& label, LPCWSTR pszText, const CRect& rc);
    void CreateChoice(CSkinButton& button, UINT nID, CPoint at, LPCWSTR pszNormal, LPCWSTR pszHot, int nMargin);
    void MatchStoredDevice(const std::vector<CString>& names, WCHAR* pszName, int& nIndex, CSkinButton& button);
    void ChooseDevice(const std::vector<CString>& names, int nIndex, WCHAR* pszName, int& nStored, CSkinButton& button);
    void TrackChoiceMenu(CSkinButton& button, const std::vector<CString>& items, UINT nFirstID);
    void ReleaseDrawing();

    HMODULE m_hSkin;   // borrowed
    CImageEx m_bkImage;
    CDC m_bkDC;        // the background image, lent to the controls
    CBitmap m_bkBitmap;
    CBitmap* m_pOldBk;
    CFont m_labelFont;
    CFont m_choiceFont;
    CTransparentStatic m_labels[3];
    CSkinButton m_close, m_inDevice, m_outDevice, m_buffer, m_ok;
};
