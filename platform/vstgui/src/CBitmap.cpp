/*
 * Loads a bitmap resource from a module into a GDI bitmap, which it owns, and copies an unscaled
 * part of it to a drawing context. A failed load leaves a null handle, and draw then does nothing.
 */
#include "CBitmap.h"

#include <algorithm>

namespace VSTGUI {

CBitmap::CBitmap(long resourceId)
{
    load(kitModule(), resourceId);
}

CBitmap::CBitmap(HINSTANCE module, long resourceId)
{
    load(module, resourceId);
}

CBitmap::~CBitmap()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

HINSTANCE CBitmap::kitModule()
{
    HMODULE module = nullptr;
    // Looks up the module by this function's own address, so resources come from the binary the
    // kit is linked into, even when the process was started from another. No reference is taken,
    // so none has to be released.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CBitmap::kitModule), &module);
    return module;
}

void CBitmap::load(HINSTANCE module, long resourceId)
{
    m_bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP,
                                               0, 0, LR_CREATEDIBSECTION));
    if (!m_bitmap)
        return;
    BITMAP info{};
    GetObjectW(m_bitmap, sizeof(info), &info);
    m_width = info.bmWidth;
    m_height = info.bmHeight;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const
{
    if (!m_bitmap || !context)
        return;
    // Limits the copy to what remains of the bitmap: 100 pixels wide at offset 30 leaves at most
    // 70.
    CCoord w = std::min(dest.width(), m_width - offset.x);
    CCoord h = std::min(dest.height(), m_height - offset.y);
    if (w <= 0 || h <= 0)
        return;
    HDC target = context->getSystemContext();
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(source, m_bitmap);
    BitBlt(target, dest.left, dest.top, w, h, source, offset.x, offset.y, SRCCOPY);
    // The old bitmap goes back first, so m_bitmap is not left selected in a context.
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace VSTGUI
