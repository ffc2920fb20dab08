#pragma once
// A call a test can replace: a system dialog, a message box, a tracked menu or a shell start,
// which would otherwise wait for a person or leave the process. The product class declares it
// as a public static slot that starts at the real function and calls it like a function:
//
//     static CTestHook<PFN_TRACK_MENU> s_pfnTrackMenu;          // header
//     CTestHook<CX::PFN_TRACK_MENU> CX::s_pfnTrackMenu(&TrackMenu);   // source
//     const UINT nCommand = s_pfnTrackMenu(hMenu, pt, m_hWnd);
//
// A test puts its own function in with Set, keeps what Set answers and hands it back in its
// tear-down, so no replacement outlives its test; null puts the real function back. Set on the
// UI thread, while no window that calls the slot is busy with it.
template <typename Fn>
class CTestHook
{
public:
    explicit CTestHook(Fn pfnReal) : m_pfnReal(pfnReal), m_pfn(pfnReal) {}
    CTestHook(const CTestHook&) = delete;
    CTestHook& operator=(const CTestHook&) = delete;

    // The function in place; callers call the slot itself.
    operator Fn() const { return m_pfn; }
    // Answers the function that was in place.
    Fn Set(Fn pfn)
    {
        const Fn pfnOld = m_pfn;
        m_pfn = pfn ? pfn : m_pfnReal;
        return pfnOld;
    }

private:
    const Fn m_pfnReal;
    Fn m_pfn;
};
