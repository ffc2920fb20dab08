#pragma once
// One command that can carry keyboard shortcuts: its id, its visible name and two slots.
// A slot is a Windows accelerator record (flags, padding, key, command id; 6 bytes); a slot
// whose key is 0 is empty.
#include <QxMfc.h>

struct SShortcutCmd
{
    UINT nCmdId = 0;
    CString strCaption;
    ACCEL primary{};
    ACCEL secondary{};
};

static_assert(sizeof(ACCEL) == 6, "a shortcut record is 6 bytes");
