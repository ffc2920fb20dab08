#pragma once
// Messages of the device library to the user: through the DspContext's message-box callback
// (the rack program installs its skinned box there), else a plain message box.
struct DspContext;

class CDeviceMessage {
public:
    // Shows language text `textId` with caption text 1.
    static void Show(const DspContext* context, int textId);
};
