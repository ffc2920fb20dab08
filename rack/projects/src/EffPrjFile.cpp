/*
 * Opens, saves, clears and compares the projects of one plug-in kind, VST or KX. Opening parses
 * the file into a CPrjImage, stops the audio for VST and rebuilds the graph: plug-ins first, then
 * the ASIO nodes, then links to missing plug-ins are taken out; rack files go through CRackImport
 * instead. Saving gathers the graph into an image and writes it. RenewSavedState copies the nodes
 * and notes after a successful open or save, and IsPrjModified compares the live project with that
 * copy. m_strPath names the file that a plain save writes to.
 */
#include "EffPrjFile.h"
#include <KernelHandle.h>
#include <PathChecks.h>
#include "EffPrjTreeData.h"
#include "TreeData.h"
#include <ctype.h>
#include <string.h>
#include <Sonafer.h>
#include <Brennet.h>
#include <DealSpectrumGraph.h>
#include <UIMessageBox.h>
#include "CheckPluginFile.h"
#include "IRackShell.h"
#include "MissingPlugins.h"
#include "PrjFormat.h"
#include "RackImport.h"
#include "ViewEx.h"

namespace
{
const char kFallbackDriver[] = "QX47 ASIO Driver";
const int kCaptionMessage = 1;
const int kCaptionFile = 3;

// Unique IDs that the reader treats specially.
enum
{
    UID_OLD_EXCITER = 9,
    UID_EXCITER = 313,
    UID_INPUT_ROUTING = 273,
    UID_OUTPUT_ROUTING = 274,
    UID_MIC = 275,
    UID_MIC_2 = 8012,
    UID_MIC_3 = 8014,
};
// Parameter indexes, counted from 0, that ApplyParameters treats specially.
enum
{
    EXCITER_AMOUNT = 6,
    EXCITER_SCALE = 16,
    ROUTING_PARAM = 4,
};
const float kExciterLimit = 60.0f;

enum
{
    TEXT_CREATE_FAILED = 174,
    TEXT_TOO_OLD = 175,
    TEXT_OPEN_FAILED = 300,
    TEXT_ASIO_LOST = 369,
    TEXT_WRONG_FILE = 381,
    TEXT_TOO_NEW = 383,
    TEXT_BAD_RACK = 487,
    TEXT_ENGINE_BUSY = 564,
    TEXT_NEW_PROJECT = 33,
    TEXT_EMPTY_PATH = 173,
    TEXT_ASK_KX_CLOSE = 178,
    TEXT_ASK_VST_CLOSE = 179,
    TEXT_ASK_NEW = 378,
    TEXT_ASK_OPEN = 379,
    TEXT_ALREADY_OPEN = 380,
    TEXT_KX_FILES = 508,
    TEXT_VST_FILES = 509,
    TEXT_ALL_PROJECTS = 510,
};

// The project image and the effects hold text in the thread's ANSI code page, the windows and file
// calls here use wide text. Wide and Ansi are the two directions between them.
CString Wide(const std::string& ansi)
{
    return CString(CA2W(ansi.c_str(), CP_THREAD_ACP));
}

std::string Ansi(const wchar_t* psz)
{
    return std::string(CW2A(psz, CP_THREAD_ACP));
}


// Keeps at most nSize - 1 characters and zeroes the rest of the buffer, so nothing of a longer
// earlier text remains behind a shorter new one.
void CopyAnsi(char* pszOut, size_t nSize, const std::string& text)
{
    memset(pszOut, 0, nSize);
    memcpy(pszOut, text.c_str(), strnlen(text.c_str(), nSize - 1));
}
} // namespace

// MsgBox and ShowText go through this replaceable pointer, which starts out as UIMsgBox; a box
// shown past it would escape a hook.
CTestHook<CEffPrjFile::PFN_MSGBOX> CEffPrjFile::s_pfnMsgBox(&UIMsgBox);

// Not a network share or device path, whose code would come from another machine.
bool CEffPrjFile::IsLocalPath(const std::string& path)
{
    return path.size() > 3 && isalpha((unsigned char)path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

int CEffPrjFile::MsgBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags)
{
    return s_pfnMsgBox(hOwner, pszText, pszCaption, nFlags);
}

CEffPrjFile::CEffPrjFile(CPlugInList* pPlugInList, SonaferDealEntry* pDealEntry, CViewEx* pView, int nKind,
                         IRackShell* pShell)
    : m_nSaveAnswer(1), m_nVersion(0), m_pPlugInList(pPlugInList), m_pTextList(nullptr), m_pDealEntry(pDealEntry),
      m_pView(pView), m_nKind(nKind), m_bClosing(0), m_pNoAsioIn(nullptr), m_pNoAsioOut(nullptr), m_bModified(0),
      m_pShell(pShell)
{
    memset(m_szWorkPath, 0, sizeof(m_szWorkPath));
    // The note list comes from the view. Without a view m_pTextList stays null, so code that uses
    // it has to test it first.
    if (m_pView != nullptr)
        m_pView->GetLPDrawTextList(&m_pTextList);
}

CEffPrjFile::~CEffPrjFile()
{
}

int CEffPrjFile::ShowText(int nText, int nCaption, UINT nFlags, LPCWSTR pszArg)
{
    CLanguage& lang = CLanguage::GetInstance();
    CString strText = lang.GetString(nText);
    // The text serves as a format only when an argument is given, so a percent sign in a text
    // without one is shown as it stands.
    if (pszArg != nullptr)
    {
        CString strFormatted;
        strFormatted.Format(strText, pszArg);
        strText = strFormatted;
    }
    return s_pfnMsgBox(Owner(), strText, lang.GetString(nCaption), nFlags);
}

HWND CEffPrjFile::Owner() const
{
    return m_pShell != nullptr ? m_pShell->GetMainHwnd() : nullptr;
}

CString CEffPrjFile::GetProgramFolder()
{
    return CTreeData::GetProgramFolder();
}

// ---------------------------------------------------------------------------------------------
// Commands

CString CEffPrjFile::FileNameOf(const CString& strPath)
{
    // Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text.
    return strPath.Mid(strPath.ReverseFind(L'\\') + 1);
}

// IDYES, IDNO, or IDCANCEL for any other way the box was closed.
int CEffPrjFile::AskSave(int nText)
{
    const int nAnswer = ShowText(nText, kCaptionMessage, MB_YESNOCANCEL | MB_ICONQUESTION);
    return nAnswer == IDYES || nAnswer == IDNO ? nAnswer : IDCANCEL;
}

// The compact program replaces its project without a question: the change is dropped, as if
// answered No. Its closing question stays.
int CEffPrjFile::AskSaveBeforeReplacing(int nText)
{
#ifdef QX47_COMPACT
    (void)nText;
    return IDNO;
#else
    return AskSave(nText);
#endif
}

// The compact program lets choosing the open file pass silently.
void CEffPrjFile::ShowAlreadyOpen()
{
#ifndef QX47_COMPACT
    ShowText(TEXT_ALREADY_OPEN, kCaptionMessage, 0);
#endif
}

// The compact program keeps no recent list and no project tree of its own.
void CEffPrjFile::FileInTree(const CString& strPath)
{
#ifdef QX47_COMPACT
    (void)strPath;
#else
    if (m_pShell != nullptr)
        m_pShell->AddPrjFileToTree(strPath);
#endif
}

void CEffPrjFile::SetPrjTitle(const CString& strName)
{
    if (m_pView != nullptr)
        m_pView->SetProjectTitle(strName);
}

// Call this only when the project and its file agree: both copies come from the live objects, so
// unsaved changes present at that moment would no longer be seen by IsPrjModified.
void CEffPrjFile::RenewSavedState()
{
    CollectPlugRecords();
    CopyTextObjList();
}

// Empties the project but keeps the ASIO nodes. Returns FALSE with the graph left in place when
// the question is cancelled, the save fails or the audio does not stop.
BOOL CEffPrjFile::ClearPrj()
{
    if (IsPrjModified())
    {
        const int nAnswer = AskSaveBeforeReplacing(TEXT_ASK_NEW);
        if (nAnswer == IDCANCEL || (nAnswer == IDYES && !SavePrj()))
            return FALSE;
    }
    // As for an open: a block that does not end in time leaves the project as it was.
    if (m_nKind == KIND_VST && !m_pDealEntry->StopEffect())
    {
        // Takes the stop request back, so processing goes on after the failed attempt.
        m_pDealEntry->StartEffect(1);
        ShowText(TEXT_ENGINE_BUSY, kCaptionMessage, MB_ICONWARNING);
        return FALSE;
    }
    m_pPlugInList->BeginEdit();
    m_strPath.Empty();
    // The saved records lose the same plug-ins and links as the graph does below, so the two lists
    // still agree node for node.
    ClearPlugRecords();
    {
        // The level bars draw also while the driver is loaded but not streaming, when nothing
        // above paused them: the graph changes under their lock.
        CDealSpectrumGraph::CDrawLock drawing(m_pDealEntry);
        // Runs from the end because RemoveAt moves the later nodes down by one. Nodes from
        // FIRST_NODE_ID up stay, but lose their links, since the plug-ins at the other ends are
        // gone.
        for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
            if (m_pPlugInList->GetAt(i)->m_nPlugInID < PrjFormat::FIRST_NODE_ID)
                m_pPlugInList->RemoveAt(i);
        for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
            m_pPlugInList->GetAt(i)->m_ChannelList.RemoveAll();
    }
    if (m_pView != nullptr)
        m_pView->ClearAllTextList();
    // The view's notes were cleared above, so their saved copy is emptied to match.
    m_BackTextList.RemoveAll();
    SetPrjTitle(CLanguage::GetInstance().GetString(TEXT_NEW_PROJECT));
    if (m_nKind == KIND_KX && m_pView != nullptr)
        m_pView->OnResetLinker();
    m_pPlugInList->EndEdit();
    // The ASIO nodes stay and stream on: processing resumes on the emptied graph.
    if (m_nKind == KIND_VST)
        m_pDealEntry->StartEffect(1);
    return TRUE;
}

// Case-sensitive, as the project trees file them: ".hpj" (by path with its dot), "spj", "rack".
BOOL CEffPrjFile::HasProjectExtension(const CString& strPath, bool bByPath) const
{
    // By path, a name such as demohpj is refused for want of the dot; a file picked in the dialog
    // needs just the last three letters.
    if (m_nKind == KIND_KX)
        return bByPath ? strPath.Right(4) == L".hpj" : strPath.Right(3) == L"hpj";
    return strPath.Right(3) == L"spj" || strPath.Right(4) == L"rack";
}

// The previous path is a copy: the current one changes before the read, and comes back from it
// when the read fails.
BOOL CEffPrjFile::ReadChosen(const CString& strPath, CString strPrevious, bool bToTree)
{
    m_strPath = strPath;
    if (!LoadPrjFile(strPath))
    {
        m_strPath = strPrevious;
        return FALSE;
    }
    // Runs only after a successful read; a failed one must not replace the saved state.
    RenewSavedState();
    if (bToTree)
        FileInTree(strPath);
    SetPrjTitle(FileNameOf(strPath));
    return TRUE;
}

BOOL CEffPrjFile::OpenPrjFile()
{
    if (IsPrjModified())
    {
        const int nAnswer = AskSaveBeforeReplacing(TEXT_ASK_OPEN);
        if (nAnswer == IDCANCEL)
            return FALSE;
        if (nAnswer == IDYES)
        {
            if (SavePrj())
                m_strPath.Empty();
            return FALSE;
        }
    }
    CString strChosen;
    if (!ChooseFile(TRUE, CString(), strChosen) || strChosen.IsEmpty())
        return FALSE;
    if (strChosen == m_strPath)
    {
        ShowAlreadyOpen();
        return FALSE;
    }
    if (!HasProjectExtension(strChosen, false))
    {
        ShowText(TEXT_WRONG_FILE, kCaptionMessage, 0, strChosen);
        return FALSE;
    }
    return ReadChosen(strChosen, m_strPath, true);
}

BOOL CEffPrjFile::OpenPrjFileByPath(LPCWSTR pszPath)
{
    const CString strPath = pszPath != nullptr ? pszPath : L"";
    if (strPath.IsEmpty())
    {
        ShowText(TEXT_EMPTY_PATH, kCaptionMessage, 0);
        return FALSE;
    }
    if (strPath == m_strPath)
    {
        ShowAlreadyOpen();
        return FALSE;
    }
    if (IsPrjModified())
    {
        const int nAnswer = AskSaveBeforeReplacing(TEXT_ASK_OPEN);
        if (nAnswer == IDCANCEL || (nAnswer == IDYES && !SavePrj()))
            return FALSE;
        if (nAnswer == IDYES)
            m_strPath.Empty();
    }
    if (!HasProjectExtension(strPath, true))
    {
        ShowText(TEXT_WRONG_FILE, kCaptionMessage, 0, strPath);
        return FALSE;
    }
    // The last argument keeps a .rack file that is opened by path out of the project tree.
    return ReadChosen(strPath, m_strPath, strPath.Right(5) != L".rack");
}

// A project read from a rack file is never written over: it is saved under a new ".spj" name.
BOOL CEffPrjFile::SavePrj()
{
    if (m_strPath.IsEmpty() || m_strPath.Right(4) == L"rack")
        return SaveAsPrjFile();
    if (!SavePrjFile(m_strPath))
        return FALSE;
    // CloseGoesOn sets m_bClosing for a KX project; a save after that leaves the saved copies as
    // they are.
    if (!m_bClosing)
        RenewSavedState();
    return TRUE;
}

BOOL CEffPrjFile::SaveAsPrjFile()
{
    // Proposes the current name without its extension. Only the last dot counts, so mix.v2.spj
    // offers mix.v2. A project without a path gets the default name of its kind.
    CString strName = FileNameOf(m_strPath);
    if (strName.ReverseFind(L'.') >= 0)
        strName = strName.Left(strName.ReverseFind(L'.'));
    if (m_strPath.IsEmpty())
        strName = m_nKind == KIND_KX ? L"KXEffect" : L"VSTEffect";
    CString strChosen;
    if (!ChooseFile(FALSE, strName, strChosen) || strChosen.IsEmpty() || !SavePrjFile(strChosen))
        return FALSE;
    // The path changes only once the file is written, so a cancelled or failed save leaves the
    // project tied to its old file.
    m_strPath = strChosen;
    if (!m_bClosing)
        RenewSavedState();
    SetPrjTitle(FileNameOf(strChosen));
    FileInTree(strChosen);
    if (m_pShell != nullptr)
        m_pShell->SetLastSavedProject(strChosen);
    return TRUE;
}

// The program may still stay after the Yes (the other project's question cancelled, or this
// save failed): the project stays where it was saved, with its saved state.
void CEffPrjFile::AskSavePrj()
{
    // Tells the closing code the outcome: 1 when nothing had to be saved, IDYES when the project
    // was saved, IDNO when the change is to be dropped, 0 when the program must stay open.
    m_nSaveAnswer = 1;
    if (!IsPrjModified())
        return;
    const int nAnswer = AskSave(m_nKind == KIND_KX ? TEXT_ASK_KX_CLOSE : TEXT_ASK_VST_CLOSE);
    m_nSaveAnswer = nAnswer == IDYES ? IDYES : nAnswer == IDNO ? IDNO : 0;
    // A save that failed or was cancelled keeps the program open.
    if (nAnswer == IDYES && !SavePrj())
        m_nSaveAnswer = 0;
}

// Belongs after AskSavePrj, once it is certain that the program closes, because it gives up the
// project's path. It acts only after an answered and saved Yes.
void CEffPrjFile::CloseGoesOn()
{
    if (m_nSaveAnswer != IDYES)
        return;
    if (m_nKind == KIND_KX)
        m_bClosing = 1;
    m_strPath.Empty();
}

BOOL CEffPrjFile::ChooseFile(BOOL bOpen, const CString& strDefaultName, CString& strPath)
{
    CLanguage& lang = CLanguage::GetInstance();
    // The filter is made of pairs of label and pattern, each part ended by a bar; a double bar
    // ends the whole.
    CString strFilter;
    if (m_nKind == KIND_KX)
        strFilter.Format(L"%s(*.hpj)|*.hpj||", lang.GetString(TEXT_KX_FILES));
    else if (bOpen)
        strFilter.Format(L"%s|*.spj;*.rack|%s(*.spj)|*.spj|LiveProfessor(*.rack)|*.rack||",
                         lang.GetString(TEXT_ALL_PROJECTS), lang.GetString(TEXT_VST_FILES));
    else
        strFilter.Format(L"%s(*.spj)|*.spj||", lang.GetString(TEXT_VST_FILES));
    // The second argument is the extension that the dialog appends to a name typed without one.
    CFileDialog dialog(bOpen, m_nKind == KIND_KX ? L"hpj" : L"spj", bOpen ? nullptr : (LPCWSTR)strDefaultName,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, CWnd::FromHandle(Owner()));
    // The library's folder of the kind, where the project pane lists projects: not the process's
    // current folder, which is wherever the program was started from.
    const CString strFolder = CEffPrjTreeData::GetLibraryRoot() + (m_nKind == KIND_KX ? L"\\KXEffect" : L"\\VSTEffect");
    if (FolderExists(strFolder))
        dialog.m_ofn.lpstrInitialDir = strFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Writing

BOOL CEffPrjFile::SavePrjFile(LPCWSTR pszPath)
{
    CPrjImage image;
    GatherImage(image);
    if (!WriteReplacing(pszPath, image.Write(m_nKind)))
    {
        ShowText(TEXT_CREATE_FAILED, kCaptionFile, 0);
        return FALSE;
    }
    // The file now has the current format, whatever version it was read from. The caller renews
    // the saved copies, which this method leaves alone.
    m_nVersion = PrjFormat::VERSION_CURRENT;
    m_bModified = 0;
    return TRUE;
}

// The new content goes to a temporary file beside the project, which then replaces the project:
// until the replacement, the old file stays whole.
bool CEffPrjFile::WriteReplacing(LPCWSTR pszPath, const std::string& bytes)
{
    const CString strTemp = CString(pszPath) + L".tmp";
    HANDLE h = CreateFileW(strTemp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    // Success needs the full length written and flushed before the replacement; otherwise a
    // cut-off file could end up under the project's name.
    const bool bWritten = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &nWritten, nullptr) &&
                          nWritten == bytes.size() && FlushFileBuffers(h);
    CloseHandle(h);
    if (bWritten && MoveFileExW(strTemp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Reached when writing or replacing failed. The temporary file is removed, so a failed save
    // leaves nothing beside the project.
    DeleteFileW(strTemp);
    return false;
}

void CEffPrjFile::GatherImage(CPrjImage& image)
{
    image.m_nVersion = PrjFormat::VERSION_CURRENT;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect->m_nPlugInID == PrjFormat::ASIO_INPUT_ID || pEffect->m_nPlugInID == PrjFormat::ASIO_OUTPUT_ID)
        {
            // ASIO nodes are not stored as plug-in records. Here they only set the flag; their
            // data is gathered below together with the driver's name.
            image.m_bAsio = true;
            continue;
        }
        image.m_Plugins.emplace_back();
        GatherPlugin(pEffect, image.m_Plugins.back());
    }
    if (image.m_bAsio)
    {
        CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(PrjFormat::ASIO_INPUT_ID);
        CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(PrjFormat::ASIO_OUTPUT_ID);
        // The engine names the driver in the node's display name; its path field stays empty.
        if (pIn != nullptr)
            image.m_strDriver = pIn->m_szPath[0] != '\0' ? pIn->m_szPath : pIn->m_szName;
        GatherAsioNode(pIn, true, image.m_AsioIn);
        GatherAsioNode(pOut, false, image.m_AsioOut);
    }
    image.m_nEditLock = m_pView != nullptr ? m_pView->GetEditLock() : 0;
    if (m_pTextList != nullptr)
        for (INT_PTR i = 0; i < m_pTextList->GetCount(); ++i)
            image.m_Notes.push_back(m_pTextList->GetAt(i));
    GatherMarks(image);
}

void CEffPrjFile::GatherPlugin(CSmpEffect* pEffect, SPrjPlugin& plugin)
{
    plugin.uniqueID = pEffect->m_nUniqueID;
    plugin.bLoaderRecord = pEffect->m_nUniqueID == PrjFormat::LOADER_UNIQUE_ID;
    // The length is bounded by the array, so a path that fills it without a terminator is not read
    // past its end.
    plugin.path = std::string(pEffect->m_szPath, strnlen(pEffect->m_szPath, sizeof(pEffect->m_szPath)));
    if (plugin.bLoaderRecord)
        plugin.daName = std::string(pEffect->m_szDaFileName, strnlen(pEffect->m_szDaFileName, sizeof(pEffect->m_szDaFileName)));
    plugin.pluginID = pEffect->m_nPlugInID;
    plugin.x = pEffect->m_x;
    plugin.y = pEffect->m_y;
    plugin.expanded = pEffect->m_bUIAttrSet != 0;
    plugin.bypass = pEffect->m_bBypass != 0;
    plugin.disconnected = pEffect->m_bDisconnected != 0;
    plugin.mute = pEffect->m_bMute != 0;
    plugin.name = std::string(pEffect->m_szName, strnlen(pEffect->m_szName, PrjFormat::NAME_MAX));
    plugin.lastSelection = pEffect->m_wCurPresetCmd;
    // Without a loaded AEffect the record is written with no parameters.
    const int nParams = pEffect->m_pEffect != nullptr ? pEffect->m_pEffect->numParams : 0;
    for (int i = 0; i < nParams; ++i)
        plugin.params.push_back(pEffect->EffGetParameter(i));
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
        plugin.links.push_back(pEffect->m_ChannelList[i]);
    for (INT_PTR s = 0; s < pEffect->m_SnapshotList.GetCount(); ++s)
    {
        const CSnapshot& snapshot = pEffect->m_SnapshotList[s];
        SPrjSnapshot stored;
        stored.name = Ansi(snapshot.GetSnapshotName());
        stored.time = Ansi(snapshot.GetCreatTime());
        for (int v = 0; v < snapshot.GetCount(); ++v)
            stored.values.push_back(snapshot.GetAt(v));
        plugin.snapshots.push_back(stored);
    }
}

// The input node keeps its channels and names in the In lists, the output node in the Out lists,
// and bInput picks the pair. A null node leaves the stored one as it was constructed.
void CEffPrjFile::GatherAsioNode(CSmpEffect* pNode, bool bInput, SPrjAsioNode& node)
{
    if (pNode == nullptr)
        return;
    node.x = pNode->m_x;
    node.y = pNode->m_y;
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
        node.links.push_back(pNode->m_ChannelList[i]);
    const INT_PTR nEntries = bInput ? pNode->m_InLinkAsioList.GetCount() : pNode->m_OutLinkAsioList.GetCount();
    for (INT_PTR k = 0; k < nEntries; ++k)
    {
        const SLinkASIOChannel& entry = bInput ? pNode->m_InLinkAsioList[k] : pNode->m_OutLinkAsioList[k];
        SPrjChannelEntry stored;
        stored.pin = entry.nLinkIndex;
        stored.channel = entry.nAsioChannel;
        const INT_PTR nNames = bInput ? pNode->m_InAsioChaNameList.GetCount() : pNode->m_OutAsioChaNameList.GetCount();
        // A channel outside the list of known names is stored without a name, but its pin and
        // number are kept.
        if (entry.nAsioChannel >= 0 && entry.nAsioChannel < nNames)
            stored.name = bInput ? pNode->m_InAsioChaNameList[entry.nAsioChannel].szName
                                 : pNode->m_OutAsioChaNameList[entry.nAsioChannel].szName;
        node.entries.push_back(stored);
    }
}

void CEffPrjFile::GatherMarks(CPrjImage& image)
{
    CASIOChnnManager* pManager = m_pDealEntry != nullptr ? m_pDealEntry->m_pChnnManager : nullptr;
    image.m_bMarks = m_nKind == KIND_VST && pManager != nullptr;
    if (!image.m_bMarks)
        return;
    // The manager's mark lists are brought up to date before they are copied, or the file could
    // receive marks of an earlier state.
    pManager->UpdateLinkMarkList();
    for (INT_PTR i = 0; i < pManager->m_InLinkMarkList.GetCount(); ++i)
        image.m_InMarks.push_back(pManager->m_InLinkMarkList[i]);
    for (INT_PTR i = 0; i < pManager->m_OutLinkMarkList.GetCount(); ++i)
        image.m_OutMarks.push_back(pManager->m_OutLinkMarkList[i]);
}

// ---------------------------------------------------------------------------------------------
// Reading

BOOL CEffPrjFile::LoadPrjFile(LPCWSTR pszPath)
{
    // Everything that can refuse the file comes before the graph is touched: reading, parsing, the
    // test of the kind and the stopping of the audio. From ReadRack or ReadProject on, the old
    // project is gone and the result is TRUE, even when ReadProject had to report missing
    // plug-ins.
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes))
    {
        ShowText(TEXT_OPEN_FAILED, kCaptionFile, MB_ICONERROR);
        return FALSE;
    }
    CPrjImage image;
    const CPrjImage::EParse result = image.Parse(bytes, m_nKind);
    if (result != CPrjImage::PARSE_OK && result != CPrjImage::PARSE_RACK)
        return RefuseFile(result, pszPath);
    // A rack file holds VST plug-ins only: under a KX name it is a file of the wrong kind.
    if (result == CPrjImage::PARSE_RACK && m_nKind != KIND_VST)
        return RefuseFile(CPrjImage::PARSE_BAD_MAGIC, pszPath);
    // The audio thread must be out of the graph before it changes; a block that does not end in
    // time leaves the project as it was.
    if (m_nKind == KIND_VST && !m_pDealEntry->StopEffect())
    {
        m_pDealEntry->StartEffect(1);
        ShowText(TEXT_OPEN_FAILED, kCaptionFile, MB_ICONERROR);
        return FALSE;
    }
    // Set before the graph is read, because ReadRackFile picks its reader by m_nVersion.
    m_nVersion = image.m_nVersion;
    // Plug-ins the new graph shares with the old one are not unloaded and loaded again; those it
    // dropped are unloaded once it is read.
    CPluginModuleHold oldModules(m_pPlugInList);
    {
        // Under the level bars' lock, which nothing else takes while the driver does not stream.
        CDealSpectrumGraph::CDrawLock drawing(m_pDealEntry);
        if (result == CPrjImage::PARSE_RACK)
            ReadRack(bytes);
        else
            ReadProject(image);
    }
    oldModules.Release();
    if (m_pShell != nullptr)
    {
        ::SendMessageW(m_pShell->GetMainHwnd(), WM_COMMAND, IRackShell::ID_SHOW_VIEW_MID, 0);
        if (CSettingConfig::m_ConfigData.m_SwitchToPlugin && !m_pShell->IsCompactLayout())
            m_pShell->ShowPluginPage();
    }
    return TRUE;
}

bool CEffPrjFile::ReadWholeFile(LPCWSTR pszPath, std::string& bytes)
{
    const CKernelHandle h(CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h.IsValid())
        return false;
    LARGE_INTEGER size = {};
    // A file above MAX_FILE_BYTES is refused before memory is set aside for it.
    bool bRead = GetFileSizeEx(h, &size) && size.QuadPart <= MAX_FILE_BYTES;
    if (bRead)
    {
        bytes.resize((size_t)size.QuadPart);
        DWORD nRead = 0;
        // An empty file counts as read without a call to ReadFile, as there is no first byte to
        // point to; the parser then judges the empty content.
        bRead = bytes.empty() || (ReadFile(h, &bytes[0], (DWORD)bytes.size(), &nRead, nullptr) && nRead == bytes.size());
    }
    return bRead;
}

// The result is always FALSE, so LoadPrjFile can show the reason and refuse in one statement.
// Results without a text of their own get the wrong-file message.
BOOL CEffPrjFile::RefuseFile(CPrjImage::EParse result, LPCWSTR pszPath)
{
    switch (result)
    {
    case CPrjImage::PARSE_TOO_OLD: ShowText(TEXT_TOO_OLD, kCaptionMessage, MB_ICONEXCLAMATION, pszPath); break;
    case CPrjImage::PARSE_TOO_NEW: ShowText(TEXT_TOO_NEW, kCaptionMessage, MB_ICONEXCLAMATION); break;
    case CPrjImage::PARSE_BAD_RACK: ShowText(TEXT_BAD_RACK, kCaptionMessage, MB_ICONEXCLAMATION); break;
    default: ShowText(TEXT_WRONG_FILE, kCaptionMessage, MB_ICONEXCLAMATION, pszPath); break;
    }
    return FALSE;
}

void CEffPrjFile::ReadProject(const CPrjImage& image)
{
    // The edit bracket covers the whole rebuild, from emptying the old graph to the last part read
    // from the image.
    m_pPlugInList->BeginEdit();
    if (m_nKind == KIND_KX)
    {
        g_DspManager.m_bResMsgShown = 0;
        if (m_pView != nullptr)
            m_pView->OnResetLinker();
    }
    m_pPlugInList->RemoveAll();
    // These may point to nodes that RemoveAll has just taken out of the graph, so they must not be
    // kept.
    m_pNoAsioIn = m_pNoAsioOut = nullptr;
    if (m_pView != nullptr)
        m_pView->ClearAllTextList();
    ReadPrjBody(image);
    m_pPlugInList->EndEdit();
}

void CEffPrjFile::ReadRack(const std::string& bytes)
{
    m_pPlugInList->RemoveAll();
    m_pNoAsioIn = m_pNoAsioOut = nullptr;
    m_pPlugInList->BeginEdit();
    ReadRackFile(bytes);
    m_pPlugInList->EndEdit();
    if (m_pView != nullptr)
        m_pView->SetEditLock(0);
    if (m_pShell != nullptr)
        ::SendMessageW(m_pShell->GetMainHwnd(), WM_COMMAND, IRackShell::ID_WHOLE_ADJUST_POSITION, 0);
}

// Rack files hold VST plug-ins: they go into the VST graph only.
void CEffPrjFile::ReadRackFile(const std::string& bytes)
{
    if (m_nKind != KIND_VST)
        return;
    CRackImport import(this, m_pDealEntry, m_pPlugInList, m_pView, m_pShell);
    // Version 15 has a reader of its own; any other rack version goes to the reader for version
    // 26.
    if (m_nVersion == PrjFormat::RACK_VERSION_15)
        import.ReadVersion15(bytes);
    else
        import.ReadVersion26(bytes);
}

void CEffPrjFile::ReadPrjBody(const CPrjImage& image)
{
    const int nRecords = (int)image.m_Plugins.size();
    // Progress is shown for VST projects of five or more plug-ins, and only with a shell that can
    // show it.
    const bool bProgress = m_nKind == KIND_VST && nRecords > 4 && m_pShell != nullptr && m_pShell->CanShowProgress();
    if (bProgress)
        m_pShell->ShowProgress(nRecords);
    CMissingPlugins state;
    for (int i = 0; i < nRecords; ++i)
    {
        ReadPlugin(image.m_Plugins[(size_t)i], state);
        if (bProgress)
            m_pShell->SetProgressPos(i + 1);
    }
    // Noted before ReadAsioNodes, which may load a driver: RestartVst has to know whether one was
    // there already.
    const bool bAsioWasLoaded = m_nKind == KIND_VST && m_pDealEntry->IsAsioLoaded();
    // The KX graph has no ASIO nodes: a KX file that claims them is read past, not obeyed.
    if (image.m_bAsio && m_nKind == KIND_VST)
        ReadAsioNodes(image);
    // Waits until the plug-ins and the ASIO nodes are in place. Done earlier, it would miss the
    // links to a missing plug-in that later records still bring in.
    for (int nID : state.MissingIDs())
        RemoveLinksTo(nID);
    if (m_pView != nullptr)
        m_pView->SetEditLock(image.m_nEditLock);
    ReadNotes(image);
    ReadMarks(image);
    if (m_nKind == KIND_VST)
        RestartVst(image, bAsioWasLoaded);
    m_bModified = 0;
    if (bProgress)
        m_pShell->ArmHideProgress();
    // Comes last, so a VST project is already processing again while the message box is open.
    ShowMissing(state);
}

void CEffPrjFile::ReadPlugin(const SPrjPlugin& record, CMissingPlugins& state)
{
    SetDaFileFor(record);
    char szPath[PATH_BUFFER] = {};
    int nUniqueID = record.uniqueID;
    // A record that fails is noted by its plug-in ID and skipped. The rest of the project still
    // loads, and ReadPrjBody removes the links to that ID.
    if (!FindPluginFile(record, szPath, nUniqueID))
    {
        state.AddNotFound(Wide(record.path));
        state.AddMissingID(record.pluginID);
        return;
    }
    CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(szPath);
    if (pEffect == nullptr)
    {
        state.AddLoadFailed(Wide(szPath));
        state.AddMissingID(record.pluginID);
        return;
    }
    // Passes the stored ID and not nUniqueID, which FindPluginFile may have changed to the
    // successor's: ApplyParameters has to see that the values come from an old exciter.
    ApplyRecord(pEffect, record, record.uniqueID);
}

// A loader plug-in asks the host for its image while it loads: the name is in place before
// that; a missing image is looked for in the program's "dab" folder.
void CEffPrjFile::SetDaFileFor(const SPrjPlugin& record)
{
    if (!record.bLoaderRecord)
    {
        // Clears the name that an earlier loader record may have left, so this plug-in does not
        // load with it.
        m_pPlugInList->SetDaFileName(nullptr);
        return;
    }
    std::string name = record.daName;
    if (!PathExistsAnsi(name.c_str()))
    {
        // Takes the bare name out of a path with either kind of slash: D:\sets\hall.dat gives
        // hall.dat, then hall, and the search goes to hall.dab in the folder. A name without a dot
        // stays whole.
        std::string file = name.substr(name.find_last_of("\\/") == std::string::npos ? 0 : name.find_last_of("\\/") + 1);
        file = file.substr(0, file.find_last_of('.'));
        name = Ansi(GetProgramFolder()) + "\\dab\\" + file + ".dab";
    }
    m_pPlugInList->SetDaFileName(name.c_str());
}

// By unique ID in the library; an old exciter (9) is taken by its successor (313); else the
// stored path when it names a local file.
bool CEffPrjFile::FindPluginFile(const SPrjPlugin& record, char* pszBuffer, int& nUniqueID)
{
    if (LocatePlugin(pszBuffer, nUniqueID))
        return true;
    if (nUniqueID == UID_OLD_EXCITER)
    {
        // The first search may have left the path of a library entry whose file is gone, and
        // LocatePlugin starts from what the buffer holds, so it is emptied before the second
        // search.
        memset(pszBuffer, 0, PATH_BUFFER);
        if (LocatePlugin(pszBuffer, UID_EXCITER))
        {
            nUniqueID = UID_EXCITER;
            return true;
        }
    }
    if (IsLocalPath(record.path) && PathExistsAnsi(record.path.c_str()))
    {
        CopyAnsi(pszBuffer, PATH_BUFFER, record.path);
        return true;
    }
    return false;
}

// The plug-in ID and the disconnected flag must be set before ApplyLinks, which builds the peers'
// ends from the one and drops links by the other. The KX state comes before it too, since it can
// still turn the flag on.
void CEffPrjFile::ApplyRecord(CSmpEffect* pEffect, const SPrjPlugin& record, int nStoredUniqueID)
{
    pEffect->m_nPlugInID = record.pluginID;
    pEffect->m_x = record.x;
    pEffect->m_y = record.y;
    pEffect->m_bUIAttrSet = record.expanded != 0;
    pEffect->m_bBypass = record.bypass != 0;
    pEffect->m_bDisconnected = record.disconnected != 0;
    pEffect->m_bMute = record.mute != 0;
    if (m_nKind == KIND_KX && pEffect->m_pKxRecord != nullptr)
    {
        uint32_t& state = pEffect->m_pKxRecord->state;
        // Brings the KX state and the flags into agreement. A state of 0 marks the effect as
        // disconnected, and a disconnected effect gets state 0. Otherwise mute sets the bit of
        // value 2 and bypass that of value 4: a state of 1 becomes 3 when muted. With both flags
        // set, only mute reaches the state.
        if (pEffect->m_bDisconnected || state == 0)
        {
            state = 0;
            pEffect->m_bDisconnected = 1;
        }
        else if (pEffect->m_bMute)
            state |= 2;
        else if (pEffect->m_bBypass)
            state |= 4;
    }
    const bool bLoader = record.uniqueID == PrjFormat::LOADER_UNIQUE_ID;
    // A loader keeps the name it has after loading when the record holds no name, or just the name
    // of a loader.
    if (!bLoader || (!record.name.empty() && record.name != "DaLoader501" && record.name != "DaLoader502"))
        CopyAnsi(pEffect->m_szName, sizeof(pEffect->m_szName), record.name);
    pEffect->m_wCurPresetCmd = record.lastSelection;
    ApplyParameters(pEffect, record, nStoredUniqueID);
    ApplyLinks(pEffect, record);
    ApplySnapshots(pEffect, record);
    pEffect->UpdatePluginRect(pEffect);
}

// Values beyond the plug-in's parameter count are dropped: the plug-in may have fewer now.
void CEffPrjFile::ApplyParameters(CSmpEffect* pEffect, const SPrjPlugin& record, int nStoredUniqueID)
{
    const int nUniqueID = pEffect->m_nUniqueID;
    const int nParams = pEffect->m_pEffect != nullptr ? pEffect->m_pEffect->numParams : 0;
    // For this microphone effect only parameter 0 comes from the file, which leaves out parameter
    // 1, the one that follows the card.
    const int nCount = nUniqueID == UID_MIC ? 1 : (int)record.params.size();
    // True only when the successor was loaded in place of the old exciter; values saved by the
    // successor itself are taken unchanged.
    const bool bOldExciter = nUniqueID == UID_EXCITER && nStoredUniqueID == UID_OLD_EXCITER;
    const bool bKx = m_nKind == KIND_KX && CVSTHost::fnSetParamNotify != nullptr;
    float fAmount = 0.0f;
    for (int i = 0; i < nCount && i < nParams && i < (int)record.params.size(); ++i)
    {
        float fValue = record.params[(size_t)i];
        // The amount has index 6 and the scale index 16, so the amount is set once as stored and
        // again in converted form when the scale is reached.
        if (bOldExciter && i == EXCITER_AMOUNT)
            fAmount = fValue;
        if (bOldExciter && i == EXCITER_SCALE)
        {
            // The old amount is doubled for the successor. A stored 25 becomes 50; a stored 40
            // with a scale of 1 would give 80 and is held at 60.
            float fDoubled = fAmount * 2;
            if (fDoubled > kExciterLimit && fValue == 1.0f)
                fDoubled = kExciterLimit;
            else if (fDoubled > kExciterLimit)
                fValue = fDoubled = fDoubled / 10;
            pEffect->EffSetParameter(EXCITER_AMOUNT, fDoubled);
        }
        pEffect->EffSetParameter(i, fValue);
        if (bKx && (nUniqueID == UID_INPUT_ROUTING || nUniqueID == UID_OUTPUT_ROUTING) && i == ROUTING_PARAM)
            CVSTHost::fnSetParamNotify(pEffect, ROUTING_PARAM, fValue);
        if (bKx && (nUniqueID == UID_MIC_2 || nUniqueID == UID_MIC_3))
            CVSTHost::fnSetParamNotify(pEffect, 0, fValue);
    }
}

// Ends on pins that the plug-in does not have are dropped. In a KX project a disconnected effect
// keeps no links, and its peers lose their ends towards it.
void CEffPrjFile::ApplyLinks(CSmpEffect* pEffect, const SPrjPlugin& record)
{
    const AEffect* e = pEffect->m_pEffect;
    const int nInputs = e != nullptr ? e->numInputs : 0;
    const int nOutputs = e != nullptr ? e->numOutputs : 0;
    for (const SChannelAttr& link : record.links)
    {
        // Direction 0 is an input and 1 an output. Any other direction counts as having 0 pins, so
        // its link is dropped below.
        const int nPins = link.m_nDirection == 0 ? nInputs : link.m_nDirection == 1 ? nOutputs : 0;
        if (link.m_nPin < 0 || link.m_nPin >= nPins)
            continue;
        if (m_nKind != KIND_KX)
        {
            pEffect->m_ChannelList.Add(link);
            continue;
        }
        // The peer is null when its record comes later in the file. The link is kept for now; if
        // that peer turns out to be disconnected, reading its record removes this end as the
        // mirror of its own link.
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pPeer == nullptr || !pPeer->m_bDisconnected)
            pEffect->m_ChannelList.Add(link);
        if (pPeer != nullptr && (pEffect->m_bDisconnected || pPeer->m_bDisconnected))
        {
            // The same link seen from the other end: output pin 2 of effect 5 leading to input pin
            // 0 of effect 7 stands in the list of effect 7 as input pin 0, peer 5, peer pin 2.
            const SChannelAttr mirror(1 - link.m_nDirection, link.m_nPeerPin, pEffect->m_nPlugInID, link.m_nPin);
            const int nIndex = pPeer->m_ChannelList.GetChannelIndex(mirror);
            if (nIndex >= 0)
                pPeer->m_ChannelList.RemoveAt(nIndex);
        }
    }
    if (m_nKind == KIND_KX && pEffect->m_bDisconnected)
        pEffect->m_ChannelList.RemoveAll();
}

void CEffPrjFile::ApplySnapshots(CSmpEffect* pEffect, const SPrjPlugin& record)
{
    for (const SPrjSnapshot& stored : record.snapshots)
    {
        CSnapshot snapshot;
        snapshot.SetSnapshotName(Wide(stored.name));
        snapshot.SetCreatTime(Wide(stored.time));
        for (float fValue : stored.values)
            snapshot.Add(fValue);
        pEffect->m_SnapshotList.Add(snapshot);
    }
}

void CEffPrjFile::ReadAsioNodes(const CPrjImage& image)
{
    CSmpEffect* pIn = nullptr;
    CSmpEffect* pOut = nullptr;
    // With a driver the nodes are built for it. Without one BuildGraphWithoutASIO supplies the
    // nodes, which are remembered in m_pNoAsioIn and m_pNoAsioOut. If a node is still missing
    // after that, the ASIO section is passed over.
    const bool bDriver = LoadAnyAsioDriver(image.m_strDriver);
    if (bDriver)
    {
        char szName[64] = {};
        m_pDealEntry->GetCurrentDriverName(szName);
        m_pDealEntry->BuildAsioGraph(szName);
        pIn = m_pPlugInList->GetPlugInByID(PrjFormat::ASIO_INPUT_ID);
        pOut = m_pPlugInList->GetPlugInByID(PrjFormat::ASIO_OUTPUT_ID);
    }
    else if (m_pDealEntry->BuildGraphWithoutASIO(&pIn, &pOut))
    {
        m_pNoAsioIn = pIn;
        m_pNoAsioOut = pOut;
    }
    if (pIn == nullptr || pOut == nullptr)
        return;
    bool bLost = false;
    ApplyAsioNode(pIn, image.m_AsioIn, (int)pIn->m_OutputPins.GetCount(), bLost);
    ApplyAsioNode(pOut, image.m_AsioOut, (int)pOut->m_InputPins.GetCount(), bLost);
    // The limit for the entries is the driver's channel count, so they are applied only when a
    // driver is loaded.
    if (bDriver)
    {
        long lInputs = 0, lOutputs = 0;
        m_pDealEntry->GetAsioChannels(lInputs, lOutputs);
        ApplyChannelEntries(pIn->m_InLinkAsioList, image.m_AsioIn, lInputs);
        ApplyChannelEntries(pOut->m_OutLinkAsioList, image.m_AsioOut, lOutputs);
    }
    if (!bLost)
        return;
    ShowText(TEXT_ASIO_LOST, kCaptionMessage, 0);
    // Both ends have to go: first the lists of the two nodes, then the links that plug-ins hold
    // towards them.
    pIn->m_ChannelList.RemoveAll();
    pOut->m_ChannelList.RemoveAll();
    RemoveLinksTo(PrjFormat::ASIO_INPUT_ID);
    RemoveLinksTo(PrjFormat::ASIO_OUTPUT_ID);
}

// A driver that is already loaded is kept, even when the project names another one. Next comes the
// project's driver, and last the fallback.
bool CEffPrjFile::LoadAnyAsioDriver(const std::string& strDriver)
{
    if (m_pDealEntry->IsAsioLoaded())
        return true;
    // The names are handed over as writable copies; the vector needs its terminator added by hand.
    std::vector<char> name(strDriver.begin(), strDriver.end());
    name.push_back('\0');
    if (m_pDealEntry->LoadAsioDriver(name.data(), 0.0f, 0))
        return true;
    char szFallback[sizeof(kFallbackDriver)];
    memcpy(szFallback, kFallbackDriver, sizeof(szFallback));
    return m_pDealEntry->LoadAsioDriver(szFallback, 0.0f, 0) != 0;
}

// Once a link names a pin beyond the node's, the file was saved for a driver with more channels:
// the section is lost, and the node's later links are passed over.
void CEffPrjFile::ApplyAsioNode(CSmpEffect* pNode, const SPrjAsioNode& stored, int nPins, bool& bLost)
{
    pNode->m_x = stored.x;
    pNode->m_y = stored.y;
    for (const SChannelAttr& link : stored.links)
    {
        // With 8 pins, numbers up to 7 fit and a link to pin 8 loses the section. Both nodes share
        // bLost, so a loss at the input node keeps the output node's links out as well.
        if (link.m_nPin >= nPins)
            bLost = true;
        if (bLost)
            break;
        pNode->m_ChannelList.Add(link);
    }
}

// The stored channels are not used: entry k takes the node's own pin as its channel, within
// both the driver's channels and the node's entries.
template <class LIST>
void CEffPrjFile::ApplyChannelEntries(LIST& list, const SPrjAsioNode& stored, long lChannels)
{
    for (size_t k = 0; k < stored.entries.size() && (INT_PTR)k < list.GetCount(); ++k)
    {
        const int nPin = stored.entries[k].pin;
        // With 8 driver channels, pin 3 becomes channel 3, while pin 9 leaves the list entry as it
        // was.
        if (nPin >= 0 && nPin < lChannels)
        {
            list[(INT_PTR)k].nLinkIndex = nPin;
            list[(INT_PTR)k].nAsioChannel = nPin;
        }
    }
}

void CEffPrjFile::RemoveLinksTo(int nPeerID)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CChannelList& links = m_pPlugInList->GetAt(i)->m_ChannelList;
        // Runs from the end, so removing a link does not shift those still to be tested.
        for (int k = links.GetCount() - 1; k >= 0; --k)
            if (links[k].m_nPeerID == nPeerID)
                links.RemoveAt(k);
    }
}

void CEffPrjFile::ReadNotes(const CPrjImage& image)
{
    // Files older than VERSION_UNIQUE_ID bring no notes into the view.
    if (m_pTextList == nullptr || image.m_nVersion < PrjFormat::VERSION_UNIQUE_ID)
        return;
    for (const text_obj& note : image.m_Notes)
        m_pTextList->Add(note);
}

void CEffPrjFile::ReadMarks(const CPrjImage& image)
{
    CASIOChnnManager* pManager = m_pDealEntry != nullptr ? m_pDealEntry->m_pChnnManager : nullptr;
    if (pManager == nullptr)
        return;
    // The lists are emptied even when the file has no marks, so those of the previous project do
    // not carry over.
    pManager->m_InLinkMarkList.RemoveAll();
    pManager->m_OutLinkMarkList.RemoveAll();
    for (const LinkMark& mark : image.m_InMarks)
        pManager->m_InLinkMarkList.Add(mark);
    for (const LinkMark& mark : image.m_OutMarks)
        pManager->m_OutLinkMarkList.Add(mark);
}

void CEffPrjFile::RestartVst(const CPrjImage& image, bool bAsioWasLoaded)
{
    if (m_pDealEntry->IsAsioLoaded() && image.m_nVersion >= PrjFormat::VERSION_CURRENT &&
        m_pDealEntry->m_pChnnManager != nullptr)
        m_pDealEntry->m_pChnnManager->ChangeAsioLink();
    // The driver is started when it was loaded just now or is not running; a running one is left
    // alone. Effect processing resumes last, on the finished graph.
    if (!bAsioWasLoaded || !m_pDealEntry->IsAsioStarted())
        m_pDealEntry->StartAsio();
    m_pDealEntry->StartEffect(1);
}

void CEffPrjFile::ShowMissing(const CMissingPlugins& state)
{
    const CString strText = state.MessageText();
    if (!strText.IsEmpty())
        MsgBox(Owner(), strText, CLanguage::GetInstance().GetString(kCaptionMessage), 0);
}

// ---------------------------------------------------------------------------------------------
// Saved state

void CEffPrjFile::CollectPlugRecords()
{
    // Makes one record per node in graph order, because IsPrjModified pairs the two lists by
    // index.
    m_BackPluginList.RemoveAll();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        CBackPluginData::AddFromEffect(m_pPlugInList->GetAt(i), m_BackPluginList);
}

void CEffPrjFile::CopyTextObjList()
{
    m_BackTextList.RemoveAll();
    if (m_pTextList != nullptr)
        m_BackTextList.Copy(*m_pTextList);
}

// Does to the saved records what ClearPrj does to the graph: plug-ins go, and the remaining nodes
// keep their records without links.
void CEffPrjFile::ClearPlugRecords()
{
    for (INT_PTR i = m_BackPluginList.GetSize() - 1; i >= 0; --i)
    {
        if (m_BackPluginList[i].m_nPlugInID < PrjFormat::FIRST_NODE_ID)
            m_BackPluginList.RemoveAt(i);
        else
            m_BackPluginList[i].m_Links.RemoveAll();
    }
}

BOOL CEffPrjFile::IsPrjModified()
{
    // The counts must agree before the loop below, which uses one index for both lists. A change
    // in the order of the nodes therefore counts as a modification too.
    if (m_bModified || m_BackPluginList.GetSize() != m_pPlugInList->GetCount())
        return TRUE;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (!m_BackPluginList[i].IsSameAsEffect(m_pPlugInList->GetAt(i)))
            return TRUE;
    const INT_PTR nNotes = m_pTextList != nullptr ? m_pTextList->GetCount() : 0;
    if (nNotes != m_BackTextList.GetCount())
        return TRUE;
    for (INT_PTR i = 0; i < nNotes; ++i)
        if (!IsSameTextObj(m_pTextList->GetAt(i), m_BackTextList.GetAt(i)))
            return TRUE;
    return FALSE;
}

BOOL CEffPrjFile::IsSameTextObj(const text_obj& a, const text_obj& b)
{
    return EqualRect(&a.rcBox, &b.rcBox) && strncmp(a.szText, b.szText, sizeof(a.szText)) == 0 &&
           a.crColor == b.crColor && a.lfFont.lfHeight == b.lfFont.lfHeight &&
           a.lfFont.lfFaceName[0] == b.lfFont.lfFaceName[0] && a.nOriginX == b.nOriginX && a.nOriginY == b.nOriginY &&
           a.nID == b.nID;
}

// ---------------------------------------------------------------------------------------------
// Plug-in lookup

BOOL CEffPrjFile::LocatePlugin(char* pszBuffer, int nUniqueID)
{
    // A buffer that already names an existing file is accepted as it is, without a look at the
    // unique ID.
    if (PathExistsAnsi(pszBuffer))
        return TRUE;
    const CString strPath = Wide(pszBuffer);
    return FindPluginInLibrary(pszBuffer, GetProgramFolder(), FileNameOf(strPath), nUniqueID);
}

BOOL CEffPrjFile::FindPluginInLibrary(char* pszBuffer, const CString& /*strFolder*/, const CString& strFileName,
                                      int nUniqueID)
{
    // An ID other than 0 decides alone, so a renamed file is still found by it. The file name
    // counts only when the ID is 0.
    auto matches = [&](const PLUG_RECORD& record) {
        return nUniqueID != 0 ? record.uniqueID == nUniqueID : FileNameOf(record.path) == strFileName;
    };
    // The shell's library is asked first, and an entry whose file is gone does not end the search.
    // Only then do the records of the plug-in folder follow.
    std::vector<PLUG_RECORD> library;
    if (m_pShell != nullptr && m_pShell->GetLibraryRecords(m_nKind, library))
        for (const PLUG_RECORD& record : library)
            if (matches(record))
            {
                CopyAnsi(m_szWorkPath, sizeof(m_szWorkPath), Ansi(record.path));
                CopyAnsi(pszBuffer, PATH_BUFFER, m_szWorkPath);
                if (PathExistsAnsi(pszBuffer))
                    return TRUE;
            }
    // The records stay in m_PlugRecords, so later lookups reuse the scan; while the list is empty,
    // the next lookup scans again.
    if (m_PlugRecords.GetSize() == 0)
        ScanPluginFolder();
    for (INT_PTR i = 0; i < m_PlugRecords.GetSize(); ++i)
        if (matches(m_PlugRecords[i]))
        {
            CopyAnsi(m_szWorkPath, sizeof(m_szWorkPath), Ansi(m_PlugRecords[i].path));
            CopyAnsi(pszBuffer, PATH_BUFFER, m_szWorkPath);
            return TRUE;
        }
    return FALSE;
}

// The plug-in folder of the kind, once per object: every file that the check accepts.
void CEffPrjFile::ScanPluginFolder()
{
    const CString strFolder = GetProgramFolder() + (m_nKind == KIND_KX ? L"\\KXPlugin\\" : L"\\VSTPlugin\\");
    const CString strPattern = strFolder + (m_nKind == KIND_KX ? L"*.hdp" : L"*.dll");
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(strPattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        PLUG_RECORD record;
        const CString strPath = strFolder + data.cFileName;
        CString strName = data.cFileName;
        // Echo.dll is entered as Echo. CheckPluginFile recognises the loaders by this name, so the
        // name is in place before the check.
        strName = strName.Left(strName.ReverseFind(L'.'));
        lstrcpynW(record.path, strPath, _countof(record.path));
        lstrcpynW(record.name, strName, _countof(record.name));
        if (CheckPluginFile(record, m_nKind, m_pDealEntry))
            m_PlugRecords.Add(record);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
}
