// The library's VST 2 entry points. Hosts look for "VSTPluginMain"; "MAIN" is the older name this
// plug-in has always exported as well.
#include "NoiseLimitEffect.h"

namespace {

AEffect* CreatePlugin(audioMasterCallback host)
{
    // A host that does not even answer its version is no VST 2 host.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    CNoiseLimitEffect* effect = CNoiseLimitEffect::Create(host);
    return effect ? effect->getAeffect() : nullptr;
}

} // namespace

extern "C" __declspec(dllexport) AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return CreatePlugin(host);
}

extern "C" __declspec(dllexport) AEffect* VSTCALLBACK MAIN(audioMasterCallback host)
{
    return CreatePlugin(host);
}
