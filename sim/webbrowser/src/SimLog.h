// The simulation's record of calls, shared by its objects (UI thread only).
#pragma once
#include <string>

void SimLogAdd(const std::wstring& line);
const std::wstring& SimLogText();
void SimLogClear();
