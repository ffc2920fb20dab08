// The resource manager: instance, settings, the picture cache over the test skin, start-up with
// the default skin.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <string>

#include "DibCanvas.h"
#include "FixedLanguage.h"
#include "MfcPrinters.h"
#include "TestFiles.h"

namespace {

const std::wstring kTestSkin = ProgramFolder() + L"\\LumarelTestSkin.dll";

TEST(ResourceManagerInstance, NoneUntilCreatedAndSafeWithout)
{
    EXPECT_EQ(CResourceManager::GetInstance(), nullptr);
    EXPECT_EQ(CResourceManager::GetMainHWND(), nullptr);
    CResourceManager::DeleteInstance();   // nothing to delete

    CResourceManager* manager = CResourceManager::CreateInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CResourceManager::CreateInstance(), manager);
    EXPECT_EQ(CResourceManager::GetInstance(), manager);
    CResourceManager::DeleteInstance();
    EXPECT_EQ(CResourceManager::GetInstance(), nullptr);
    EXPECT_EQ(CResourceManager::GetMainHWND(), nullptr);
}

class ResourceManager : public ::testing::Test
{
protected:
    void SetUp() override { m = CResourceManager::CreateInstance(); }
    void TearDown() override { CResourceManager::DeleteInstance(); }

    void UseTestSkin() { ASSERT_TRUE(m->SetResourceDLLFileName(kTestSkin.c_str())); }

    static CSize SizeOf(Gdiplus::Image* image)
    {
        return image ? CSize(int(image->GetWidth()), int(image->GetHeight())) : CSize(-1, -1);
    }

    // The bytes of a resource of the test skin (a picture to put in a file).
    static std::string ResourceBytes(const wchar_t* name, const wchar_t* type)
    {
        HMODULE skin = LoadLibraryW(kTestSkin.c_str());
        HRSRC res = FindResourceW(skin, name, type);
        std::string bytes(static_cast<const char*>(LockResource(LoadResource(skin, res))),
                          SizeofResource(skin, res));
        FreeLibrary(skin);
        return bytes;
    }

    static CSize SizeOf(CBitmap* bitmap)
    {
        BITMAP info = {};
        return bitmap && bitmap->GetBitmap(&info) ? CSize(info.bmWidth, info.bmHeight) : CSize(-1, -1);
    }

    // A pixel of a GDI bitmap as 0xRRGGBB.
    static DWORD PixelOf(CBitmap* bitmap, int x, int y)
    {
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, bitmap->GetSafeHandle());
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    }

    CResourceManager* m = nullptr;
};

TEST_F(ResourceManager, SettingsKeptAsGiven)
{
    LOGFONTW* font = m->GetDefaultLogFont();
    EXPECT_EQ(font->lfHeight, 15);
    EXPECT_EQ(font->lfWeight, 0);
    EXPECT_STREQ(font->lfFaceName, L"Arial");
    LOGFONTW lf = {};
    lf.lfHeight = 15;
    lf.lfWeight = 400;
    lstrcpyW(lf.lfFaceName, L"\u5fae\u8f6f\u96c5\u9ed1");
    m->SetDefaultLogFont(lf);
    EXPECT_EQ(memcmp(m->GetDefaultLogFont(), &lf, sizeof(lf)), 0);

    HWND first = reinterpret_cast<HWND>(0x1234), second = reinterpret_cast<HWND>(0x5678);
    m->SetMainHWND(NULL);
    m->SetMainHWND(first);
    m->SetMainHWND(second);
    EXPECT_EQ(CResourceManager::GetMainHWND(), first);

    HINSTANCE module = GetModuleHandleW(NULL);
    m->SetHINSTANCE(module);
    EXPECT_EQ(m->GetHINSTANCE(), module);
    HICON icon = LoadIconW(NULL, IDI_APPLICATION);
    m->SetMainWndSmallIcon(icon);
    EXPECT_EQ(m->GetMainWndSmallIcon(), icon);
}

TEST_F(ResourceManager, LanguageTextsThroughTheSupporter)
{
    EXPECT_EQ(m->GetLanguageString(1), nullptr);
    FixedLanguage language;
    m->SetLanguageSupporter(&language);
    EXPECT_STREQ(m->GetLanguageString(1), L"\u63d0\u793a");
    EXPECT_STREQ(m->GetLanguageString(90), L"\u5173\u95ed");
    EXPECT_EQ(m->GetLanguageString(12345), nullptr);
    EXPECT_EQ(language.asked, 3);
}

TEST_F(ResourceManager, CurrentDirIsTheProgramFolderCopiedWithABound)
{
    const std::wstring folder = ProgramFolder();
    EXPECT_EQ(std::wstring(CResourceManager::GetCurrentDir(nullptr, 0)), folder);

    wchar_t whole[MAX_PATH];
    EXPECT_EQ(std::wstring(CResourceManager::GetCurrentDir(whole, MAX_PATH)), folder);
    EXPECT_EQ(std::wstring(whole), folder);

    wchar_t shortBuffer[6];
    wmemset(shortBuffer, L'#', 6);
    CResourceManager::GetCurrentDir(shortBuffer, 4);
    EXPECT_EQ(std::wstring(shortBuffer, 4), folder.substr(0, 3) + L'\0');
    EXPECT_EQ(shortBuffer[4], L'#');
    wchar_t untouched = L'#';
    CResourceManager::GetCurrentDir(&untouched, 0);
    EXPECT_EQ(untouched, L'#');
}

struct NameCase
{
    const wchar_t* name;
    CSize size;   // of the picture the name must reach; (-1, -1): none
};

struct KeyCase
{
    const wchar_t* name;
    CSize size;
    const wchar_t* sameKeyAs;   // a name asked for before that must answer the same object
};

const CSize kNone(-1, -1);

// Names are trimmed and upper-cased into one key; the resource is the key's last part, typed by
// its extension (the whole part without a dot).
TEST_F(ResourceManager, NamesReachResourcesByTheirLastPart)
{
    UseTestSkin();
    const KeyCase cases[] = {
        {L"image\\common\\close.png", {30, 10}, nullptr},
        {L"  image\\common\\close.png \t", {30, 10}, L"image\\common\\close.png"},
        {L"IMAGE\\COMMON\\CLOSE.PNG", {30, 10}, L"image\\common\\close.png"},
        {L"Close.Png", {30, 10}, nullptr},                       // no backslash: the whole name
        {L"close.png", {30, 10}, L"Close.Png"},
        {L"nodot", {12, 34}, nullptr},                           // no dot: the type is the name
        {L" NoDot ", {12, 34}, L"nodot"},
        {L"any\\folder\\NODOT", {12, 34}, nullptr},
        {L"test.bmp", {8, 6}, nullptr},                          // the library's bitmap resource
        {L"skin\\TEST.BMP", {8, 6}, nullptr},
        {L"broken.png", kNone, nullptr},                         // GDI+ cannot decode it
        {L"missing.png", kNone, nullptr},
        {L"close", kNone, nullptr},
        {L"close.png\\", kNone, nullptr},
        {L"three", kNone, nullptr},                              // an XML resource, not a THREE one
        {L"", kNone, nullptr},
        {L" \t ", kNone, nullptr},
        {nullptr, kNone, nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name ? static_cast<const char*>(CW2A(c.name, CP_UTF8)) : "(null)");
        Gdiplus::Image* image = m->GetImage(c.name, FALSE);
        EXPECT_EQ(SizeOf(image), c.size);
        if (c.sameKeyAs) {
            EXPECT_EQ(image, m->GetImage(c.sameKeyAs, FALSE));
        }
    }
    // Every key its own entry: the close picture is cached once per key.
    EXPECT_NE(m->GetImage(L"close.png", FALSE), m->GetImage(L"image\\close.png", FALSE));
}

TEST_F(ResourceManager, BitmapsByTheSameNames)
{
    UseTestSkin();
    const NameCase cases[] = {
        {L"image\\common\\close.png", {30, 10}},   // decoded by GDI+, then a GDI bitmap
        {L"test.bmp", {8, 6}},                       // the library's bitmap resource itself
        {L"nodot", {12, 34}},
        {L"broken.png", kNone},
        {L"missing.png", kNone},
        {L"", kNone},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(static_cast<const char*>(CW2A(c.name, CP_UTF8)));
        CBitmap* bitmap = m->GetBitmap(c.name, FALSE);
        EXPECT_EQ(SizeOf(bitmap), c.size);
        if (bitmap) {
            EXPECT_EQ(m->GetBitmap(CString(L" ") + c.name + L" ", FALSE), bitmap);
        }
    }
    CBitmap* close = m->GetBitmap(L"close.png", FALSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(PixelOf(close, 2, 5), 0x2828C8u);   // blue left half
    EXPECT_EQ(PixelOf(close, 27, 5), 0xC82828u);  // red right half
    EXPECT_EQ(PixelOf(m->GetBitmap(L"TEST.BMP", FALSE), 4, 3), 0xFAC800u);
}

TEST_F(ResourceManager, ImageAndBitmapShareOneEntry)
{
    UseTestSkin();
    Gdiplus::Image* image = m->GetImage(L"image\\close.png", FALSE);
    CBitmap* bitmap = m->GetBitmap(L" IMAGE\\CLOSE.PNG", FALSE);
    ASSERT_TRUE(image && bitmap);
    EXPECT_EQ(m->GetImage(L"IMAGE\\CLOSE.PNG", FALSE), image);

    // Freeing the image keeps the entry for the bitmap.
    m->DeleteImage(L"image\\close.png");
    EXPECT_EQ(m->GetBitmap(L"image\\close.png", FALSE), bitmap);
    // Freeing the bitmap too deletes its GDI object and the entry; both load again afterwards.
    HGDIOBJ handle = bitmap->GetSafeHandle();
    m->DeleteBitmap(bitmap);
    BITMAP info;
    EXPECT_EQ(GetObjectW(handle, sizeof(info), &info), 0);
    EXPECT_EQ(SizeOf(m->GetBitmap(L"image\\close.png", FALSE)), CSize(30, 10));
    EXPECT_EQ(SizeOf(m->GetImage(L"image\\close.png", FALSE)), CSize(30, 10));

    // By name: the bitmap goes, the image stays.
    m->DeleteBitmap(L"IMAGE\\close.png ");
    EXPECT_NE(m->GetImage(L"image\\close.png", FALSE), nullptr);
    m->DeleteBitmap(L"never asked for");
    m->DeleteBitmap(static_cast<CBitmap*>(nullptr));
}

TEST_F(ResourceManager, NoLibraryNoResourcePictures)
{
    EXPECT_EQ(m->GetImage(L"close.png", FALSE), nullptr);
    EXPECT_EQ(m->GetImage(L"test.bmp", FALSE), nullptr);
    EXPECT_EQ(m->GetBitmap(L"test.bmp", FALSE), nullptr);
    EXPECT_EQ(m->GetBitmap(L"close.png", FALSE), nullptr);
    EXPECT_EQ(m->LoadImageFromResource(L"CLOSE.PNG", L"PNG"), nullptr);
    EXPECT_EQ(m->LoadBitmapFromResource(L"CLOSE.PNG", L"PNG"), nullptr);
    // Once the library is there, the same names resolve: nothing was remembered as missing.
    UseTestSkin();
    EXPECT_EQ(SizeOf(m->GetImage(L"close.png", FALSE)), CSize(30, 10));
}

TEST_F(ResourceManager, UncachedLoadsGiveNewObjectsToTheCaller)
{
    UseTestSkin();
    Gdiplus::Image* a = m->LoadImageFromResource(L"CLOSE.PNG", L"PNG");
    Gdiplus::Bitmap* b = m->LoadBitmapFromResource(L"NODOT", L"NODOT");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, m->GetImage(L"close.png", FALSE));
    EXPECT_EQ(SizeOf(a), CSize(30, 10));
    EXPECT_EQ(SizeOf(b), CSize(12, 34));
    Gdiplus::Color pixel;
    ASSERT_EQ(b->GetPixel(3, 3, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xFF28A028u);
    delete a;
    delete b;
    EXPECT_EQ(m->LoadImageFromResource(L"BROKEN.PNG", L"PNG"), nullptr);
    EXPECT_EQ(m->LoadBitmapFromResource(L"CLOSE.PNG", L"XML"), nullptr);
    EXPECT_EQ(m->LoadImageFromResource(nullptr, L"PNG"), nullptr);
}

TEST_F(ResourceManager, DeletedImagesLoadAgain)
{
    UseTestSkin();
    Gdiplus::Image* first = m->GetImage(L"close.png", FALSE);
    ASSERT_NE(first, nullptr);
    m->DeleteImage(L" CLOSE.PNG ");
    Gdiplus::Image* second = m->GetImage(L"close.png", FALSE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SizeOf(second), CSize(30, 10));
    m->DeleteImage(second);
    m->DeleteImage(second);          // no longer in the cache: nothing happens
    m->DeleteImage(L"not cached");
    m->DeleteImage(static_cast<Gdiplus::Image*>(nullptr));
    EXPECT_EQ(SizeOf(m->GetImage(L"IMAGE\\CLOSE.PNG", FALSE)), CSize(30, 10));
}

TEST_F(ResourceManager, LibraryThatFailsToLoadKeepsThePreviousOne)
{
    UseTestSkin();
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write(L"not-a-library.skn", ResourceBytes(L"CLOSE.PNG", L"PNG")));
    EXPECT_FALSE(m->SetResourceDLLFileName(nullptr));
    EXPECT_FALSE(m->SetResourceDLLFileName(folder.Path(L"missing.skn").c_str()));
    EXPECT_FALSE(m->SetResourceDLLFileName(folder.Path(L"not-a-library.skn").c_str()));
    EXPECT_EQ(SizeOf(m->GetImage(L"nodot", FALSE)), CSize(12, 34));
}

// Pictures from files: a missing or undecodable file gives null and leaves nothing behind that
// would shadow the file once it is there and sound.
TEST_F(ResourceManager, FilePicturesOnlyWhenThereAndDecodable)
{
    ScratchFolder folder;
    const std::wstring path = folder.Path(L"\u76ae\u80a4.png");
    EXPECT_EQ(m->GetImage(path.c_str(), TRUE), nullptr);

    ASSERT_TRUE(folder.Write(L"\u76ae\u80a4.png", "\x89PNG\r\n\x1a\nnot a picture"));
    EXPECT_EQ(m->GetImage(path.c_str(), TRUE), nullptr);
    EXPECT_EQ(m->GetBitmap(path.c_str(), TRUE), nullptr);

    ASSERT_TRUE(folder.Write(L"\u76ae\u80a4.png", ResourceBytes(L"NODOT", L"NODOT")));
    Gdiplus::Image* image = m->GetImage((L" " + path + L" ").c_str(), TRUE);
    EXPECT_EQ(SizeOf(image), CSize(12, 34));
    EXPECT_EQ(m->GetImage(path.c_str(), TRUE), image);
    EXPECT_EQ(SizeOf(m->GetBitmap(path.c_str(), TRUE)), CSize(12, 34));
    m->DeleteImage(image);   // lets the file go
}

// What a rack program does at start-up, then every picture of the default skin drawn beside the
// default gradient for a person to look at.
TEST_F(ResourceManager, StartUpFindsTheDefaultSkinBesideTheProgram)
{
    FixedLanguage language;
    m->SetHINSTANCE(GetModuleHandleW(NULL));
    m->SetLanguageSupporter(&language);
    std::wstring skin = std::wstring(CResourceManager::GetCurrentDir(nullptr, 0)) + L"\\SkinResDefault.skn";
    ASSERT_TRUE(m->SetResourceDLLFileName(skin.c_str()));

    const NameCase pictures[] = {
        {L"bg0020151107.png", {600, 400}}, {L"bg0820151107.png", {600, 400}},
        {L"close.png", {117, 20}},         {L"maxrestore.png", {168, 20}},
        {L"min.png", {84, 20}},            {L"skin.png", {84, 20}},
        {L"option.png", {84, 20}},         {L"image\\common\\btn.png", {240, 25}},
    };
    // The two backgrounds side by side, the button strips stacked below them.
    DibCanvas canvas(1270, 560);
    CUILinearGradient gradient;
    gradient.DrawLinearGradient(canvas.Dc(), CRect(0, 0, 40, 560));
    Gdiplus::Graphics graphics(canvas.Dc());
    Gdiplus::SolidBrush under(Gdiplus::Color(255, 96, 128, 160));   // the strips' cells are see-through
    graphics.FillRectangle(&under, 50, 410, 240, 150);
    int x = 50, y = 410;
    for (const NameCase& c : pictures) {
        SCOPED_TRACE(static_cast<const char*>(CW2A(c.name, CP_UTF8)));
        Gdiplus::Image* image = m->GetImage(c.name, FALSE);
        ASSERT_EQ(SizeOf(image), c.size);
        bool background = c.size.cy == 400;
        graphics.DrawImage(image, background ? x : 50, background ? 0 : y, c.size.cx, c.size.cy);
        (background ? x : y) += background ? c.size.cx + 10 : c.size.cy + 4;
    }
    // The backgrounds are opaque; the caption strips keep their transparent corners.
    EXPECT_NE(canvas.Pixel(60, 10), 0u);
#ifdef QX47_COMPACT
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"CplLumarel-skin-images.png")));
#else
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"Lumarel-skin-images.png")));
#endif
}

} // namespace
