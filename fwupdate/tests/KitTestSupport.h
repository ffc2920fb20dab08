#pragma once
// What the kit's tests share: GDI+ running for the whole program (as the applications start it
// before their first window), the skin libraries loaded once, and where pictures go.
#include <windows.h>

#include <string>

namespace kittest {

// "KitTestSkin.dll": flat test pictures, an undecodable one and a partial slider set.
HMODULE TestSkin();
// "skin2.ski" (the control panel's) and "QX47CplSkin.skn" (the compact program's).
HMODULE PanelSkin();
HMODULE CompactSkin();
// The skin of the variant this program was built for.
HMODULE VariantSkin();
// The variant's name as the programs are called: "Strovane" or "QX47Cpl".
const wchar_t* VariantName();

// <program folder>\testout\<name>.png
std::wstring OutputPng(const std::wstring& name);

} // namespace kittest
