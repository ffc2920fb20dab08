// "upgrade.dat" written for the tests that point a program at the local update server.
#include "UpgradeDatFixture.h"

#include <stdint.h>

#include "CheckTable.h"

namespace UpdateFixtures {

// Four digits per unit, lowest first: 'a' (0x61) becomes "1600". The check byte over those digits
// follows, high digit first.
std::wstring EncodeUrl(const std::wstring& url)
{
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    for (wchar_t unit : url)
        for (int nibble = 0; nibble < 4; ++nibble)
            digits += kHex[(unit >> (4 * nibble)) & 0xF];
    const uint8_t check = CheckTableSum(reinterpret_cast<const uint8_t*>(digits.data()), static_cast<int>(digits.size()));
    digits += kHex[check >> 4];
    digits += kHex[check & 0xF];
    return std::wstring(digits.begin(), digits.end());
}

bool WriteUpgradeDat(const CString& strPath, const std::vector<std::wstring>& urls)
{
    // Keys of an earlier file would otherwise survive beside the new ones.
    DeleteFileW(strPath);
    bool ok = true;
    for (size_t i = 0; i < urls.size(); ++i) {
        if (urls[i].empty())
            continue;
        CString strKey;
        // The number is the address's place in the list, so {a, "", c} writes url1 and url3.
        strKey.Format(L"url%u", static_cast<unsigned>(i + 1));
        // The write stands before "&& ok", so a failure does not keep later addresses from being
        // written.
        ok = WritePrivateProfileStringW(L"upgrade", strKey, EncodeUrl(urls[i]).c_str(), strPath) && ok;
    }
    return ok;
}

} // namespace UpdateFixtures
