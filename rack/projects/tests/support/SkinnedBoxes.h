#pragma once
// The program's skinned message boxes for a test: the rack's language table as the framework asks
// for it, the program's skin, and the main window the boxes stand over. The project messages go
// to the real box while it lives.
//
// Ownership: the test owns it; it makes the framework's resource manager and deletes it again.
// UI thread only.
#include <EffPrjFile.h>
#include <Lumarel.h>
#include <Language.h>
#include <string>
#include "TestGraphHost.h"

class CSkinnedBoxes
{
public:
    explicit CSkinnedBoxes(HWND hMain)
    {
        m_pfnOldBox = CEffPrjFile::s_pfnMsgBox.Set(nullptr);
        m_pResources = CResourceManager::CreateInstance();
        m_pResources->SetLanguageSupporter(&m_Language);
        const std::string skin = BinPath("SkinResDefault.skn");
        m_bSkin = m_pResources->SetResourceDLLFileName(std::wstring(skin.begin(), skin.end()).c_str());
        m_pResources->SetMainHWND(hMain);
        m_pResources->SetSkinImage(L"bg0020151107.png", FALSE);
    }
    ~CSkinnedBoxes()
    {
        CResourceManager::DeleteInstance();
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldBox);
    }
    CSkinnedBoxes(const CSkinnedBoxes&) = delete;
    CSkinnedBoxes& operator=(const CSkinnedBoxes&) = delete;

    // The skin library was found.
    bool HasSkin() const { return m_bSkin; }

private:
    struct CRackLanguage : ILanguageSupport
    {
        const wchar_t* GetString(int nID) override { return CLanguage::GetInstance().GetString(nID); }
    };
    CRackLanguage m_Language;
    CResourceManager* m_pResources = nullptr;
    bool m_bSkin = false;
    CEffPrjFile::PFN_MSGBOX m_pfnOldBox = nullptr;
};
