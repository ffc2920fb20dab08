// The graph editors' shared pieces live in one library, GraphKit (CplGraphKit in the compact
// build): each editor library imports them and holds no copy of its own, so a process with both
// editors has one of each static (the plug-in windows' dialog hooks among them) and one of each
// algorithm, whichever editor calls it.
#include <gtest/gtest.h>
#include <windows.h>
#include <PresetMenu.h>
#include <string>

namespace
{
struct SLibrary
{
    const wchar_t* pszName;
    bool bShared;
};

// The shared pieces by their exported names: a static, a facade algorithm, the line geometry.
const char* const kSharedNames[] = {"_ZN11CPresetMenu9s_DialogsE", "_ZN12CGraphFacade11OnEditPasteEv",
                                    "_ZN12CGraphFacade9OnCommandEjl", "_ZN10CLineUtils18DistanceOfTwoPointEiiii"};
} // namespace

TEST(GraphKitSharing, OnlyTheSharedLibraryHoldsTheSharedPieces)
{
    const SLibrary libraries[] = {{L"GraphKit.dll", true},  {L"Brennet.dll", false},  {L"Calvex.dll", false},
                                  {L"CplGraphKit.dll", true}, {L"CplBrennet.dll", false}, {L"CplCalvex.dll", false}};
    for (const SLibrary& lib : libraries)
    {
        // Mapped for its export table only: no start-up code of its own or its dependencies runs.
        HMODULE hLib = ::LoadLibraryExW(lib.pszName, nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(nullptr, hLib) << "the library beside the program";
        for (const char* pszName : kSharedNames)
        {
            SCOPED_TRACE(std::string(pszName));
            EXPECT_EQ(lib.bShared, ::GetProcAddress(hLib, pszName) != nullptr);
        }
        ::FreeLibrary(hLib);
    }
}

// In a process holding both editors, the hook a host sets is the shared library's one.
TEST(GraphKitSharing, TheDialogHookOfAProcessWithBothEditorsIsTheSharedLibrarys)
{
    const HMODULE hHard = ::LoadLibraryW(L"Brennet.dll");
    const HMODULE hSoft = ::LoadLibraryW(L"Calvex.dll");
    ASSERT_TRUE(hHard != nullptr && hSoft != nullptr);
    HMODULE hOwner = nullptr;
    ASSERT_TRUE(::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     reinterpret_cast<LPCWSTR>(&CPresetMenu::s_Dialogs), &hOwner));
    EXPECT_EQ(::GetModuleHandleW(L"GraphKit.dll"), hOwner);
    ::FreeLibrary(hSoft);
    ::FreeLibrary(hHard);
}
