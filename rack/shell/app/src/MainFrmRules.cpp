/*
 * Answers questions about projects, drivers, titles and pictures from the arguments alone, without
 * a window or a card. The project kinds rest on the lower-cased extension, so ".SPJ" and ".spj"
 * count as the same.
 */
#include "MainFrmRules.h"

const GUID CMainFrmRules::kProtocol11Driver = {
    0xC1243C5E, 0x3991, 0x40EF, {0xB0, 0x39, 0x4B, 0xBA, 0x89, 0x42, 0x76, 0xBB}};
const GUID CMainFrmRules::kProtocol14Driver = {
    0xAAE3A280, 0x9E84, 0x455E, {0xAE, 0x17, 0x00, 0x3C, 0xDB, 0x71, 0x9F, 0xDC}};

namespace {

CString LowerExtension(const CString& strPath)
{
    const int nDot = strPath.ReverseFind(L'.');
    CString strExt = nDot < 0 ? CString() : strPath.Mid(nDot);
    strExt.MakeLower();
    return strExt;
}

} // namespace

CMainFrmRules::PrjKind CMainFrmRules::TreeKindOf(const CString& strPath)
{
    const CString strExt = LowerExtension(strPath);
    if (strExt == L".spj")
        return PRJ_VST;
    if (strExt == L".hpj")
        return PRJ_KX;
    return PRJ_NONE;
}

CMainFrmRules::PrjKind CMainFrmRules::OpenKindOf(const CString& strPath)
{
    // A .rack file can be opened as a VST project, yet TreeKindOf answers PRJ_NONE for it.
    return LowerExtension(strPath) == L".rack" ? PRJ_VST : TreeKindOf(strPath);
}

CString CMainFrmRules::EntryName(const CString& strPath)
{
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
    // "D:\Sets\My.Song.spj" becomes "My.Song".
    CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    const int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

bool CMainFrmRules::IsOtherCardsDriver(const GUID& driver, int nProtocolType)
{
    if (IsEqualGUID(driver, kProtocol11Driver))
        return nProtocolType != 11;
    // This driver serves two protocol types, so a card of type 17 is no mismatch. A driver with
    // neither GUID is not reported.
    if (IsEqualGUID(driver, kProtocol14Driver))
        return nProtocolType != 14 && nProtocolType != 17;
    return false;
}

CString CMainFrmRules::FrameTitle(const CString& strBase, const CString& strViewText)
{
    return strViewText.IsEmpty() ? strBase : strBase + L" - " + strViewText;
}

BOOL CMainFrmRules::IsBackgroundFile(const CString& strStored)
{
    return strStored.IsEmpty() || strStored.FindOneOf(L"\\/:") >= 0;
}
