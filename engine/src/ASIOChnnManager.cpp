#include "ASIOChnnManager.h"
#include "SonaferDealEntry.h"
#include "PlugInList.h"
#include "SmpEffect.h"
#include <string.h>
#include <vector>

namespace
{
const char kMagic[4] = {'A', 'C', 'M', 'K'};

// The mark file's keystream. Fixed for all files: a file written with other values does not
// read back.
const uint16_t kKeySeed = 0x5A3C;
const uint32_t kKeyModulus = 0x7FED;
const uint32_t kKeyMultiplier = 13;
const uint32_t kKeyAddend = 0x3C6E;
const unsigned kKeyShift = 7;

// The card's own driver, whose mixer plug-in takes its second input from channel 3.
const GUID kQx47DriverClsid = {0xAAE3A280, 0x9E84, 0x455E, {0xAE, 0x17, 0x00, 0x3C, 0xDB, 0x71, 0x9F, 0xDC}};
const int kMixerUniqueID = 0x4D697832;  // "Mix2"

bool IsInputKind(int nKind) { return nKind == 0 || nKind == 1 || nKind == 4; }
bool IsOutputKind(int nKind) { return nKind == 2 || nKind == 3 || nKind == 5; }
}

CASIOChnnManager::CASIOChnnManager() : m_pPlugInList(nullptr), m_pEngine(nullptr) {}

CASIOChnnManager::~CASIOChnnManager()
{
    m_InLinkMarkList.RemoveAll();
    m_OutLinkMarkList.RemoveAll();
}

void CASIOChnnManager::Init(SonaferDealEntry* pEngine, const wchar_t* pszPath, CPlugInList* pPlugInList)
{
    m_pEngine = pEngine;
    m_strFilePath = pszPath != nullptr ? pszPath : L"";
    m_pPlugInList = pPlugInList;
}

void CASIOChnnManager::Scramble(unsigned char* pData, size_t nBytes)
{
    uint16_t state = kKeySeed;
    for (size_t i = 0; i < nBytes; ++i)
    {
        const uint32_t value = (state % kKeyModulus) * kKeyMultiplier + kKeyAddend;
        pData[i] ^= (unsigned char)(value >> kKeyShift);
        state = (uint16_t)value;
    }
}

unsigned CASIOChnnManager::Write(const void* pData, size_t nSize, size_t nCount, FILE* pFile)
{
    if (pData == nullptr || pFile == nullptr)
        return 0;
    std::vector<unsigned char> copy((const unsigned char*)pData, (const unsigned char*)pData + nSize * nCount);
    Scramble(copy.data(), copy.size());
    return copy.empty() ? 0 : (unsigned)fwrite(copy.data(), 1, copy.size(), pFile);
}

unsigned CASIOChnnManager::Read(void* pData, size_t nSize, size_t nCount, FILE* pFile)
{
    if (pData == nullptr || pFile == nullptr)
        return 0;
    const size_t nRead = nSize * nCount == 0 ? 0 : fread(pData, 1, nSize * nCount, pFile);
    Scramble((unsigned char*)pData, nRead);
    return (unsigned)nRead;
}

bool CASIOChnnManager::WritePart(FILE* pFile, const void* pData, uint32_t nLength)
{
    return fwrite(&nLength, sizeof(nLength), 1, pFile) == 1 && Write(pData, 1, nLength, pFile) == nLength;
}

bool CASIOChnnManager::ReadPart(FILE* pFile, void* pData, uint32_t nMaxLength)
{
    uint32_t nLength = 0;
    return fread(&nLength, sizeof(nLength), 1, pFile) == 1 && nLength <= nMaxLength &&
           Read(pData, 1, nLength, pFile) == nLength;
}

bool CASIOChnnManager::ReadRecord(FILE* pFile, ASIOChannMark& record)
{
    return ReadPart(pFile, &record.m_clsid, sizeof(GUID)) && ReadPart(pFile, record.m_szName, ASIOChannMark::NAME_SIZE) &&
           ReadPart(pFile, record.m_InputMap, ASIOChannMark::MAP_BYTES) &&
           ReadPart(pFile, record.m_OutputMap, ASIOChannMark::MAP_BYTES);
}

int CASIOChnnManager::SaveFile()
{
    FILE* pFile = _wfopen(m_strFilePath, L"wb");
    if (pFile == nullptr)
        return 0;
    const uint32_t header[2] = {FILE_VERSION, (uint32_t)GetCount()};
    bool bOk = fwrite(kMagic, 1, 4, pFile) == 4 && fwrite(header, sizeof(header), 1, pFile) == 1;
    for (INT_PTR i = 0; bOk && i < GetCount(); ++i)
    {
        const ASIOChannMark& record = GetAt(i);
        bOk = WritePart(pFile, &record.m_clsid, sizeof(GUID)) &&
              WritePart(pFile, record.m_szName, (uint32_t)record.NameLength()) &&
              WritePart(pFile, record.m_InputMap, ASIOChannMark::MAP_BYTES) &&
              WritePart(pFile, record.m_OutputMap, ASIOChannMark::MAP_BYTES);
    }
    // A file that could not be written whole is not reported as saved.
    bOk = fclose(pFile) == 0 && bOk;
    return bOk ? 1 : 0;
}

int CASIOChnnManager::ReadFile()
{
    FILE* pFile = _wfopen(m_strFilePath, L"rb");
    if (pFile == nullptr)
        return 0;
    char magic[4] = {};
    uint32_t header[2] = {};  // version, record count
    bool bSound = fread(magic, 1, 4, pFile) == 4 && memcmp(magic, kMagic, 4) == 0 &&
                  fread(header, sizeof(header), 1, pFile) == 1 && header[0] < 2;
    // A file that is not a mark file of a version this program reads leaves the labels as they
    // were. Otherwise its records replace them, read one after another up to the first damaged
    // one (cut short, a part longer than its field): the records before the damage stay and the
    // result is 0. A label is kept as the file has it, whatever channel, kind or number it
    // names: the channel dialog saves every record it was given, so a record dropped here would
    // take its driver's labels, and every later driver's, out of the file. The count is not
    // trusted: every record is read from the file before it is kept, so a huge count ends where
    // the file does. Bytes after the last record are not read.
    if (!bSound)
    {
        fclose(pFile);
        return 0;
    }
    RemoveAll();
    for (uint32_t n = 0; bSound && n < header[1]; ++n)
    {
        ASIOChannMark record;
        bSound = ReadRecord(pFile, record);
        if (bSound)
            Add(record);  // a class id read before keeps the first record
    }
    fclose(pFile);
    return bSound ? 1 : 0;
}

int CASIOChnnManager::GetChannIndex(const ASIOChannMark& record, int nKind, int nNumber) const
{
    const ASIOChannMapEntry* pMap = IsOutputKind(nKind) ? record.m_OutputMap
                                  : IsInputKind(nKind)  ? record.m_InputMap
                                                        : nullptr;
    if (pMap == nullptr)
        return -1;
    for (int k = 0; k < ASIOChannMark::CHANNELS; ++k)
        if (pMap[k].m_nKind == nKind && pMap[k].m_nNumber == nNumber)
            return pMap[k].m_nChannel;
    return -1;
}

int CASIOChnnManager::ChannelOfMark(const ASIOChannMark& record, const LinkMark& mark) const
{
    if (mark.m_nKind >= 0)
    {
        // The label file comes from outside: a channel the ASIO nodes have no pin for links nothing.
        const int nChannel = GetChannIndex(record, mark.m_nKind, mark.m_nNumber);
        return nChannel >= 0 && nChannel < ASIOChannMark::CHANNELS ? nChannel : -1;
    }
    // A link on a channel without a label stays on that channel.
    return mark.m_nNumber >= 0 && mark.m_nNumber < ASIOChannMark::CHANNELS ? mark.m_nNumber : -1;
}

int CASIOChnnManager::InputPinForMark(const GUID& driver, int nPeerUniqueID, int nPeerPin, int nChannel)
{
    if (!IsEqualGUID(driver, kQx47DriverClsid) || nPeerUniqueID != kMixerUniqueID)
        return nChannel;
    if (nPeerPin > 1)
        return -1;
    return nPeerPin == 1 && nChannel == 2 ? 3 : nChannel;
}

const ASIOChannMark* CASIOChnnManager::CurrentRecord() const
{
    GUID clsid = {};
    if (m_pEngine == nullptr || !m_pEngine->IsAsioLoaded() || !m_pEngine->GetCurrentDriverCLSID(&clsid))
        return nullptr;
    const int nIndex = GetIndexByCLSID(&clsid);
    return nIndex < 0 ? nullptr : &GetAt(nIndex);
}

void CASIOChnnManager::RecordLinks(CSmpEffect* pNode, int nDirection, const ASIOChannMapEntry* pMap,
                                   CLinkMarkList& marks)
{
    if (pNode == nullptr)
        return;
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pNode->m_ChannelList[i];
        if (link.m_nDirection != nDirection || m_pPlugInList->GetPlugInByID(link.m_nPeerID) == nullptr)
            continue;
        const bool bOnMap = link.m_nPin >= 0 && link.m_nPin < ASIOChannMark::CHANNELS;
        if (bOnMap && pMap[link.m_nPin].IsLabelled())
            marks.Add(LinkMark(link.m_nPeerID, link.m_nPeerPin, pMap[link.m_nPin].m_nKind, pMap[link.m_nPin].m_nNumber));
        else
            marks.Add(LinkMark(link.m_nPeerID, link.m_nPeerPin, -1, bOnMap ? link.m_nPin : -1));
    }
}

// Without the driver's labels the marks cannot be recorded again; only those whose link still
// stands in the graph are kept, so a project never takes over the marks of the one before.
void CASIOChnnManager::DropStaleMarks(int nNodeID, int nDirection, CLinkMarkList& marks)
{
    CSmpEffect* pNode = m_pPlugInList->GetPlugInByID(nNodeID);
    for (INT_PTR i = marks.GetCount() - 1; i >= 0; --i)
    {
        const LinkMark& mark = marks[i];
        bool bStands = false;
        for (int k = 0; pNode != nullptr && !bStands && k < pNode->m_ChannelList.GetCount(); ++k)
        {
            const SChannelAttr& link = pNode->m_ChannelList[k];
            bStands = link.m_nDirection == nDirection && link.m_nPeerID == mark.m_nPlugInID &&
                      link.m_nPeerPin == mark.m_nPin &&
                      (mark.m_nKind >= 0 || mark.m_nNumber == link.m_nPin);
        }
        if (!bStands)
            marks.RemoveAt(i);
    }
}

void CASIOChnnManager::UpdateLinkMarkList()
{
    if (m_pPlugInList == nullptr || m_pEngine == nullptr)
        return;
    const ASIOChannMark* pRecord = CurrentRecord();
    if (pRecord == nullptr)
    {
        DropStaleMarks(CSmpEffect::ASIO_INPUT_ID, 1, m_InLinkMarkList);
        DropStaleMarks(CSmpEffect::ASIO_OUTPUT_ID, 0, m_OutLinkMarkList);
        return;
    }
    m_InLinkMarkList.RemoveAll();
    m_OutLinkMarkList.RemoveAll();
    RecordLinks(m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID), 1, pRecord->m_InputMap, m_InLinkMarkList);
    RecordLinks(m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0, pRecord->m_OutputMap, m_OutLinkMarkList);
}

int CASIOChnnManager::ChangeAsioLink()
{
    if (m_pPlugInList == nullptr || m_pEngine == nullptr || m_InLinkMarkList.IsEmpty() || m_OutLinkMarkList.IsEmpty())
        return 0;
    const ASIOChannMark* pRecord = CurrentRecord();
    CSmpEffect* pInput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* pOutput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
    if (pRecord == nullptr || pInput == nullptr || pOutput == nullptr)
        return 0;
    m_pEngine->RemoveAllLines(pInput);
    m_pEngine->RemoveAllLines(pOutput);
    for (INT_PTR i = 0; i < m_InLinkMarkList.GetCount(); ++i)
    {
        const LinkMark& mark = m_InLinkMarkList[i];
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(mark.m_nPlugInID);
        const int nChannel = ChannelOfMark(*pRecord, mark);
        if (pPeer == nullptr || nChannel == -1)
            continue;
        const int nPin = InputPinForMark(pRecord->m_clsid, pPeer->m_nUniqueID, mark.m_nPin, nChannel);
        if (nPin >= 0)
            m_pEngine->AddOneLine(pInput, nPin, pPeer, mark.m_nPin);
    }
    for (INT_PTR i = 0; i < m_OutLinkMarkList.GetCount(); ++i)
    {
        const LinkMark& mark = m_OutLinkMarkList[i];
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(mark.m_nPlugInID);
        const int nChannel = ChannelOfMark(*pRecord, mark);
        if (pPeer != nullptr && nChannel != -1)
            m_pEngine->AddOneLine(pPeer, mark.m_nPin, pOutput, nChannel);
    }
    return 1;
}
