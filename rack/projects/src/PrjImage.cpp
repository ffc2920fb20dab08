/*
 * Turns the bytes of a project file into plug-in, ASIO node, note and mark records, and back
 * again. Parse checks the header, then passes one CPrjByteReader through the nested parse steps; a
 * failure sticks to that reader, so a step may ignore the result of another and the outcome is
 * judged at the end. A damaged body leaves nothing behind but the version number. Writing uses the
 * current layout whatever version was read, so the field order of each write step has to match
 * what its parse step expects for that version.
 */
#include "PrjImage.h"
#include <string.h>
#include <set>
#include "PrjByteReader.h"
#include "PrjByteWriter.h"
#include "PrjFormat.h"

namespace
{
// The fewest bytes a record of each list can take, so that a count is checked against the bytes
// left before anything is made for it.
const size_t kMinPluginRecord = 9 * 4;  // path length, ID, x, y, flags, name length, P, K, S
// Name length, time length and value count: a snapshot with two empty texts and no values.
const size_t kMinSnapshot = 3 * 4;
// Pin and channel only, since an entry without a channel carries no name.
const size_t kMinChannelEntry = 2 * 4;

bool IsMagic(const std::string& bytes, const char* pszMagic)
{
    return bytes.size() >= PrjFormat::MAGIC_SIZE && memcmp(bytes.data(), pszMagic, PrjFormat::MAGIC_SIZE) == 0;
}

// Joins four bytes, lowest first: 1A 00 00 00 gives 26. There is no bounds check, so the caller
// must have made sure that four bytes exist at nAt.
int32_t IntAt(const std::string& bytes, size_t nAt)
{
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = u << 8 | (uint8_t)bytes[nAt + k];
    return (int32_t)u;
}
} // namespace

CPrjImage::EParse CPrjImage::Parse(const std::string& bytes, int nKind)
{
    Clear();
    const EParse header = ParseHeader(bytes);
    if (header != PARSE_OK)
        return header;
    CPrjByteReader in(bytes, PrjFormat::HEADER_SIZE, m_nVersion >= PrjFormat::VERSION_SCRAMBLED);
    // Duplicate IDs show only when all records are in, so that check comes last.
    if (!ParseBody(in, nKind) || in.IsFailed() || !HasValidIDs())
    {
        // Clear resets the version too; it is carried across so that the caller can still ask
        // which version was damaged.
        const int32_t nVersion = m_nVersion;
        Clear();
        m_nVersion = nVersion;
        return PARSE_DAMAGED;
    }
    return PARSE_OK;
}

// Stores the version before judging it, so it is known also for a file refused as too old or too
// new.
CPrjImage::EParse CPrjImage::ParseHeader(const std::string& bytes)
{
    if (IsMagic(bytes, PrjFormat::MagicRack()))
    {
        if (bytes.size() < PrjFormat::RACK_VERSION_OFFSET + 4)
            return PARSE_BAD_RACK;
        m_nVersion = IntAt(bytes, PrjFormat::RACK_VERSION_OFFSET);
        // PARSE_RACK differs from PARSE_OK, so Parse returns at once and a rack file's body is not
        // read here.
        return m_nVersion == PrjFormat::RACK_VERSION_15 || m_nVersion == PrjFormat::RACK_VERSION_26 ? PARSE_RACK
                                                                                                    : PARSE_BAD_RACK;
    }
    // A project file cut off inside its header is reported as bad magic; the size test also covers
    // the version read below.
    if (!IsMagic(bytes, PrjFormat::MagicProject()) || bytes.size() < PrjFormat::HEADER_SIZE)
        return PARSE_BAD_MAGIC;
    m_nVersion = IntAt(bytes, PrjFormat::MAGIC_SIZE);
    if (m_nVersion < PrjFormat::VERSION_OLDEST)
        return PARSE_TOO_OLD;
    if (m_nVersion > PrjFormat::VERSION_CURRENT)
        return PARSE_TOO_NEW;
    return PARSE_OK;
}

// Reads the sections in file order. Nothing in the file marks where a section begins, so a field
// read or left out for the wrong version shifts everything after it.
bool CPrjImage::ParseBody(CPrjByteReader& in, int nKind)
{
    m_bAsio = in.ReadByte() != 0;
    const int32_t nRecords = in.ReadCount(kMinPluginRecord);
    for (int32_t i = 0; i < nRecords && !in.IsFailed(); ++i)
    {
        // The record is filled in place; a failed one may stay half read in the list, which Parse
        // then clears.
        m_Plugins.emplace_back();
        ParsePlugin(in, m_Plugins.back());
    }
    if (m_bAsio)
    {
        m_strDriver = in.ReadText(PrjFormat::DRIVER_NAME_MAX);
        ParseAsioNode(in, m_AsioIn);
        ParseAsioNode(in, m_AsioOut);
    }
    // Older files of kind 1 hold this block between the ASIO part and the edit lock; its content
    // is not kept.
    if (nKind == 1 && m_nVersion < PrjFormat::VERSION_NEW_NOTES)
        SkipBudgetBlock(in);
    m_nEditLock = in.ReadInt();
    if (m_nVersion >= PrjFormat::VERSION_UNIQUE_ID)
        ParseNotes(in);
    // A VST file that ends before its mark lists reads as two empty lists.
    m_bMarks = nKind == 0 && m_nVersion >= PrjFormat::VERSION_CURRENT && in.Left() > 0;
    if (m_bMarks)
    {
        ParseMarks(in, m_InMarks);
        ParseMarks(in, m_OutMarks);
    }
    return !in.IsFailed();
}

bool CPrjImage::ParsePlugin(CPrjByteReader& in, SPrjPlugin& plugin) const
{
    if (!ParsePath(in, plugin))
        return false;
    // Versions without the field get 0, and nothing is read for it.
    plugin.uniqueID = m_nVersion >= PrjFormat::VERSION_UNIQUE_ID ? in.ReadInt() : 0;
    plugin.pluginID = in.ReadInt();
    plugin.x = in.ReadInt();
    plugin.y = in.ReadInt();
    plugin.expanded = in.ReadByte();
    plugin.bypass = in.ReadByte();
    plugin.disconnected = in.ReadByte();
    plugin.mute = in.ReadByte();
    plugin.name = in.ReadText(PrjFormat::NAME_MAX);
    plugin.lastSelection =
        m_nVersion >= PrjFormat::VERSION_SCRAMBLED ? in.ReadWord() : (uint16_t)PrjFormat::NO_SELECTION;
    // The count is checked against the bytes left before the resize: with 40 bytes left, a count
    // above 10 is refused, so a damaged file cannot ask for a huge array.
    const int32_t nParams = in.ReadCount(4);
    plugin.params.resize((size_t)nParams);
    for (float& value : plugin.params)
        value = in.ReadFloat();
    ParseLinks(in, plugin.links);
    const int32_t nSnapshots = in.ReadCount(kMinSnapshot);
    for (int32_t s = 0; s < nSnapshots && !in.IsFailed(); ++s)
    {
        SPrjSnapshot snapshot;
        snapshot.name = in.ReadText(PrjFormat::SNAPSHOT_TEXT_MAX);
        snapshot.time = in.ReadText(PrjFormat::SNAPSHOT_TEXT_MAX);
        snapshot.values.resize((size_t)in.ReadCount(4));
        for (float& value : snapshot.values)
            value = in.ReadFloat();
        plugin.snapshots.push_back(snapshot);
    }
    return !in.IsFailed();
}

// A plain path up to 260 bytes; a longer field is a loader record: the NUL-padded path field,
// then the image name and its NUL.
bool CPrjImage::ParsePath(CPrjByteReader& in, SPrjPlugin& plugin)
{
    const int32_t nLength = in.ReadInt();
    // ReadInt sets no limit of its own, so the length is tested here before a string of that size
    // is made.
    if (nLength < 0 || nLength > PrjFormat::LOADER_RECORD_MAX || (size_t)nLength > in.Left())
    {
        in.Fail();
        return false;
    }
    std::string field((size_t)nLength, '\0');
    in.ReadBytes(&field[0], field.size());
    plugin.bLoaderRecord = nLength > PrjFormat::PLAIN_PATH_MAX;
    if (!plugin.bLoaderRecord)
    {
        // The text ends at the first NUL or, if there is none, at the end of the field.
        plugin.path = field.substr(0, strnlen(field.c_str(), field.size()));
        return true;
    }
    plugin.path = field.substr(0, strnlen(field.c_str(), PrjFormat::LOADER_PATH_FIELD));
    // substr throws when it starts past the end of the string. The length test above rules that
    // out only while LOADER_PATH_FIELD is at most PLAIN_PATH_MAX + 1.
    const std::string rest = field.substr(PrjFormat::LOADER_PATH_FIELD);
    plugin.daName = rest.substr(0, strnlen(rest.c_str(), rest.size()));
    return true;
}

bool CPrjImage::ParseLinks(CPrjByteReader& in, std::vector<SChannelAttr>& links)
{
    links.resize((size_t)in.ReadCount(PrjFormat::LINK_SIZE));
    for (SChannelAttr& link : links)
    {
        link.m_nDirection = in.ReadInt();
        link.m_nPin = in.ReadInt();
        link.m_nPeerID = in.ReadInt();
        link.m_nPeerPin = in.ReadInt();
    }
    return !in.IsFailed();
}

bool CPrjImage::ParseAsioNode(CPrjByteReader& in, SPrjAsioNode& node)
{
    node.x = in.ReadInt();
    node.y = in.ReadInt();
    ParseLinks(in, node.links);
    const int32_t nEntries = in.ReadCount(kMinChannelEntry);
    for (int32_t k = 0; k < nEntries && !in.IsFailed(); ++k)
    {
        SPrjChannelEntry entry;
        entry.pin = in.ReadInt();
        entry.channel = in.ReadInt();
        // The name is present only for an entry with a channel; WriteAsioNode leaves it out by the
        // same test.
        if (entry.channel != PrjFormat::NO_CHANNEL)
            entry.name = in.ReadText(PrjFormat::CHANNEL_NAME_MAX);
        node.entries.push_back(entry);
    }
    return !in.IsFailed();
}

// Old notes are 384 bytes: the rest reads as zero and the notes are numbered in file order. Text
// and face name come from outside and are terminated here, whatever the file held.
bool CPrjImage::ParseNotes(CPrjByteReader& in)
{
    const bool bOld = m_nVersion < PrjFormat::VERSION_NEW_NOTES;
    const size_t nSize = bOld ? PrjFormat::OLD_NOTE_SIZE : PrjFormat::NOTE_SIZE;
    const int32_t nNotes = in.ReadCount(nSize);
    for (int32_t i = 0; i < nNotes && !in.IsFailed(); ++i)
    {
        text_obj note;
        // The bytes land directly in the struct, so the member layout of text_obj is the file
        // format: moving or resizing a member changes what existing files mean.
        in.ReadBytes(&note, nSize);
        if (bOld)
            note.nID = i;
        note.szText[sizeof(note.szText) - 1] = '\0';
        note.lfFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
        m_Notes.push_back(note);
    }
    return !in.IsFailed();
}

bool CPrjImage::ParseMarks(CPrjByteReader& in, std::vector<LinkMark>& marks)
{
    // Marks are raw structs as well, and sizeof(LinkMark) has to equal MARK_SIZE for the count
    // check to hold.
    marks.resize((size_t)in.ReadCount(PrjFormat::MARK_SIZE));
    for (LinkMark& mark : marks)
        in.ReadBytes(&mark, sizeof(mark));
    return !in.IsFailed();
}

void CPrjImage::SkipBudgetBlock(CPrjByteReader& in)
{
    in.Skip(PrjFormat::BUDGET_FIXED);
    // Each list is a count followed by its entries. ReadCount has tied the count to the bytes
    // left, so the product stays within the size of the file.
    in.Skip((size_t)in.ReadCount(PrjFormat::BUDGET_ENTRY_A) * PrjFormat::BUDGET_ENTRY_A);
    in.Skip((size_t)in.ReadCount(PrjFormat::BUDGET_ENTRY_B) * PrjFormat::BUDGET_ENTRY_B);
}

// Links name effects by ID: two records with one ID, or a record claiming an ASIO node's ID,
// would tie links to the wrong effect.
bool CPrjImage::HasValidIDs() const
{
    std::set<int32_t> ids;
    // Valid IDs run from 0 to FIRST_NODE_ID - 1; insert reports false in second when the ID is
    // already in the set.
    for (const SPrjPlugin& plugin : m_Plugins)
        if (plugin.pluginID < 0 || plugin.pluginID >= PrjFormat::FIRST_NODE_ID || !ids.insert(plugin.pluginID).second)
            return false;
    return true;
}

// Assigns a fresh object, so a new member is reset here only if the constructor gives it its
// starting value.
void CPrjImage::Clear()
{
    *this = CPrjImage();
}

// The magic and version go out before BeginBody because ParseHeader reads them untransformed,
// before it can know whether the body is transformed.
std::string CPrjImage::Write(int nKind) const
{
    CPrjByteWriter out;
    out.WriteBytes(PrjFormat::MagicProject(), PrjFormat::MAGIC_SIZE);
    out.WriteInt(PrjFormat::VERSION_CURRENT);
    out.BeginBody();
    out.WriteByte(m_bAsio ? 1 : 0);
    out.WriteInt((int32_t)m_Plugins.size());
    for (const SPrjPlugin& plugin : m_Plugins)
        WritePlugin(out, plugin);
    if (m_bAsio)
    {
        out.WriteText(m_strDriver.c_str(), PrjFormat::DRIVER_NAME_MAX);
        WriteAsioNode(out, m_AsioIn);
        WriteAsioNode(out, m_AsioOut);
    }
    out.WriteInt(m_nEditLock);
    out.WriteInt((int32_t)m_Notes.size());
    for (const text_obj& note : m_Notes)
        out.WriteBytes(&note, sizeof(note));
    // Without marks the file simply ends after the notes, which ParseBody takes as a file that has
    // none.
    if (nKind == 0 && m_bMarks)
    {
        WriteMarks(out, m_InMarks);
        WriteMarks(out, m_OutMarks);
    }
    return out.Bytes();
}

void CPrjImage::WritePlugin(CPrjByteWriter& out, const SPrjPlugin& plugin)
{
    if (plugin.bLoaderRecord)
    {
        // The array starts zeroed and the copy leaves out its last byte, so the path is cut if
        // need be and stays terminated.
        char field[PrjFormat::LOADER_PATH_FIELD] = {};
        memcpy(field, plugin.path.c_str(), strnlen(plugin.path.c_str(), sizeof(field) - 1));
        // Path field, name and closing NUL together must not exceed LOADER_RECORD_MAX, or
        // ParsePath would refuse the record. A name of 3 bytes gives a stored length of
        // LOADER_PATH_FIELD + 4.
        const size_t nName = strnlen(plugin.daName.c_str(), PrjFormat::LOADER_RECORD_MAX - sizeof(field) - 1);
        out.WriteInt((int32_t)(sizeof(field) + nName + 1));
        out.WriteBytes(field, sizeof(field));
        out.WriteBytes(plugin.daName.c_str(), nName);
        out.WriteByte(0);
    }
    else
        out.WriteText(plugin.path.c_str(), PrjFormat::PLAIN_PATH_MAX - 1);
    out.WriteInt(plugin.uniqueID);
    out.WriteInt(plugin.pluginID);
    out.WriteInt(plugin.x);
    out.WriteInt(plugin.y);
    // Same order as the four single ReadByte calls in ParsePlugin.
    const uint8_t flags[4] = {plugin.expanded, plugin.bypass, plugin.disconnected, plugin.mute};
    out.WriteBytes(flags, sizeof(flags));
    out.WriteText(plugin.name.c_str(), PrjFormat::NAME_MAX);
    out.WriteWord(plugin.lastSelection);
    out.WriteInt((int32_t)plugin.params.size());
    for (float value : plugin.params)
        out.WriteFloat(value);
    WriteLinks(out, plugin.links);
    out.WriteInt((int32_t)plugin.snapshots.size());
    for (const SPrjSnapshot& snapshot : plugin.snapshots)
    {
        out.WriteText(snapshot.name.c_str(), PrjFormat::SNAPSHOT_TEXT_MAX);
        out.WriteText(snapshot.time.c_str(), PrjFormat::SNAPSHOT_TEXT_MAX);
        out.WriteInt((int32_t)snapshot.values.size());
        for (float value : snapshot.values)
            out.WriteFloat(value);
    }
}

void CPrjImage::WriteLinks(CPrjByteWriter& out, const std::vector<SChannelAttr>& links)
{
    out.WriteInt((int32_t)links.size());
    for (const SChannelAttr& link : links)
    {
        out.WriteInt(link.m_nDirection);
        out.WriteInt(link.m_nPin);
        out.WriteInt(link.m_nPeerID);
        out.WriteInt(link.m_nPeerPin);
    }
}

void CPrjImage::WriteAsioNode(CPrjByteWriter& out, const SPrjAsioNode& node)
{
    out.WriteInt(node.x);
    out.WriteInt(node.y);
    WriteLinks(out, node.links);
    out.WriteInt((int32_t)node.entries.size());
    for (const SPrjChannelEntry& entry : node.entries)
    {
        out.WriteInt(entry.pin);
        out.WriteInt(entry.channel);
        if (entry.channel != PrjFormat::NO_CHANNEL)
            out.WriteText(entry.name.c_str(), PrjFormat::CHANNEL_NAME_MAX);
    }
}

// Writes the list even when it is empty, as a count of 0, so the output marks are found behind the
// input marks.
void CPrjImage::WriteMarks(CPrjByteWriter& out, const std::vector<LinkMark>& marks)
{
    out.WriteInt((int32_t)marks.size());
    for (const LinkMark& mark : marks)
        out.WriteBytes(&mark, sizeof(mark));
}
