#pragma once
// Resource and control ids of the recording settings dialog.
#define IDD_RECORD_SET 405

#define IDC_RECORD_CLOSE 21113
#define IDC_RECORD_LABEL 21253
#define IDC_RECORD_IN_DEVICE 21254
#define IDC_RECORD_OUT_DEVICE 21255
#define IDC_RECORD_BUFFER 21256
#define IDC_RECORD_OK 21257
// Menu commands: 20 input devices, 20 output devices, the buffer size table.
#define ID_RECORD_IN_FIRST 21258
#define ID_RECORD_OUT_FIRST 21278
#define ID_RECORD_BUFFER_FIRST 21298
#define ID_RECORD_BUFFER_LAST 21317
