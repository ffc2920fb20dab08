// A memory DC compatible with another DC (or with the screen for NULL), deleted when the scope
// ends. Objects selected into it are put back first by their CGdiSelection guards, declared after.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CCompatibleDC
{
public:
    explicit CCompatibleDC(HDC hCompatibleWith);
    ~CCompatibleDC();
    CCompatibleDC(const CCompatibleDC&) = delete;
    CCompatibleDC& operator=(const CCompatibleDC&) = delete;

    HDC Get() const { return m_hDC; }
    bool IsValid() const { return m_hDC != NULL; }
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
};
