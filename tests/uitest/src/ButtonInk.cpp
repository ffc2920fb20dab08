/*
 * Tells whether a button shows anything besides its background, by counting the columns of its
 * picture that hold a pixel far from the usual colour of its row. BlankButtons walks the windows
 * below a parent, takes each shown button as it stands on the screen, and lists and saves those
 * with too few such columns.
 */
#include "uitest/ButtonInk.h"

#include <cstdlib>
#include <map>

#include "uitest/WindowCapture.h"

namespace uitest
{
namespace
{
// The outermost pixel on each side is left out, so a button's border does not count as ink.
const int kFrame = 1;
// The distance must exceed this: white against RGB(235, 235, 235) gives 20 + 20 + 20 = 60 and
// still reads as the same colour.
const int kFar = 60;   // the sum of the three channels' differences that reads as another colour

int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The most frequent colour inside the frame stands for the row's background; on a tie the colour
// that reached the count first stays.
COLORREF RowColour(const PngImage& image, int y)
{
    std::map<COLORREF, int> counts;
    COLORREF best = 0;
    int nBest = 0;
    for (int x = kFrame; x < image.Width() - kFrame; ++x) {
        const int n = ++counts[image.GetPixel(x, y)];
        if (n > nBest) {
            nBest = n;
            best = image.GetPixel(x, y);
        }
    }
    return best;
}

// Carries the caller's list and prefix through the LPARAM; both outlive the walk, as
// EnumChildWindows returns only after the last callback.
struct SFound
{
    std::vector<std::wstring>* pBlank;
    const std::wstring* pPrefix;
};

BOOL CALLBACK CheckButton(HWND hWnd, LPARAM lParam)
{
    const SFound& found = *reinterpret_cast<const SFound*>(lParam);
    wchar_t szClass[32] = L"";
    ::GetClassNameW(hWnd, szClass, 32);
    RECT rc = {};
    ::GetClientRect(hWnd, &rc);
    if (lstrcmpiW(szClass, L"Button") != 0 || !::IsWindowVisible(hWnd) || rc.right <= 2 * kFrame || rc.bottom <= 2 * kFrame)
        return TRUE;
    const int nID = ::GetDlgCtrlID(hWnd);
    const PngImage picture = CaptureAsShown(hWnd);
    if (!CarriesInk(picture)) {
        found.pBlank->push_back(L"id " + std::to_wstring(nID));
        SavePicture(picture, (*found.pPrefix + L"-blank-" + std::to_wstring(nID)).c_str());
    }
    // TRUE keeps the enumeration going, so one blank button does not hide the next.
    return TRUE;
}
} // namespace

int InkColumns(const PngImage& image)
{
    int nColumns = 0;
    // One entry for every row, frame rows included, so that the index is y itself. Judging by row
    // keeps a background shaded from top to bottom from counting as ink.
    std::vector<COLORREF> rows;
    for (int y = 0; y < image.Height(); ++y)
        rows.push_back(RowColour(image, y));
    for (int x = kFrame; x < image.Width() - kFrame; ++x)
        for (int y = kFrame; y < image.Height() - kFrame; ++y)
            if (Distance(image.GetPixel(x, y), rows[y]) > kFar) {
                ++nColumns;
                // A column counts once, however many of its pixels differ.
                break;
            }
    return nColumns;
}

bool CarriesInk(const PngImage& image, int nMinColumns) { return InkColumns(image) >= nMinColumns; }

std::vector<std::wstring> BlankButtons(HWND hWnd, const std::wstring& shotPrefix)
{
    std::vector<std::wstring> blank;
    SFound found = {&blank, &shotPrefix};
    ::EnumChildWindows(hWnd, CheckButton, reinterpret_cast<LPARAM>(&found));
    return blank;
}
} // namespace uitest
