#include "WebMgr.h"
#include "ResourceManager.h"
#include "UIInputDlg.h"
#include "UIMessageBox.h"

#include <shellapi.h>

#include <string>

namespace {

CWebMgr::ShellOpenFn g_shellOpen = &::ShellExecuteW;

std::string ToAnsi(const wchar_t* text)
{
    if (text == NULL)
        return std::string();
    const int n = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 1, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, &out[0], n, NULL, NULL);
    out.resize(out.size() - 1);
    return out;
}

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix)
{
    const size_t n = wcslen(prefix);
    return wcslen(text) >= n && _wcsnicmp(text, prefix, n) == 0;
}

// A string argument of the call, or empty.
CString ArgText(jsExecState es, int nIndex)
{
    if (CWebMgr::JsArgCount(es) <= nIndex || CWebMgr::JsArgType(es, nIndex) != JSTYPE_STRING)
        return CString();
    return CWebMgr::JsToStringW(es, CWebMgr::JsArg(es, nIndex));
}

// The caption of the page's boxes: the program's message-box caption.
const wchar_t* BoxCaption()
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    return pResources ? pResources->GetLanguageString(1) : NULL;
}

jsValue WKE_CALL Alert(jsExecState es)
{
    UIMsgBox(NULL, ArgText(es, 0), BoxCaption(), MB_OK);
    return CWebMgr::JsUndefined();
}

// Only OK confirms; Cancel, Esc and the close button do not.
jsValue WKE_CALL Confirm(jsExecState es)
{
    return CWebMgr::JsBoolean(UIMsgBox(NULL, ArgText(es, 0), BoxCaption(), MB_OKCANCEL) == IDOK);
}

// The page's question in the program's input box, with no owner window. OK answers the text as
// typed, an empty one included; Cancel, Esc and the close button answer null, as a browser's
// prompt does. An initial text longer than the box holds is cut.
jsValue WKE_CALL Prompt(jsExecState es)
{
    CUIInputDlg dlg;
    dlg.SetDlgTitle(ArgText(es, 0));
    dlg.SetText(ArgText(es, 1));
    dlg.SetAllowEmpty(TRUE);
    if (dlg.DoModal(NULL) != IDOK)
        return CWebMgr::JsNull();
    return CWebMgr::JsString(es, dlg.GetText());
}

jsValue WKE_CALL OpenUrl(jsExecState es)
{
    if (CWebMgr::JsArgCount(es) >= 1 && CWebMgr::JsArgType(es, 0) == JSTYPE_STRING) {
        const std::wstring url = CWebMgr::JsToStringW(es, CWebMgr::JsArg(es, 0));
        if (CWebMgr::IsOpenableUrl(url.c_str()))
            g_shellOpen(NULL, L"open", url.c_str(), NULL, NULL, SW_SHOW);
    }
    return CWebMgr::JsUndefined();
}

}  // namespace

void CWebMgr::WebInit(const wchar_t* storagePath)
{
    wkeInit(storagePath);
    JsBindFunction(L"alert", &Alert, 1);
    JsBindFunction(L"confirm", &Confirm, 1);
    JsBindFunction(L"prompt", &Prompt, 2);
    JsBindFunction(L"vkOpenUrl", &OpenUrl, 1);
}

void CWebMgr::WebShutdown() { wkeShutdown(); }

wke::IWebView* CWebMgr::WebGetWebView(const wchar_t* name) { return wkeGetWebView(ToAnsi(name).c_str()); }

void CWebMgr::JsBindFunction(const wchar_t* name, jsNativeFunction fn, UINT argCount)
{
    jsBindFunction(ToAnsi(name).c_str(), fn, argCount);
}

int CWebMgr::JsArgCount(jsExecState es) { return jsArgCount(es); }
jsType CWebMgr::JsArgType(jsExecState es, int argIdx) { return jsArgType(es, argIdx); }
jsValue CWebMgr::JsArg(jsExecState es, int argIdx) { return jsArg(es, argIdx); }

jsType CWebMgr::JsTypeOf(jsValue v) { return jsTypeOf(v); }
bool CWebMgr::JsIsNumber(jsValue v) { return jsIsNumber(v); }
bool CWebMgr::JsIsString(jsValue v) { return jsIsString(v); }
bool CWebMgr::JsIsBoolean(jsValue v) { return jsIsBoolean(v); }
bool CWebMgr::JsIsObject(jsValue v) { return jsIsObject(v); }
bool CWebMgr::JsIsFunction(jsValue v) { return jsIsFunction(v); }
bool CWebMgr::JsIsUndefined(jsValue v) { return jsIsUndefined(v); }
bool CWebMgr::JsIsNull(jsValue v) { return jsIsNull(v); }
bool CWebMgr::JsIsArray(jsValue v) { return jsIsArray(v); }
bool CWebMgr::JsIsTrue(jsValue v) { return jsIsTrue(v); }
bool CWebMgr::JsIsFalse(jsValue v) { return jsIsFalse(v); }

int CWebMgr::JsToInt(jsExecState es, jsValue v) { return jsToInt(es, v); }
float CWebMgr::JsToFloat(jsExecState es, jsValue v) { return jsToFloat(es, v); }
double CWebMgr::JsToDouble(jsExecState es, jsValue v) { return jsToDouble(es, v); }
bool CWebMgr::JsToBoolean(jsExecState es, jsValue v) { return jsToBoolean(es, v); }
const char* CWebMgr::JsToString(jsExecState es, jsValue v) { return jsToString(es, v); }
const wchar_t* CWebMgr::JsToStringW(jsExecState es, jsValue v) { return jsToStringW(es, v); }

jsValue CWebMgr::JsInt(int n) { return jsInt(n); }
jsValue CWebMgr::JsFloat(float f) { return jsFloat(f); }
jsValue CWebMgr::JsDouble(double d) { return jsDouble(d); }
jsValue CWebMgr::JsBoolean(bool b) { return jsBoolean(b); }
jsValue CWebMgr::JsUndefined() { return jsUndefined(); }
jsValue CWebMgr::JsNull() { return jsNull(); }
jsValue CWebMgr::JsTrue() { return jsTrue(); }
jsValue CWebMgr::JsFalse() { return jsFalse(); }
jsValue CWebMgr::JsObject(jsExecState es) { return jsObject(es); }
jsValue CWebMgr::JsArray(jsExecState es) { return jsArray(es); }

jsValue CWebMgr::JsString(jsExecState es, const wchar_t* str)
{
    return jsStringW(es, str ? str : L"");
}

BOOL CWebMgr::IsOpenableUrl(const wchar_t* url)
{
    if (url == NULL)
        return FALSE;
    for (const wchar_t* p = url; *p; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return FALSE;
    const wchar_t* rest = StartsWithNoCase(url, L"http://")    ? url + 7
                          : StartsWithNoCase(url, L"https://") ? url + 8
                                                               : NULL;
    // A host must follow: "http:///x" or "http://" alone names none.
    return rest != NULL && *rest != L'\0' && *rest != L'/' && *rest != L'\\' && *rest != L'?' && *rest != L'#';
}

CWebMgr::ShellOpenFn CWebMgr::SetShellOpener(ShellOpenFn fn)
{
    ShellOpenFn previous = g_shellOpen;
    g_shellOpen = fn ? fn : &::ShellExecuteW;
    return previous;
}
