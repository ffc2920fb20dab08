/*
 * Stands in for a web page view: each load, input event and script call becomes one line of text
 * in the view's record, and nothing is really loaded or run. History is kept as two counters
 * without addresses. Loads and resizes mark the view dirty, and paint draws the pattern and clears
 * the mark. Views enter a shared set when constructed and leave it when destroyed, so the set
 * holds the living ones.
 */
#include "SimView.h"

#include <cstdio>
#include <set>

#include "SimValues.h"

std::set<CSimView*>& SimViews();

namespace {
std::wstring Hex(unsigned n)
{
    // The longest text, "0xffffffff", takes 11 characters with its null.
    wchar_t text[16];
    swprintf(text, 16, L"0x%x", n);
    return text;
}
std::wstring Num(long long n) { return std::to_wstring(n); }
}  // namespace

CSimView::CSimView() { SimViews().insert(this); }
CSimView::~CSimView() { SimViews().erase(this); }

// The view has to come from new, and pointers to it are dead after this call.
void CSimView::destroy() { delete this; }
void CSimView::setName(const char* name) { m_name = name ? name : ""; }

void CSimView::Load(const wchar_t* kind, const wchar_t* what)
{
    // Loading A, B gives back 1; goBack makes it back 0, forward 1; loading C then gives back 1,
    // forward 0, because a new load drops the forward steps.
    if (m_bLoaded)   // the first page starts the history
        ++m_nBack;
    m_bLoaded = true;
    m_nForward = 0;
    Record(std::wstring(L"load ") + kind + L" " + (what ? what : L""));
    m_bDirty = true;
}
void CSimView::loadURL(const wchar_t* url) { Load(L"url", url); }
void CSimView::loadFile(const wchar_t* path) { Load(L"file", path); }
void CSimView::loadHTML(const wchar_t* html) { Load(L"html", html); }

bool CSimView::goBack()
{
    if (m_nBack == 0)
        return false;
    --m_nBack;
    ++m_nForward;
    Record(L"goBack");
    return true;
}
bool CSimView::goForward()
{
    if (m_nForward == 0)
        return false;
    --m_nForward;
    ++m_nBack;
    Record(L"goForward");
    return true;
}

jsValue CSimView::runJS(const wchar_t* script)
{
    Record(std::wstring(L"runJS ") + (script ? script : L""));
    SimValue v;
    v.type = JSTYPE_STRING;
    // The script's text comes back with a prefix: "1+1" yields the string "ran:1+1".
    v.text = L"ran:" + std::wstring(script ? script : L"");
    return SimMakeValue(v);
}

void CSimView::resize(int w, int h)
{
    m_nWidth = w;
    m_nHeight = h;
    m_bDirty = true;
    Record(L"resize " + Num(w) + L" " + Num(h));
}

// A checkerboard of two blues in 16-pixel squares, with a one-pixel orange frame.
void CSimView::paint(void* bits, int pitch)
{
    // Counted and marked clean before the null check, so a call without a buffer still counts as a
    // paint.
    ++m_nPaints;
    m_bDirty = false;
    if (bits == nullptr)
        return;
    for (int y = 0; y < m_nHeight; ++y) {
        // pitch is in bytes, not pixels: with a pitch of 400, row 3 starts at byte 1200. The
        // buffer must hold m_nHeight such rows of m_nWidth 32-bit pixels.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + size_t(y) * pitch);
        for (int x = 0; x < m_nWidth; ++x) {
            const bool edge = x == 0 || y == 0 || x == m_nWidth - 1 || y == m_nHeight - 1;
            // Away from the frame, pixel (20, 5) lies in square 1 + 0 = 1, odd, and gets
            // 0x002E86C1; (20, 20) gives 1 + 1 = 2, even, and gets 0x00AED6F1.
            row[x] = edge ? 0x00FF8C00 : (((x / 16) + (y / 16)) % 2 ? 0x002E86C1 : 0x00AED6F1);
        }
    }
}

bool CSimView::mouseEvent(unsigned message, int x, int y, unsigned flags)
{
    Record(L"mouse " + Num(message) + L" " + Num(x) + L" " + Num(y) + L" " + Hex(flags));
    return true;
}
bool CSimView::contextMenuEvent(int x, int y, unsigned flags)
{
    Record(L"context " + Num(x) + L" " + Num(y) + L" " + Hex(flags));
    return true;
}
bool CSimView::mouseWheel(int x, int y, int delta, unsigned flags)
{
    Record(L"wheel " + Num(x) + L" " + Num(y) + L" " + Num(delta) + L" " + Hex(flags));
    return true;
}
bool CSimView::keyDown(unsigned code, unsigned flags, bool systemKey)
{
    Record(L"keyDown " + Num(code) + L" " + Hex(flags) + (systemKey ? L" sys" : L""));
    return true;
}
bool CSimView::keyUp(unsigned code, unsigned flags, bool systemKey)
{
    Record(L"keyUp " + Num(code) + L" " + Hex(flags) + (systemKey ? L" sys" : L""));
    return true;
}
bool CSimView::keyPress(unsigned code, unsigned flags, bool systemKey)
{
    Record(L"keyPress " + Num(code) + L" " + Hex(flags) + (systemKey ? L" sys" : L""));
    return true;
}
void CSimView::focus() { Record(L"focus"); }
void CSimView::unfocus() { Record(L"unfocus"); }
