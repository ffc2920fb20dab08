#include "DeviceMessage.h"

#include <windows.h>

#include "DspContext.h"
#include "Language.h"

void CDeviceMessage::Show(const DspContext* context, int textId)
{
    const CLanguage& language = CLanguage::GetInstance();
    const wchar_t* text = language.GetString(textId);
    const wchar_t* caption = language.GetString(1);
    if (context && context->m_pfnMessageBox)
        context->m_pfnMessageBox(nullptr, text, caption, MB_OK);
    else
        MessageBoxW(nullptr, text, caption, MB_OK);
}
