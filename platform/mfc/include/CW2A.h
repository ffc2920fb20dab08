// Converts a wide string to a narrow one in a given code page (the thread's ANSI code page by
// default). The result lives as long as the converter object: use it within the expression.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CW2A
{
public:
    explicit CW2A(LPCWSTR psz, UINT nCodePage = CP_THREAD_ACP);
    ~CW2A();
    operator LPSTR() const { return m_psz; }

private:
    CW2A(const CW2A&) = delete;
    CW2A& operator=(const CW2A&) = delete;
    LPSTR m_psz;
    char m_szBuffer[128];
};

typedef CW2A CT2A;
typedef CW2A CT2CA;
typedef CW2A CW2CA;
