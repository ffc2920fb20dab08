#pragma once
// A text item of a CSkinMenu.
#include "SkinMenuItem.h"

class CSkinMenuString : public CSkinMenuItem
{
public:
    CSkinMenuString() : CSkinMenuItem(KIND_STRING) {}

    CString m_strText;
};
