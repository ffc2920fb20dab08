// The simulated engine's exports: engine start and stop, views, bound functions, script values,
// and the test functions of WkeSim.h.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SimValues.h"
#include "SimView.h"
#include "WkeSim.h"

// Imitates a browser engine inside one process so that tests can drive a host program through its
// usual calls and observe the result. One Engine record holds the start and stop counts, the
// storage path and the functions bound by name; the live views sit in a set of their own. Script
// values are handles from SimMakeValue, read back with SimGetValue. A simulated page call looks
// the function up by name, parks the arguments in CallArgs, runs the native function, which
// fetches them through jsArg, and then empties the list. Functions must be bound after any
// shutdown, which drops them.
struct _wkeString
{
    std::wstring text;
};

std::set<CSimView*>& SimViews()
{
    // Built on the first call, so static constructors in other files can use the set whatever
    // order they run in.
    static std::set<CSimView*> views;
    return views;
}

namespace {

struct Binding
{
    jsNativeFunction fn;
    unsigned argCount;
};

struct Engine
{
    // Neither count is reset by a shutdown: after two rounds of start and stop both read 2.
    int inits = 0;
    int shutdowns = 0;
    std::wstring storage;
    void(WKE_CALL* probe)() = nullptr;
    std::map<std::string, Binding> functions;
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// The arguments of the native call in progress (calls do not nest in the simulation's pages).
std::vector<jsValue>& CallArgs()
{
    static std::vector<jsValue> args;
    return args;
}

jsValue Number(double d)
{
    SimValue v;
    v.type = JSTYPE_NUMBER;
    v.number = d;
    return SimMakeValue(v);
}

// The boolean serves two ends: the truth value of a JSTYPE_BOOLEAN, and the mark that tells an
// array from a plain object under JSTYPE_OBJECT.
jsValue Fixed(jsType type, bool isNull, bool boolean)
{
    SimValue v;
    v.type = type;
    v.isNull = isNull;
    v.boolean = boolean;
    return SimMakeValue(v);
}

// Looks the pointer up by address without reading through it, so a view that is not in the set
// gives nullptr and the test functions fall back to an empty result.
CSimView* Known(wke::IWebView* view)
{
    auto* v = static_cast<CSimView*>(view);
    return SimViews().count(v) ? v : nullptr;
}

}  // namespace

WKE_API void WKE_CALL wkeInit(const wchar_t* storagePath)
{
    ++TheEngine().inits;
    // The path is copied, so the caller's buffer may go; null is stored as an empty path.
    TheEngine().storage = storagePath ? storagePath : L"";
}

WKE_API void WKE_CALL wkeShutdown()
{
    // The probe runs before the count rises and the bindings go, so during the first shutdown it
    // still reads a count of 0 and finds the functions bound.
    if (TheEngine().probe)
        TheEngine().probe();
    ++TheEngine().shutdowns;
    TheEngine().functions.clear();
}

WKE_API wke::IWebView* WKE_CALL wkeCreateWebView() { return new CSimView; }

WKE_API wke::IWebView* WKE_CALL wkeGetWebView(const char* name)
{
    // The set is ordered by address, so of two views with one name the lower address wins. Null
    // matches no view, and is tested before a std::string is made from it.
    for (CSimView* v : SimViews())
        if (name && v->name() == std::string(name))
            return v;
    return nullptr;
}

WKE_API const wchar_t* WKE_CALL wkeToStringW(const wkeString string) { return string ? string->text.c_str() : L""; }

WKE_API void WKE_CALL jsBindFunction(const char* name, jsNativeFunction fn, unsigned argCount)
{
    // Binding a name again replaces the earlier function; a null name or function is ignored.
    if (name && fn)
        TheEngine().functions[name] = Binding{fn, argCount};
}

WKE_API int WKE_CALL jsArgCount(jsExecState) { return int(CallArgs().size()); }
WKE_API jsValue WKE_CALL jsArg(jsExecState, int i)
{
    // Outside a call the list is empty, so every index gives undefined.
    return i >= 0 && size_t(i) < CallArgs().size() ? CallArgs()[size_t(i)] : jsUndefined();
}
WKE_API jsType WKE_CALL jsArgType(jsExecState es, int i) { return jsTypeOf(jsArg(es, i)); }

WKE_API jsType WKE_CALL jsTypeOf(jsValue v) { return SimGetValue(v).type; }
WKE_API bool WKE_CALL jsIsNumber(jsValue v) { return jsTypeOf(v) == JSTYPE_NUMBER; }
WKE_API bool WKE_CALL jsIsString(jsValue v) { return jsTypeOf(v) == JSTYPE_STRING; }
WKE_API bool WKE_CALL jsIsBoolean(jsValue v) { return jsTypeOf(v) == JSTYPE_BOOLEAN; }
WKE_API bool WKE_CALL jsIsObject(jsValue v) { return jsTypeOf(v) == JSTYPE_OBJECT; }
WKE_API bool WKE_CALL jsIsFunction(jsValue v) { return jsTypeOf(v) == JSTYPE_FUNCTION; }
// Null carries the type of an object and is told apart by isNull alone, so jsIsObject is true for
// it as well.
WKE_API bool WKE_CALL jsIsUndefined(jsValue v) { return jsTypeOf(v) == JSTYPE_UNDEFINED && !SimGetValue(v).isNull; }
WKE_API bool WKE_CALL jsIsNull(jsValue v) { return SimGetValue(v).isNull; }
WKE_API bool WKE_CALL jsIsArray(jsValue v) { return jsTypeOf(v) == JSTYPE_OBJECT && SimGetValue(v).boolean; }
WKE_API bool WKE_CALL jsIsTrue(jsValue v) { return jsIsBoolean(v) && SimGetValue(v).boolean; }
WKE_API bool WKE_CALL jsIsFalse(jsValue v) { return jsIsBoolean(v) && !SimGetValue(v).boolean; }

// Cuts toward zero, 2.9 to 2 and -2.9 to -2, and reads the number field without parsing text.
WKE_API int WKE_CALL jsToInt(jsExecState, jsValue v) { return int(SimGetValue(v).number); }
WKE_API float WKE_CALL jsToFloat(jsExecState, jsValue v) { return float(SimGetValue(v).number); }
WKE_API double WKE_CALL jsToDouble(jsExecState, jsValue v) { return SimGetValue(v).number; }
WKE_API bool WKE_CALL jsToBoolean(jsExecState, jsValue v)
{
    const SimValue& value = SimGetValue(v);
    // Values other than booleans and numbers go by their text: the string "0" is true, an empty
    // one false.
    return value.type == JSTYPE_BOOLEAN ? value.boolean : value.type == JSTYPE_NUMBER ? value.number != 0
                                                                                      : !value.text.empty();
}
WKE_API const wchar_t* WKE_CALL jsToStringW(jsExecState, jsValue v) { return SimGetValue(v).text.c_str(); }
WKE_API const char* WKE_CALL jsToString(jsExecState, jsValue v)
{
    // The narrow copy is kept in the value itself, so the returned pointer outlasts this call; the
    // next jsToString of the same value rewrites it.
    SimValue& value = SimGetValue(v);
    value.ansi.assign(value.text.begin(), value.text.end());   // the tests' texts are ASCII
    return value.ansi.c_str();
}

WKE_API jsValue WKE_CALL jsInt(int n) { return Number(n); }
WKE_API jsValue WKE_CALL jsFloat(float f) { return Number(f); }
WKE_API jsValue WKE_CALL jsDouble(double d) { return Number(d); }
WKE_API jsValue WKE_CALL jsBoolean(bool b) { return Fixed(JSTYPE_BOOLEAN, false, b); }
WKE_API jsValue WKE_CALL jsUndefined() { return 0; }
WKE_API jsValue WKE_CALL jsNull() { return Fixed(JSTYPE_OBJECT, true, false); }
WKE_API jsValue WKE_CALL jsTrue() { return jsBoolean(true); }
WKE_API jsValue WKE_CALL jsFalse() { return jsBoolean(false); }
WKE_API jsValue WKE_CALL jsStringW(jsExecState, const wchar_t* str)
{
    SimValue v;
    v.type = JSTYPE_STRING;
    v.text = str ? str : L"";
    return SimMakeValue(v);
}
WKE_API jsValue WKE_CALL jsString(jsExecState es, const char* str)
{
    const std::string text = str ? str : "";
    // The temporary wide string lives until jsStringW has returned, and that has copied it by
    // then.
    return jsStringW(es, std::wstring(text.begin(), text.end()).c_str());
}
WKE_API jsValue WKE_CALL jsObject(jsExecState) { return Fixed(JSTYPE_OBJECT, false, false); }
WKE_API jsValue WKE_CALL jsArray(jsExecState) { return Fixed(JSTYPE_OBJECT, false, true); }

// Test functions.
WKE_API int WKE_CALL WkeSimInitCount() { return TheEngine().inits; }
WKE_API int WKE_CALL WkeSimShutdownCount() { return TheEngine().shutdowns; }
WKE_API const wchar_t* WKE_CALL WkeSimStoragePath() { return TheEngine().storage.c_str(); }
WKE_API void WKE_CALL WkeSimSetShutdownProbe(void(WKE_CALL* probe)()) { TheEngine().probe = probe; }
WKE_API int WKE_CALL WkeSimViewCount() { return int(SimViews().size()); }

WKE_API const wchar_t* WKE_CALL WkeSimEvents(wke::IWebView* view)
{
    CSimView* v = Known(view);
    return v ? v->Events().c_str() : L"";
}
WKE_API void WKE_CALL WkeSimClearEvents(wke::IWebView* view)
{
    if (CSimView* v = Known(view))
        v->ClearEvents();
}
WKE_API int WKE_CALL WkeSimPaints(wke::IWebView* view)
{
    CSimView* v = Known(view);
    return v ? v->Paints() : 0;
}
WKE_API void WKE_CALL WkeSimMakeDirty(wke::IWebView* view)
{
    if (CSimView* v = Known(view))
        v->setDirty(true);
}

WKE_API jsValue WKE_CALL WkeSimCallFunction(wke::IWebView* view, const char* name, int argc, const wchar_t** args)
{
    std::vector<jsValue> values;
    // A null entry reaches the function as script null, not as an empty string.
    for (int i = 0; i < argc; ++i)
        values.push_back(args[i] ? jsStringW(view, args[i]) : jsNull());
    return WkeSimCallFunctionWith(view, name, argc, values.data());
}

WKE_API jsValue WKE_CALL WkeSimCallFunctionWith(wke::IWebView* view, const char* name, int argc, const jsValue* args)
{
    auto it = TheEngine().functions.find(name ? name : "");
    if (it == TheEngine().functions.end())
        return jsUndefined();
    // A negative count is taken as 0: with argc -1 the range is args to args, which is empty.
    CallArgs().assign(args, args + (argc > 0 ? argc : 0));
    // A null view gives the function a null state; any other must still be alive, as it is not
    // looked up in the set.
    const jsValue result = it->second.fn(view ? view->globalExec() : nullptr);
    // Emptied only after the function has returned, so jsArgCount reads 0 between calls.
    CallArgs().clear();
    return result;
}

WKE_API void WKE_CALL WkeSimChangeTitle(wke::IWebView* view, const wchar_t* title)
{
    CSimView* v = Known(view);
    // The string lives on this stack frame, so a handler that wants the title later must copy the
    // text before it returns.
    _wkeString text{title ? title : L""};
    if (v && v->Handler())
        v->Handler()->onTitleChanged(&text);
}
WKE_API void WKE_CALL WkeSimChangeURL(wke::IWebView* view, const wchar_t* url)
{
    CSimView* v = Known(view);
    _wkeString text{url ? url : L""};
    // Only the handler is told; without one, or for an unknown view, nothing happens.
    if (v && v->Handler())
        v->Handler()->onURLChanged(&text);
}
