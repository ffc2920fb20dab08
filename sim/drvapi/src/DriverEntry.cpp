// The library's one export.
#include "SimDriverApi.h"

extern "C" __declspec(dllexport) IDriverApi* __cdecl VEKGetDriverAPIObj() { return CSimDriverApi::Instance(); }
