#pragma once
// Export macro of the engine library (full and compact builds alike).
#ifdef SONAFER_EXPORTS
#define SONAFER_API __declspec(dllexport)
#else
#define SONAFER_API __declspec(dllimport)
#endif
