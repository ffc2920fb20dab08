// Test side of the simulated engine (the WebCtrl.dll built from sim/wke). It records engine start
// and stop, and per view its name, size, loads, input events and paints; a view paints a fixed
// pattern and reports itself dirty after a load, a resize or WkeSimMakeDirty. Tests play what
// pages do: call a bound global function, change the title or the address.
#pragma once
#include "wke.h"

WKE_API int WKE_CALL WkeSimInitCount();
WKE_API int WKE_CALL WkeSimShutdownCount();
// The storage folder of the last wkeInit.
WKE_API const wchar_t* WKE_CALL WkeSimStoragePath();
// Called inside wkeShutdown, before the engine stops (tests check what still runs then).
WKE_API void WKE_CALL WkeSimSetShutdownProbe(void(WKE_CALL* probe)());
// Views alive now.
WKE_API int WKE_CALL WkeSimViewCount();

// A view's record: one line per event ("keyDown 65 0x4000", "mouse 513 10 20 0x1", "wheel 5 6 120
// 0x8", "context 5 6 0x0", "focus", "load url http://x/", "resize 300 200", ...).
WKE_API const wchar_t* WKE_CALL WkeSimEvents(wke::IWebView* view);
WKE_API void WKE_CALL WkeSimClearEvents(wke::IWebView* view);
WKE_API int WKE_CALL WkeSimPaints(wke::IWebView* view);
WKE_API void WKE_CALL WkeSimMakeDirty(wke::IWebView* view);

// A page calls the global function bound under name with string arguments; the function's
// result, or jsUndefined() when nothing is bound under the name.
WKE_API jsValue WKE_CALL WkeSimCallFunction(wke::IWebView* view, const char* name, int argc, const wchar_t** args);
// The same with arguments of any type (made with jsInt, jsDouble, jsBoolean, jsNull, ...).
WKE_API jsValue WKE_CALL WkeSimCallFunctionWith(wke::IWebView* view, const char* name, int argc, const jsValue* args);
// The page's title or address changes: the view's client handler hears it.
WKE_API void WKE_CALL WkeSimChangeTitle(wke::IWebView* view, const wchar_t* title);
WKE_API void WKE_CALL WkeSimChangeURL(wke::IWebView* view, const wchar_t* url);
