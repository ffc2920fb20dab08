/*
 * Looks up text and caption by number in the language table and shows them in an OK box.
 */
#include "DeviceMessage.h"

#include "DspContext.h"
#include "Language.h"

void CDeviceMessage::Show(const DspContext* context, int textId, int captionId, HWND owner)
{
    const CLanguage& language = CLanguage::GetInstance();
    const wchar_t* text = language.GetString(textId);
    const wchar_t* caption = language.GetString(captionId);
    // The context may be null: OnSendFailed passes the manager's pointer unchecked.
    if (context && context->m_pfnMessageBox)
        context->m_pfnMessageBox(owner, text, caption, MB_OK);
    else
        CModalLoop::ShowMessageBox(owner, text, caption, MB_OK);
}
