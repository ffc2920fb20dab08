#pragma once
// Export macro of the pieces both graph editor libraries build in from this folder: the library
// that compiles them exports them, everyone else imports them.
#if defined(BRENNET_EXPORTS) || defined(CALVEX_EXPORTS)
#define GRAPHKIT_API __declspec(dllexport)
#else
#define GRAPHKIT_API __declspec(dllimport)
#endif
