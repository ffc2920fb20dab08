// Elements of the DSP code lists (register, code and tri-word lists). These records travel to
// the card byte for byte and are compared as raw bytes by the real-time sender, so their
// layouts are fixed; every new list element starts zeroed.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "KxMicrocode.h"

#pragma pack(push, 1)

// A register entry of the format-0 KX code record: the first 32 bytes of reg_info_struct.
struct dsp_common_reg_info
{
    char name[20]{};        // NUL-terminated register name
    uint8_t type = 0;       // register type of the KX code record
    uint8_t zero = 0;
    uint16_t id = 0;        // register id; the absolute DSP address for the absolute types
    int32_t value = 0;      // the download sends its high and low 16 bits
    uint16_t address = 0;   // allocated DSP address, sent as the register's address
    uint16_t unused = 0;
};

// A register entry of the format-1 KX code record, as the DSP 502 compiler reads it.
typedef KxRegister dsp502_reg_info;

// One element of CRegisterList: the format-1 register entry with its allocated address.
struct reg_info_struct : KxRegister
{
};

// One line of the DSP program.
struct dsp_code
{
    uint8_t op = 0;         // DSP instruction code
    uint8_t reserved = 0;
    uint16_t r = 0;         // resolved DSP addresses of the operands
    uint16_t a = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t flags = 0;     // DSP 502: 1 when Y is an immediate
    uint8_t zero[8]{};
};

// One code line as the compilers write it (the padding left zero).
inline dsp_code MakeDspCode(uint8_t op, uint16_t r, uint16_t a, uint16_t x, uint16_t y, uint16_t flags = 0)
{
    dsp_code c;
    c.op = op;
    c.r = r;
    c.a = a;
    c.x = x;
    c.y = y;
    c.flags = flags;
    return c;
}

// One code line encoded as the DSP's three 16-bit words.
struct _TriWord
{
    uint32_t index = 0;     // code line index; the download sends its low 16 bits
    uint16_t word1 = 0;
    uint16_t word2 = 0;
    uint16_t word3 = 0;
    uint16_t reserved = 0;
    uint32_t flag = 0;      // DSP 502: 1 for the entry that carries a line's flag word
    uint8_t zero[8]{};
};

#pragma pack(pop)

static_assert(sizeof(dsp_common_reg_info) == 32, "format-0 register entry is 32 bytes");
static_assert(sizeof(dsp502_reg_info) == 44, "format-1 register entry is 44 bytes");
static_assert(sizeof(reg_info_struct) == 44, "register list element is 44 bytes");
static_assert(sizeof(dsp_code) == 20, "code list element is 20 bytes");
static_assert(sizeof(_TriWord) == 24, "tri-word element is 24 bytes");

static_assert(offsetof(dsp_common_reg_info, type) == 20 && offsetof(dsp_common_reg_info, id) == 22);
static_assert(offsetof(dsp_common_reg_info, value) == 24 && offsetof(dsp_common_reg_info, address) == 28);
static_assert(offsetof(dsp_code, r) == 2 && offsetof(dsp_code, y) == 8);
static_assert(offsetof(dsp_code, flags) == 10 && offsetof(dsp_code, zero) == 12);
static_assert(offsetof(_TriWord, word1) == 4 && offsetof(_TriWord, word3) == 8);
static_assert(offsetof(_TriWord, flag) == 12 && offsetof(_TriWord, zero) == 16);
