// The library's one export.
#include "SimDriverApi.h"

extern "C" __declspec(dllexport) IVekDriverApi* __cdecl VEKGetDriverAPIObj() { return CSimDriverApi::Instance(); }
