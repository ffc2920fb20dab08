/*
 * Reads up to three encoded addresses from an ini file and decodes them. Each value is turned into
 * ANSI bytes, its last two digits are checked against CheckTableSum over the rest, and groups of
 * four hex digits become UTF-16 units. A value that fails a step decodes to an empty string, which
 * the loader skips.
 */
#include "UpgradeUrl.h"

#include <windows.h>

#include "CheckTable.h"

const wchar_t kUpgradeFileMissing[] = L"Upgrade.dat\u6587\u4EF6\u4E22\u5931!";

namespace {

// Digits the encoder writes: '0'..'9' and 'a'..'f' only; -1 for anything else.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value as the encoder wrote it: bytes of the thread's ANSI code page.
std::string ToAnsi(const wchar_t* text)
{
    // The count includes the terminator, so 1 is an empty text and 0 a failed conversion.
    const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// One unit from four digits, least significant first; -1 when one of them is no digit.
long UnitAt(const std::string& bytes, size_t at)
{
    long unit = 0;
    // Walks from the last digit to the first: "1600" gives 0, 0, 6, then 0x61, the letter a.
    for (int k = 3; k >= 0; --k) {
        const int d = DigitValue(bytes[at + static_cast<size_t>(k)]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

}  // namespace

std::wstring DecodeUpgradeUrl(const wchar_t* text)
{
    if (!text || !*text)
        return std::wstring();
    const std::string bytes = ToAnsi(text);
    const size_t length = bytes.size();
    // The length test keeps the subtraction from wrapping; what precedes the two check digits must
    // be whole groups of four.
    if (length < 2 || (length - 2) % 4 != 0)
        return std::wstring();
    const int high = DigitValue(bytes[length - 2]);
    const int low = DigitValue(bytes[length - 1]);
    const uint8_t check = CheckTableSum(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(length - 2));
    // "160026003600b0" passes: the first twelve characters sum to 0xB0, which is 11 * 16 + 0, and
    // it decodes to "abc".
    if (high < 0 || low < 0 || check != high * 16 + low)
        return std::wstring();
    std::wstring url;
    for (size_t at = 0; at + 2 < length; at += 4) {
        const long unit = UnitAt(bytes, at);
        if (unit < 0)
            return std::wstring();
        url.push_back(static_cast<wchar_t>(unit));
    }
    return url;
}

bool LoadUpgradeUrls(const wchar_t* filePath, size_t maxCount, size_t maxUnits, std::vector<std::wstring>& urls,
                     std::wstring* error)
{
    if (GetFileAttributesW(filePath) == INVALID_FILE_ATTRIBUTES) {
        if (error)
            *error = kUpgradeFileMissing;
        return false;
    }
    for (const wchar_t* key : {L"url1", L"url2", L"url3"}) {
        wchar_t value[1024] = {};
        GetPrivateProfileStringW(L"upgrade", key, L"", value, 1024, filePath);
        const std::wstring url = DecodeUpgradeUrl(value);
        // Entries already in urls count towards maxCount. Skipped values are not reported, so true
        // means that the file exists and not that an address was found.
        if (!url.empty() && url.size() <= maxUnits && urls.size() < maxCount)
            urls.push_back(url);
    }
    return true;
}
