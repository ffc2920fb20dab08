#include "WebMgr.h"
#include "ResourceManager.h"
#include "UIInputDlg.h"
#include "UIMessageBox.h"

#include <shellapi.h>

#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

// A number as a script prints it: the fewest digits that read back as the same number, plainly
// written from 1e-6 up to below 1e21 and with an exponent outside that range.
std::wstring NumberText(double value)
{
    if (value != value)
        return L"NaN";
    if (value == 0)
        return L"0";   // -0 too
    if (value < 0)
        return L"-" + NumberText(-value);
    if (value > DBL_MAX)
        return L"Infinity";
    char scientific[32] = "";
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(scientific, sizeof(scientific), "%.*e", precision - 1, value);
        if (strtod(scientific, NULL) == value)
            break;
    }
    // "d.ddde+xx": the digits without the point and trailing zeros, and the point's place n.
    const char* exponent = strchr(scientific, 'e');
    std::wstring digits;
    for (const char* p = scientific; p < exponent; ++p)
        if (*p != '.')
            digits += wchar_t(*p);
    digits.erase(digits.find_last_not_of(L'0') + 1);
    const int k = int(digits.size());
    const int n = atoi(exponent + 1) + 1;
    if (k <= n && n <= 21)
        return digits + std::wstring(size_t(n - k), L'0');
    if (0 < n && n <= 21)
        return digits.substr(0, size_t(n)) + L"." + digits.substr(size_t(n));
    if (-6 < n && n <= 0)
        return L"0." + std::wstring(size_t(-n), L'0') + digits;
    const std::wstring mantissa = k == 1 ? digits : digits.substr(0, 1) + L"." + digits.substr(1);
    return mantissa + (n - 1 < 0 ? L"e-" : L"e+") + std::to_wstring(n - 1 < 0 ? 1 - n : n - 1);
}

// An argument as a page's alert shows it: every value converted to text as the script would,
// nothing for a missing one.
CString ArgAsText(jsExecState es, int nIndex)
{
    if (CWebMgr::JsArgCount(es) <= nIndex)
        return CString();
    const jsValue value = CWebMgr::JsArg(es, nIndex);
    if (CWebMgr::JsIsNull(value))
        return L"null";
    switch (CWebMgr::JsTypeOf(value)) {
    case JSTYPE_UNDEFINED:
        return L"undefined";
    case JSTYPE_NUMBER:
        return NumberText(CWebMgr::JsToDouble(es, value)).c_str();
    case JSTYPE_BOOLEAN:
        return CWebMgr::JsIsTrue(value) ? L"true" : L"false";
    default: {   // strings, and objects as the engine prints them
        const wchar_t* pszText = CWebMgr::JsToStringW(es, value);
        return pszText ? pszText : L"";
    }
    }
}

// The caption of the page's boxes: the program's message-box caption.
const wchar_t* BoxCaption()
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    return pResources ? pResources->GetLanguageString(1) : NULL;
}

jsValue WKE_CALL Alert(jsExecState es)
{
    UIMsgBox(NULL, ArgAsText(es, 0), BoxCaption(), MB_OK);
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
