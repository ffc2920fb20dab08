#pragma once
// One entry of the resource manager's picture cache. The key is the requested name trimmed of
// white space at both ends and upper-cased; the entry owns the image and the bitmap (either may
// be null until the name was asked for in that form).
#include <QxMfc.h>
#include <gdiplus.h>

struct tagImageCache
{
    wchar_t szKey[MAX_PATH];
    Gdiplus::Image* pImage;
    CBitmap* pBitmap;
};
