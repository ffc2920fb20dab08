/*
 * Loads a skin library and walks the element list stored in it as an XML resource. The library
 * must be loaded first; LoadPluginUIXml then hands the resource text to the parser, and repeated
 * GetNextUIElement calls step through it until one returns FALSE. The module handle and
 * m_bXmlLoaded gate these steps.
 */
#include "SkinResource.h"
#include "Markup.h"

#include <string.h>

namespace {

void ClearElement(_UIElement& element)
{
    memset(&element, 0, sizeof(element));
    // Must follow the memset, which would wipe the -1 values.
    for (int word : {8, 9, 15, 17})
        element.nWord[word] = -1;
}

// The resource's text up to its first NUL byte, never past the resource's end, converted from
// the calling thread's ANSI code page.
CString ResourceText(HINSTANCE hModule, HRSRC hRes)
{
    CString text;
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const char* pBytes = hData ? static_cast<const char*>(::LockResource(hData)) : NULL;
    if (!pBytes)
        return text;
    int nBytes = int(strnlen(pBytes, ::SizeofResource(hModule, hRes)));
    // The first call only measures. With an explicit byte count no terminator is counted, so "abc"
    // gives 3 and ReleaseBuffer gets the exact length.
    int nChars = MultiByteToWideChar(CP_THREAD_ACP, 0, pBytes, nBytes, NULL, 0);
    if (nChars > 0) {
        MultiByteToWideChar(CP_THREAD_ACP, 0, pBytes, nBytes, text.GetBuffer(nChars), nChars);
        text.ReleaseBuffer(nChars);
    }
    return text;
}

} // namespace

CSkinResource::CSkinResource()
    : m_hSkinRes(NULL), m_pXml(new CMarkup), m_bXmlLoaded(FALSE)
{
}

CSkinResource::~CSkinResource()
{
    UnloadSkinResDLL();
    delete m_pXml;
}

BOOL CSkinResource::LoadSkinResDll(const wchar_t* pszPath)
{
    // A second load is refused until UnloadSkinResDLL runs, so the first handle is not lost.
    if (m_hSkinRes || !pszPath)
        return FALSE;
    m_hSkinRes = ::LoadLibraryW(pszPath);
    return m_hSkinRes != NULL;
}

void CSkinResource::UnloadSkinResDLL()
{
    if (m_hSkinRes)
        ::FreeLibrary(m_hSkinRes);
    m_hSkinRes = NULL;
}

HINSTANCE CSkinResource::GetSkinRegDLLHandle() const
{
    return m_hSkinRes;
}

BOOL CSkinResource::LoadPluginUIXml(const wchar_t* pszResName)
{
    // Cleared first, so a failed load leaves no older document to walk.
    m_bXmlLoaded = FALSE;
    if (!pszResName || !m_hSkinRes || !m_pXml)
        return FALSE;
    HRSRC hRes = ::FindResourceW(m_hSkinRes, pszResName, L"XML");
    if (!hRes)
        return FALSE;
    if (!m_pXml->SetDoc(ResourceText(m_hSkinRes, hRes)))
        return FALSE;
    m_bXmlLoaded = TRUE;
    return TRUE;
}

BOOL CSkinResource::GetNextUIElement(_UIElement& element)
{
    ClearElement(element);
    // FindChildElem moves the parser on by one match, so the next call yields the next element.
    if (!m_bXmlLoaded || !m_pXml->FindChildElem(L"Element"))
        return FALSE;
    CString name = m_pXml->GetChildAttrib(L"name");
    lstrcpynW(element.szName, name, int(sizeof(element.szName) / sizeof(element.szName[0])));
    return TRUE;
}
