#pragma once
// A hook for plug-ins that drive their DSP program at run time; the base only creates and deletes
// it. Owned by the effect.
class CDspController
{
public:
    virtual ~CDspController() = default;
};
