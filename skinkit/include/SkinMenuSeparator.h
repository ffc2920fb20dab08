#pragma once
// A separator line of a CSkinMenu.
#include "SkinMenuItem.h"

class CSkinMenuSeparator : public CSkinMenuItem
{
public:
    CSkinMenuSeparator() : CSkinMenuItem(KIND_SEPARATOR) {}
};
