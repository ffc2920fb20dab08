#pragma once
// Ids of the settings dialog, its pages and the settings export wizard: the dialog templates of
// res/SettingsDialogs.rc and the controls the classes address. Controls of different pages share
// numbers; each page names only its own.

// Templates
#define IDD_SETTINGS_DIALOG 346
#define IDD_SETTING_OPERATE_HABIT 347
#define IDD_OUTLOOK_SETTING 312
#define IDD_TOOL_SETTING 365
#define IDD_SHORTCUT_SETTING 311
#define IDD_PLUGIN_SETTING 355
#define IDD_SETTING_USER_DEF_COLOR 348
#define IDD_SETTING_PATH 353
#define IDD_DEVICE_INFO 317
#define IDD_ABOUT_PAGE 103
#define IDD_ENV_EXPORT_IMPORT 369
#define IDD_ENV_IMPORT 370
#define IDD_ENV_IMPORT_SETTING 372
#define IDD_ENV_EXPORT_SETTING 374

// The settings dialog
#define ID_SETTINGS_APPLY 1030
#define IDC_SETTINGS_TREE 1027
#define IDC_SETTINGS_FRAME 1028
#define IDC_SETTINGS_CAPTION 1029

// Start-up and behaviour page
#define IDC_HABIT_TRAY 1033
#define IDC_HABIT_EXIT 1034
#define IDC_HABIT_AUTORUN 1063
#define IDC_HABIT_START_TO_TRAY 1097
#define IDC_HABIT_UI_COMPACT 1109
#define IDC_HABIT_UI_NORMAL 1111
#define IDC_HABIT_UI_LAST 1113
#define IDC_HABIT_OPEN_RECENT 1067
#define IDC_HABIT_SWITCH_SOFT 1096
#define IDC_HABIT_DO8_ONLY 1105
#define IDC_HABIT_EFFECT_LIST_FIRST 1102
#define IDC_HABIT_WIN_TOPMOST 1095
#define IDC_HABIT_PLUGIN_TOPMOST 1099
#define IDC_HABIT_SWITCH_TO_PLUGIN 1098
#define IDC_HABIT_ASSOCIATE 1068

// Toolbar page
#define IDC_SHORTCUT_SWITCH 1086
#define IDC_SHORTCUT_DEFAULTS 1087
#define IDC_SHORTCUT_UNDO 1107

#define IDC_TOOL_LIST 1114
#define IDC_TOOL_CHECK_ALL 2201
#define IDC_TOOL_INVERT 2202
#define IDC_TOOL_DEFAULTS 2203

// Spectrum page
#define IDC_SPECTRUM_LEFT 1074
#define IDC_SPECTRUM_RIGHT 1075
#define IDC_SPECTRUM_COLOR 1127

// Line page
#define IDC_PATH_SOLID 1070
#define IDC_PATH_DASHED 1035
#define IDC_PATH_DOTTED 1071
#define IDC_PATH_MAX_LINES 1103

// Colour pages: restore the defaults
#define IDC_COLOR_DEFAULTS 1061

// Export wizard
#define IDC_ENV_EXPORT 1118
#define IDC_ENV_IMPORT 1119
#define IDC_ENV_BACKUP_YES 1120
#define IDC_ENV_BACKUP_NO 1123
#define IDC_ENV_PATH 1110
#define IDC_ENV_BROWSE 1112

// Commands
#define ID_REFRESH_PLUGIN_WINDOW 43215
