#pragma once
// One output pin of a node: where it sits on the node's box and the DSP register bound to it.
#include <stdint.h>
#include <string.h>

struct _OutputPos
{
    int nPin;             // pin index, -1 by default
    int x;                // anchor relative to the box's top-left corner
    int y;
    char szRegName[32];   // bound register's name, or the pin's caption
    uint16_t wRegOperand; // register index shifted left by 3

    _OutputPos() : nPin(-1), x(0), y(0), wRegOperand(0) { memset(szRegName, 0, sizeof(szRegName)); }
};
