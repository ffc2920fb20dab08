#pragma once
// A label with up to three button states, each with its own looks and tool tip; a click moves to
// the next state and raises event 12.
#include "UILabel.h"

class LUMAREL_API CUIButton : public CUILabel
{
public:
    CUIButton();
    ~CUIButton() override;
    void* GetInterface(const wchar_t* pszName) override;
    void SetToolTip(const wchar_t* pszToolTip) override;
    CString GetToolTip() const override;
    void DoEvent(tagUIEvent& event) override;
    virtual void SwitchSaveIndex(int nState);

    void SwitchButtonState(int nState);
    int GetButtonState() const { return m_nButtonState; }
    void SetButtonStateCount(int nCount);
    int GetButtonStateCount() const { return m_nButtonStateCount; }

    static CUIButton* CreateObj();

    static const int kMaxButtonStates = 3;
    int m_nButtonStateCount;
    int m_nButtonState;
    int m_nSaveIndex;
    CString m_strToolTips[kMaxButtonStates];
    ControlState m_buttonStates[kMaxButtonStates];
};
