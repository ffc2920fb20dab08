/*
 * Fills fixed tables of address ranges, I/O addresses, constant registers and opcodes from
 * built-in lists of section and key names, each with a default for when the file gives nothing.
 * Load settles the path, then Fill clears the ranges and counters and runs the readers in a fixed
 * order. The ranges come first, because the I/O table is expanded from four of them; operand
 * ranges, constants and instruction names follow. The readers append rather than overwrite, so
 * they depend on that reset. The query methods at the end only look into the filled records.
 */
#include "C502ConfigContext.h"
#include <ProgramPath.h>
#include <PathChecks.h>
#include <string.h>
#include <wchar.h>

namespace
{
const wchar_t* const kGeneral = L"GeneralGprSpace";
const wchar_t* const kDelay = L"DelayLineGprSpace";
const wchar_t* const kAbsolute = L"AbsoluteGprSpace";
const wchar_t* const kChannel = L"ChanelGprSpace";
const wchar_t* const kOperate = L"OperateSpace";
const wchar_t* const kGprDefault = L"[0x400,0x9ff]";
const wchar_t* const kDelayAddrDefault = L"[0x300,0x3ff], [0x180,0x1ff]";

// Ties one key of the file to the record its ranges go to. The space number indexes m_Spaces and
// does not follow the row order: temp (4) is read before static (3).
struct SSpaceKey
{
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* def;
    int space;
    const wchar_t* label; // null: the record carries ranges only
};

// In the order the file is read; "ChanelGprSpace" is followed by the I/O table.
const SSpaceKey kSpaceKeys[] = {
    {kGeneral, L"input", kGprDefault, 0, L"input"},
    {kGeneral, L"output", kGprDefault, 1, L"output"},
    {kGeneral, L"control", kGprDefault, 2, L"control"},
    {kGeneral, L"temp", kGprDefault, 4, L"temp"},
    {kGeneral, L"static", kGprDefault, 3, L"static"},
    {kGeneral, L"const", kGprDefault, 5, L"const"},
    {kDelay, L"idelay_data_addr", L"[0x200,0x2ff], [0x100,0x17f]", 6, L"idelay"},
    {kDelay, L"idelay_write_addr", kDelayAddrDefault, 7, L"idelay write"},
    {kDelay, L"idelay_read_addr", kDelayAddrDefault, 8, L"idelay read"},
    {kDelay, L"xdelay_data_addr", L"", 9, L"xdelay"},
    {kDelay, L"xdelay_write_addr", L"", 10, L"xdelay write"},
    {kDelay, L"xdelay_read_addr", L"", 11, L"xdelay read"},
    {kAbsolute, L"input", kGprDefault, 13, L"input"},
    {kAbsolute, L"output", kGprDefault, 14, L"output"},
    {kAbsolute, L"control", kGprDefault, 15, L"control"},
    {kAbsolute, L"temp", kGprDefault, 17, L"temp"},
    {kAbsolute, L"static", kGprDefault, 16, L"static"},
    {kAbsolute, L"const", kGprDefault, 18, L"const"},
    {kChannel, L"in", L"[0x080, 0x0a7]", 19, nullptr},
    {kChannel, L"out", L"[0x0c0, 0x0e7]", 20, nullptr},
    {kChannel, L"spdin", L"[0x0b0,0x0b7]", 21, nullptr},
    {kChannel, L"spdout", L"[0x0f0,0x0f7]", 22, nullptr},
};
const SSpaceKey kOperateKeys[] = {
    {kOperate, L"apos", L"[0x400, 0x5ff]", 23, nullptr},
    {kOperate, L"xpos", L"[0x400, 0x9ff]", 24, nullptr},
    {kOperate, L"ypos", L"[0x400, 0x9ff]", 25, nullptr},
};

// The row position decides the fallback register, 0x40 + row: 0x7fffffff in row 15 gets 0x4f and
// accum in row 22 gets 0x56. A row put in the middle would shift the default of the rows after it.
const wchar_t* const kConstantKeys[] = {
    L"0x00000000", L"0x00000001", L"0x00000002", L"0x00000003", L"0x00000004", L"0x00000008", L"0x00000010",
    L"0x00000020", L"0x00000100", L"0x00010000", L"0x00080000", L"0x10000000", L"0x20000000", L"0x40000000",
    L"0x80000000", L"0x7fffffff", L"0xffffffff", L"0xfffffffe", L"0xc0000000", L"0x4f1bbcdc", L"0x5a7ef9db",
    L"0x00100000", L"accum", L"ccr", L"noise1", L"noise2", L"irq", L"dbac1", L"dbac2", L"dbac3",
    L"i2s_size1", L"i2s_size2",
};
// Must equal the number of leading rows written in hex; from accum on, ReadConstants stores the
// value 0.
const int kNumberedConstants = 22; // rows whose key spells their value

struct SInstructionName
{
    const wchar_t* mnemonic;
    uint16_t opcode;
};
// skip, jmp and jmpr share opcode 15 by default, so an opcode alone does not lead back to one
// mnemonic.
const SInstructionName kInstructions[] = {
    {L"macs", 0}, {L"macsn", 1}, {L"macw", 2}, {L"macwn", 3}, {L"macints", 4}, {L"macintw", 5},
    {L"acc3", 6}, {L"macmv", 7}, {L"andxor", 8}, {L"tstneg", 9}, {L"limit", 10}, {L"limit1", 11},
    {L"log", 12}, {L"exp", 13}, {L"interp", 14}, {L"skip", 15}, {L"jmp", 15}, {L"jmpr", 15},
};

const int kReadBuffer = 128; // characters of one value that are read
} // namespace

C502ConfigContext::C502ConfigContext() : m_nUnused(0), m_nConstants(0), m_nInstructions(0), m_nIoEntries(0)
{
    memset(m_Spaces, 0, sizeof(m_Spaces));
    memset(m_IoTable, 0, sizeof(m_IoTable));
    memset(m_Constants, 0, sizeof(m_Constants));
    memset(m_Instructions, 0, sizeof(m_Instructions));
}

C502ConfigContext::~C502ConfigContext() {}

int C502ConfigContext::Load(const wchar_t* pszPath)
{
    if (pszPath != nullptr)
        m_strPath = pszPath;
    else
        m_strPath = GetProgramFolder() + L"\\data\\VEK.ini";
    // An empty path is the sign for ReadString and ReadInt to answer the defaults without a file
    // access.
    if (!PathExists(m_strPath))
        m_strPath.Empty();
    Fill();
    return 1;
}

void C502ConfigContext::Fill()
{
    // Load can run again on the same object, as the adapter does when the DSP model has not
    // changed. Without this reset the new ranges would be appended behind the old ones until the
    // record is full.
    memset(m_Spaces, 0, sizeof(m_Spaces));
    memset(m_IoTable, 0, sizeof(m_IoTable));
    m_nUnused = 0;
    // The rows themselves are not cleared; they are overwritten one by one as the counters climb
    // from 0 again.
    m_nConstants = m_nInstructions = 0;
    m_nIoEntries = 0;
    for (const SSpaceKey& k : kSpaceKeys)
    {
        if (k.label != nullptr)
            ReadLabelled(k.section, k.key, k.def, k.space, k.label);
        else
            ReadUnlabelled(k.section, k.key, k.def, k.space);
    }
    // Needs the channel ranges that the loop above has just read.
    BuildIoTable();
    for (const SSpaceKey& k : kOperateKeys)
        ReadUnlabelled(k.section, k.key, k.def, k.space);
    ReadConstants();
    ReadInstructions();
}

CString C502ConfigContext::ReadString(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault) const
{
    if (m_strPath.IsEmpty())
        return CString(pszDefault);
    // The API cuts a longer value to 127 characters plus the terminator, so a long list of ranges
    // loses its tail.
    wchar_t buffer[kReadBuffer] = {0};
    GetPrivateProfileStringW(pszSection, pszKey, pszDefault, buffer, kReadBuffer, m_strPath);
    return CString(buffer);
}

int C502ConfigContext::ReadInt(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault) const
{
    if (m_strPath.IsEmpty())
        return nDefault;
    return (int)GetPrivateProfileIntW(pszSection, pszKey, nDefault, m_strPath);
}

void C502ConfigContext::ReadLabelled(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault,
                                     int nSpace, const wchar_t* pszLabel)
{
    const CString strValue = ReadString(pszSection, pszKey, pszDefault);
    SAddressSpace& space = m_Spaces[nSpace];
    // An empty value leaves the record without label and number. This is the case for the xdelay
    // keys as long as the file does not fill them.
    if (strValue.IsEmpty() || space.rangeCount >= CConfigTextParser::MAX_RANGES)
        return;
    space.number = (uint8_t)nSpace;
    // Writes at most 63 of the 64 characters; the last one is still 0 from the reset in Fill,
    // which keeps the label terminated.
    wcsncpy(space.label, pszLabel, 63);
    AppendRanges(nSpace, strValue);
}

void C502ConfigContext::ReadUnlabelled(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault,
                                       int nSpace)
{
    AppendRanges(nSpace, ReadString(pszSection, pszKey, pszDefault));
}

void C502ConfigContext::AppendRanges(int nSpace, const CString& strValue)
{
    SAddressSpace& space = m_Spaces[nSpace];
    // ParseRanges gets only the slots still free and writes behind the ranges already there, so a
    // record cannot be asked to take more than MAX_RANGES.
    const int nFree = CConfigTextParser::MAX_RANGES - space.rangeCount;
    if (nFree <= 0)
        return;
    space.rangeCount = (uint8_t)(space.rangeCount +
                                 CConfigTextParser::ParseRanges(strValue, space.ranges + space.rangeCount, nFree));
}

void C502ConfigContext::BuildIoTable()
{
    int n = 0;
    // Entry 0 is kept at 0 for no channel, so real addresses start at index 1. With the built-in
    // ranges, 0x080 to 0x0a7 fills entries 1 to 40 and 0x0c0 lands in entry 41.
    m_IoTable[n++] = 0;
    const int spaces[] = {SPACE_IN, SPACE_OUT, SPACE_SPDIN, SPACE_SPDOUT};
    for (int nSpace : spaces)
    {
        const SAddressSpace& space = m_Spaces[nSpace];
        // A space without ranges takes no entries, which moves the channels of the following
        // spaces to lower indexes.
        if (space.rangeCount == 0)
            continue;
        // Only the first range of a space is expanded. The int counter lets the loop end even for
        // a high of 0xffff, and the table limit stops an oversized range.
        for (int a = space.ranges[0].low; a <= space.ranges[0].high && n < IO_TABLE_SIZE; ++a)
            m_IoTable[n++] = (uint16_t)a;
    }
    m_nIoEntries = n;
}

void C502ConfigContext::ReadConstants()
{
    const int nRows = (int)(sizeof(kConstantKeys) / sizeof(kConstantKeys[0]));
    for (int row = 0; row < nRows; ++row)
    {
        SConstantRow& r = m_Constants[m_nConstants++];
        wcsncpy(r.key, kConstantKeys[row], 31);
        // The file can change the register of a constant but not its value, which comes from the
        // key's own spelling.
        r.reg = (uint16_t)(ReadInt(L"ConstNumber", kConstantKeys[row], FIRST_CONSTANT_REGISTER + row));
        r.reserved = 0;
        r.value = row < kNumberedConstants ? (uint32_t)CConfigTextParser::ToNumber(kConstantKeys[row]) : 0;
    }
}

void C502ConfigContext::ReadInstructions()
{
    for (const SInstructionName& ins : kInstructions)
    {
        SInstructionRow& r = m_Instructions[m_nInstructions++];
        wcsncpy(r.mnemonic, ins.mnemonic, 63);
        r.opcode = (uint16_t)(ReadInt(L"Instruction", ins.mnemonic, ins.opcode));
    }
}

uint16_t C502ConfigContext::FirstLow(int nSpace) const
{
    const SAddressSpace& space = m_Spaces[nSpace];
    return space.rangeCount > 0 ? space.ranges[0].low : 0;
}

bool C502ConfigContext::InSpace(int nSpace, uint16_t address) const
{
    // Both ends belong to the range; a space without ranges contains no address.
    const SAddressSpace& space = m_Spaces[nSpace];
    for (int i = 0; i < space.rangeCount; ++i)
        if (address >= space.ranges[i].low && address <= space.ranges[i].high)
            return true;
    return false;
}
