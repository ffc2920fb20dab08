#pragma once
// Export macro of the graph editors' shared library (full and compact builds alike): the library
// exports, both editor libraries and everyone else import.
#ifdef GRAPHKIT_EXPORTS
#define GRAPHKIT_API __declspec(dllexport)
#else
#define GRAPHKIT_API __declspec(dllimport)
#endif
