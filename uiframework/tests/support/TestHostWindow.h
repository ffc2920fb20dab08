#pragma once
// A hidden top-level window for binding a UI manager in tests. It records the non-client button
// presses and system commands it receives and does not act on them (no modal move loop runs).
#include <windows.h>
#include <vector>

class TestHostWindow
{
public:
    TestHostWindow(int width = 1000, int height = 700);
    ~TestHostWindow();
    TestHostWindow(const TestHostWindow&) = delete;
    TestHostWindow& operator=(const TestHostWindow&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    // The hit codes of the WM_NCLBUTTONDOWN messages received so far.
    const std::vector<WPARAM>& NcButtonDowns() const { return m_ncDowns; }
    // Client point to screen point.
    POINT ToScreen(int x, int y) const;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    std::vector<WPARAM> m_ncDowns;
};
