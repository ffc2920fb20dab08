#pragma once
// The names a library command skipped because the tree already lists them, gathered for the one
// message that ends the command: the first ten names each on a line of its own, then one line
// "……" standing for the rest. UI thread only.
#include <QxMfc.h>

class CDuplicateNames
{
public:
    enum { NAMED = 10 };

    void Add(const CString& strName);
    int GetCount() const { return m_nCount; }
    // "\nName" for each of the first ten, then "\n……" once; empty when nothing was added.
    const CString& GetList() const { return m_strList; }

private:
    CString m_strList;
    int m_nCount = 0;
};
