#pragma once
// Keeps the links between the VST graph and the ASIO nodes by channel label rather than by
// channel number: holds every known driver's labels (read from and written to
// "data\AsioChnnMark.dat") and the link marks of the current graph, records the ASIO nodes' links
// as marks before a project is saved, and turns the marks back into links on the driver in use.
//
// Threads: UI thread only. Ownership: created and deleted by engine 0's facade; the plug-in list
// and the engine are borrowed.
#include <QxMfc.h>
#include <stdio.h>
#include "SonaferExport.h"
#include "ASIOChnnMarkList.h"
#include "LinkMarkList.h"

class CPlugInList;
class CSmpEffect;
class SonaferDealEntry;

class SONAFER_API CASIOChnnManager : public CASIOChnnMarkList
{
public:
    enum { FILE_VERSION = 1 };

    CASIOChnnManager();
    ~CASIOChnnManager() override;
    CASIOChnnManager(const CASIOChnnManager&) = delete;
    CASIOChnnManager& operator=(const CASIOChnnManager&) = delete;

    void Init(SonaferDealEntry* pEngine, const wchar_t* pszPath, CPlugInList* pPlugInList);
    // Replaces the labels with the file's; 1 when every record of its count was read. A missing,
    // foreign or newer file leaves the labels unchanged: 0. A damaged record (cut short, a part
    // longer than its field) ends the reading with 0, the records before it kept; labels are
    // taken as the file holds them. Bytes after the last record are ignored.
    int ReadFile();
    int SaveFile();
    // Before a project is saved: the ASIO nodes' links as marks, by the current driver's labels.
    void UpdateLinkMarkList();
    // After a project was read or another driver was opened: the ASIO nodes' links from the marks.
    int ChangeAsioLink();
    int GetChannIndex(const ASIOChannMark& record, int nKind, int nNumber) const;

    // One scrambled part of the file; the caller's data stays plain on writing. Bytes moved.
    unsigned Write(const void* pData, size_t nSize, size_t nCount, FILE* pFile);
    unsigned Read(void* pData, size_t nSize, size_t nCount, FILE* pFile);

    CLinkMarkList m_InLinkMarkList;   // links leaving the ASIO input node
    CLinkMarkList m_OutLinkMarkList;  // links entering the ASIO output node
    CStringW m_strFilePath;
    CPlugInList* m_pPlugInList;
    SonaferDealEntry* m_pEngine;

protected:
    // The input node's pin for an input mark that resolved to the channel, or -1 to drop it:
    // the QX47 card's own driver feeds its mixer plug-in's second input from channel 3.
    static int InputPinForMark(const GUID& driver, int nPeerUniqueID, int nPeerPin, int nChannel);
    // The channel a mark names on the driver: by label, or by the channel itself when it had none.
    int ChannelOfMark(const ASIOChannMark& record, const LinkMark& mark) const;

private:
    static void Scramble(unsigned char* pData, size_t nBytes);
    bool WritePart(FILE* pFile, const void* pData, uint32_t nLength);
    // One part whole: its length within the field and all its bytes in the file.
    bool ReadPart(FILE* pFile, void* pData, uint32_t nMaxLength);
    bool ReadRecord(FILE* pFile, ASIOChannMark& record);
    // The label record of the loaded driver, or null (no driver, no class id or no labels).
    const ASIOChannMark* CurrentRecord() const;
    void RecordLinks(CSmpEffect* pNode, int nDirection, const ASIOChannMapEntry* pMap, CLinkMarkList& marks);
    void DropStaleMarks(int nNodeID, int nDirection, CLinkMarkList& marks);
};
