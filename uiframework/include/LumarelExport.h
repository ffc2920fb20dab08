#pragma once
// Export macro of the UI framework library (full and compact builds alike).
#ifdef LUMAREL_EXPORTS
#define LUMAREL_API __declspec(dllexport)
#elif defined(LUMAREL_STATIC)
// Compiled into a program that links no suite library (the control panel's own copy).
#define LUMAREL_API
#else
#define LUMAREL_API __declspec(dllimport)
#endif
