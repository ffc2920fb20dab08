#pragma once
// The editor's window: a child window of the host's parent window that owns and paints a list of
// views and routes the mouse to them. Created, used and deleted on the host's UI thread; deleting
// the frame destroys its window and deletes its views.
#include <vector>

#include <windows.h>

#include "CColor.h"
#include "CView.h"

namespace VSTGUI {

class CFrame
{
public:
    CFrame(const CRect& size, void* parentWindow);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // False when the window could not be made (no parent, say); such a frame shows nothing.
    bool isOpen() const { return m_window != nullptr; }
    HWND getSystemWindow() const { return m_window; }
    const CRect& getViewSize() const { return m_size; }

    void setBackgroundColor(const CColor& c) { m_background = c; }
    // Takes ownership; views paint in the order they were added.
    void addView(CView* view);
    size_t getNbViews() const { return m_views.size(); }
    CView* getView(size_t index) const { return index < m_views.size() ? m_views[index] : nullptr; }

    void invalidRect(const CRect& r);
    // Paints the whole frame into a device context (its window's or a caller's, for a capture).
    void paint(HDC target);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    CView* viewAt(const CPoint& where) const;

    CRect m_size;
    HWND m_window = nullptr;
    CColor m_background{0xF0, 0xF0, 0xF0, 0xFF};
    std::vector<CView*> m_views; // owned
    CView* m_mouseView = nullptr; // the view holding the mouse between press and release
};

} // namespace VSTGUI
