#pragma once
// Resource, control and command ids and the window messages of the control panel's main window
// and its pages. The .rc file includes this header too.

// Templates and the icon.
#define IDR_MAINFRAME 128
#define IDD_DRIVERPANEL_DIALOG 102
#define IDD_BUFFERSET 131
#define IDD_MIXERCTL 132
#define IDD_DEVICEINFO 133
#define IDD_NODEVICE 137
#define IDD_INPUTTEXT 130
#define IDD_HOTKEY 141

// The default shortcuts and global hot keys.
#define IDR_SHORTCUT_DEFAULTS 140
#define IDR_GLOBALHOTKEY_DEFAULTS 143

// Page buttons of the main window.
#define IDC_BTN_BUFFERSET 1003
#define IDC_BTN_MIXCTRL 1004
#define IDC_BTN_DEVINFO 1005

// Caption buttons.
#define IDC_BTN_CLOSE 1720
#define IDC_BTN_MIN 1108
#define IDC_BTN_MENU 1109

// Commands of the main window's menus and shortcuts.
#define ID_MENU_ABOUT 1112
#define ID_TRAY_EXIT 1114
#define ID_MIXER_RESET 1118
#define ID_MIXER_RACK 1119
#define ID_HOTKEY_SETTINGS 1125
#define ID_CHECK_UPDATE 1126
#define ID_FACTORY_RESET 1127
#define ID_VST_RACK_MODE 1300
#define ID_UPGRADE_FIRMWARE 1504
#define ID_TRAY_AUTOSTART 1700
#define ID_TRAY_SHOW 1701
#define ID_NEXT_PAGE 0x7FFF
// Saved mixer configurations in the Rack menu: one id each after the VST rack routing's.
#define ID_SAVED_CONFIG_FIRST 1301
#define ID_SAVED_CONFIG_LAST 1400
// Commands no panel command answers: the third default shortcut, and the volume hot keys.
#define ID_SHORTCUT_SPARE 1061
#define ID_HOTKEY_PLAYBACK_UP 1600
#define ID_HOTKEY_PLAYBACK_DOWN 1601
#define ID_HOTKEY_RECORD_UP 1602
#define ID_HOTKEY_RECORD_DOWN 1603

// The mixer page: the mode buttons, the configuration buttons and the first of its 16 cells.
#define IDC_MIXER_RESET 1118
#define IDC_MIXER_RACK 1119
#define IDC_SAVE_CONFIG 1500
#define IDC_DELETE_CONFIG 1501
#define IDC_MIXER_CELL_FIRST 1800

// The buffer page: USB radios 1029..1034, ASIO radios 1036..1042, Apply, Restore, the warning.
#define IDC_RADIO_USB_FIRST 1029
#define IDC_RADIO_USB_LAST 1034
#define IDC_RADIO_ASIO_FIRST 1036
#define IDC_RADIO_ASIO_LAST 1042
#define IDC_BTN_APPLY 1043
#define IDC_BTN_RESTORE 1044
#define IDC_STATIC_WARNING 1107

// The device information page's lines.
#define IDC_INFO_MANUFACTURER 1062
#define IDC_INFO_PRODUCT 1063
#define IDC_INFO_VIDPID 1064
#define IDC_INFO_REVISION 1065
#define IDC_INFO_SERIAL 1066
#define IDC_INFO_DRIVER_VERSION 1067
#define IDC_INFO_BUILD 1068

// Window messages (the driver's arrival and removal message is CDriverAPIWrap::WM_DRIVER_PNP).
#define WM_TRAY_NOTIFY 1117
#define WM_DRIVER_NOTIFY 1119
#define WM_ASIO_RESET_REQUEST 1028
#define WM_RACK_MODE 1134
