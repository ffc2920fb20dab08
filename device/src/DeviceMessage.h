#pragma once
// Messages of the device library to the user: through the DspContext's message-box callback
// (the rack program installs its skinned box there), else a plain message box. UI thread only.
#include <windows.h>

struct DspContext;

class CDeviceMessage {
public:
    // Shows language text `textId` with caption text `captionId`, owned by `owner`.
    static void Show(const DspContext* context, int textId, int captionId = 1, HWND owner = nullptr);
};
