#pragma once
// One change of a text note: the note before the edit first, after it second. Each time the
// history applies the change it puts the first in place and swaps the two.
#include "text_obj.h"

struct text_update_obj
{
    int nID;
    text_obj first;
    text_obj second;

    text_update_obj() : nID(0) {}
    text_update_obj(const text_update_obj&) = default;
    text_update_obj& operator=(const text_update_obj&) = default;
};
