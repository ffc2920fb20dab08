#pragma once
// Opens a mode or user project in the hidden rack frame by its extension: the compact
// application's OpenProjectByExtension.
#include <windows.h>

class ICplRackFrame;

class CProjectByExtension
{
public:
    // ICplRackFrame::SIDE_VST for ".spj" and ".rack", SIDE_KX for ".hpj" (any case), -1 otherwise.
    static int SideOf(LPCWSTR pszPath);
    // 0 without a frame, for an empty path or an unknown extension (the frame is left as it
    // was); else the frame switches quietly to the side and opens the file: 1 opened, 0 refused.
    static int Open(ICplRackFrame* pFrame, LPCWSTR pszPath);
};
