// Whether the picture of a skinned button carries anything beyond its background: a word, a
// glyph, a mark. A button face is a background that changes from row to row at most (a
// gradient, a band, a line across) with a frame; what a user can read on it differs from the
// colour that fills most of its row. The outer pixel (the frame, the rounded corners) is left
// out, and a single column does not count (the edge of a panel behind the button); a check box's
// two sides do.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "uitest/PngImage.h"

namespace uitest
{
// The columns of the picture (frame left out) that hold a pixel far from its row's colour.
int InkColumns(const PngImage& image);
// True when at least nMinColumns columns hold ink.
bool CarriesInk(const PngImage& image, int nMinColumns = 2);

// The visible buttons among hWnd's descendants whose picture on the screen carries no ink,
// each as "id <n>"; the picture of each is saved as <shotPrefix>-blank-<id>.
std::vector<std::wstring> BlankButtons(HWND hWnd, const std::wstring& shotPrefix);
} // namespace uitest
