/*
 * Sets up the shared resource manager on construction and undoes that on destruction, answering
 * its string requests from the language table in between.
 */
#include "SkinResources.h"
#include <ResourceManager.h>
#include <string>
#include "Language.h"

CSkinResources::CSkinResources() : m_bOwn(CResourceManager::GetInstance() == nullptr)
{
    CResourceManager* pResources = CResourceManager::CreateInstance();
    pResources->SetLanguageSupporter(this);
    wchar_t szPath[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring folder(szPath);
    // Cuts off the program's file name, leaving its folder without the trailing backslash.
    folder.resize(folder.rfind(L'\\'));
    pResources->SetResourceDLLFileName((folder + L"\\SkinResDefault.skn").c_str());
}

CSkinResources::~CSkinResources()
{
    // A borrowed manager outlives this object, so it must not keep a pointer to it.
    CResourceManager::GetInstance()->SetLanguageSupporter(nullptr);
    if (m_bOwn)
        CResourceManager::DeleteInstance();
}

const wchar_t* CSkinResources::GetString(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}
