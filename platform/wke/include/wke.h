// The wke web engine's interface as the suite uses it ("WebCtrl.dll"): engine start and stop,
// web views that render off-screen into a 32-bit pixel buffer and take the window's input, the
// engine's client callbacks, global script functions bound by name, and script values.
//
// Views, values and texts belong to the engine; a view lives from wkeCreateWebView to its
// destroy(). Everything runs on the thread that created the views' windows.
#pragma once
#include <windows.h>

#ifdef WEBCTRL_EXPORTS
#define WKE_API extern "C" __declspec(dllexport)
#else
#define WKE_API extern "C" __declspec(dllimport)
#endif
#define WKE_CALL __cdecl

typedef struct _wkeString* wkeString;   // a text owned by the engine
typedef void* jsExecState;               // the script context of a call
typedef long long jsValue;               // a script value handle

enum jsType
{
    JSTYPE_NUMBER,
    JSTYPE_STRING,
    JSTYPE_BOOLEAN,
    JSTYPE_OBJECT,
    JSTYPE_FUNCTION,
    JSTYPE_UNDEFINED,
};

struct wkeRect
{
    int x, y, w, h;
};

typedef jsValue(WKE_CALL* jsNativeFunction)(jsExecState es);

namespace wke {

// What a view tells its host. Queries answer through their bool output argument.
class IClientHandler
{
public:
    virtual void onTitleChanged(const wkeString title) = 0;
    virtual void onURLChanged(const wkeString url) = 0;
    virtual void onLoadFinish(const wkeString url, bool succeeded) = 0;
    virtual void onDocumentReady() = 0;
    virtual void onLoadFailed(const wkeString url) = 0;
    virtual void onNewWindow(const wkeString url, bool* open) = 0;
    virtual void onNavigation(const wkeString url, bool* cancel) = 0;
    virtual void onConsoleMessage(const wkeString message, bool* handled) = 0;

protected:
    ~IClientHandler() = default;
};

class IWebView
{
public:
    virtual void destroy() = 0;
    virtual const char* name() const = 0;
    virtual void setName(const char* name) = 0;

    virtual void loadURL(const wchar_t* url) = 0;
    virtual void loadFile(const wchar_t* path) = 0;
    virtual void loadHTML(const wchar_t* html) = 0;
    virtual void setClientHandler(IClientHandler* handler) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool goBack() = 0;
    virtual bool canGoForward() const = 0;
    virtual bool goForward() = 0;
    virtual jsValue runJS(const wchar_t* script) = 0;
    virtual jsExecState globalExec() = 0;

    virtual void resize(int w, int h) = 0;
    virtual bool isDirty() const = 0;
    virtual void setDirty(bool dirty) = 0;
    // Paints the whole view into a top-down 32-bit buffer of its size (pitch in bytes).
    virtual void paint(void* bits, int pitch) = 0;

    // Input; each answers whether the page handled it.
    virtual bool mouseEvent(unsigned message, int x, int y, unsigned flags) = 0;
    virtual bool contextMenuEvent(int x, int y, unsigned flags) = 0;
    virtual bool mouseWheel(int x, int y, int delta, unsigned flags) = 0;
    virtual bool keyDown(unsigned virtualKeyCode, unsigned flags, bool systemKey) = 0;
    virtual bool keyUp(unsigned virtualKeyCode, unsigned flags, bool systemKey) = 0;
    virtual bool keyPress(unsigned charCode, unsigned flags, bool systemKey) = 0;
    virtual void focus() = 0;
    virtual void unfocus() = 0;
    virtual wkeRect getCaret() = 0;

protected:
    ~IWebView() = default;
};

}  // namespace wke

// Key flag bits of keyDown, keyUp and keyPress.
enum wkeKeyFlags
{
    WKE_EXTENDED = 0x0100,
    WKE_REPEAT = 0x4000,
};

WKE_API void WKE_CALL wkeInit(const wchar_t* storagePath);
WKE_API void WKE_CALL wkeShutdown();
WKE_API wke::IWebView* WKE_CALL wkeCreateWebView();
WKE_API wke::IWebView* WKE_CALL wkeGetWebView(const char* name);
WKE_API const wchar_t* WKE_CALL wkeToStringW(const wkeString string);

WKE_API void WKE_CALL jsBindFunction(const char* name, jsNativeFunction fn, unsigned argCount);
WKE_API int WKE_CALL jsArgCount(jsExecState es);
WKE_API jsType WKE_CALL jsArgType(jsExecState es, int argIdx);
WKE_API jsValue WKE_CALL jsArg(jsExecState es, int argIdx);

WKE_API jsType WKE_CALL jsTypeOf(jsValue v);
WKE_API bool WKE_CALL jsIsNumber(jsValue v);
WKE_API bool WKE_CALL jsIsString(jsValue v);
WKE_API bool WKE_CALL jsIsBoolean(jsValue v);
WKE_API bool WKE_CALL jsIsObject(jsValue v);
WKE_API bool WKE_CALL jsIsFunction(jsValue v);
WKE_API bool WKE_CALL jsIsUndefined(jsValue v);
WKE_API bool WKE_CALL jsIsNull(jsValue v);
WKE_API bool WKE_CALL jsIsArray(jsValue v);
WKE_API bool WKE_CALL jsIsTrue(jsValue v);
WKE_API bool WKE_CALL jsIsFalse(jsValue v);

WKE_API int WKE_CALL jsToInt(jsExecState es, jsValue v);
WKE_API float WKE_CALL jsToFloat(jsExecState es, jsValue v);
WKE_API double WKE_CALL jsToDouble(jsExecState es, jsValue v);
WKE_API bool WKE_CALL jsToBoolean(jsExecState es, jsValue v);
WKE_API const char* WKE_CALL jsToString(jsExecState es, jsValue v);
WKE_API const wchar_t* WKE_CALL jsToStringW(jsExecState es, jsValue v);

WKE_API jsValue WKE_CALL jsInt(int n);
WKE_API jsValue WKE_CALL jsFloat(float f);
WKE_API jsValue WKE_CALL jsDouble(double d);
WKE_API jsValue WKE_CALL jsBoolean(bool b);
WKE_API jsValue WKE_CALL jsUndefined();
WKE_API jsValue WKE_CALL jsNull();
WKE_API jsValue WKE_CALL jsTrue();
WKE_API jsValue WKE_CALL jsFalse();
WKE_API jsValue WKE_CALL jsString(jsExecState es, const char* str);
WKE_API jsValue WKE_CALL jsStringW(jsExecState es, const wchar_t* str);
WKE_API jsValue WKE_CALL jsObject(jsExecState es);
WKE_API jsValue WKE_CALL jsArray(jsExecState es);
