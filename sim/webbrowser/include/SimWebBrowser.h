// Test side of the simulated WebBrowser control (QX47SimWebBrowser.dll, registered under the
// control's class id by DllRegisterServer or scripts/register-sims).
//
// The simulation keeps the browser created last in the process. It records every call the host
// makes through the control's dispatch interface (one line each: "Silent=1",
// "Navigate about:blank flags=-", "Navigate http://x/ flags=12", "GoBack", ...) and the page
// functions that are called ("Script show(a,b)"). A navigation completes after the browser's
// window handles a posted message (so hosts see it as on Windows: later, from the message loop),
// firing NavigateComplete2 with the browser and the URL to every connected sink. Its window
// paints a fixed pattern of coloured bands.
//
// On request it plays what a page or the user does: a script calling window.external, a right
// click, a link to another address. UI thread only (the thread that created the browser).
#pragma once
#include <windows.h>

#ifdef QX47SIMWEBBROWSER_EXPORTS
#define SIMWEB_API extern "C" __declspec(dllexport)
#else
#define SIMWEB_API extern "C" __declspec(dllimport)
#endif

// The class id the simulation registers: the WebBrowser control's.
#define SIM_WEBBROWSER_CLSID_TEXT L"{8856F961-340A-11D0-A96B-00C04FD705A2}"

// TRUE while a browser object of the simulation exists.
SIMWEB_API BOOL SimBrowserExists();
// The recorded calls, one per line ('\n' after each); copies at most cch - 1 characters and
// answers the full length.
SIMWEB_API int SimBrowserLog(wchar_t* buffer, int cch);
// Forgets the recorded calls.
SIMWEB_API void SimBrowserClearLog();
// Navigations completed so far (NavigateComplete2 fired).
SIMWEB_API int SimBrowserCompletions();
// The address of the document shown now.
SIMWEB_API int SimBrowserLocation(wchar_t* buffer, int cch);
// The browser's own window (NULL before in-place activation).
SIMWEB_API HWND SimBrowserWindow();
// The number of event sinks connected to the browser now.
SIMWEB_API int SimBrowserSinks();

// The page follows a link: navigates without the host asking (completes like any navigation).
SIMWEB_API HRESULT SimBrowserFollowLink(const wchar_t* url);
// A page script runs window.external.<method>(arg): asks the document's UI handler for the
// external object, looks the name up and invokes it with one string argument. S_FALSE when the
// host gives no external object; otherwise the result of the lookup or the call.
SIMWEB_API HRESULT SimBrowserCallExternal(const wchar_t* method, const wchar_t* arg);
// The user right-clicks the page at a screen point: the document's UI handler decides
// (S_OK: the host handled it; S_FALSE: the browser shows its own menu, which is recorded as
// "DefaultMenu"). Without a handler the browser shows its own menu.
SIMWEB_API HRESULT SimBrowserRightClick(int x, int y);
// The flags the document's UI handler gives in its host information (0 without a handler).
SIMWEB_API DWORD SimBrowserHostFlags();
// TRUE while the document has a UI handler (set with ICustomDoc::SetUIHandler).
SIMWEB_API BOOL SimBrowserHasUIHandler();
// The document's UI handler and the first connected event sink, AddRef'ed for the caller (null
// when there is none): what a browser keeps holding while its host goes away.
SIMWEB_API IUnknown* SimBrowserTakeUIHandler();
SIMWEB_API IDispatch* SimBrowserTakeEventSink();
