// QxTestBadEntry.dll: a plug-in library whose entry functions refuse to start (return null), as a
// plug-in does that rejects its host. Hosts must release the library again.
#include "Vst2Interface.h"

extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback)
{
    return nullptr;
}
