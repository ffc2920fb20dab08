#pragma once
// Export macro of the canvas library (full and compact builds alike).
#ifdef TESSEL_EXPORTS
#define TESSEL_API __declspec(dllexport)
#else
#define TESSEL_API __declspec(dllimport)
#endif
