#pragma once
// A card for the firmware dialog's tests that needs no HID: it reports its versions, takes an
// image of the simulator's format through the bulk write and runs it when it is closed (its
// restart), and can be unplugged or doubled. Used from the UI thread and one worker at a time.
#include <atomic>

#include "FirmwareDevice.h"
#include "SimFirmwareImage.h"

class CFakeFirmwareCard : public IFirmwareDevice {
public:
    std::atomic<int> nCards{1};
    std::atomic<int> nFirmware{0x15};
    std::atomic<int> nHardware{0x10};
    std::atomic<int> nWrites{0};
    std::atomic<int> nModeCommands{0};

    EOpen OpenSingle() override
    {
        Close();
        if (nCards == 0)
            return OPEN_NO_DEVICE;
        if (nCards > 1)
            return OPEN_MANY_DEVICES;
        m_bOpen = true;
        return OPEN_OK;
    }
    BOOL DoAction(unsigned kind, uintptr_t arg, int len) override
    {
        if (!m_bOpen)
            return FALSE;
        if (kind == 0)
            ++nModeCommands;
        if (kind != 1)
            return TRUE;
        uint8_t version = 0;
        if (len > 65536 || !SimFirmwareImage::VersionOf(reinterpret_cast<const uint8_t*>(arg), static_cast<size_t>(len), &version))
            return FALSE;
        ++nWrites;
        m_nPending = version;
        return TRUE;
    }
    BOOL GetInfoByte(int kind, uint8_t* out) override
    {
        if (!m_bOpen || (kind != 2 && kind != 3))
            return FALSE;
        *out = static_cast<uint8_t>(kind == 3 ? nFirmware.load() : nHardware.load());
        return TRUE;
    }
    void Close() override
    {
        m_bOpen = false;
        if (m_nPending >= 0)
            nFirmware = m_nPending.exchange(-1);
    }

private:
    std::atomic<bool> m_bOpen{false};
    std::atomic<int> m_nPending{-1};
};
