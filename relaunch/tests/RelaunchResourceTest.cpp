// Reads the built Relaunch.exe as data: its icon 107 must load as an icon and its manifest must
// keep it at the caller's rights.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests locate the program beside the test executable through ShimPath, open it with
// CModuleAsData and take copies of its resources through Bytes. The icon test works in two steps,
// from the group directory to an image id and from that id to the image's own bytes; the manifest
// test counts entries before it searches the text. The class owns the module handle and frees it
// on destruction. Each test asserts Get() first, because the resource functions take a null module
// to mean the running test program itself.
class CModuleAsData
{
public:
    explicit CModuleAsData(const std::wstring& path) : m_h(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~CModuleAsData()
    {
        if (m_h != nullptr)
            FreeLibrary(m_h);
    }
    HMODULE Get() const { return m_h; }

    // The resource's bytes, empty when it is missing.
    std::string Bytes(LPCWSTR name, LPCWSTR type) const
    {
        // Each step runs only if the one before it succeeded, so a missing resource ends as an
        // empty string. The locked memory belongs to the module, hence the copy, which stays valid
        // after FreeLibrary.
        HRSRC hRes = FindResourceW(m_h, name, type);
        HGLOBAL hData = hRes ? LoadResource(m_h, hRes) : nullptr;
        const void* data = hData ? LockResource(hData) : nullptr;
        return data ? std::string(static_cast<const char*>(data), SizeofResource(m_h, hRes)) : std::string();
    }

private:
    HMODULE m_h;
};

std::wstring ShimPath()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Cuts at the last backslash: C:\out\Tests.exe gives C:\out\Relaunch.exe.
    return folder.substr(0, folder.rfind(L'\\')) + L"\\Relaunch.exe";
}

TEST(RelaunchResources, Icon107LoadsAsAnIconAtBothSizes)
{
    CModuleAsData shim(ShimPath());
    ASSERT_NE(shim.Get(), nullptr);
    std::string group = shim.Bytes(MAKEINTRESOURCEW(107), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_FALSE(group.empty());
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(group.data()), TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        std::string image = shim.Bytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)); // RT_ICON
        ASSERT_FALSE(image.empty());
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()), static_cast<DWORD>(image.size()),
                                              TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        // GetIconInfo hands out new bitmaps that the caller must delete; DestroyIcon does not free
        // them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count)
{
    // The LONG_PTR carries the address of the caller's int, and returning TRUE keeps the
    // enumeration going.
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST(RelaunchResources, ManifestRunsAsInvoker)
{
    CModuleAsData shim(ShimPath());
    ASSERT_NE(shim.Get(), nullptr);
    // Exactly one manifest, so the loader cannot pick another one up.
    int names = 0, languages = 0;
    EnumResourceNamesW(shim.Get(), MAKEINTRESOURCEW(24), CountName, reinterpret_cast<LONG_PTR>(&names));
    EnumResourceLanguagesW(shim.Get(), MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), CountLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(names, 1);
    EXPECT_EQ(languages, 1);
    const std::string manifest = shim.Bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
    // Searches the whole text, so a second, higher level anywhere in it fails the test too.
    EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
    EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos);
}

} // namespace
