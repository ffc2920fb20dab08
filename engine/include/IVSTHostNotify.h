#pragma once
// Told by the graph host about every plug-in it loaded; the program implements it (the KX view).
// Called on the thread that loads, never from an audio thread.
class CSmpEffect;

class IVSTHostNotify
{
public:
    // The new node, after it was appended to the plug-in list and numbered. The answer is ignored.
    virtual int OnEffectLoaded(CSmpEffect* pEffect) = 0;
};
