#include "SkinMenuItem.h"

namespace {

int g_nLiveItems = 0;   // UI thread only, as the menus that make them

} // namespace

CSkinMenuItem::CSkinMenuItem(int nKind) : m_nKind(nKind), m_hSubMenu(NULL)
{
    ++g_nLiveItems;
}

CSkinMenuItem::~CSkinMenuItem()
{
    --g_nLiveItems;
}

int CSkinMenuItem::LiveCount()
{
    return g_nLiveItems;
}
