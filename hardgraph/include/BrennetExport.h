#pragma once
// Export macro of the hardware-effect graph editor library (full and compact builds alike).
#ifdef BRENNET_EXPORTS
#define BRENNET_API __declspec(dllexport)
#else
#define BRENNET_API __declspec(dllimport)
#endif
