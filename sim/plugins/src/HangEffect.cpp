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

}  // namespace

HangEffect::HangEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_HANG_UNIQUE_ID, "QxTestHang", 2, 2, nullptr, 0),
      m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    EnteredEvent();
}

void HangEffect::Release()
{
    m_released.store(true);
    SetEvent(m_release);
}

// Not returning until released is this plug-in's whole purpose: the wait has no bound on purpose.
// The handle is read before the wait, so a block the host left in an object it freed touches the
// object no more while it waits.
void HangEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    if (!m_released.load()) {
        const HANDLE hRelease = m_release;
        m_stuck.fetch_add(1);
        SetEvent(EnteredEvent());
        WaitForSingleObject(hRelease, INFINITE);
        m_stuck.fetch_sub(1);
    }
    for (int c = 0; c < 2; ++c)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[c][i] = inputs[c][i];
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

void __cdecl QxTestHang_Release(AEffect* effect)
{
    if (auto* self = static_cast<HangEffect*>(TestEffect::FromAEffect(effect)))
        self->Release();
}

}  // extern "C"
