#pragma once
// The whole content of an effect project file as plain values: the parser checks every field
// of a file before anything of the graph is touched, and the writer turns a gathered image into
// the file's bytes. A KX image (kind 1) and a VST image (kind 0) differ only where the format
// says so (the old KX budget block, the VST mark lists).
//
// No threads, no ownership beyond the values held.
#include <stdint.h>
#include <string>
#include <vector>
#include <LinkMark.h>
#include <SChannelAttr.h>
#include <text_obj.h>

struct SPrjSnapshot
{
    std::string name;  // ANSI, at most 127 bytes
    std::string time;
    std::vector<float> values;
};

struct SPrjPlugin
{
    std::string path;        // ANSI plug-in path
    bool bLoaderRecord = false;
    std::string daName;      // loader records: the DSP image file name
    int32_t uniqueID = 0;
    int32_t pluginID = 0;
    int32_t x = 0, y = 0;
    uint8_t expanded = 0, bypass = 0, disconnected = 0, mute = 0;
    std::string name;        // at most 63 bytes
    uint16_t lastSelection = 0xFFFF;
    std::vector<float> params;
    std::vector<SChannelAttr> links;
    std::vector<SPrjSnapshot> snapshots;
};

struct SPrjChannelEntry
{
    int32_t pin = 0;
    int32_t channel = -1;
    std::string name;        // only when channel != -1; at most 31 bytes
};

struct SPrjAsioNode
{
    int32_t x = 0, y = 0;
    std::vector<SChannelAttr> links;
    std::vector<SPrjChannelEntry> entries;
};

class CPrjImage
{
public:
    enum EParse
    {
        PARSE_OK,
        PARSE_TOO_OLD,      // text 175
        PARSE_TOO_NEW,      // text 383
        PARSE_BAD_MAGIC,    // text 381
        PARSE_DAMAGED,      // text 381: a field the format does not allow, or the file ends early
        PARSE_RACK,         // an "IFS" rack file of version 15 or 26: m_nVersion holds it
        PARSE_BAD_RACK,     // text 487
    };

    CPrjImage() {}

    // Checks the whole file of the kind (1 KX, 0 VST) and fills the image; on any answer but
    // PARSE_OK the body fields are left empty.
    EParse Parse(const std::string& bytes, int nKind);
    // The bytes of the current version (scrambled body) for the kind.
    std::string Write(int nKind) const;

    int32_t m_nVersion = 0;
    bool m_bAsio = false;
    std::vector<SPrjPlugin> m_Plugins;
    std::string m_strDriver;
    SPrjAsioNode m_AsioIn;
    SPrjAsioNode m_AsioOut;
    int32_t m_nEditLock = 0;
    std::vector<text_obj> m_Notes;
    bool m_bMarks = false;  // VST: the two mark lists are written
    std::vector<LinkMark> m_InMarks;
    std::vector<LinkMark> m_OutMarks;

private:
    EParse ParseHeader(const std::string& bytes);
    bool ParseBody(class CPrjByteReader& in, int nKind);
    bool ParsePlugin(class CPrjByteReader& in, SPrjPlugin& plugin) const;
    static bool ParsePath(class CPrjByteReader& in, SPrjPlugin& plugin);
    static bool ParseLinks(class CPrjByteReader& in, std::vector<SChannelAttr>& links);
    static bool ParseAsioNode(class CPrjByteReader& in, SPrjAsioNode& node);
    bool ParseNotes(class CPrjByteReader& in);
    static bool ParseMarks(class CPrjByteReader& in, std::vector<LinkMark>& marks);
    static void SkipBudgetBlock(class CPrjByteReader& in);
    bool HasValidIDs() const;
    void Clear();

    static void WritePlugin(class CPrjByteWriter& out, const SPrjPlugin& plugin);
    static void WriteLinks(class CPrjByteWriter& out, const std::vector<SChannelAttr>& links);
    static void WriteAsioNode(class CPrjByteWriter& out, const SPrjAsioNode& node);
    static void WriteMarks(class CPrjByteWriter& out, const std::vector<LinkMark>& marks);
};
