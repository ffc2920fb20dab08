#include "HangEffect.h"

#include "QxTestHang.h"

#include <cwchar>

namespace {

// Both made once per process and left open: a block stuck on the second one may outlive every
// plug-in object.
HANDLE EnteredEvent()
{
    static HANDLE s_entered = [] {
        wchar_t name[64];
        std::swprintf(name, 64, QX_TEST_HANG_EVENT_FORMAT, static_cast<unsigned long>(GetCurrentProcessId()));
        return CreateEventW(nullptr, TRUE, FALSE, name);
    }();
    return s_entered;
}

HANDLE NeverSetEvent()
{
    static HANDLE s_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return s_never;
}

}  // namespace

HangEffect::HangEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_HANG_UNIQUE_ID, "QxTestHang", 2, 2, nullptr, 0)
{
    EnteredEvent();
    NeverSetEvent();
}

// Never returning is this plug-in's whole purpose: the wait has no bound on purpose.
void HangEffect::Render(float**, float**, VstInt32)
{
    m_stuck.fetch_add(1);
    SetEvent(EnteredEvent());
    WaitForSingleObject(NeverSetEvent(), INFINITE);
}

extern "C" {

AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<HangEffect>(host);
}

int32_t __cdecl QxTestHang_GetStuckCount(AEffect* effect)
{
    auto* self = static_cast<HangEffect*>(TestEffect::FromAEffect(effect));
    return self ? self->StuckCount() : 0;
}

}  // extern "C"
