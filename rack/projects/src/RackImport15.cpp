// The version 15 reader: a chain of plug-in blocks, each naming where the next one starts, then
// one pin record per plug-in whose tags pair pins by channel code or name ASIO channels.
#include "RackImport.h"
#include <string.h>
#include "EffPrjFile.h"
#include "PrjByteReader.h"

namespace
{
// The count takes bytes 14 to 17, and the first block follows at 18.
const size_t kRack15CountAt = 14;
const int32_t kFirstBlockAt = 18;
const int64_t kPinSectionGap = 4;
const size_t kRack15SnapshotNameMax = 127;
const size_t kMinSnapshot = 9;  // its skipped byte, name length and value count

bool IsTag(const char* pszTag, const char* pszWanted)
{
    return strcmp(pszTag, pszWanted) == 0;
}
} // namespace

void CRackImport::ReadVersion15(const std::string& file)
{
    CPrjByteReader head(file, kRack15CountAt, false);
    // Begin has already shown the message and restarted the effects when it refuses a count, so
    // Finish is not called for it.
    if (!Begin(head.ReadInt()))
        return;
    int32_t nOffset = kFirstBlockAt;
    bool bWhole = true;
    for (int n = 1; n <= m_nPluginCount && bWhole; ++n)
    {
        // The offset goes in by value and comes back by reference as the start of the next block.
        // The loop runs by the count, so even a chain that points back to an earlier block ends.
        bWhole = ReadBlock15(file, nOffset, n, nOffset);
        Progress(n);
    }
    // After the last block nOffset leads to the pin section. The sum is made in 64 bits so that an
    // offset near the int32_t limit cannot overflow.
    if (bWhole && m_nPluginCount > 0)
        bWhole = ReadPinSection(file, (int64_t)nOffset + kPinSectionGap);
    // Links need the pins of all plug-ins, so a file cut short gets none, though its finished
    // blocks stay.
    if (bWhole)
    {
        LinkChannelCodes();
        LinkAsioTags();
    }
    Finish(bWhole);
}

bool CRackImport::ReadBlock15(const std::string& file, int32_t nOffset, int n, int32_t& nNext)
{
    if (nOffset < 0)
        return false;
    CPrjByteReader in(file, (size_t)nOffset, false);
    VstData entry;
    nNext = in.ReadInt();
    in.Skip(4);
    // A field shorter than four bytes leaves zeros in the remaining places of the ID.
    uint8_t idField[ID_FIELD_MAX] = {};
    if (!ReadKeptField(in, entry.szPath, VstData::PATH_BYTES - 1) ||
        !ReadKeptField(in, reinterpret_cast<char*>(idField), sizeof(idField)))
        return false;
    // For a plug-in that could not be loaded this is the shared placeholder, so the rest of the
    // block is read in the same way, while entry.pEffect stays null.
    CSmpEffect* pEffect = LoadEntry(entry, UniqueIDOf(idField), n);
    // The results of these skips are not tested: a failure sticks to the reader and makes
    // ReadParameters return false.
    SkipLength(in);
    in.Skip(5);
    SkipLength(in);
    in.Skip(17);
    const uint8_t byMute = in.ReadByte();
    const uint8_t byBypass = in.ReadByte();
    ApplyMuteBypass(pEffect, byMute, byBypass);
    in.Skip(37);
    entry.nEntryValue1 = in.ReadInt();
    entry.nEntryValue2 = in.ReadInt();
    in.Skip(25);
    // Three bytes per element, so a count of 4 skips 12. The product is 64 bits wide, and
    // SkipCounted refuses a negative one.
    SkipCounted(in, 3 * (int64_t)in.ReadInt());
    const uint8_t byLayout = in.ReadByte();
    in.Skip(22);
    if (!ReadParameters(in, pEffect, entry) || !ReadSnapshots15(in, pEffect, byLayout))
        return false;
    EndEntry(entry);
    return true;
}

bool CRackImport::ReadSnapshots15(CPrjByteReader& in, CSmpEffect* pEffect, uint8_t byLayout)
{
    int64_t nGap = 0;
    if (byLayout != 0)
    {
        const int32_t nExtra = in.ReadInt();
        if (nExtra < 0 || !SkipCounted(in, (int64_t)nExtra + 4))
            return false;
        // The gap equals the size of the block just passed: for nExtra = 10 that is 4 bytes of
        // length plus 14 skipped, and 18 bytes are then skipped after each snapshot.
        nGap = (int64_t)nExtra + 8;
    }
    const int32_t nSnapshots = in.ReadCount(kMinSnapshot);
    for (int32_t s = 0; s < nSnapshots; ++s)
    {
        in.Skip(1);
        if (!ReadSnapshotBody(in, pEffect, kRack15SnapshotNameMax, false) || !SkipCounted(in, nGap))
            return false;
    }
    return !in.IsFailed();
}

bool CRackImport::ReadPinSection(const std::string& file, int64_t nOffset)
{
    // Unlike the block offsets, this one is tested against the file size before a reader is placed
    // there.
    if (nOffset < 0 || (uint64_t)nOffset > file.size())
        return false;
    CPrjByteReader in(file, (size_t)nOffset, false);
    for (INT_PTR i = 0; i < m_Entries.GetSize(); ++i)
    {
        // Taken by reference, so the pins land in the stored entry. Records have no number of
        // their own here: the i-th one belongs to the i-th block.
        VstData& entry = m_Entries[i];
        in.Skip(4);
        if (!ReadPins(in, entry.InPins) || !ReadPins(in, entry.OutPins))
            return false;
    }
    return true;
}

// Pins beyond the map's 16 are read past, so the records behind them stay in step.
bool CRackImport::ReadPins(CPrjByteReader& in, RackPinMap& pins)
{
    pins.Clear();
    const uint8_t byCount = in.ReadByte();
    for (int i = 0; i < byCount; ++i)
    {
        // One byte longer than the stored tag and zeroed, so the tag is terminated even at full
        // length.
        char tag[RackPinMap::TAG_CHARS + 1] = {};
        in.ReadBytes(tag, RackPinMap::TAG_CHARS);
        int32_t nValue = in.ReadInt();
        // A link tag is followed by two integers, which are joined into one key; other tags have
        // only one. Missing the second would put the following pins out of step.
        if (RackPinMap::IsLinkTag(tag))
            nValue = RackPinMap::MakeLinkKey(nValue, in.ReadInt());
        pins.AddPin(tag, nValue);
    }
    return !in.IsFailed();
}

// Each output pin with a channel code feeds every input pin of another plug-in with that code,
// once; an end on a pin the plug-in lacks is not made.
void CRackImport::LinkChannelCodes()
{
    for (INT_PTR s = 0; s < m_Entries.GetSize(); ++s)
    {
        const VstData& source = m_Entries[s];
        if (source.pEffect == nullptr)
            continue;
        for (int i = 0; i < source.OutPins.byCount && i < PinCount(source.pEffect, false); ++i)
        {
            if (source.OutPins.GetPinRole(i, false) != RACK_PIN_LINK)
                continue;
            const int nCode = source.OutPins.nValues[i];
            for (INT_PTR f = 0; f < m_Entries.GetSize(); ++f)
                if (f != s)
                    LinkCodeToEntry(source, i, nCode, (int)f);
        }
    }
}

void CRackImport::LinkCodeToEntry(const VstData& source, int nPin, int nCode, int nTarget)
{
    const VstData& target = m_Entries[nTarget];
    for (int j = 0; j < target.InPins.byCount; ++j)
    {
        if (target.InPins.GetPinRole(j, true) != RACK_PIN_LINK || target.InPins.nValues[j] != nCode)
            continue;
        // Blocks are numbered from 1 and appended in order, so the entry at index 0 has ID 1. The
        // ID comes from the index because a missing target has no effect to ask.
        const int nTargetID = nTarget + 1;
        if (target.pEffect != nullptr)
        {
            if (j >= PinCount(target.pEffect, true))
                continue;
            AddEnd(target.pEffect, DIR_INPUT, j, source.pEffect->m_nPlugInID, nPin);
        }
        // Made also towards a missing plug-in, whose pins cannot be checked; Finish removes the
        // links to missing IDs.
        AddEnd(source.pEffect, DIR_OUTPUT, nPin, nTargetID, j);
    }
}

bool CRackImport::CountInAsioTags()
{
    m_nInTagCount = CountTags(true, "INPASIO");
    return m_nInTagCount != 0;
}

bool CRackImport::CountOutAsioTags()
{
    m_nOutTagCount = CountTags(false, "OUTASIO");
    return m_nOutTagCount != 0;
}

int CRackImport::CountTags(bool bInputs, const char* pszTag) const
{
    int nCount = 0;
    for (INT_PTR i = 0; i < m_Entries.GetSize(); ++i)
    {
        const RackPinMap& pins = bInputs ? m_Entries[i].InPins : m_Entries[i].OutPins;
        for (int j = 0; j < pins.byCount; ++j)
            nCount += IsTag(pins.szTags[j], pszTag);
    }
    return nCount;
}

bool CRackImport::IsAsioOutputUsed(int nChannel) const
{
    const CChannelList& links = m_pOutputNode->m_ChannelList;
    for (int k = 0; k < links.GetCount(); ++k)
        if (links[k].m_nDirection == DIR_INPUT && links[k].m_nPin == nChannel)
            return true;
    return false;
}

void CRackImport::LinkAsioTags()
{
    // Both counts are taken before the test, since a short-circuit would leave m_nOutTagCount
    // unset when input tags exist.
    const bool bInTags = CountInAsioTags();
    const bool bOutTags = CountOutAsioTags();
    if ((!bInTags && !bOutTags) || m_pEngine == nullptr ||
        !m_pEngine->BuildGraphWithoutASIO(&m_pInputNode, &m_pOutputNode))
        return;
    for (INT_PTR n = 0; n < m_Entries.GetSize() && !m_bAsioOverflow; ++n)
        LinkAsioPins(m_Entries[n], true);
    // Tags are counted, not distinct channels: 6 output tags on a node with 4 input pins overflow
    // even if they all name channel 0.
    if (!m_bAsioOverflow && PinCount(m_pOutputNode, true) < m_nOutTagCount)
        m_bAsioOverflow = 1;
    for (INT_PTR n = 0; n < m_Entries.GetSize() && !m_bAsioOverflow; ++n)
        LinkAsioPins(m_Entries[n], false);
    if (!m_bAsioOverflow)
        return;
    ShowMessage(CLanguage::GetInstance().GetString(TEXT_ASIO_OVERFLOW));
    // An overflow on either side drops the ASIO links of both, including input links already made.
    RemoveAsioLinks();
}

// A channel the node lacks (negative ones included) sets the overflow and ends the plug-in's
// pins; the first "OUTASIO" tag in file order keeps an output channel.
void CRackImport::LinkAsioPins(const VstData& entry, bool bInputs)
{
    CSmpEffect* pEffect = entry.pEffect;
    const RackPinMap& pins = bInputs ? entry.InPins : entry.OutPins;
    CSmpEffect* pNode = bInputs ? m_pInputNode : m_pOutputNode;
    const int nDirection = bInputs ? DIR_INPUT : DIR_OUTPUT;
    for (int k = 0; pEffect != nullptr && k < pins.byCount; ++k)
    {
        if (pins.GetPinRole(k, bInputs) != RACK_PIN_ASIO)
            continue;
        const int c = pins.nValues[k];
        // The node's pins face the other way: a plug-in's input is fed by an output pin of the
        // input node. With 2 such pins, channels 0 and 1 pass and 2 overflows.
        if (c < 0 || c >= PinCount(pNode, !bInputs))
        {
            m_bAsioOverflow = 1;
            return;
        }
        // These cases pass over just the one pin and do not count as overflow.
        if ((!bInputs && IsAsioOutputUsed(c)) || k >= PinCount(pEffect, bInputs))
            continue;
        AddEnd(pEffect, nDirection, k, pNode->m_nPlugInID, c);
        // The node gets the mirrored end; 1 - nDirection relies on DIR_INPUT and DIR_OUTPUT being
        // 0 and 1.
        AddEnd(pNode, 1 - nDirection, c, pEffect->m_nPlugInID, k);
    }
}

// The links between plug-ins stay.
void CRackImport::RemoveAsioLinks()
{
    // This empties the nodes' own ends; the plug-ins hold the opposite ends, which are removed by
    // node ID below.
    m_pInputNode->m_ChannelList.RemoveAll();
    m_pOutputNode->m_ChannelList.RemoveAll();
    m_pPrjFile->RemoveLinksTo(ASIO_INPUT_ID);
    m_pPrjFile->RemoveLinksTo(ASIO_OUTPUT_ID);
}
