/*
 * Builds a project file in memory by appending to one byte string, so the order of calls is the
 * order of fields in the result. The constructor puts down magic and version, and the chained
 * calls after it pass through Body, which encodes as it appends. Plugin lays out a whole record
 * from a filled SBuiltPlugin; the caller writes the plug-in count before it and the fields after
 * it.
 */
#pragma once
// Writes project files byte by byte from the format's tables, independently of the program's
// writer: the header plain, every body byte bit-inverted and combined with the body key from
// version 1000815 on, and each record's fields as the file's version has them.
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include <PrjFormat.h>

struct SBuiltLink
{
    int32_t direction, pin, peer, peerPin;
};

struct SBuiltSnapshot
{
    std::string name, time;
    std::vector<float> values;
};

// One plug-in record as the tables list its fields.
struct SBuiltPlugin
{
    std::string path;
    std::string daName;      // non-empty: a loader record
    int32_t uniqueID = 0;
    int32_t pluginID = 1;
    int32_t x = 0, y = 0;
    uint8_t expanded = 1, bypass = 0, disconnected = 0, mute = 0;
    std::string name;
    uint16_t lastSelection = 0xFFFF;
    std::vector<float> params;
    std::vector<SBuiltLink> links;
    std::vector<SBuiltSnapshot> snapshots;
};

class CPrjFileBuilder
{
public:
    explicit CPrjFileBuilder(int32_t version, const char* magic = "VEK") : m_version(version)
    {
        m_bytes.append(magic, 3);
        Raw32(version);
    }

    // Body fields.
    CPrjFileBuilder& U8(uint8_t v) { return Body(&v, 1); }
    CPrjFileBuilder& U16(uint16_t v)
    {
        const uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
        return Body(b, 2);
    }
    CPrjFileBuilder& I32(int32_t v)
    {
        const uint32_t u = (uint32_t)v;
        const uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
        return Body(b, 4);
    }
    CPrjFileBuilder& F32(float f)
    {
        // Copies the bit pattern rather than converting the value: 1.0f goes on as 0x3F800000, not
        // as the integer 1.
        uint32_t u;
        memcpy(&u, &f, 4);
        return I32((int32_t)u);
    }
    CPrjFileBuilder& Text(const std::string& s)
    {
        // The length counts bytes and no terminator follows, so an empty string is just four
        // length bytes.
        I32((int32_t)s.size());
        return Body(s.data(), s.size());
    }
    CPrjFileBuilder& Bytes(const void* p, size_t n) { return Body(p, n); }

    CPrjFileBuilder& Plugin(const SBuiltPlugin& p)
    {
        if (p.daName.empty())
            Text(p.path);
        else
        {
            // A loader record packs both strings into one text field: the path zero-padded to 260
            // bytes, then the name and its terminator. A three-letter name gives a length of 264.
            // The path must fit in the 260 bytes.
            std::string field(260, '\0');
            memcpy(&field[0], p.path.data(), p.path.size());
            field += p.daName;
            field.push_back('\0');
            Text(field);
        }
        if (m_version >= 1112401)
            I32(p.uniqueID);
        I32(p.pluginID).I32(p.x).I32(p.y).U8(p.expanded).U8(p.bypass).U8(p.disconnected).U8(p.mute);
        Text(p.name);
        if (m_version >= 1000815)
            U16(p.lastSelection);
        I32((int32_t)p.params.size());
        for (float v : p.params)
            F32(v);
        I32((int32_t)p.links.size());
        for (const SBuiltLink& l : p.links)
            I32(l.direction).I32(l.pin).I32(l.peer).I32(l.peerPin);
        I32((int32_t)p.snapshots.size());
        for (const SBuiltSnapshot& s : p.snapshots)
        {
            Text(s.name).Text(s.time).I32((int32_t)s.values.size());
            for (float v : s.values)
                F32(v);
        }
        return *this;
    }

    // The old KX budget block: three 24-byte records, n 32-byte and m 12-byte entries.
    CPrjFileBuilder& BudgetBlock(int32_t n, int32_t m)
    {
        // With n = 2 and m = 1 the block takes 72 + 4 + 64 + 4 + 12 = 156 bytes.
        const std::string fixed(72, '\x11');
        Bytes(fixed.data(), fixed.size());
        I32(n);
        Bytes(std::string((size_t)n * 32, '\x22').data(), (size_t)n * 32);
        I32(m);
        return Bytes(std::string((size_t)m * 12, '\x33').data(), (size_t)m * 12);
    }

    const std::string& Data() const { return m_bytes; }

private:
    void Raw32(int32_t v)
    {
        // Low byte first and past Body, since a reader needs the version to know whether the body
        // is encoded: 1000815 becomes 6F 45 0F 00.
        for (int k = 0; k < 4; ++k)
            m_bytes.push_back((char)((uint32_t)v >> (8 * k)));
    }
    CPrjFileBuilder& Body(const void* p, size_t n)
    {
        const uint8_t* b = (const uint8_t*)p;
        // Each byte is encoded on its own, whatever its position, so splitting a field over
        // several calls gives the same bytes.
        for (size_t i = 0; i < n; ++i)
            m_bytes.push_back((char)(m_version >= 1000815 ? (uint8_t)(~b[i] ^ PrjFormat::BODY_KEY) : b[i]));
        return *this;
    }

    int32_t m_version;
    std::string m_bytes;
};
