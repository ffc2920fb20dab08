#pragma once
// What the selected effects of a graph are, counted by state for the context menus and the
// command states; filled by the editor facades' CheckPluginState.
class CSmpEffect;

struct PluginState
{
    int nDisconnect;
    int nConnect;
    int nSidePass;    // connected, not muted, with inputs and outputs, bypassed
    int nNoSidePass;  // the same, not bypassed
    int nMute;        // connected, with outputs, muted
    int nNoMute;
    int nMin;         // collapsed
    int nMax;         // expanded
    int nPlugins;
    int nLines;
    int nNodes;       // the ASIO nodes; the hardware graph has none
    CSmpEffect* pLastPlugin;
};
