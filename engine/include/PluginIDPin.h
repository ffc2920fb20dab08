#pragma once
// A pin named by the plug-in ID of its node (survives reloading, unlike a node pointer).
struct PluginIDPin
{
    int nPin; // -1: no pin
    int nID;  // 0: no node

    PluginIDPin() : nPin(-1), nID(0) {}
    PluginIDPin(int id, int pin) : nPin(pin), nID(id) {}
    PluginIDPin(const PluginIDPin&) = default;
    PluginIDPin& operator=(const PluginIDPin&) = default;

    int IsEmpty() const { return nID == 0 || nPin == -1; }
    int operator==(const PluginIDPin& o) const { return nPin == o.nPin && nID == o.nID; }
    int operator!=(const PluginIDPin& o) const { return !(*this == o); }
};
