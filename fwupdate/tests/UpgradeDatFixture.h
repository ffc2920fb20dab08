#pragma once
// "upgrade.dat" as the update server's addresses are written in it, for tests that point a program
// at the local update server.
#include "QxMfc.h"

#include <string>
#include <vector>

namespace UpdateFixtures {

// An address written as "upgrade.dat" holds it.
std::wstring EncodeUrl(const std::wstring& url);
// Writes "upgrade.dat" at the path with the addresses as url1, url2, ... (an empty one is left out).
bool WriteUpgradeDat(const CString& strPath, const std::vector<std::wstring>& urls);

} // namespace UpdateFixtures
