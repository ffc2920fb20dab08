/*
 * Starts GDI+ once for the test program through a gtest global environment and hands out the skin
 * modules. The environment is registered during static initialisation, so GDI+ runs before the
 * first fixture's set-up and stops after the last test. The variant functions pick their skin and
 * name at build time by QX47_COMPACT.
 */
#include "KitTestSupport.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>

#include "uitest/WindowCapture.h"

namespace {

class GdiplusSession : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, NULL));
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

::testing::Environment* const g_gdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

// The handle is the caller's own static, filled on first use. A failed load leaves it NULL, so the
// next call tries again.
HMODULE LoadOnce(HMODULE& hModule, const wchar_t* name)
{
    if (hModule == NULL)
        hModule = ::LoadLibraryW(name);
    return hModule;
}

} // namespace

namespace kittest {

HMODULE TestSkin()
{
    static HMODULE hModule = NULL;
    return LoadOnce(hModule, L"KitTestSkin.dll");
}

HMODULE PanelSkin()
{
    static HMODULE hModule = NULL;
    return LoadOnce(hModule, L"skin2.ski");
}

HMODULE CompactSkin()
{
    static HMODULE hModule = NULL;
    return LoadOnce(hModule, L"QX47CplSkin.skn");
}

#ifdef QX47_COMPACT
HMODULE VariantSkin()
{
    return CompactSkin();
}

const wchar_t* VariantName()
{
    return L"QX47Cpl";
}
#else
HMODULE VariantSkin()
{
    return PanelSkin();
}

const wchar_t* VariantName()
{
    return L"Strovane";
}
#endif

std::wstring OutputPng(const std::wstring& name)
{
    return uitest::TestOutputFolder() + L"\\" + name + L".png";
}

} // namespace kittest
