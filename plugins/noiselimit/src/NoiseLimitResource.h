#pragma once
// Bitmap resources of the noise gate's editor.
#define IDB_NOISELIMIT_BACKGROUND 101 // 500 x 424, 24-bit; the editor shows its top left corner
#define IDB_NOISELIMIT_SLIDER 102     // 118 x 23, slider background
#define IDB_NOISELIMIT_HANDLE 103     // 10 x 18, slider handle
