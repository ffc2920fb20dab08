#pragma once
// The record CSkinResource::GetNextUIElement fills for one "Element" of a plug-in UI description:
// 90 32-bit words. Words 0 to 25 hold the element's numbers (0 until set; words 8, 9, 15 and 17
// start at -1); words 26 to 89 hold its "name" attribute as a NUL-terminated wide text, cut to
// 127 characters.
#include <stdint.h>

struct _UIElement
{
    int32_t nWord[26];
    wchar_t szName[128];
};

static_assert(sizeof(wchar_t) == 2, "the record holds UTF-16 text");
static_assert(sizeof(_UIElement) == 90 * 4, "a UI element record is 90 words");
