// The skin resource library loader and its plug-in UI description walk, on the test skin.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

const std::wstring kTestSkin = ProgramFolder() + L"\\LumarelTestSkin.dll";
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";

// Every word 0 but 8, 9, 15 and 17, which are -1 (the name's words aside).
void ExpectClearedNumbers(const _UIElement& element)
{
    for (int word = 0; word < 26; ++word) {
        bool minusOne = word == 8 || word == 9 || word == 15 || word == 17;
        EXPECT_EQ(element.nWord[word], minusOne ? -1 : 0) << "word " << word;
    }
}

// The names GetNextUIElement walks through until it answers FALSE.
std::vector<std::wstring> WalkElements(CSkinResource& skin)
{
    std::vector<std::wstring> names;
    _UIElement element;
    memset(&element, 0x5A, sizeof(element));
    while (skin.GetNextUIElement(element)) {
        ExpectClearedNumbers(element);
        names.push_back(element.szName);
        if (names.size() > 10)
            break;
    }
    ExpectClearedNumbers(element);
    EXPECT_EQ(element.szName[0], L'\0');
    return names;
}

TEST(SkinResource, SecondLoadRefusedUntilUnloaded)
{
    CSkinResource skin;
    EXPECT_EQ(skin.GetSkinRegDLLHandle(), nullptr);
    EXPECT_FALSE(skin.LoadSkinResDll(nullptr));
    EXPECT_FALSE(skin.LoadSkinResDll(L"no-such-skin.skn"));
    EXPECT_EQ(skin.GetSkinRegDLLHandle(), nullptr);

    ASSERT_TRUE(skin.LoadSkinResDll(kTestSkin.c_str()));
    HINSTANCE first = skin.GetSkinRegDLLHandle();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(skin.LoadSkinResDll(kDefaultSkin.c_str()));
    EXPECT_EQ(skin.GetSkinRegDLLHandle(), first);

    skin.UnloadSkinResDLL();
    EXPECT_EQ(skin.GetSkinRegDLLHandle(), nullptr);
    ASSERT_TRUE(skin.LoadSkinResDll(kDefaultSkin.c_str()));
    EXPECT_NE(skin.GetSkinRegDLLHandle(), nullptr);
}

TEST(SkinResource, ThreeElementsThenFalse)
{
    CSkinResource skin;
    EXPECT_FALSE(skin.LoadPluginUIXml(L"THREE"));   // no library yet
    ASSERT_TRUE(skin.LoadSkinResDll(kTestSkin.c_str()));
    ASSERT_TRUE(skin.LoadPluginUIXml(L"THREE"));
    // Only "Element" children of the root, in document order; the bytes after the NUL are unread.
    EXPECT_EQ(WalkElements(skin), (std::vector<std::wstring>{L"knob", L"slider", L"dial"}));
    _UIElement element;
    EXPECT_FALSE(skin.GetNextUIElement(element));

    // Loading again starts the walk again.
    ASSERT_TRUE(skin.LoadPluginUIXml(L"THREE"));
    EXPECT_EQ(WalkElements(skin).size(), 3u);
}

TEST(SkinResource, FailedLoadLeavesNoDocument)
{
    CSkinResource skin;
    ASSERT_TRUE(skin.LoadSkinResDll(kTestSkin.c_str()));
    ASSERT_TRUE(skin.LoadPluginUIXml(L"THREE"));
    for (const wchar_t* name : {L"CLOSE.PNG", L"MISSING", static_cast<const wchar_t*>(nullptr)}) {
        SCOPED_TRACE(name ? name : L"(null)");
        // CLOSE.PNG exists, but only as a picture.
        EXPECT_FALSE(skin.LoadPluginUIXml(name));
        _UIElement element;
        EXPECT_FALSE(skin.GetNextUIElement(element));
        ExpectClearedNumbers(element);
    }
}

// The NUL-less text is followed in the library by another resource's bytes, a stray end tag:
// reading one byte past the resource would make the document fail to parse.
TEST(SkinResource, TextWithoutNulEndsWithTheResource)
{
    CSkinResource skin;
    ASSERT_TRUE(skin.LoadSkinResDll(kTestSkin.c_str()));
    HINSTANCE module = skin.GetSkinRegDLLHandle();
    HRSRC res = FindResourceW(module, L"NONUL", L"XML");
    HRSRC next = FindResourceW(module, L"NONUM", L"XML");
    ASSERT_TRUE(res && next);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, res)));
    const char* nextBytes = static_cast<const char*>(LockResource(LoadResource(module, next)));
    DWORD size = SizeofResource(module, res);
    ASSERT_EQ(std::string(bytes, size).find('\0'), std::string::npos);
    ASSERT_EQ(bytes + size, nextBytes) << "the fixture needs the stray tag right after the text";

    ASSERT_TRUE(skin.LoadPluginUIXml(L"NONUL"));
    EXPECT_EQ(WalkElements(skin), (std::vector<std::wstring>{L"first", L"second"}));
}

} // namespace
