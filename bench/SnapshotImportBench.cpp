// A snapshot file of 8 MB imported into a plug-in's node against one of 1 MB, in one run: the
// import a plug-in window makes when the user loads a snapshot file. The file decides how many
// values a snapshot holds, so its size is the user's; the import should cost in step with it: a
// ratio near 8 for eight times the bytes (a cost in the square of the size would show near 64).
// Rounds alternate between the two files; the best round of each counts.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <SnapshotsManager.h>
#include "QxTestKxControl.h"
#include "TestGraphHost.h"

namespace
{
const int kRounds = 3;
const int kParams = 3;

double Seconds()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return (double)t.QuadPart / (double)f.QuadPart;
}

std::vector<char> ReadAll(const std::wstring& path)
{
    std::vector<char> data;
    if (FILE* f = _wfopen(path.c_str(), L"rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        fclose(f);
    }
    return data;
}

bool WriteAll(const std::wstring& path, const std::vector<char>& data)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr)
        return false;
    const bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// The plug-in's own snapshot file with its value count raised so that the file has the size (the
// values follow the count at the end of the file); the count, 0 when the file was not written.
uint32_t WriteOfSize(const std::vector<char>& exported, size_t nBytes, const std::wstring& path)
{
    const size_t countAt = exported.size() - 4 * (kParams + 1);
    std::vector<char> data(exported);
    const uint32_t nValues = (uint32_t)((nBytes - countAt - 4) / 4);
    memcpy(&data[countAt], &nValues, 4);
    data.resize(countAt + 4 + (size_t)nValues * 4);
    for (uint32_t i = kParams; i < nValues; ++i)
    {
        const float v = (float)(i % 1000) / 1000.0f;
        memcpy(&data[countAt + 4 + (size_t)i * 4], &v, 4);
    }
    return WriteAll(path, data) ? nValues : 0;
}

struct SFile
{
    std::wstring path;
    uint32_t nValues;
};

// Seconds for one import of the file; negative when it was refused or not read whole.
double Import(CSnapshotsManager& manager, CSmpEffect& node, const SFile& file)
{
    const double t0 = Seconds();
    const int nLoaded = manager.LoadFromFile(file.path.c_str());
    const double t = Seconds() - t0;
    const bool bWhole = nLoaded == 1 && node.m_SnapshotList.GetCount() == 1 &&
                        node.m_SnapshotList[0].GetCount() == (int)file.nValues;
    manager.Delete(0);
    return bWhole ? t : -1.0;
}

std::wstring BinPathW(const wchar_t* file)
{
    wchar_t dir[MAX_PATH];
    GetModuleFileNameW(nullptr, dir, MAX_PATH);
    *wcsrchr(dir, L'\\') = 0;
    return std::wstring(dir) + L"\\" + file;
}
} // namespace

int main()
{
    const std::string plugin = BinPath("QxTestKx.dll");
    HMODULE hControl = LoadLibraryA(plugin.c_str());
    auto setIdentity = hControl ? (PFN_QxKx_SetIdentity)(void*)GetProcAddress(hControl, "QxKx_SetIdentity") : nullptr;
    if (setIdentity == nullptr)
    {
        printf("cannot measure: the test KX plug-in is missing\n");
        return 1;
    }
    setIdentity(0x51584B31, 1, kParams);
    CTestGraphHost host;
    CSmpEffect* node = host.LoadPlugin(plugin.c_str());
    CSnapshotsManager manager;
    const std::wstring exported = BinPathW(L"SnapshotImportBench.vstkz");
    bool ready = node != nullptr && manager.Init(node) && manager.Create(L"Bench") && manager.SaveToFile(0, exported.c_str()) &&
                 manager.Delete(0);
    const std::vector<char> bytes = ready ? ReadAll(exported) : std::vector<char>();
    ready = ready && bytes.size() > 4 * (kParams + 1);
    SFile files[2] = {{exported + L".1mb", 0}, {exported + L".8mb", 0}};
    for (int i = 0; ready && i < 2; ++i)
        ready = (files[i].nValues = WriteOfSize(bytes, (size_t)(i == 0 ? 1 : 8) << 20, files[i].path)) != 0;
    double best[2] = {1e9, 1e9};
    for (int round = 0; ready && round < kRounds; ++round)
    {
        for (int i = 0; ready && i < 2; ++i)
        {
            const double t = Import(manager, *node, files[i]);
            ready = t >= 0;
            best[i] = std::min(best[i], t);
        }
    }
    for (const std::wstring& path : {exported, files[0].path, files[1].path})
        DeleteFileW(path.c_str());
    if (!ready)
    {
        printf("cannot measure: a snapshot file could not be written or was not read whole\n");
        return 1;
    }
    printf("snapshot import: 1 MB %.3f s, 8 MB %.3f s\n", best[0], best[1]);
    printf("ratio 8 MB / 1 MB: %.2f (in step with the size is 8; in its square 64)\n", best[1] / best[0]);
    return 0;
}
