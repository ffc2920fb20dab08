#pragma once
// The pieces the rack's small skinned dialogs share: their labels, body panels and "bigbtn.png"
// push buttons, the program's texts by number, plain Windows drop-down lists, and the placement
// beside the main window. Free functions; the controls they make belong to the tree they are
// added to. UI thread only.
#include <Language.h>
#include <Lumarel.h>

namespace SkinDlgKit
{
// Colours the dialogs share.
const COLORREF kTitleColor = 0xE6E6E6;
const COLORREF kTextColor = 0x323232;
const COLORREF kGreyText = 0x828282;
const DWORD kBodyArgb = 0xB4FFFFFF;
// DT_VCENTER | DT_SINGLELINE, and the same right-aligned.
const UINT kAlignLeft = 36;
const UINT kAlignRight = 38;
// WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST.
const DWORD kComboStyle = 0x50200003;

// The caption of the message boxes (text 1).
const wchar_t* BoxCaption();

CUILabel* MakeLabel(const CRect& rc, const wchar_t* pszText, COLORREF clrText, UINT nAlign);
// A label of the size at the point (the dialogs place body labels by their corner).
CUILabel* MakeLabelAt(int x, int y, int cx, int cy, const wchar_t* pszText, COLORREF clrText, UINT nAlign);
void SetLabelText(CUILabel* pLabel, const wchar_t* pszText);
void SetLabelColor(CUIControl* pLabel, COLORREF clr);
// A panel filled with a vertical gradient between the two ARGB colours.
CUIPanel* MakePanel(const CRect& rc, DWORD argbTop, DWORD argbBottom);
// A 86 x 30 push button with the three looks of "bigbtn.png", text and tool tip the text.
CUIButton* MakeBigButton(int nID, const wchar_t* pszText);
// The title label of the caption strip, also the window's title; the strip becomes 30 high.
CUILabel* AddCaptionTitle(CUICommonBuilder& builder, HWND hWnd, const wchar_t* pszTitle, int nRight = 150);

// A drop-down list child of the window, in the application's default font.
HWND CreateCombo(HWND hParent, int nID, const CRect& rc);
// The list's item text ("" without a selection).
CString ComboSelText(HWND hCombo);
// The list's items in order.
CString ComboItem(HWND hCombo, int nIndex);

// The main window's small icon on the window, which is centred over the main window.
void PlaceOverMainWindow(HWND hWnd);

// ANSI text of the thread's code page to UTF-16 and back.
CString FromAnsi(const char* pszText);
CStringA ToAnsi(const wchar_t* pszText);
} // namespace SkinDlgKit
