#pragma once
// The data behind one owner-drawn item of a CSkinMenu (the item data Windows hands back when it
// measures and draws the item). Items come from process-wide free lists and live from their
// append to the menu's DestroyItems.
#include "QxMfc.h"

class CSkinMenuItem
{
public:
    enum EKind { KIND_STRING = 0, KIND_SEPARATOR = 1 };

    explicit CSkinMenuItem(int nKind);
    virtual ~CSkinMenuItem();

    // Items alive in the process (made and not yet deleted), for leak checks.
    static int LiveCount();

    int m_nKind;
    HMENU m_hSubMenu;   // the submenu of a compact build's submenu item, else NULL

private:
    CSkinMenuItem(const CSkinMenuItem&) = delete;
    CSkinMenuItem& operator=(const CSkinMenuItem&) = delete;
};
