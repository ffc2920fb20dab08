#pragma once
// The project of one effect view: the ".hpj" KX project over the hardware graph (kind 1, engine
// 1) or the ".spj" VST project over the software graph (kind 0, engine 0). Writes the graph, its
// notes and its ASIO wiring into the project file and reads one back into the graph; finds the
// plug-in files that a project names.
//
// A read checks the whole file first (CPrjImage): a file that is too old, too new, foreign or
// damaged is refused with its message before anything of the graph changes, so no half-read
// project is ever left. A save writes a temporary file beside the project and then replaces the
// project with it, so a failed save keeps the old file as it was.
//
// Ownership: the view makes the object with its graph, engine and text notes, and deletes it; all
// of them and the shell are borrowed. UI thread only (plug-ins load there; the engine is stopped
// around the read of a VST project).
#include <QxMfc.h>
#include <PLUG_RECORD.h>
#include <TestHook.h>
#include <TextObjList.h>
#include <string>
#include <vector>
#include "BackPluginData.h"
#include "PrjImage.h"

class CMissingPlugins;
class CPlugInList;
class CSmpEffect;
class CTextObjList;
class CViewEx;
class IRackShell;
class SonaferDealEntry;

class CEffPrjFile
{
public:
    enum { KIND_VST = 0, KIND_KX = 1, PATH_BUFFER = 260, MAX_FILE_BYTES = 64 * 1024 * 1024 };

    // Every message of the project side goes through this function, the skinned box unless a host
    // puts another in place (a test answers it instead of a person).
    typedef int (*PFN_MSGBOX)(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags);
    static CTestHook<PFN_MSGBOX> s_pfnMsgBox;
    // Shows a message of the project side (its views' too) through the function in place.
    static int MsgBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags);

    CEffPrjFile(CPlugInList* pPlugInList, SonaferDealEntry* pDealEntry, CViewEx* pView, int nKind,
                IRackShell* pShell);
    virtual ~CEffPrjFile();
    CEffPrjFile(const CEffPrjFile&) = delete;
    CEffPrjFile& operator=(const CEffPrjFile&) = delete;

    // The view's project commands. A prompt (only for a modified project) answered Yes saves
    // first, and a save that fails or is cancelled stops the command: nothing is lost unasked.
    // The compact program asks nothing before a new or opened project replaces the current one,
    // says nothing when the open file is chosen again, and files no project in a recent list.
    // New project: 0 when the user cancelled.
    BOOL ClearPrj();
    // Open with the file dialog; 1 when a file was read.
    BOOL OpenPrjFile();
    // Open the given file; 1 when it was read.
    BOOL OpenPrjFileByPath(LPCWSTR pszPath);
    // Save to the current path, or save as when there is none or it is a rack file; 1 when saved.
    BOOL SavePrj();
    BOOL SaveAsPrjFile();
    // The prompt when the program closes or the Windows session may end (only for a modified
    // project); m_nSaveAnswer: 6 yes (saved), 7 no, 0 cancel (or the save failed). A Yes saves as
    // the save command does, and the project keeps its path and saved state: the other project's
    // question, or another program, may still keep the program running.
    void AskSavePrj();
    // The close the prompt asked for goes on: a project saved there is done with, it leaves its
    // path, and a KX project's saved state stays as it is from then on.
    void CloseGoesOn();
    void SetPrjTitle(const CString& strName);

    // 1 when the project was written; 0 (text 174) when the file could not be made or written,
    // which leaves an existing file unchanged and the project modified.
    BOOL SavePrjFile(LPCWSTR pszPath);
    // 1 when a project or rack file was read into the graph; 0 when nothing was loaded.
    BOOL LoadPrjFile(LPCWSTR pszPath);

    // The saved state: renewed from the graph and the view's notes after a read or save, emptied
    // for a new project (the ASIO nodes' records stay, without links); the project counts as
    // modified when the graph or the notes differ from it or m_bModified is set.
    void CollectPlugRecords();
    void CopyTextObjList();
    void ClearPlugRecords();
    BOOL IsPrjModified();
    static BOOL IsSameTextObj(const text_obj& a, const text_obj& b);

    // The plug-in lookup: on success the buffer (PATH_BUFFER bytes) holds the file's ANSI path.
    BOOL LocatePlugin(char* pszBuffer, int nUniqueID);
    BOOL FindPluginInLibrary(char* pszBuffer, const CString& strFolder, const CString& strFileName, int nUniqueID);
    // Removes every link end whose peer is the ID from the graph's plug-ins.
    void RemoveLinksTo(int nPeerID);
    // A path that a foreign file may make the program load code from: a local absolute path.
    static bool IsLocalPath(const std::string& path);
    // The program file's folder, without a trailing backslash.
    static CString GetProgramFolder();

    int m_nSaveAnswer;
    int m_nVersion;
    CPlugInList* m_pPlugInList;
    CTextObjList* m_pTextList;
    SonaferDealEntry* m_pDealEntry;
    CString m_strPath;
    char m_szWorkPath[256];
    CViewEx* m_pView;
    int m_nKind;
    CArray<CBackPluginData, const CBackPluginData&> m_BackPluginList;
    CTextObjList m_BackTextList;
    int m_bClosing;
    CSmpEffect* m_pNoAsioIn;
    CSmpEffect* m_pNoAsioOut;
    CArray<PLUG_RECORD, const PLUG_RECORD&> m_PlugRecords;
    int m_bModified;
    IRackShell* m_pShell;

protected:
    // The system's file dialog: open or save, with the filter of the kind; 1 with a chosen path.
    virtual BOOL ChooseFile(BOOL bOpen, const CString& strDefaultName, CString& strPath);
    // Hands an "IFS" rack file of version 15 or 26 (m_nVersion) to the rack import.
    virtual void ReadRackFile(const std::string& bytes);
    // Shows a language text through the message function; pszArg fills a "%s" of the text.
    int ShowText(int nText, int nCaption, UINT nFlags, LPCWSTR pszArg = nullptr);

private:

    // Commands.
    int AskSave(int nText);
    int AskSaveBeforeReplacing(int nText);
    void ShowAlreadyOpen();
    void FileInTree(const CString& strPath);
    BOOL HasProjectExtension(const CString& strPath, bool bByPath) const;
    BOOL ReadChosen(const CString& strPath, CString strPrevious, bool bToTree);
    void RenewSavedState();
    static CString FileNameOf(const CString& strPath);

    // Writing.
    void GatherImage(CPrjImage& image);
    void GatherPlugin(CSmpEffect* pEffect, SPrjPlugin& plugin);
    static void GatherAsioNode(CSmpEffect* pNode, bool bInput, SPrjAsioNode& node);
    void GatherMarks(CPrjImage& image);
    static bool WriteReplacing(LPCWSTR pszPath, const std::string& bytes);

    // Reading.
    static bool ReadWholeFile(LPCWSTR pszPath, std::string& bytes);
    BOOL RefuseFile(CPrjImage::EParse result, LPCWSTR pszPath);
    void ReadProject(const CPrjImage& image);
    void ReadRack(const std::string& bytes);
    void ReadPrjBody(const CPrjImage& image);
    void ReadPlugin(const SPrjPlugin& record, CMissingPlugins& state);
    void SetDaFileFor(const SPrjPlugin& record);
    bool FindPluginFile(const SPrjPlugin& record, char* pszBuffer, int& nUniqueID);
    void ApplyRecord(CSmpEffect* pEffect, const SPrjPlugin& record, int nStoredUniqueID);
    void ApplyParameters(CSmpEffect* pEffect, const SPrjPlugin& record, int nStoredUniqueID);
    void ApplyLinks(CSmpEffect* pEffect, const SPrjPlugin& record);
    static void ApplySnapshots(CSmpEffect* pEffect, const SPrjPlugin& record);
    void ReadAsioNodes(const CPrjImage& image);
    bool LoadAnyAsioDriver(const std::string& strDriver);
    static void ApplyAsioNode(CSmpEffect* pNode, const SPrjAsioNode& stored, int nPins, bool& bLost);
    template <class LIST>
    static void ApplyChannelEntries(LIST& list, const SPrjAsioNode& stored, long lChannels);
    void ReadNotes(const CPrjImage& image);
    void ReadMarks(const CPrjImage& image);
    void RestartVst(const CPrjImage& image, bool bAsioWasLoaded);
    void ShowMissing(const CMissingPlugins& state);
    void ScanPluginFolder();
    HWND Owner() const;
};
