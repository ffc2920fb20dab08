#pragma once
// Resource ids of the rack's tool dialogs (res/RackDialogs.rc).
#define IDD_ASIO_CHNN_MANAGER 323
#define IDC_ASIO_DRIVERS 1168
#define IDC_ASIO_ADD 1167
#define IDC_ASIO_MARKS 1161
#define IDC_ASIO_DELETE 1169
#define IDC_ASIO_SAVE 1165
#define IDC_ASIO_CANCEL 1166
#define IDC_ASIO_IN_FIRST 13045
#define IDC_ASIO_OUT_FIRST 13061
