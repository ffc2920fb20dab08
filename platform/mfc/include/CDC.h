// A device context. The window layer hands handlers a CDC* wrapping the HDC of a message
// (WM_ERASEBKGND, WM_CTLCOLOR...) and CWnd::GetDC returns one.
//
// FromHandle returns a temporary object for an HDC that no CDC owns; temporary objects are
// deleted at idle (DeleteTempMap), so a caller must not keep one past the message it handles.
#pragma once
#include "CObject.h"

class QXMFC_API CDC : public CObject
{
public:
    CDC();
    ~CDC() override;

    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    HDC GetSafeHdc() const;
    BOOL Attach(HDC hDC);
    HDC Detach();

    HDC m_hDC;

private:
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
};
