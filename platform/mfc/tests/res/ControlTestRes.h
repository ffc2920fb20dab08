// Resource ids of the menu, control and common-dialog tests (res/ControlTest.rc).
#pragma once

#define IDR_TEST_MENU 500
#define ID_TEST_UNDO 40001
#define ID_TEST_REDO 40002
#define ID_TEST_GRID 40003
#define ID_TEST_DEEP 40004

#define IDD_GALLERY 600
#define IDC_G_BUTTON 6001
#define IDC_G_CHECK 6002
// The two radio ids are adjacent because CheckRadioButton works on a range from first to last id;
// an id placed between them would fall into that range.
#define IDC_G_RADIO1 6003
#define IDC_G_RADIO2 6004
#define IDC_G_STATIC 6005
#define IDC_G_EDIT 6006
#define IDC_G_COMBO 6007
#define IDC_G_COLOR 6008
#define IDC_G_LIST 6009
#define IDC_G_SLIDER 6010
#define IDC_G_PROGRESS 6011
#define IDC_G_SCROLL 6012
#define IDC_G_LISTCTRL 6013
#define IDC_G_TREE 6014
