#pragma once
// Writes foreign rack files (".rack", versions 15 and 26) byte by byte in their full layout,
// independently of the import. Every field the import passes over is filled with the marker
// byte 0xEE (a length or count read from it is negative), so a read that lands one byte off
// shows at once.
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

struct SRackPin
{
    std::string tag;      // 7 characters
    int32_t a = 0, b = 0; // b only after "INPCHAI" and "OUTCHAI"
};

struct SRackSnapshot
{
    std::string name;
    std::vector<float> values;
};

// One connection of a version 26 pin list.
struct SRackConnection
{
    int32_t channel = 0, fileID = 0, pin = 0;
    uint8_t kind = 1;     // 0: the ASIO node
};

struct SRackPlugin
{
    std::string path;
    int32_t uniqueID = 0;
    uint8_t mute = 0, bypass = 0;
    std::vector<float> params;
    std::vector<SRackSnapshot> snapshots;
    // Version 15.
    bool extended = false;        // the extended snapshot layout, with extraBytes
    int32_t extraBytes = 3;
    int32_t idLength = 16;        // the ID field: the unique ID and marker bytes
    std::vector<SRackPin> inputs, outputs;
    // Version 26.
    std::string name;
    int32_t fileID = 0;
    bool optionalChunk = false;
    std::vector<std::vector<SRackConnection>> inLinks, outLinks;
};

class CRackFileBuilder
{
public:
    static const uint8_t MARK = 0xEE;

    static std::string Version15(const std::vector<SRackPlugin>& plugins)
    {
        CRackFileBuilder b;
        b.Header(15);
        b.I32((int32_t)plugins.size());
        for (size_t i = 0; i < plugins.size(); ++i)
        {
            const size_t nNextAt = b.m_bytes.size();
            b.I32(0);
            b.Block15(plugins[i]);
            b.Patch32(nNextAt, (int32_t)b.m_bytes.size());
        }
        // The last block's next offset names the 4 bytes before the pin section.
        b.Mark(4);
        for (const SRackPlugin& p : plugins)
        {
            b.Mark(4);
            b.Pins15(p.inputs);
            b.Pins15(p.outputs);
        }
        return b.m_bytes;
    }

    // nExtraLinkRecords link records follow those of the plug-ins; without a patch section the
    // file ends after the plug-in records.
    static std::string Version26(const std::vector<SRackPlugin>& plugins, bool bPatch = true, int nExtraLinkRecords = 0)
    {
        CRackFileBuilder b;
        b.Header(26);
        b.Mark(60 - b.m_bytes.size());
        b.I32((int32_t)plugins.size());
        for (const SRackPlugin& p : plugins)
            b.Record26(p);
        if (!bPatch)
            return b.m_bytes;
        b.Tag("PATCH").Mark(4).I32(0x1234).Mark(4).I32((int32_t)plugins.size() + nExtraLinkRecords);
        for (const SRackPlugin& p : plugins)
            b.LinkRecord26(p);
        SRackPlugin stray;
        stray.inLinks.assign(1, std::vector<SRackConnection>(1));
        for (int i = 0; i < nExtraLinkRecords; ++i)
            b.LinkRecord26(stray);
        return b.m_bytes;
    }

    // The place of the nth (from 0) occurrence of the text in the file, npos when there is none.
    static size_t Find(const std::string& file, const std::string& text, int nOccurrence = 0)
    {
        size_t at = file.find(text);
        for (int i = 0; i < nOccurrence && at != std::string::npos; ++i)
            at = file.find(text, at + 1);
        return at;
    }

    static void Put32(std::string& file, size_t at, int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            file[at + k] = (char)((uint32_t)v >> (8 * k));
    }

private:
    CRackFileBuilder& U8(uint8_t v)
    {
        m_bytes.push_back((char)v);
        return *this;
    }
    CRackFileBuilder& I32(int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            m_bytes.push_back((char)((uint32_t)v >> (8 * k)));
        return *this;
    }
    CRackFileBuilder& BigEndian(int32_t v)
    {
        for (int k = 3; k >= 0; --k)
            m_bytes.push_back((char)((uint32_t)v >> (8 * k)));
        return *this;
    }
    CRackFileBuilder& F32(float f)
    {
        uint32_t u;
        memcpy(&u, &f, 4);
        return I32((int32_t)u);
    }
    CRackFileBuilder& Mark(size_t n)
    {
        m_bytes.append(n, (char)MARK);
        return *this;
    }
    CRackFileBuilder& Tag(const char* psz)
    {
        m_bytes.append(psz);
        return *this;
    }
    CRackFileBuilder& Bytes(const std::string& s)
    {
        m_bytes.append(s);
        return *this;
    }
    void Patch32(size_t at, int32_t v) { Put32(m_bytes, at, v); }

    void Header(int32_t version)
    {
        Tag("IFS").Mark(7).I32(version);
    }

    void Floats(const std::vector<float>& values)
    {
        I32((int32_t)values.size());
        for (float v : values)
            F32(v);
    }

    void Block15(const SRackPlugin& p)
    {
        Mark(4).I32((int32_t)p.path.size()).Bytes(p.path);
        I32(p.idLength);
        const size_t nIdAt = m_bytes.size();
        Mark((size_t)p.idLength);
        for (int k = 0; k < 4 && k < p.idLength; ++k)
            m_bytes[nIdAt + k] = (char)((uint32_t)p.uniqueID >> (8 * (3 - k)));
        I32(6).Mark(6).Mark(5).I32(3).Mark(3).Mark(17);
        U8(p.mute).U8(p.bypass).Mark(37).I32(111).I32(222).Mark(25);
        I32(2).Mark(6);
        U8(p.extended ? 1 : 0).Mark(22);
        Floats(p.params);
        if (p.extended)
            I32(p.extraBytes).Mark((size_t)p.extraBytes + 4);
        I32((int32_t)p.snapshots.size());
        for (const SRackSnapshot& s : p.snapshots)
        {
            Mark(1).I32((int32_t)s.name.size()).Bytes(s.name);
            Floats(s.values);
            if (p.extended)
                Mark((size_t)p.extraBytes + 8);
        }
    }

    void Pins15(const std::vector<SRackPin>& pins)
    {
        U8((uint8_t)pins.size());
        for (const SRackPin& pin : pins)
        {
            std::string tag = pin.tag;
            tag.resize(7, '\0');
            Bytes(tag).I32(pin.a);
            if (pin.tag == "INPCHAI" || pin.tag == "OUTCHAI")
                I32(pin.b);
        }
    }

    void Record26(const SRackPlugin& p)
    {
        Tag("aPlug").Mark(12).I32((int32_t)p.path.size()).Mark(1).Bytes(p.path);
        Mark(5).BigEndian(p.uniqueID);
        const std::string text = "vendor's text";
        I32((int32_t)text.size()).Mark(1).Bytes(text);
        I32((int32_t)p.name.size()).Mark(1).Bytes(p.name);
        Mark(6).I32(p.fileID).I32((int32_t)p.snapshots.size());
        Mark(53).U8(p.mute).U8(p.bypass).Mark(135);
        Tag("LASTSTATE_SNAPSHOT");
        Floats(p.params);
        for (const SRackSnapshot& s : p.snapshots)
        {
            Tag("snaps").Mark(22).I32((int32_t)s.name.size()).Mark(1).Bytes(s.name);
            Floats(s.values);
        }
        if (p.optionalChunk)
            I32(9).Mark(4 + 9);
        Tag("pCtrl").Mark(4).I32(4 + 7).Mark(7);
        Tag("pIOpr").Mark(4).I32(4 + 5).Mark(5);
    }

    void LinkRecord26(const SRackPlugin& p)
    {
        Tag("PaRec").Mark(16).U8((uint8_t)p.inLinks.size()).U8((uint8_t)p.outLinks.size());
        for (const auto* lists : {&p.inLinks, &p.outLinks})
            for (const std::vector<SRackConnection>& list : *lists)
            {
                I32((int32_t)list.size());
                for (const SRackConnection& c : list)
                    I32(c.channel).I32(c.fileID).I32(c.pin).U8(c.kind);
            }
    }

    std::string m_bytes;
};
