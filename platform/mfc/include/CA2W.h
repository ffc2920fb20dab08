// Converts a narrow string in a given code page (the thread's ANSI code page by default) to a
// wide one. The result lives as long as the converter object: use it within the expression.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CA2W
{
public:
    explicit CA2W(LPCSTR psz, UINT nCodePage = CP_THREAD_ACP);
    ~CA2W();
    operator LPWSTR() const { return m_psz; }

private:
    CA2W(const CA2W&) = delete;
    CA2W& operator=(const CA2W&) = delete;
    LPWSTR m_psz;
    wchar_t m_szBuffer[128];
};

typedef CA2W CA2T;
typedef CA2W CA2CT;
typedef CA2W CA2CW;

// Wide to wide (TCHAR is wchar_t): pass-through so that code written for both builds compiles.
class CW2W
{
public:
    explicit CW2W(LPCWSTR psz, UINT = CP_THREAD_ACP) : m_psz(psz) {}
    operator LPCWSTR() const { return m_psz; }
private:
    LPCWSTR m_psz;
};
typedef CW2W CT2W;
typedef CW2W CT2CW;
typedef CW2W CW2T;
typedef CW2W CW2CT;

#ifndef USES_CONVERSION
#define USES_CONVERSION ((void)0)
#endif
