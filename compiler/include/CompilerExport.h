#pragma once
// Export macro of the compiler library (full and compact builds alike). Test programs that
// build the compiler's sources into themselves define COMPILER_STATIC.
#if defined(COMPILER_STATIC)
#define COMPILER_API
#elif defined(COMPILER_EXPORTS)
#define COMPILER_API __declspec(dllexport)
#else
#define COMPILER_API __declspec(dllimport)
#endif
