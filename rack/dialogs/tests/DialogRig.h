#pragma once
// What the rack's tool dialogs need around them in a test, as the rack program gives it: the UI
// framework's resources (default skin, the program's language table, the default font), a main
// window that records the messages the dialogs send it, and helpers to find a dialog by its
// title and click its skinned controls as the user does.
#include <Lumarel.h>
#include <uitest/UiTest.h>

#include <string>
#include <vector>

// The program's language table, handed to the UI framework as the rack program does.
class CProgramLanguage : public ILanguageSupport
{
public:
    const wchar_t* GetString(int nID) override;
};

// A top-level window standing in for the rack's main window (and, for the device library, its
// KX view): it records WM_SKIN_CHANGED (1025) and message 1034.
class CRigMainWindow
{
public:
    CRigMainWindow();
    ~CRigMainWindow();
    CRigMainWindow(const CRigMainWindow&) = delete;
    CRigMainWindow& operator=(const CRigMainWindow&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    int SkinChanges() const { return m_nSkinChanges; }
    const std::vector<WPARAM>& DeviceStates() const { return m_states; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    int m_nSkinChanges;
    std::vector<WPARAM> m_states;
};

class CDialogRig
{
public:
    CDialogRig();
    ~CDialogRig();
    CDialogRig(const CDialogRig&) = delete;
    CDialogRig& operator=(const CDialogRig&) = delete;

    CRigMainWindow& Main() { return m_main; }

    static std::wstring ProgramFolder();
    // A message box with the caption shows the text.
    static bool MessageShown(const std::wstring& caption, const std::wstring& text);
    // A plain message box of this thread showing the text; null while there is none.
    static HWND PlainBoxWithText(const std::wstring& text);
    // The text of the program's language table.
    // The skinned window titled with the text, once it is up and takes input.
    static HWND Window(const std::wstring& title);
    static CUIManager* ManagerOf(HWND hWnd);
    static CUIControl* Control(HWND hWnd, int nID);
    // Presses and releases the mouse on the skinned control, as a click does.
    static void Click(HWND hWnd, int nID);
    static void ClickAt(HWND hWnd, const CRect& rc);
    // Picks an item of a Windows drop-down list as the user does (the parent hears CBN_SELCHANGE).
    static void Choose(HWND hCombo, int nItem);
    static std::wstring ComboText(HWND hCombo, int nItem);
    static std::vector<std::wstring> ComboItems(HWND hCombo);
    static int ComboSel(HWND hCombo);
    // The label's text.
    static std::wstring LabelText(CUIControl* pLabel);

private:
    CRigMainWindow m_main;
    CProgramLanguage m_language;
};
