#pragma once
// The control panel's report protocol base: one object per opened card, created by the device
// list, used for one operation, closed and deleted. The order of the virtual operations is the
// panel's own layout of the protocol family (destructor, Init, Open, Close, DoAction, GetInfo,
// CheckReply; a card's class adds after them).
// Namespace PanelHid keeps it apart from the device library's protocol classes of the same names.
#include <cstdint>
#include <windows.h>

namespace PanelHid {

class CProtocol {
public:
    enum { PAYLOAD = 40, REPLY_BUF = 64 };

    virtual ~CProtocol() = default;
    virtual BOOL Init(uint16_t vid, uint16_t pid, const wchar_t* path) = 0;
    virtual BOOL Open() { return FALSE; }
    virtual void Close() {}
    // Only the low 16 bits of kind count.
    virtual BOOL DoAction(unsigned kind, uintptr_t arg, int len) = 0;
    virtual BOOL GetInfo(int kind, void* out, int size) = 0;
    // TRUE when the check byte over the first len bytes is byte 39, byte 0 is the command and
    // byte 3 is 0xFF.
    virtual BOOL CheckReply(const uint8_t* reply, uint8_t command, int len);
};

}  // namespace PanelHid
