// Whether a font draws the letters of a text: a letter the font lacks (and none of the fonts it
// links to has) draws as the font's missing-letter box, or as nothing.
#pragma once
#include <windows.h>
#include <string>

namespace uitest
{
// The letters of szText that hFont cannot draw, each once, in text order (blanks and line breaks
// are not looked at). Empty when every letter draws.
std::wstring MissingGlyphs(HFONT hFont, const std::wstring& text);
// The same for a window's title in the system's caption font, the font the system draws window
// captions in (the title bar, the task switcher).
std::wstring MissingCaptionGlyphs(const std::wstring& text);
} // namespace uitest
