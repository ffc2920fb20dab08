/*
 * Builds the status text from an optional card part, the selected effect's file and name if there
 * is one, and the three counts, which are always shown. The labels come from CLanguage by number.
 */
#include "ViewStatusLine.h"

#include <Language.h>
#include <SmpEffect.h>
#include <cstring>
#include <string>

namespace
{
enum
{
    TEXT_FILE = 63,
    TEXT_NAME = 64,
    TEXT_EFFECTS = 65,
    TEXT_SELECTED = 66,
    TEXT_UNLINKED = 67,
    TEXT_CARD = 561,
};

CString Label(int nText)
{
    return CLanguage::GetInstance().GetString(nText);
}

// A fixed field of the effect, which need not end in a terminator.
CString Ansi(const char* pszField, size_t nSize)
{
    // strnlen stops at the field's size, so a completely filled field isn't read past its end; the
    // std::string then supplies the terminator CA2W needs.
    const std::string text(pszField, strnlen(pszField, nSize));
    return CString(CA2W(text.c_str(), CP_THREAD_ACP));
}
} // namespace

CString CViewStatusLine::Format(const SFigures& f, const CSmpEffect* pSelected, const wchar_t* pszCard)
{
    CString strCounts;
    // The escapes are the full-width colon and the ideographic space.
    strCounts.Format(L"%s\xFF1A%d\x3000\x3000%s\xFF1A%d\x3000\x3000%s\xFF1A%d", (LPCWSTR)Label(TEXT_EFFECTS),
                     f.nEffects, (LPCWSTR)Label(TEXT_SELECTED), f.nSelected, (LPCWSTR)Label(TEXT_UNLINKED),
                     f.nUnlinked);
    CString strLine;
    if (pszCard != nullptr)
        strLine.Format(L"%s\xFF1A%s    ", (LPCWSTR)Label(TEXT_CARD), pszCard);
    if (pSelected != nullptr)
    {
        CString strEffect;
        strEffect.Format(L"%s\xFF1A%s\x3000\x3000%s\xFF1A%s\x3000\x3000", (LPCWSTR)Label(TEXT_FILE),
                         (LPCWSTR)FileTitle(*pSelected), (LPCWSTR)Label(TEXT_NAME), (LPCWSTR)ShownName(*pSelected));
        strLine += strEffect;
    }
    return strLine + strCounts;
}

CString CViewStatusLine::FileTitle(const CSmpEffect& effect)
{
    const CString strPath = Ansi(effect.m_szPath, sizeof(effect.m_szPath));
    const int nSlash = strPath.ReverseFind(L'\\');
    // Without a backslash nSlash is -1, and Mid(0) keeps the whole text.
    const CString strFile = strPath.Mid(nSlash + 1);
    // Drops the last four characters unchecked: Reverb.dll gives Reverb, a name of four or fewer
    // gives empty text.
    return strFile.Left(strFile.GetLength() > 4 ? strFile.GetLength() - 4 : 0);
}

CString CViewStatusLine::ShownName(const CSmpEffect& effect)
{
    return Ansi(effect.m_szName, sizeof(effect.m_szName));
}

bool CViewStatusLine::IsLinked(const CSmpEffect& effect)
{
    return effect.m_ChannelList.m_InputPeerIDs.GetCount() > 0 || effect.m_ChannelList.m_OutputPeerIDs.GetCount() > 0;
}
