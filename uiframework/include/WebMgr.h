#pragma once
// The compact build's access to the web engine: start and stop, views by name, the global script
// functions every page gets, and script values. All static; UI thread only.
//
// Global functions bound by WebInit: "alert" and "confirm" (the skinned message box with the
// program's caption; confirm is true only after OK), and "vkOpenUrl" (opens an http:// or
// https:// address in the user's browser; anything else is ignored, so a page cannot start
// programs or open local files).
#include <wke.h>
#include "LumarelExport.h"

class LUMAREL_API CWebMgr
{
public:
    static void WebInit(const wchar_t* storagePath);
    static void WebShutdown();
    static wke::IWebView* WebGetWebView(const wchar_t* name);
    static void JsBindFunction(const wchar_t* name, jsNativeFunction fn, UINT argCount);

    static int JsArgCount(jsExecState es);
    static jsType JsArgType(jsExecState es, int argIdx);
    static jsValue JsArg(jsExecState es, int argIdx);

    static jsType JsTypeOf(jsValue v);
    static bool JsIsNumber(jsValue v);
    static bool JsIsString(jsValue v);
    static bool JsIsBoolean(jsValue v);
    static bool JsIsObject(jsValue v);
    static bool JsIsFunction(jsValue v);
    static bool JsIsUndefined(jsValue v);
    static bool JsIsNull(jsValue v);
    static bool JsIsArray(jsValue v);
    static bool JsIsTrue(jsValue v);
    static bool JsIsFalse(jsValue v);

    static int JsToInt(jsExecState es, jsValue v);
    static float JsToFloat(jsExecState es, jsValue v);
    static double JsToDouble(jsExecState es, jsValue v);
    static bool JsToBoolean(jsExecState es, jsValue v);
    static const char* JsToString(jsExecState es, jsValue v);
    static const wchar_t* JsToStringW(jsExecState es, jsValue v);

    static jsValue JsInt(int n);
    static jsValue JsFloat(float f);
    static jsValue JsDouble(double d);
    static jsValue JsBoolean(bool b);
    static jsValue JsUndefined();
    static jsValue JsNull();
    static jsValue JsTrue();
    static jsValue JsFalse();
    static jsValue JsObject(jsExecState es);
    static jsValue JsArray(jsExecState es);
    static jsValue JsString(jsExecState es, const wchar_t* str);

    // What "vkOpenUrl" opens: an absolute http:// or https:// address (scheme in any case) with a
    // host and no control characters.
    static BOOL IsOpenableUrl(const wchar_t* url);
    // The shell call behind "vkOpenUrl" (ShellExecuteW unless replaced); answers the previous one.
    // A null function restores ShellExecuteW.
    typedef HINSTANCE(WINAPI* ShellOpenFn)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static ShellOpenFn SetShellOpener(ShellOpenFn fn);
};
