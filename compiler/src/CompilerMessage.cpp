/*
 * Shows compiler messages and converts the ANSI names that go into them to wide strings. Text
 * passes through a bounded conversion, so a null or empty name comes out as an empty string.
 */
#include "CompilerMessage.h"
#include <string.h>

void CCompilerMessage::Show(const DspContext* pContext, const wchar_t* pszText, const wchar_t* pszCaption)
{
    CStringW strCaption = pszCaption != nullptr ? CStringW(pszCaption) : CStringW(Text(1));
    if (pContext != nullptr && pContext->m_pfnMessageBox != nullptr)
        pContext->m_pfnMessageBox(nullptr, pszText, strCaption, 0);
    else
        CModalLoop::ShowMessageBox(nullptr, pszText, strCaption, MB_OK);
}

CStringW CCompilerMessage::Widen(const char* pszText, int nMax)
{
    if (pszText == nullptr)
        return CStringW();
    // The bounded length lets a fixed-size field without a terminator be read up to nMax bytes.
    const int nLen = (int)strnlen(pszText, (size_t)nMax);
    if (nLen == 0)
        return CStringW();
    wchar_t buffer[520];
    const int n = MultiByteToWideChar(CP_ACP, 0, pszText, nLen < 512 ? nLen : 512, buffer, 519);
    // A failed conversion returns 0, which leaves an empty string.
    buffer[n > 0 ? n : 0] = 0;
    return CStringW(buffer);
}

CStringW CCompilerMessage::FileNameWithoutHdp(const CSmpEffect* pEffect)
{
    const char* pszName = pEffect->GetPluginName();
    CStringW strName = Widen(pszName != nullptr ? pszName : pEffect->m_szPath, CEffect::PATH_SIZE);
    strName.Replace(L".hdp", L"");
    return strName;
}
