#pragma once
// Builds a skinned window's control tree when the manager initialises (and again after a
// builder exchange). It must install a root with CUIManager::SetRootDlg. Borrowed by the manager.
class CUIManager;

class IUIBuilder
{
public:
    virtual ~IUIBuilder() = default;
    virtual void InitUI(CUIManager* pManager) = 0;
};
