#pragma once
// The framework's resource manager as the rack sets it up, for the skinned windows a test opens:
// the program's skin library (SkinResDefault.skn beside the test program) and the language table.
// A manager that exists already is borrowed and left in place. UI thread only.
#include <ILanguageSupport.h>

class CSkinResources : private ILanguageSupport
{
public:
    CSkinResources();
    ~CSkinResources();
    CSkinResources(const CSkinResources&) = delete;
    CSkinResources& operator=(const CSkinResources&) = delete;

private:
    const wchar_t* GetString(int nID) override;
    bool m_bOwn;
};
