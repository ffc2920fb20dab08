#pragma once
// Export macro of the software-effect graph editor library (full and compact builds alike).
#ifdef CALVEX_EXPORTS
#define CALVEX_API __declspec(dllexport)
#else
#define CALVEX_API __declspec(dllimport)
#endif
