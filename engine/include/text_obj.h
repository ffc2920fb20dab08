#pragma once
// One text note of a canvas, kept in window pixels. The project files store it byte for byte.
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct text_obj
{
    enum { TEXT_SIZE = 256, RESERVED_SIZE = 16 };

    RECT rcBox;
    char szText[TEXT_SIZE];   // ANSI, NUL-terminated
    uint32_t crColor;         // COLORREF
    int32_t nTextWidth;       // pixels
    LOGFONTW lfFont;
    int32_t nOriginX;
    int32_t nOriginY;
    int32_t bSelected;        // set only in the view's own list
    int32_t nID;              // unique within the view
    uint8_t byReserved[RESERVED_SIZE]; // read by nothing; zero in new notes, kept in copies and files

    text_obj() { memset(this, 0, sizeof(*this)); }
    text_obj(const text_obj&) = default;
    text_obj& operator=(const text_obj&) = default;
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is 92 bytes");
static_assert(sizeof(text_obj) == 404, "a text note is 404 bytes");
static_assert(offsetof(text_obj, szText) == 16, "text");
static_assert(offsetof(text_obj, crColor) == 272, "colour");
static_assert(offsetof(text_obj, nTextWidth) == 276, "width");
static_assert(offsetof(text_obj, lfFont) == 280, "font");
static_assert(offsetof(text_obj, nOriginX) == 372, "origin x");
static_assert(offsetof(text_obj, nOriginY) == 376, "origin y");
static_assert(offsetof(text_obj, bSelected) == 380, "selected");
static_assert(offsetof(text_obj, nID) == 384, "id");
static_assert(offsetof(text_obj, byReserved) == 388, "reserved");
