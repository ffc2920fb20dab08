#pragma once
// An editor colour as red, green, blue and alpha bytes. GDI cannot blend, so the kit treats alpha
// as on/off: 0 leaves what lies beneath visible, anything else paints the colour opaque.
#include <cstdint>

namespace VSTGUI {

struct CColor
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;

    bool isTransparent() const { return alpha == 0; }
    unsigned long toColorRef() const { return red | (green << 8) | (blue << 16); }
};

inline CColor MakeCColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF)
{
    return CColor{r, g, b, a};
}

} // namespace VSTGUI
