#pragma once
// The update server addresses of "upgrade.dat": section "upgrade", keys "url1" to "url3", each an
// address written as four lowercase hex digits per UTF-16 unit (least significant nibble first)
// followed by two check digits (most significant first) over the characters before them. A damaged
// value decodes to nothing and is skipped, so a broken address is never requested.
#include <string>
#include <vector>

// The address, or empty when the text is empty, has the wrong length, holds a character that is
// no lowercase hex digit, or fails the check.
std::wstring DecodeUpgradeUrl(const wchar_t* text);

// Reads the three keys of the file in order and appends each non-empty decoded address of at most
// maxUnits units to `urls` while it holds fewer than maxCount (longer addresses are dropped: a
// reader's slot would not hold them). false, with *error set to the file's missing text, when the
// file does not exist; true otherwise, even when no address survives.
bool LoadUpgradeUrls(const wchar_t* filePath, size_t maxCount, size_t maxUnits, std::vector<std::wstring>& urls,
                     std::wstring* error);

// The text a reader reports when the file is missing.
extern const wchar_t kUpgradeFileMissing[];
