#pragma once
// The entries of a menu a facade built, read from its HMENU, for tests that check menus without
// showing them.
#include <windows.h>
#include <ostream>
#include <string>
#include <vector>

// One entry of a context menu as the facade built it.
struct SMenuEntry
{
    UINT nID;              // 0 for a separator
    std::wstring text;
    bool bGrey;
    bool operator==(const SMenuEntry& o) const { return nID == o.nID && text == o.text && bGrey == o.bGrey; }
};
inline void PrintTo(const SMenuEntry& e, std::ostream* os)
{
    *os << e.nID << (e.bGrey ? " grey" : "") << " (" << e.text.size() << " characters)";
}

std::vector<SMenuEntry> ReadMenu(HMENU hMenu);
