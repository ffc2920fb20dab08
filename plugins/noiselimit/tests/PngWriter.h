#pragma once
// Writes 8-bit RGB pixels (rows top-down, 3 bytes per pixel, no padding) as a PNG file, so a
// person can open what a test captured.
#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);
