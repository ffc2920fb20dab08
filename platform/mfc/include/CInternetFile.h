// An open internet resource (base of CHttpFile). Read blocks until data arrives, the resource
// ends or a time-out runs out. Owns its request handle; the destructor closes it.
#pragma once
#include "CObject.h"
#include "CString.h"
#include <wininet.h>

class CInternetConnection;

class QXMFC_API CInternetFile : public CObject
{
public:
    CInternetFile(HINTERNET hFile, LPCTSTR pstrObject, CInternetConnection* pConnection, DWORD_PTR dwContext);
    ~CInternetFile() override;

    operator HINTERNET() const { return m_hFile; }
    CInternetConnection* GetConnection() const { return m_pConnection; }
    CString GetObject() const { return m_strObject; }
    DWORD_PTR GetContext() const { return m_dwContext; }

    // The bytes read, at most nCount; 0 when the resource has ended. A failed read raises
    // CInternetException. A body that ends early ends like a complete one: compare the total
    // with the announced length.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Close();

    BOOL SetOption(DWORD dwOption, DWORD dwValue);
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

    HINTERNET m_hFile;

protected:
    DWORD_PTR m_dwContext;
    CInternetConnection* m_pConnection;
    CString m_strObject;

private:
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;
};
