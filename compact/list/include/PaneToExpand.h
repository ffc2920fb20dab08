#pragma once
// The information page of the effect list: the text of the program folder's
// "data\EffectExp.text", drawn over the pane in the list's blue; its tree stays hidden.
//
// Ownership: as CPaneAudioTree2. UI thread only.
#include "PaneAudioTree2.h"

class CPaneToExpand : public CPaneAudioTree2
{
public:
    explicit CPaneToExpand(ICplListHost* pHost);

    // The file's lines joined with "\r\n", read in the "chs" locale; empty when it cannot be read.
    static CString ReadText(const CString& strPath);

    CString m_strText;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
