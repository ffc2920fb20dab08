// Resource ids of QxMfcTestDialogs.dll, shared by the library and the window tests.
#pragma once

#define IDD_TEST_ENTRY 100
#define IDC_ENTRY_NAME 1001
#define IDC_ENTRY_COUNT 1002
#define IDC_ENTRY_LOUD 1003
#define IDC_ENTRY_CLOSE 1004

#define IDD_WIZARD_CHOOSE 300
#define IDD_WIZARD_DETAILS 301
#define IDD_WIZARD_DONE 302
#define IDC_WIZARD_FULL 3001
#define IDC_WIZARD_SKIP 3002
#define IDC_WIZARD_NOTE 3003

#define IDS_GREETING 200
#define IDS_WIZARD_TITLE 201
