// GetTickCount64 for every binary of the suite, in place of kernel32's import.
//
// The thread library (linked in statically) calls GetTickCount64 in its timed waits, through the
// import slot "__imp_GetTickCount64" that kernel32's import library would fill, and Windows XP's
// kernel32 has no such function: the loader would refuse to start the binary. This object defines
// that slot and the function itself, so the linker takes them from here and never from the import
// library; both lead to CLateBound, which looks the function up on first use, and
// the carried GetTickCount stands in where the system lacks it. Linked into every program and
// library as an object (cmake/Suite.cmake, qx47_late_bound_everywhere), ahead of the libraries.
#include "LateBound.h"

#if defined(__x86_64__)
#define QX47_IMPORT_SLOT "__imp_GetTickCount64"
#define QX47_IMPORT_CALL "GetTickCount64"
#else
#define QX47_IMPORT_SLOT "__imp__GetTickCount64@0"
#define QX47_IMPORT_CALL "_GetTickCount64@0"
#endif

extern "C" {
// The function a direct call (one not through the slot) reaches; CLateBound keeps the look-up.
ULONGLONG WINAPI LateTickCount64() __asm__(QX47_IMPORT_CALL);
ULONGLONG WINAPI LateTickCount64() { return CLateBound::TickCount64(); }

// The slot that calls through an import go through.
extern ULONGLONG(WINAPI* const g_pTickCount64Slot)() __asm__(QX47_IMPORT_SLOT);
ULONGLONG(WINAPI* const g_pTickCount64Slot)() = LateTickCount64;
}
