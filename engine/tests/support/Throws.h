#pragma once
// True when the call raises the framework's invalid-argument exception (which it deletes).
#include <QxMfc.h>

template <class F>
bool ThrowsInvalidArg(F f)
{
    try
    {
        f();
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}
