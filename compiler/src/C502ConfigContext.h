#pragma once
// The DSP 502's address spaces, I/O channel addresses, constants and instruction names, read
// from "data\VEK.ini" beside the program with built-in defaults key by key. The file is only
// read. UI thread only.
#include <QxMfc.h>
#include <stdint.h>
#include "IConfigContext.h"
#include "ConfigTextParser.h"

#pragma pack(push, 1)
struct SAddressSpace
{
    wchar_t label[64];
    uint8_t number;
    uint8_t rangeCount; // 0 to 3
    SAddressRange ranges[3];
};

struct SConstantRow
{
    wchar_t key[32];
    uint16_t reg;
    uint16_t reserved;
    uint32_t value;
};

struct SInstructionRow
{
    wchar_t mnemonic[64];
    uint16_t opcode;
};
#pragma pack(pop)

class C502ConfigContext : public IConfigContext
{
public:
    enum
    {
        SPACE_COUNT = 26,
        IO_TABLE_SIZE = 256,
        TABLE_ROWS = 256,
        // Record numbers the compiler reads.
        SPACE_TEMP = 4,
        SPACE_CONST = 5,
        SPACE_IDELAY = 6,
        SPACE_IDELAY_WRITE = 7,
        SPACE_IDELAY_READ = 8,
        SPACE_XDELAY = 9,
        SPACE_XDELAY_WRITE = 10,
        SPACE_IN = 19,
        SPACE_OUT = 20,
        SPACE_SPDIN = 21,
        SPACE_SPDOUT = 22,
        // The built-in register of constant row 0 (row n: 0x40 + n).
        FIRST_CONSTANT_REGISTER = 0x40,
    };

    C502ConfigContext();
    ~C502ConfigContext() override;
    // Reads the file (null: data\VEK.ini beside the program), a key's built-in value where the
    // file or the key is missing; values are taken as the file gives them. Answers 1.
    int Load(const wchar_t* pszPath) override;

    const SAddressSpace& Space(int n) const { return m_Spaces[n]; }
    // The first low of a record, 0 when it holds no range.
    uint16_t FirstLow(int nSpace) const;
    bool InSpace(int nSpace, uint16_t address) const;
    uint16_t IoAddress(int nIndex) const { return m_IoTable[nIndex]; }
    int IoEntryCount() const { return m_nIoEntries; }
    const SConstantRow& Constant(int nRow) const { return m_Constants[nRow]; }
    int ConstantCount() const { return m_nConstants; }
    const SInstructionRow& Instruction(int nRow) const { return m_Instructions[nRow]; }
    int InstructionCount() const { return m_nInstructions; }
    const CString& GetPath() const { return m_strPath; }

private:
    CString ReadString(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault) const;
    int ReadInt(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault) const;
    void ReadLabelled(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault, int nSpace,
                      const wchar_t* pszLabel);
    void ReadUnlabelled(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault, int nSpace);
    void AppendRanges(int nSpace, const CString& strValue);
    void BuildIoTable();
    void ReadConstants();
    // Everything from the file (or the built-in values without one).
    void Fill();
    void ReadInstructions();

    SAddressSpace m_Spaces[SPACE_COUNT];
    uint16_t m_IoTable[IO_TABLE_SIZE];
    int32_t m_nUnused;
    SConstantRow m_Constants[TABLE_ROWS];
    int32_t m_nConstants;
    SInstructionRow m_Instructions[TABLE_ROWS];
    int32_t m_nInstructions;
    CString m_strPath;
    int m_nIoEntries; // filled entries of m_IoTable, entry 0 included
};
