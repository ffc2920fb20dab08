#pragma once
// A pin named by its node object.
class CSmpEffect;

struct PluginPin
{
    CSmpEffect* pEffect; // null: no node
    int nPin;            // -1: no pin

    PluginPin() : pEffect(nullptr), nPin(-1) {}
    PluginPin(CSmpEffect* effect, int pin) : pEffect(effect), nPin(pin) {}
    PluginPin(const PluginPin&) = default;
    PluginPin& operator=(const PluginPin&) = default;

    int operator==(const PluginPin& o) const { return pEffect == o.pEffect && nPin == o.nPin; }
    int operator!=(const PluginPin& o) const { return !(*this == o); }
};
