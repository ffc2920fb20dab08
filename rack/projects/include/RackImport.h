#pragma once
// The import of a foreign rack file (".rack", versions 15 and 26) into the VST graph: every
// plug-in the file names is looked up and loaded into the VST engine as ID n (the file's n-th
// plug-in, counted from 1, at 100·n, 100), with its mute and bypass state, parameters and
// snapshots, and the links between the plug-ins and to the ASIO nodes are rebuilt. Rack files
// are only read.
//
// Every count, length and pin the file gives is bounded by the file's bytes and the record's
// fields: a longer path or name keeps its first bytes, pins beyond 16 are read past, link ends
// on pins a node lacks are dropped, link records beyond the plug-in records are ignored, and a
// file that ends early or lacks a tag ends the import with what was made so far. Every import,
// whole or cut short, restarts the engine's effects (the caller stopped them).
//
// Ownership: the project file makes one on the stack for each import; the engine, its list, the
// view, the project file and the shell are borrowed. The entries and the placeholder effect that
// receives what belongs to a plug-in that did not load go with the object. UI thread only.
#include <QxMfc.h>
#include <Sonafer.h>
#include <VstData.h>
#include <memory>
#include <string>
#include "MissingPlugins.h"

class CEffPrjFile;
class CPrjByteReader;
class CViewEx;
class IRackShell;

class CRackImport
{
public:
    enum
    {
        MAX_PLUGINS = 19999,     // IDs stay below the ASIO nodes' 20000
        POSITION_STEP = 100,
        POSITION_Y = 100,
        PROGRESS_FROM = 5,
        ID_FIELD_MAX = 16,
        SNAPSHOT_NAME_BUFFER = 256,
        NAME_MAX_26 = 63,
        TEXT_CAPTION = 1,
        TEXT_BAD_RACK = 487,
        TEXT_ASIO_OVERFLOW = 369,
        DIR_INPUT = 0,
        DIR_OUTPUT = 1,
        ASIO_INPUT_ID = CSmpEffect::ASIO_INPUT_ID,
        ASIO_OUTPUT_ID = CSmpEffect::ASIO_OUTPUT_ID,
    };

    CRackImport(CEffPrjFile* pPrjFile, SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CViewEx* pView,
                IRackShell* pShell);
    ~CRackImport();
    CRackImport(const CRackImport&) = delete;
    CRackImport& operator=(const CRackImport&) = delete;

    // The whole file in memory; the caller checked the magic and the version.
    void ReadVersion15(const std::string& file);
    void ReadVersion26(const std::string& file);

    // Version 15 linking, on the entries read.
    void LinkChannelCodes();
    void LinkAsioTags();
    bool CountInAsioTags();
    bool CountOutAsioTags();
    bool IsAsioOutputUsed(int nChannel) const;

    static bool HasInputLink(const CChannelList& list, int nPin, int nPeerID, int nPeerPin);
    static bool HasOutputLink(const CChannelList& list, int nPin, int nPeerID, int nPeerPin);

    SonaferDealEntry* m_pEngine;
    CPlugInList* m_pPlugInList;
    CViewEx* m_pView;
    int m_nInTagCount;
    int m_nOutTagCount;
    int m_bAsioOverflow;
    CSmpEffect* m_pInputNode;
    CSmpEffect* m_pOutputNode;
    int m_nPluginCount;
    CArray<VstData, const VstData&> m_Entries;
    CEffPrjFile* m_pPrjFile;

private:
    // Common to both versions.
    bool Begin(int nCount);
    CSmpEffect* LoadEntry(VstData& entry, int nUniqueID, int n);
    void Progress(int n);
    static void ApplyMuteBypass(CSmpEffect* pEffect, uint8_t byMute, uint8_t byBypass);
    static bool ReadParameters(CPrjByteReader& in, CSmpEffect* pEffect, VstData& entry);
    static bool ReadSnapshotBody(CPrjByteReader& in, CSmpEffect* pEffect, size_t nNameMax, bool bSkipAfterLength);
    static void ShowMessage(const CString& strText);
    void EndEntry(const VstData& entry);
    void Finish(bool bWhole);
    void RemoveLinksToMissing();

    // Bounded reads: a count or length that runs past the file fails the reader.
    static bool Fail(CPrjByteReader& in);
    static bool SkipCounted(CPrjByteReader& in, int64_t nCount);
    static bool SkipLength(CPrjByteReader& in);
    static bool ReadKept(CPrjByteReader& in, int32_t nLength, char* pOut, size_t nKeep);
    static bool ReadKeptField(CPrjByteReader& in, char* pOut, size_t nKeep);
    static bool ExpectTag(CPrjByteReader& in, const char* pszTag);
    static int32_t UniqueIDOf(const uint8_t* p);
    static int32_t ReadUniqueID(CPrjByteReader& in);

    // Version 15.
    bool ReadBlock15(const std::string& file, int32_t nOffset, int n, int32_t& nNext);
    static bool ReadSnapshots15(CPrjByteReader& in, CSmpEffect* pEffect, uint8_t byLayout);
    bool ReadPinSection(const std::string& file, int64_t nOffset);
    static bool ReadPins(CPrjByteReader& in, RackPinMap& pins);
    void LinkCodeToEntry(const VstData& source, int nPin, int nCode, int nTarget);
    void LinkAsioPins(const VstData& entry, bool bInputs);
    int CountTags(bool bInputs, const char* pszTag) const;
    void RemoveAsioLinks();

    // Version 26.
    bool ReadRecord26(CPrjByteReader& in, int n);
    static bool SkipControlChunks(CPrjByteReader& in);
    static bool SkipChunkBody(CPrjByteReader& in);
    bool ReadPatchSection(CPrjByteReader& in);
    bool ReadPinList26(CPrjByteReader& in, CSmpEffect* pTarget, int nPin, bool bInput);
    CSmpEffect* EffectOfFileID(int nFileID) const;

    // Links.
    static int PinCount(const CSmpEffect* pNode, bool bInputs);
    static void AddEnd(CSmpEffect* pNode, int nDirection, int nPin, int nPeerID, int nPeerPin);

    IRackShell* m_pShell;
    std::unique_ptr<CSmpEffect> m_pPlaceholder;
    CMissingPlugins m_Missing;
    bool m_bProgress;
};
