#pragma once
// The answer buttons of the library's boxes: a skinned push button per answer code n (1 to 11,
// control id 9999 + n) and, for the keyboard, an off-screen native twin with the control id n.
// The dialog's own navigation (Tab, Shift+Tab, Space) works on the twins; the focus of a twin is
// mirrored onto its skinned button, and a twin's click stands for a click on that button.
//
// Ownership: the object owns the native twins (created in the box window, deleted with the
// object); the skinned buttons belong to the panel they were added to. UI thread only.
#include <QxMfc.h>
#include "LumarelExport.h"

class CUIButton;
class CUIContainer;
class CUIManager;

class LUMAREL_API CUITwinButtons
{
public:
    static const int kMaxCode = 11;
    static const int kSkinnedIdBase = 9999;
    static const int kWidth = 80;
    static const int kHeight = 25;

    // pszImage: the picture holding the normal, hover and pressed looks side by side.
    explicit CUITwinButtons(const wchar_t* pszImage);
    ~CUITwinButtons();

    // Adds the skinned button of code n to the panel, anchored to its bottom-right corner at the
    // distances given, and the native twin in the manager's window. Null (and nothing added) when
    // n is outside 1 to 11 or its button exists in a live window; a box run again builds its
    // buttons anew, since the window of the run before destroyed their twins.
    CUIButton* Add(CUIManager* pManager, CUIContainer* pPanel, const wchar_t* pszText, int nCode, int nRight,
                   int nBottom);
    CButton* GetTwin(int nCode) const;

    // A WM_COMMAND from a twin that took the keyboard focus: the skinned button takes it too.
    // True when the command was such a notification.
    bool MirrorFocus(CUIManager* pManager, WPARAM wParam, LPARAM lParam) const;
    // The code of the twin that sent a click with this WM_COMMAND; 0 for any other command.
    int ClickedCode(WPARAM wParam, LPARAM lParam) const;

    // The code a skinned control id stands for; 0 outside 10000 to 10010.
    static int CodeOfSkinnedId(int nID);

private:
    CUITwinButtons(const CUITwinButtons&) = delete;
    CUITwinButtons& operator=(const CUITwinButtons&) = delete;

    // The twin that sent the command with this notification code; 0 for none.
    int TwinCode(WPARAM wParam, LPARAM lParam, UINT nNotification) const;

    CString m_strImage;
    CButton* m_pTwins[kMaxCode + 1];   // by code; index 0 unused
};
