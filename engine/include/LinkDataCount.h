#pragma once
// One set of DSP resource figures: what the graph uses, what the card has, or a second budget.
#include <stdint.h>

struct LinkDataCount
{
    uint16_t m_nGPR;       // general registers
    uint16_t m_nCtrlAddr;  // control addresses
    uint16_t m_niTram;     // internal delay lines
    uint16_t m_niTram2;    // second internal delay-line figure, moves with m_niTram
    uint16_t m_nxTram;     // external delay lines
    uint16_t m_nxTram2;    // second external delay-line figure, moves with m_nxTram
    uint16_t m_nISRAM;     // instruction memory
    int32_t m_nItramSize;  // internal delay memory
    int32_t m_nXtramSize;  // external delay memory

    LinkDataCount()
        : m_nGPR(1024), m_nCtrlAddr(256), m_niTram(512), m_niTram2(768), m_nxTram(128), m_nxTram2(192),
          m_nISRAM(0), m_nItramSize(0), m_nXtramSize(0) {}
    // All zero, whatever the argument.
    explicit LinkDataCount(bool)
        : m_nGPR(0), m_nCtrlAddr(0), m_niTram(0), m_niTram2(0), m_nxTram(0), m_nxTram2(0), m_nISRAM(0),
          m_nItramSize(0), m_nXtramSize(0) {}
    LinkDataCount(const LinkDataCount&) = default;
    LinkDataCount& operator=(const LinkDataCount&) = default;

    void Clear() { *this = LinkDataCount(false); }
};
