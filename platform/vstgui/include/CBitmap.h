#pragma once
// A bitmap loaded from a module's BITMAP resources. Whoever creates it deletes it; views that show
// it only borrow it, so it must outlive them.
#include <windows.h>
#include "CDrawContext.h"

namespace VSTGUI {

class CBitmap
{
public:
    // From the module the kit is linked into (the plug-in library itself).
    explicit CBitmap(long resourceId);
    CBitmap(HINSTANCE module, long resourceId);
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool isLoaded() const { return m_bitmap != nullptr; }
    CCoord getWidth() const { return m_width; }
    CCoord getHeight() const { return m_height; }
    HBITMAP getHandle() const { return m_bitmap; }

    // Copies the part of the bitmap that starts at offset into dest (clipped to the bitmap).
    void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;

    // The module whose resources CBitmap(long) reads.
    static HINSTANCE kitModule();

private:
    void load(HINSTANCE module, long resourceId);

    HBITMAP m_bitmap = nullptr;
    CCoord m_width = 0;
    CCoord m_height = 0;
};

} // namespace VSTGUI
