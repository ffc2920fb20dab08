/*
 * Holds the process's one current settings frame, null until SetCurrent stores one.
 */
#include "ISettingsFrame.h"

namespace
{
ISettingsFrame* g_pCurrentFrame = nullptr;
}

ISettingsFrame* ISettingsFrame::GetCurrent()
{
    return g_pCurrentFrame;
}

void ISettingsFrame::SetCurrent(ISettingsFrame* pFrame)
{
    g_pCurrentFrame = pFrame;
}
