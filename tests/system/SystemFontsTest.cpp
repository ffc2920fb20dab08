// The fonts the system draws the suite's texts in (window captions, menus, message boxes, status
// lines, dialogs) have a letter for every character of the suite's language file, whatever the
// locale of the run: no text of the suite shows as boxes in a caption or menu.
#include <gtest/gtest.h>
#include <uitest/GlyphCheck.h>
#include <windows.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::wstring BinFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

// Every character of the language file (GBK), each once.
std::wstring LanguageLetters()
{
    std::ifstream in((BinFolder() + L"\\data\\Language\\Chinese.lang").c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string gbk = bytes.str();
    if (gbk.empty())
        return L"";
    std::wstring text(gbk.size(), L'\0');
    text.resize(MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), &text[0], int(text.size())));
    std::set<wchar_t> seen;
    std::wstring letters;
    for (wchar_t ch : text)
        if (ch >= L' ' && seen.insert(ch).second)
            letters += ch;
    return letters;
}

std::string Utf8(const std::wstring& text)
{
    std::string out(text.size() * 3 + 1, '\0');
    out.resize(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], int(out.size()), NULL, NULL));
    return out;
}

}  // namespace

TEST(SystemFontsTest, TheSystemsFontsDrawEveryLetterOfTheLanguageFile)
{
    const std::wstring letters = LanguageLetters();
    ASSERT_GT(letters.size(), 100u) << "the language file was not read";

    NONCLIENTMETRICSW metrics = {sizeof(metrics)};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    LOGFONTW shellDlg = {};
    shellDlg.lfHeight = -11;
    lstrcpyW(shellDlg.lfFaceName, L"MS Shell Dlg");
    LOGFONTW guiFont = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(guiFont), &guiFont);
    const struct
    {
        const char* pszWhat;
        LOGFONTW lf;
    } fonts[] = {
        {"caption", metrics.lfCaptionFont},   {"small caption", metrics.lfSmCaptionFont},
        {"menu", metrics.lfMenuFont},         {"status", metrics.lfStatusFont},
        {"message box", metrics.lfMessageFont}, {"dialog (MS Shell Dlg)", shellDlg},
        {"default GUI font", guiFont},
    };
    for (const auto& font : fonts) {
        SCOPED_TRACE(testing::Message() << font.pszWhat << " font, face " << Utf8(font.lf.lfFaceName) << ", weight "
                                        << font.lf.lfWeight);
        HFONT hFont = CreateFontIndirectW(&font.lf);
        ASSERT_NE(hFont, nullptr);
        EXPECT_EQ("", Utf8(uitest::MissingGlyphs(hFont, letters))) << "letters drawn as boxes";
        DeleteObject(hFont);
    }
}
