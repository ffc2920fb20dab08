// Argument type lists of CWnd::InvokeHelper and the value types it converts results to: each
// VTS_ string is one byte per argument, the argument's VARTYPE (VT_MFCBYREF marks a pointer
// passed by reference). Concatenate them: InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, NULL,
// (const BYTE*)(VTS_BSTR VTS_PVARIANT), url, &flags).
//
// Arguments per type: VTS_I2 short, VTS_I4 long, VTS_BOOL BOOL, VTS_BSTR LPCOLESTR (copied),
// VTS_DISPATCH LPDISPATCH, VTS_UNKNOWN LPUNKNOWN, VTS_VARIANT const VARIANT* (copied),
// VTS_PVARIANT VARIANT* (by reference). Results per vtRet: VT_EMPTY none, VT_I2 short*, VT_I4
// long*, VT_BOOL BOOL*, VT_BSTR CString*, VT_DISPATCH LPDISPATCH* and VT_UNKNOWN LPUNKNOWN* (the
// caller releases), VT_VARIANT VARIANT* (the caller clears).
#pragma once

#define VT_MFCBYREF 0x40

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_PVARIANT "\x4C"
