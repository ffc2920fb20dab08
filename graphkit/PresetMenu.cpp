/*
 * Offers one effect's programs and snapshots in a popup menu and carries out the commands chosen
 * there. Init ties the menu to effect and window and builds it, Popup shows it, and the window
 * passes the resulting command ids to OnCommand, whose result says what changed. The tick,
 * m_strShown and the effect's m_wCurPresetCmd together record the selection. A box may outlive the
 * window, the effect and this object, so a command that goes on after one holds a CLifeGuard and
 * reads members again only while it is alive.
 */
#include "PresetMenu.h"
#include <commdlg.h>
#include <LifeGuard.h>
#include <UIFolderBrowse.h>
#include <UIInputDlg.h>
#include <UIMessageBox.h>
#include "GraphHelpers.h"

namespace
{
enum
{
    PRESET_TEXT_CAPTION = 1,
    PRESET_TEXT_WRONG_EXTENSION = 301,
    PRESET_TEXT_NO_SELECTION = 312,
    PRESET_TEXT_ASK_DELETE = 313,
    PRESET_TEXT_NONE_CHECKED = 314,
    PRESET_TEXT_NAME_TAKEN = 319,
    PRESET_TEXT_NOTHING_TO_EXPORT = 322,
    PRESET_TEXT_NO_SNAPSHOTS = 324,
    PRESET_TEXT_FILE_EXISTS = 326,
    PRESET_TEXT_STORE_TITLE = 497,
    PRESET_TEXT_STORE_FAILED = 498,
    PRESET_TEXT_STORE = 500,
    PRESET_TEXT_DELETE = 501,
    PRESET_TEXT_IMPORT = 502,
    PRESET_TEXT_EXPORT = 503,
    PRESET_TEXT_EXPORT_ALL = 505,
};

int StandardMessage(HWND hOwner, const wchar_t* pszText, UINT nFlags)
{
    return UIMsgBox(hOwner, pszText, Text(PRESET_TEXT_CAPTION), nFlags);
}

// strName brings in the proposed name and takes back the answer; on cancel it keeps the proposal.
bool StandardAskName(HWND hOwner, const wchar_t* pszTitle, int nLimit, CString& strName)
{
    CUIInputDlg dlg;
    dlg.SetDlgTitle(pszTitle);
    dlg.SetLimitText(nLimit);
    dlg.SetText(strName);
    if (dlg.DoModal(CWnd::FromHandle(hOwner)) != IDOK)
        return false;
    strName = dlg.GetText();
    return true;
}

// "%s(*.kz)|*.kz||" in the common dialogs' form: NUL-separated pairs.
std::vector<wchar_t> DialogFilter(const wchar_t* pszFilter)
{
    // The + 1 copies the terminator too, so the list still ends in NULs once the bars are
    // replaced.
    std::vector<wchar_t> filter(pszFilter, pszFilter + wcslen(pszFilter) + 1);
    for (wchar_t& c : filter)
        if (c == L'|')
            c = 0;
    return filter;
}

bool StandardOpenFiles(HWND hOwner, const wchar_t* pszExtension, const wchar_t* pszFilter, std::vector<CString>& files)
{
    // The zeroed buffer means no file name is proposed, and the dialog needs room here for the
    // whole multiple selection.
    std::vector<wchar_t> buffer(CPresetMenu::FILE_BUFFER_CHARS, 0);
    const std::vector<wchar_t> filter = DialogFilter(pszFilter);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = filter.data();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = (DWORD)buffer.size();
    ofn.lpstrDefExt = pszExtension;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    CModalLoop chooser(CModalLoop::BOX, hOwner);
    if (!::GetOpenFileNameW(&ofn))
        return false;
    chooser.Leave();
    // One name is the whole path; several are the folder followed by the names.
    const wchar_t* p = buffer.data();
    const CString strFirst(p);
    // Steps over the first string's NUL. Another NUL there means a single file; otherwise "C:\p"
    // followed by "a.kz" and "b.kz" yields "C:\p\a.kz" and "C:\p\b.kz".
    p += strFirst.GetLength() + 1;
    if (*p == 0)
        files.push_back(strFirst);
    for (; *p != 0; p += wcslen(p) + 1)
        files.push_back(strFirst + L"\\" + p);
    return !files.empty();
}

bool StandardSaveFile(HWND hOwner, const wchar_t* pszExtension, const wchar_t* pszFilter, CString& strPath)
{
    wchar_t buffer[MAX_PATH] = L"";
    // wcsncpy writes no terminator when the name is too long; the last element, left zero by the
    // initialiser, ends the string then.
    wcsncpy(buffer, strPath, MAX_PATH - 1);
    const std::vector<wchar_t> filter = DialogFilter(pszFilter);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = filter.data();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = pszExtension;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_HIDEREADONLY;
    CModalLoop chooser(CModalLoop::BOX, hOwner);
    if (!::GetSaveFileNameW(&ofn))
        return false;
    chooser.Leave();
    strPath = buffer;
    return true;
}

bool StandardChooseFolder(HWND hOwner, CString& strFolder)
{
    wchar_t buffer[MAX_PATH] = L"";
    if (GetFolderFromDlg(hOwner, buffer, sizeof(buffer)) != 0)
        return false;
    strFolder = buffer;
    return true;
}

// A language text with its argument: put in place of "%s" when the text has one, else after it.
CString TextWith(int nID, const CString& strArg)
{
    const CString strText = Text(nID);
    if (strArg.IsEmpty())
        return strText;
    // The argument is spliced in, not formatted, so a percent sign in a name stays as it is.
    // "Delete %s?" with "Hall" gives "Delete Hall?"; only the first "%s" is replaced.
    const int nAt = strText.Find(L"%s");
    if (nAt < 0)
        return strText + L"\n" + strArg;
    return strText.Left(nAt) + strArg + strText.Mid(nAt + 2);
}
} // namespace

const CPresetMenu::SDialogs CPresetMenu::kStandardDialogs = {&StandardMessage, &StandardAskName, &StandardOpenFiles,
                                                             &StandardSaveFile, &StandardChooseFolder};
// The commands below reach their boxes through this table, so replacing an entry changes the box
// for every menu object.
CPresetMenu::SDialogs CPresetMenu::s_Dialogs = CPresetMenu::kStandardDialogs;

CPresetMenu::CPresetMenu(const wchar_t* pszExtension)
    : m_strExtension(pszExtension), m_pEffect(nullptr), m_hWnd(nullptr), m_hMenu(nullptr), m_nSnapshotItems(0),
      m_pDeathFlag(nullptr), m_bRestoring(false)
{
}

CPresetMenu::~CPresetMenu()
{
    // Tells the guards still on the stack that this object is gone, which is how a command
    // interrupted by its own box learns to stop.
    if (m_pDeathFlag != nullptr)
        *m_pDeathFlag = true;
    if (m_hMenu != nullptr)
        ::DestroyMenu(m_hMenu);
}

void CPresetMenu::Init(CSmpEffect* pEffect, HWND hWnd)
{
    m_pEffect = pEffect;
    m_hWnd = hWnd;
    m_Snapshots.Init(pEffect);
    // Set before BuildMenu, which replaces it with the current program's name when there is one.
    // RebuildSnapshots comes last because it needs the menu and the program count.
    m_strShown = Text(PRESET_TEXT_NO_SELECTION);
    BuildMenu();
    RebuildSnapshots();
}

// Store, delete, separator (programs after it), separator (snapshots after it), import, export,
// export all.
void CPresetMenu::BuildMenu()
{
    if (m_hMenu != nullptr)
        ::DestroyMenu(m_hMenu);
    m_hMenu = ::CreatePopupMenu();
    ::AppendMenuW(m_hMenu, MF_STRING, ID_STORE, Text(PRESET_TEXT_STORE));
    ::AppendMenuW(m_hMenu, MF_STRING, ID_DELETE, Text(PRESET_TEXT_DELETE));
    ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(m_hMenu, MF_STRING, ID_IMPORT, Text(PRESET_TEXT_IMPORT));
    ::AppendMenuW(m_hMenu, MF_STRING, ID_EXPORT, Text(PRESET_TEXT_EXPORT));
    ::AppendMenuW(m_hMenu, MF_STRING, ID_EXPORT_ALL, Text(PRESET_TEXT_EXPORT_ALL));
    m_Programs.clear();
    // Without a loaded plug-in the menu keeps its fixed entries and has no programs.
    if (m_pEffect == nullptr || m_pEffect->m_pEffect == nullptr)
        return;
    const int nPrograms = std::min<int>(m_pEffect->m_pEffect->numPrograms, MAX_PROGRAMS);
    for (int i = 0; i < nPrograms; ++i)
    {
        // Room beyond the 32 bytes for plug-ins that write more; the name is cut at 31.
        char szName[256] = "";
        m_pEffect->EffGetProgramNameIndexed(-1, i, szName);
        szName[PROGRAM_NAME_SIZE - 1] = 0;
        CString strName = GraphKit::FromAnsi(szName, PROGRAM_NAME_SIZE);
        // Unnamed programs are numbered from zero, so the first one becomes "Preset0".
        if (strName.IsEmpty())
            strName.Format(L"Preset%d", i);
        // Program i goes to position 3 + i, behind store, delete and the first separator. Its
        // index in m_Programs matches its command id, which SelectProgram relies on.
        m_Programs.push_back(strName);
        ::InsertMenuW(m_hMenu, 3 + i, MF_BYPOSITION | MF_STRING, ID_PROGRAM_FIRST + i, strName);
    }
    const int nCurrent = (int)m_pEffect->EffGetProgram();
    // A current program outside the listed range leaves the "no selection" text and no tick.
    if (nCurrent >= 0 && nCurrent < nPrograms)
    {
        m_strShown = m_Programs[nCurrent];
        CheckOnly(ID_PROGRAM_FIRST + nCurrent);
    }
}

void CPresetMenu::RebuildSnapshots()
{
    // Deletes over the whole id range, whatever the old count was; an id not in the menu just
    // makes DeleteMenu fail. The ticks of the snapshot entries go with them, so callers set the
    // selection again afterwards.
    for (UINT nID = ID_SNAPSHOT_FIRST; nID <= ID_SNAPSHOT_LAST; ++nID)
        ::DeleteMenu(m_hMenu, nID, MF_BYCOMMAND);
    m_nSnapshotItems = 0;
    if (m_pEffect == nullptr)
        return;
    // With 5 programs, positions 0 to 2 hold store, delete and a separator, 3 to 7 the programs
    // and 8 the second separator, so snapshots start at 4 + 5 = 9.
    const int nAfter = 4 + ProgramCount();   // the position after the second separator
    const int nCount = std::min<int>((int)m_pEffect->m_SnapshotList.GetCount(), MAX_SNAPSHOT_ITEMS);
    for (int i = 0; i < nCount; ++i)
        ::InsertMenuW(m_hMenu, nAfter + i, MF_BYPOSITION | MF_STRING, ID_SNAPSHOT_FIRST + i,
                      m_pEffect->m_SnapshotList.GetAt(i).GetSnapshotName());
    m_nSnapshotItems = nCount;
}

// The window must be in the foreground, or the menu would not close on a click elsewhere. No
// command is returned here: the choice reaches m_hWnd as WM_COMMAND.
void CPresetMenu::Popup(CPoint ptScreen)
{
    ::SetForegroundWindow(m_hWnd);
    ::TrackPopupMenu(m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN, ptScreen.x, ptScreen.y, 0, m_hWnd, nullptr);
}

void CPresetMenu::UncheckAll()
{
    const int nItems = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nItems; ++i)
        ::CheckMenuItem(m_hMenu, i, MF_BYPOSITION | MF_UNCHECKED);
}

// Programs and snapshots share a single tick, so choosing one kind clears the other.
void CPresetMenu::CheckOnly(UINT nID)
{
    UncheckAll();
    ::CheckMenuItem(m_hMenu, nID, MF_BYCOMMAND | MF_CHECKED);
}

CPresetMenu::EResult CPresetMenu::OnCommand(UINT nID, LPARAM lParam)
{
    if (m_pEffect == nullptr)
        return NOT_MINE;
    switch (nID)
    {
    // These cases return a constant and read no member after the call, because a box shown inside
    // may have ended with this object destroyed.
    case ID_STORE: Store(); return SHOWN_CHANGED;
    case ID_DELETE: DeleteChecked(); return SHOWN_CHANGED;
    case ID_IMPORT: Import(); return SHOWN_CHANGED;
    case ID_EXPORT: Export(); return DONE;
    case ID_EXPORT_ALL: ExportAll(); return DONE;
    case ID_REBUILD:
        RebuildSnapshots();
        // Only a snapshot entry may follow: any other id would run an unrelated command.
        if (lParam >= ID_SNAPSHOT_FIRST && lParam <= ID_SNAPSHOT_LAST)
            return SelectSnapshot((UINT)lParam, 0);
        return DONE;
    case ID_OUTSIDE_CHANGE:
        // The values are no preset's any more: a window opened later must not set the preset
        // again (or show its name over values that are not its own). A window that only opened
        // changed no value: the effect keeps what it had ("none" stays none in the project).
        if (!m_bRestoring)
            m_pEffect->m_wCurPresetCmd = LAST_EDITED;
        UncheckAll();
        m_strShown = Text(PRESET_TEXT_NO_SELECTION);
        return SHOWN_CHANGED;
    default: break;
    }
    // The upper bound is the number of listed programs, which keeps SelectProgram's index inside
    // m_Programs. Snapshot ids are accepted over their whole range and checked against the list in
    // SelectSnapshot.
    if (nID >= ID_PROGRAM_FIRST && nID < ID_PROGRAM_FIRST + (UINT)ProgramCount())
        return SelectProgram((int)(nID - ID_PROGRAM_FIRST));
    if (nID >= ID_SNAPSHOT_FIRST && nID <= ID_SNAPSHOT_LAST)
        return SelectSnapshot(nID, lParam);
    return NOT_MINE;
}

// 0xFFFF, the effect's "none", is itself ID_OUTSIDE_CHANGE.
UINT CPresetMenu::RestoreCommand(const CSmpEffect& effect)
{
    // LAST_EDITED is mapped to the outside-change command, so an effect edited by hand shows no
    // selection instead of having a preset set over its values.
    return effect.m_wCurPresetCmd == LAST_EDITED ? (UINT)ID_OUTSIDE_CHANGE : (UINT)effect.m_wCurPresetCmd;
}

// A program or snapshot may show boxes while it is set: only the outside-change command, which
// shows none, runs marked as the window's own.
void CPresetMenu::SendRestore()
{
    const UINT nID = RestoreCommand(*m_pEffect);
    // The message is sent, not posted, so the flag is up exactly while OnCommand handles it. The
    // handling may destroy this object, hence the guard before the flag is cleared.
    m_bRestoring = nID == ID_OUTSIDE_CHANGE;
    CLifeGuard guard(m_pDeathFlag);
    ::SendMessageW(m_hWnd, WM_COMMAND, nID, 0);
    if (guard.IsAlive())
        m_bRestoring = false;
}

CPresetMenu::EResult CPresetMenu::SelectProgram(int nProgram)
{
    m_pEffect->m_wCurPresetCmd = (uint16_t)(ID_PROGRAM_FIRST + nProgram);
    m_pEffect->EffSetProgram(nProgram);
    CheckOnly(ID_PROGRAM_FIRST + nProgram);
    m_strShown = m_Programs[nProgram];
    return PROGRAM_SELECTED;
}

CPresetMenu::EResult CPresetMenu::SelectSnapshot(UINT nID, LPARAM lParam)
{
    const int nIndex = (int)(nID - ID_SNAPSHOT_FIRST);
    // An id beyond the list is still this menu's own, so it is answered with DONE and nothing
    // changes.
    if (nIndex >= (int)m_pEffect->m_SnapshotList.GetCount())
        return DONE;
    m_pEffect->m_wCurPresetCmd = (uint16_t)nID;
    // A non-zero lParam only marks the snapshot as selected, with tick, name and command id; zero
    // also recalls its values.
    if (lParam == 0)
        m_Snapshots.Recall(nIndex);
    CheckOnly(nID);
    m_strShown = m_pEffect->m_SnapshotList.GetAt(nIndex).GetSnapshotName();
    return SNAPSHOT_SELECTED;
}

int CPresetMenu::Message(int nTextID, const CString& strArg, UINT nFlags) const
{
    // Reads nothing of this object once the box has closed; callers that go on afterwards must ask
    // their own guard first.
    return s_Dialogs.pfnMessage(m_hWnd, TextWith(nTextID, strArg), nFlags);
}

// After each box the menu may be gone with its window and effect (see the header).
void CPresetMenu::Store()
{
    CLifeGuard guard(m_pDeathFlag);
    CString strName;
    // The proposal counts on from the list: with two snapshots stored it is "snapshot 3".
    strName.Format(L"snapshot %d", (int)m_pEffect->m_SnapshotList.GetCount() + 1);
    if (!s_Dialogs.pfnAskName(m_hWnd, Text(PRESET_TEXT_STORE_TITLE), NAME_LIMIT, strName) || !guard.IsAlive())
        return;
    // Names must be unique within the effect. This branch and the next return straight after their
    // box, so they need no further guard check.
    if (m_Snapshots.IsSnapshotNameExist(strName))
    {
        Message(PRESET_TEXT_NAME_TAKEN, strName, MB_ICONWARNING);
        return;
    }
    if (!m_Snapshots.Create(strName))
    {
        Message(PRESET_TEXT_STORE_FAILED, CString(), MB_ICONERROR);
        return;
    }
    // The new snapshot is the last one; beyond the listed ones it is stored but not selected.
    const int nLast = (int)m_pEffect->m_SnapshotList.GetCount() - 1;
    RebuildSnapshots();
    // Sent to the window as a command, carrying the new entry's id in lParam: with three snapshots
    // that is ID_SNAPSHOT_FIRST + 2. OnCommand's ID_REBUILD case then selects and recalls it.
    if (nLast < MAX_SNAPSHOT_ITEMS)
        ::SendMessageW(m_hWnd, WM_COMMAND, ID_REBUILD, ID_SNAPSHOT_FIRST + nLast);
}

int CPresetMenu::CheckedSnapshot() const
{
    // Looks only at entries really in the menu: for a missing id GetMenuState returns -1, which
    // would read as ticked. The result is also the list index, since entries are inserted in list
    // order.
    for (int i = 0; i < m_nSnapshotItems; ++i)
        if (::GetMenuState(m_hMenu, ID_SNAPSHOT_FIRST + i, MF_BYCOMMAND) & MF_CHECKED)
            return i;
    return -1;
}

void CPresetMenu::DeleteChecked()
{
    const int nIndex = CheckedSnapshot();
    if (nIndex < 0)
    {
        Message(PRESET_TEXT_NONE_CHECKED, CString(), MB_ICONINFORMATION);
        return;
    }
    const CString strName = m_pEffect->m_SnapshotList.GetAt(nIndex).GetSnapshotName();
    CLifeGuard guard(m_pDeathFlag);
    if (Message(PRESET_TEXT_ASK_DELETE, strName, MB_YESNO | MB_ICONQUESTION) == IDNO || !guard.IsAlive())
        return;
    m_Snapshots.Delete(nIndex);
    // Entry ids follow list positions, so the entries are made anew after a removal. No other
    // snapshot is selected in its place.
    RebuildSnapshots();
    UncheckAll();
    m_strShown = Text(PRESET_TEXT_NO_SELECTION);
}

CString CPresetMenu::Filter() const
{
    CString strFilter;
    strFilter.Format(L"%s(*.%s)|*.%s||", (const wchar_t*)Text(PRESET_TEXT_STORE_FAILED),
                     (const wchar_t*)m_strExtension, (const wchar_t*)m_strExtension);
    return strFilter;
}

bool CPresetMenu::HasExtension(const CString& strPath) const
{
    const CString strTail = L"." + m_strExtension;
    // The dot belongs to the tail and something must precede it: with extension "kz", "a.kz"
    // passes while "akz" and a bare ".kz" do not.
    return strPath.GetLength() > strTail.GetLength() && strPath.Right(strTail.GetLength()) == strTail;
}

// A damaged or foreign file is refused like one of another extension; the others still load.
void CPresetMenu::Import()
{
    CLifeGuard guard(m_pDeathFlag);
    std::vector<CString> files;
    if (!s_Dialogs.pfnOpenFiles(m_hWnd, m_strExtension, Filter(), files) || !guard.IsAlive())
        return;
    bool bLoaded = false;
    for (const CString& strPath : files)
    {
        // The extension is tested first, so a file of another kind is never opened. Each refused
        // file gets its own box, and the guard is asked after each before the loop touches
        // m_Snapshots again.
        if (HasExtension(strPath) && m_Snapshots.LoadFromFile(strPath))
            bLoaded = true;
        else
        {
            Message(PRESET_TEXT_WRONG_EXTENSION, strPath, MB_ICONERROR);
            if (!guard.IsAlive())
                return;
        }
    }
    // When nothing was loaded, menu and selection stay as they were.
    if (!bLoaded)
        return;
    const int nLast = (int)m_pEffect->m_SnapshotList.GetCount() - 1;
    RebuildSnapshots();
    // The last snapshot in the list is selected and recalled; beyond the listed ones it is kept
    // but not selected.
    if (nLast < MAX_SNAPSHOT_ITEMS)
        SelectSnapshot(ID_SNAPSHOT_FIRST + nLast, 0);
}

CString CPresetMenu::PluginBaseName(const CSmpEffect& effect)
{
    CString strName = GraphKit::FromAnsi(effect.GetPluginName() ? effect.GetPluginName() : "", MAX_PATH);
    // Only the last extension is cut: "Reverb.x64.dll" becomes "Reverb.x64".
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

CString CPresetMenu::CleanFileName(const CString& strName)
{
    // Replaces the characters Windows forbids in file names, so "A/B:1" becomes "A_B_1" and ".."
    // becomes "__". Different names can therefore end up equal.
    CString strClean = strName;
    for (const wchar_t c : {L'\\', L'/', L':', L'*', L'?', L'"', L'<', L'>', L'|'})
        strClean.Replace(c, L'_');
    // A name of dots alone would name the folder or its parent.
    CString strWithoutDots = strClean;
    if (strWithoutDots.Trim(L'.').IsEmpty())
        strClean.Replace(L'.', L'_');
    return strClean;
}

void CPresetMenu::Export()
{
    const int nIndex = CheckedSnapshot();
    if (nIndex < 0)
    {
        Message(PRESET_TEXT_NOTHING_TO_EXPORT, CString(), MB_ICONINFORMATION);
        return;
    }
    // Proposes a name such as "Reverb_Hall" without folder or extension; the standard dialog
    // appends the default extension and itself asks before overwriting, which is why no existence
    // test follows.
    CString strPath = PluginBaseName(*m_pEffect) + L"_" + CleanFileName(m_pEffect->m_SnapshotList.GetAt(nIndex).GetSnapshotName());
    CLifeGuard guard(m_pDeathFlag);
    if (s_Dialogs.pfnSaveFile(m_hWnd, m_strExtension, Filter(), strPath) && guard.IsAlive())
        m_Snapshots.SaveToFile(nIndex, strPath);
}

void CPresetMenu::ExportAll()
{
    const int nCount = (int)m_pEffect->m_SnapshotList.GetCount();
    if (nCount == 0)
    {
        Message(PRESET_TEXT_NO_SNAPSHOTS, CString(), MB_ICONINFORMATION);
        return;
    }
    CLifeGuard guard(m_pDeathFlag);
    CString strFolder;
    if (!s_Dialogs.pfnChooseFolder(m_hWnd, strFolder) || !guard.IsAlive())
        return;
    const CString strBase = PluginBaseName(*m_pEffect);
    for (int i = 0; i < nCount; ++i)
    {
        CString strPath;
        strPath.Format(L"%s\\%s_%s.%s", (const wchar_t*)strFolder, (const wchar_t*)strBase,
                       (const wchar_t*)CleanFileName(m_pEffect->m_SnapshotList.GetAt(i).GetSnapshotName()),
                       (const wchar_t*)m_strExtension);
        // Also catches two snapshots of this run whose cleaned names coincide, such as "A/B" and
        // "A:B": the second finds the first one's file and asks.
        if (::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES)
        {
            const int nAnswer = Message(PRESET_TEXT_FILE_EXISTS, strPath, MB_OKCANCEL | MB_ICONQUESTION);
            if (!guard.IsAlive())
                return;
            // Cancel skips this one file; the export goes on with the next snapshot.
            if (nAnswer == IDCANCEL)
                continue;
        }
        m_Snapshots.SaveToFile(i, strPath);
    }
}
