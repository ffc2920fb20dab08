#pragma once
// The kit is compiled twice: for the control panel and, with QX47_COMPACT defined, for the compact
// program, whose controls draw and map a little differently (#ifdef QX47_COMPACT).

// Posted by the transparent statics to their parent: wParam the control id, lParam 1 when the
// mouse arrives over a hot static, 0 when it leaves.
#define WM_TRANSPARENT_STATIC_CLICK (WM_USER + 86)
// Posted by a bitmap slider to its parent: wParam the control id, lParam 1 after a drag moved
// the thumb, 0 when the button is released, 2 after a key or wheel step.
#define WM_BITMAPSLIDER_NOTIFY (WM_USER + 9425)
