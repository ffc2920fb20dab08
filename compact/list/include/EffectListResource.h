#pragma once
// The effect list's dialog template (the recording settings dialog's blank pop-up 405) and
// control ids.
#define IDD_EFFECT_LIST 405
#define IDC_EFFECT_TAB_FIRST 21248
#define IDC_EFFECT_CLOSE 21284
#define IDC_EFFECT_PANE_VST 21400
#define IDC_EFFECT_PANE_KX 21401
#define IDC_EFFECT_PANE_CLOUD 21402
#define IDC_EFFECT_PANE_EXPAND 21403
#define IDC_EFFECT_WEB 38472
