#pragma once
// The library pane of KX projects (".hpj", section "KXEffect", window "KX音效"): the project pane
// that will not open a project while the device link transfers to the card (398), since opening
// relinks and sends the whole program.
#include "PaneEffPrj.h"

class CPaneHardPrj : public CPaneEffPrj
{
public:
    CPaneHardPrj();

protected:
    bool RefusesOpenNow() override;
};
