#pragma once
// Export macro of the device library (full and compact builds alike). DORVANE_STATIC: the few
// sources another program compiles in (the HID enumeration seam) declare nothing for a DLL.
#if defined(DORVANE_STATIC)
#define DORVANE_API
#elif defined(DORVANE_EXPORTS)
#define DORVANE_API __declspec(dllexport)
#else
#define DORVANE_API __declspec(dllimport)
#endif
