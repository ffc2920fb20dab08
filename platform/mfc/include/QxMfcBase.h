// Common definitions of the MFC-compatible layer: the export macro, the Windows headers every
// class relies on, and the framework's small macros and types.
#pragma once

// The full Windows headers (common dialogs, shell, OLE, multimedia), as code written in the
// framework's manner expects; define WIN32_LEAN_AND_MEAN before this header for less.
#include <windows.h>
#include <commctrl.h>
#include <tchar.h>
#include <stddef.h>
#include <new>

#ifdef QXMFC_EXPORTS
#define QXMFC_API __declspec(dllexport)
#else
#define QXMFC_API __declspec(dllimport)
#endif

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif

// Opaque iterator of the framework's lists and maps.
struct __POSITION {};
typedef __POSITION* POSITION;

#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

// Diagnostics: checks exist in debug builds only; VERIFY always evaluates its argument.
#ifdef _DEBUG
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailed(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#define TRACE AfxTrace
#define ASSERT_VALID(p) ASSERT((p) != NULL)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define TRACE(...) ((void)0)
#define ASSERT_VALID(p) ((void)0)
#endif
#define TRACE0(s) TRACE(s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)
#define ASSERT_KINDOF(c, p) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))
#define UNUSED(x) ((void)(x))
#define DEBUG_NEW new

QXMFC_API void AFXAPI AfxAssertFailed(const char* pszFile, int nLine);
QXMFC_API void AFX_CDECL AfxTrace(LPCTSTR pszFormat, ...);
