// A driver interface library whose entry gives no object: loading it must fail cleanly.
#include "IDriverApi.h"

extern "C" __declspec(dllexport) IDriverApi* __cdecl VEKGetDriverAPIObj() { return nullptr; }
