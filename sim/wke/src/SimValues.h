// Script values of the simulated engine: every value made lives in one table for the process
// (handles are table positions), which is plenty for tests. UI thread only.
#pragma once
#include <string>

#include "wke.h"

struct SimValue
{
    jsType type = JSTYPE_UNDEFINED;
    bool isNull = false;
    double number = 0;
    bool boolean = false;
    std::wstring text;
    std::string ansi;   // jsToString's copy
};

jsValue SimMakeValue(const SimValue& value);
SimValue& SimGetValue(jsValue v);   // unknown handles read as undefined
