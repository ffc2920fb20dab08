/*
 * Collects plug-in paths without repeats and turns two lists of them into one message, each under
 * its own heading. An empty list adds no heading, so with both empty the text is empty.
 */
#include "MissingPlugins.h"
#include <Sonafer.h>

namespace
{
enum
{
    TEXT_NOT_FOUND = 366,
    TEXT_LOAD_FAILED = 367,
};

void AppendList(CString& strText, int nHeading, const std::vector<CString>& paths)
{
    if (paths.empty())
        return;
    strText += CLanguage::GetInstance().GetString(nHeading);
    for (const CString& s : paths)
        strText += s + L"\n";
}
} // namespace

CString CMissingPlugins::MessageText() const
{
    CString strText;
    AppendList(strText, TEXT_NOT_FOUND, m_NotFound);
    AppendList(strText, TEXT_LOAD_FAILED, m_LoadFailed);
    return strText;
}

// Paths that differ only in case count as one; the first spelling stays.
void CMissingPlugins::AddOnce(std::vector<CString>& list, const CString& strPath)
{
    for (const CString& s : list)
        if (s.CompareNoCase(strPath) == 0)
            return;
    list.push_back(strPath);
}
