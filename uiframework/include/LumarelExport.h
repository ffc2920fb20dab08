#pragma once
// Export macro of the UI framework library (full and compact builds alike).
#ifdef LUMAREL_EXPORTS
#define LUMAREL_API __declspec(dllexport)
#else
#define LUMAREL_API __declspec(dllimport)
#endif
