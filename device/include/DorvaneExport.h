#pragma once
// Export macro of the device library (full and compact builds alike).
#ifdef DORVANE_EXPORTS
#define DORVANE_API __declspec(dllexport)
#else
#define DORVANE_API __declspec(dllimport)
#endif
