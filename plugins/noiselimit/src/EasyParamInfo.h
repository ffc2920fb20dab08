#pragma once
// One parameter of a KX plug-in: names for the host and the range of its real value. Concrete
// plug-ins keep a constant table of these, one row per parameter index.
#include <cstdint>

enum EasyParamKind : int32_t
{
    kEasyParamLinear = 1, // real = minimum + normalized * (maximum - minimum)
    // any other kind passes values through unconverted
};

struct EasyParamInfo
{
    char name[9];     // effGetParamName
    char unit[67];    // effGetParamLabel and the display text's unit
    float minValue;   // real value range
    float maxValue;
    int32_t kind;     // EasyParamKind
    float displayMin; // range the display text maps the real value onto
    float displayMax;
};
