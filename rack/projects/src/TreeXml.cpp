/*
 * Splits file names off paths and carries named groups of a CTreeData tree out of and into the
 * library list's XML.
 */
#include "TreeXml.h"
#include <PathChecks.h>
#include <Markup.h>
#include <wchar.h>

CString FileNameOf(const CString& strPath, bool bEmptyWithoutBackslash)
{
    const int nSlash = strPath.ReverseFind(L'\\');
    if (nSlash < 0)
        return bEmptyWithoutBackslash ? CString() : strPath;
    // With C:\a\b.hpj the last backslash is at 4, so Mid(5) gives b.hpj; a trailing backslash
    // gives empty text.
    return strPath.Mid(nSlash + 1);
}

void ReadGroups(CMarkup& xml, CTreeData* pTarget, CTreeData& reader, const std::function<CTreeData*()>& newGroup)
{
    while (xml.FindElem(L"Items"))
    {
        CTreeData* pGroup = newGroup();
        pGroup->m_strName = xml.GetAttrib(L"Name");
        pTarget->AddChild(pGroup);
        // Must stay paired with OutOfElem, or the next FindElem would search inside this group.
        xml.IntoElem();
        reader.LoadXml(xml, pGroup);
        xml.OutOfElem();
    }
}

void SaveGroupXml(CMarkup& xml, const CTreeData& group)
{
    xml.AddElem(L"Items");
    xml.SetAttrib(L"Name", group.GetName());
    xml.IntoElem();
    for (int i = 0; i < group.GetChildCount(); ++i)
        group.GetChildAt(i)->SaveXml(xml);
    xml.OutOfElem();
}
