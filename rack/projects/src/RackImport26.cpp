// The version 26 reader: tagged plug-in records that carry their number inside the file, then a
// patch section whose link records name their peers by that number or as an ASIO node. A tag
// that is not where the layout puts it ends the import silently with what was made so far.
#include "RackImport.h"
#include <string.h>
#include "PrjByteReader.h"

namespace
{
const size_t kRack26CountAt = 60;
const size_t kRack26SnapshotNameMax = 255;
const size_t kConnectionSize = 13;
} // namespace

void CRackImport::ReadVersion26(const std::string& file)
{
    // The records follow the count.
    CPrjByteReader in(file, kRack26CountAt, false);
    if (!Begin(in.ReadInt()))
        return;
    bool bWhole = true;
    for (int n = 1; n <= m_nPluginCount && bWhole; ++n)
    {
        bWhole = ReadRecord26(in, n);
        Progress(n);
    }
    if (bWhole && m_pEngine != nullptr)
        m_pEngine->BuildGraphWithoutASIO(&m_pInputNode, &m_pOutputNode);
    if (bWhole)
        bWhole = ReadPatchSection(in);
    Finish(bWhole);
}

bool CRackImport::ReadRecord26(CPrjByteReader& in, int n)
{
    VstData entry;
    if (!ExpectTag(in, "aPlug"))
        return false;
    in.Skip(12);
    const int32_t nPathLength = in.ReadInt();
    in.Skip(1);
    if (!ReadKept(in, nPathLength, entry.szPath, VstData::PATH_BYTES - 1))
        return false;
    in.Skip(5);
    CSmpEffect* pEffect = LoadEntry(entry, ReadUniqueID(in), n);
    const int32_t nTextLength = in.ReadInt();
    in.Skip(1);
    SkipCounted(in, nTextLength);
    char szName[NAME_MAX_26 + 1] = {};
    const int32_t nNameLength = in.ReadInt();
    in.Skip(1);
    if (!ReadKept(in, nNameLength, szName, NAME_MAX_26))
        return false;
    if (entry.pEffect != nullptr)
    {
        memset(pEffect->m_szName, 0, sizeof(pEffect->m_szName));
        memcpy(pEffect->m_szName, szName, sizeof(szName));
    }
    in.Skip(6);
    entry.nEntryId = in.ReadInt();
    const int32_t nSnapshots = in.ReadInt();
    in.Skip(53);
    const uint8_t byMute = in.ReadByte();
    const uint8_t byBypass = in.ReadByte();
    ApplyMuteBypass(pEffect, byMute, byBypass);
    in.Skip(135);
    if (in.IsFailed() || nSnapshots < 0 || !ExpectTag(in, "LASTSTATE_SNAPSHOT") || !ReadParameters(in, pEffect, entry))
        return false;
    for (int32_t s = 0; s < nSnapshots; ++s)
    {
        if (!ExpectTag(in, "snaps") || !in.Skip(22) || !ReadSnapshotBody(in, pEffect, kRack26SnapshotNameMax, true))
            return false;
    }
    if (!SkipControlChunks(in))
        return false;
    EndEntry(entry);
    return true;
}

// An optional chunk may come before "pCtrl": the 5 bytes read in its place begin with its length.
bool CRackImport::SkipControlChunks(CPrjByteReader& in)
{
    uint8_t tag[5] = {};
    in.ReadBytes(tag, sizeof(tag));
    if (memcmp(tag, "pCtrl", sizeof(tag)) != 0)
    {
        const int32_t nLength = (int32_t)((uint32_t)tag[0] | (uint32_t)tag[1] << 8 | (uint32_t)tag[2] << 16 |
                                          (uint32_t)tag[3] << 24);
        if (nLength < 0 || !SkipCounted(in, (int64_t)nLength + 3) || !ExpectTag(in, "pCtrl"))
            return false;
    }
    return SkipChunkBody(in) && ExpectTag(in, "pIOpr") && SkipChunkBody(in);
}

bool CRackImport::SkipChunkBody(CPrjByteReader& in)
{
    in.Skip(4);
    return SkipCounted(in, (int64_t)in.ReadInt() - 4);
}

// Link record r belongs to the r-th plug-in record: records beyond those are not read.
bool CRackImport::ReadPatchSection(CPrjByteReader& in)
{
    if (!ExpectTag(in, "PATCH"))
        return false;
    in.Skip(4);
    in.ReadInt();
    in.Skip(4);
    const int32_t nRecords = in.ReadInt();
    for (int32_t r = 0; r < nRecords && r < (int32_t)m_Entries.GetSize(); ++r)
    {
        if (!ExpectTag(in, "PaRec") || !in.Skip(16))
            return false;
        const uint8_t byInputs = in.ReadByte();
        const uint8_t byOutputs = in.ReadByte();
        CSmpEffect* pTarget = m_Entries[r].pEffect;
        for (int p = 0; p < byInputs + byOutputs; ++p)
        {
            const bool bInput = p < byInputs;
            if (!ReadPinList26(in, pTarget, bInput ? p : p - byInputs, bInput))
                return false;
        }
    }
    return !in.IsFailed();
}

// A peer that is no loaded plug-in of the file, or a pin that either end lacks, makes no link.
bool CRackImport::ReadPinList26(CPrjByteReader& in, CSmpEffect* pTarget, int nPin, bool bInput)
{
    const int32_t nConnections = in.ReadCount(kConnectionSize);
    for (int32_t k = 0; k < nConnections; ++k)
    {
        const int32_t nChannel = in.ReadInt();
        const int32_t nFileID = in.ReadInt();
        int32_t nPeerPin = in.ReadInt();
        const bool bAsioPeer = in.ReadByte() == 0;
        CSmpEffect* pPeer = bAsioPeer ? (bInput ? m_pInputNode : m_pOutputNode) : EffectOfFileID(nFileID);
        if (bAsioPeer)
            nPeerPin = nChannel;
        if (pTarget == nullptr || pPeer == nullptr || nPin >= PinCount(pTarget, bInput) || nPeerPin < 0 ||
            nPeerPin >= PinCount(pPeer, !bInput))
            continue;
        const int nDirection = bInput ? DIR_INPUT : DIR_OUTPUT;
        AddEnd(pTarget, nDirection, nPin, pPeer->m_nPlugInID, nPeerPin);
        if (bAsioPeer)
            AddEnd(pPeer, 1 - nDirection, nPeerPin, pTarget->m_nPlugInID, nPin);
    }
    return !in.IsFailed();
}

CSmpEffect* CRackImport::EffectOfFileID(int nFileID) const
{
    for (INT_PTR i = 0; i < m_Entries.GetSize(); ++i)
        if (m_Entries[i].nEntryId == nFileID)
            return m_Entries[i].pEffect;
    return nullptr;
}
