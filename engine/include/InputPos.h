#pragma once
// One input pin of a node: the members of an output pin and, after bypassed nodes are looked
// through, the output pin whose data it receives.
#include "OutputPos.h"
#include "PluginPin.h"

struct _InputPos : _OutputPos
{
    PluginPin DataPin; // data source, {null, -1} by default
};
