// The rack program as a new user meets it on the simulated card, with the stand-ins of the card's
// own KX plug-ins in "KXPlugin" as scripts/run puts them there: the KX plug-in pane lists them, and
// the microphone, Dampfel and the output, dragged with the real mouse from the pane onto the KX
// view and linked pin to pin there, make a program that is compiled and downloaded to the card,
// whose memory then holds Dampfel's code.
#include <CardSim.h>
#include <KxMicrocode.h>
#include <Vst2Interface.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <uitest/UiTest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::BinFolder;
using rackprocess::CRackProcess;
using rackprocess::kStartBoundMs;

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const int kKxViewId = 43469;
const int kKxPluginPaneId = 43474;
const POINT kPluginTab = {113, 88};   // the library's "KX插件" tab on the frame
// A box's title strip in the default colours, and its pins (box geometry of the KX editor).
const COLORREF kTitleColour = RGB(20, 166, 170);
const int kPinTop = 36;
const int kPinStep = 16;
const int kPinInset = 5;

// The stand-ins copied into the program folder's "KXPlugin" for the test (over any that a test that
// broke off left there), and removed again.
class CPlacedStandIns
{
public:
    CPlacedStandIns()
    {
        WIN32_FIND_DATAW found;
        const std::wstring from = BinFolder() + L"\\KXStandIns\\";
        HANDLE hFind = FindFirstFileW((from + L"*.hdp").c_str(), &found);
        if (hFind == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring to = BinFolder() + L"\\KXPlugin\\" + found.cFileName;
            if (CopyFileW((from + found.cFileName).c_str(), to.c_str(), FALSE))
                m_Placed.push_back(to);
        } while (FindNextFileW(hFind, &found));
        FindClose(hFind);
    }
    ~CPlacedStandIns()
    {
        for (const std::wstring& path : m_Placed)
            DeleteFileW(path.c_str());
    }
    size_t Count() const { return m_Placed.size(); }

private:
    std::vector<std::wstring> m_Placed;
};

// The tree control of another process, read through memory of that process.
class CRemoteTree
{
public:
    CRemoteTree(HWND hTree, HANDLE hProcess) : m_hTree(hTree), m_hProcess(hProcess)
    {
        m_pRemote = static_cast<BYTE*>(VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE));
    }
    ~CRemoteTree()
    {
        if (m_pRemote)
            VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
    }
    // The entry (an item under a group) whose text is the name; null when the tree has none.
    HTREEITEM FindEntry(const std::wstring& name) const
    {
        for (HTREEITEM hGroup = Next(NULL, TVGN_ROOT); hGroup; hGroup = Next(hGroup, TVGN_NEXT))
            for (HTREEITEM hItem = Next(hGroup, TVGN_CHILD); hItem; hItem = Next(hItem, TVGN_NEXT))
                if (Text(hItem) == name)
                    return hItem;
        return NULL;
    }
    // The screen point in the middle of the item's text, scrolled into view.
    bool CentreOf(HTREEITEM hItem, POINT& pt) const
    {
        SendMessageW(m_hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
        RECT rc = {};
        *reinterpret_cast<HTREEITEM*>(&rc) = hItem;
        if (!Write(&rc, sizeof(rc)) || !SendMessageW(m_hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_pRemote)) ||
            !Read(&rc, sizeof(rc)))
            return false;
        pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        return ClientToScreen(m_hTree, &pt) != FALSE;
    }

private:
    HTREEITEM Next(HTREEITEM hItem, UINT nCode) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    std::wstring Text(HTREEITEM hItem) const
    {
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = reinterpret_cast<LPWSTR>(m_pRemote + sizeof(TVITEMW));
        item.cchTextMax = 256;
        wchar_t szText[256] = L"";
        if (!Write(&item, sizeof(item)) || !SendMessageW(m_hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_pRemote)) ||
            !ReadProcessMemory(m_hProcess, m_pRemote + sizeof(TVITEMW), szText, sizeof(szText) - sizeof(wchar_t), NULL))
            return std::wstring();
        return szText;
    }
    bool Write(const void* p, size_t n) const { return m_pRemote && WriteProcessMemory(m_hProcess, m_pRemote, p, n, NULL); }
    bool Read(void* p, size_t n) const { return m_pRemote && ReadProcessMemory(m_hProcess, m_pRemote, p, n, NULL); }

    HWND m_hTree;
    HANDLE m_hProcess;
    BYTE* m_pRemote = NULL;
};

// The real mouse on the display; each step waits until the pointer is there and the program's
// window has taken what came before (two round trips through its message loop).
class CUserHand
{
public:
    explicit CUserHand(HWND hTarget) : m_hTarget(hTarget) {}
    bool MoveTo(POINT pt) const { return Send(MOUSEEVENTF_MOVE, pt) && Settled(pt); }
    bool Press(POINT pt) const { return MoveTo(pt) && Send(MOUSEEVENTF_LEFTDOWN, pt) && Settled(pt); }
    bool Release(POINT pt) const { return Send(MOUSEEVENTF_LEFTUP, pt) && Settled(pt); }
    // Pressed at one point, moved there in steps as a hand drags, released.
    bool Drag(POINT from, POINT to) const
    {
        if (!Press(from))
            return false;
        for (int i = 1; i <= 6; ++i)
            if (!MoveTo(POINT{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6}))
                return false;
        return Release(to);
    }

private:
    static bool Send(DWORD dwFlags, POINT pt)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        return SendInput(1, &input, sizeof(input)) == 1;
    }
    bool Settled(POINT pt) const
    {
        POINT now = {};
        if (!uitest::WaitFor([&] { return GetCursorPos(&now) && now.x == pt.x && now.y == pt.y; }, 10000))
            return false;
        DWORD_PTR nResult = 0;
        return SendMessageTimeoutW(m_hTarget, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult) &&
               SendMessageTimeoutW(m_hTarget, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult);
    }
    HWND m_hTarget;
};

bool IsTitleColour(COLORREF c)
{
    return std::abs(GetRValue(c) - GetRValue(kTitleColour)) < 24 && std::abs(GetGValue(c) - GetGValue(kTitleColour)) < 24 &&
           std::abs(GetBValue(c) - GetBValue(kTitleColour)) < 24;
}

// A box on the KX view, found from the point it was dropped at (its top-left corner): its width
// is where its title strip ends.
struct SBox
{
    POINT topLeft;  // view client coordinates
    int nWidth;
    POINT InPin(int nPin) const { return {topLeft.x + kPinInset, topLeft.y + kPinTop + kPinStep * nPin}; }
    POINT OutPin(int nPin) const { return {topLeft.x + nWidth - kPinInset, topLeft.y + kPinTop + kPinStep * nPin}; }
};

bool FindBox(HWND hView, POINT topLeft, SBox& box)
{
    const uitest::PngImage image = uitest::CaptureWindow(hView);
    const int y = topLeft.y + 3;
    if (y >= image.Height() || topLeft.x + 10 >= image.Width() || !IsTitleColour(image.GetPixel(topLeft.x + 10, y)))
        return false;
    int x = topLeft.x + 10;
    while (x + 1 < image.Width() && IsTitleColour(image.GetPixel(x + 1, y)))
        ++x;
    box = {topLeft, x + 1 - topLeft.x};
    return true;
}

POINT ScreenOf(HWND hWnd, POINT pt)
{
    ClientToScreen(hWnd, &pt);
    return pt;
}

// Dampfel's own DSP record, as the plug-in hands it to a host.
struct SDampfelCode
{
    std::vector<int32_t> Values;  // the initial values of its control and general registers, not 0
    int nInstructions = 0;
};

VstIntPtr VSTCALLBACK QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

SDampfelCode DampfelCode()
{
    SDampfelCode code;
    HMODULE hModule = LoadLibraryW((BinFolder() + L"\\KXPlugin\\Dampfel.hdp").c_str());
    auto pfnMain = hModule ? reinterpret_cast<AEffect*(VSTCALLBACK*)(audioMasterCallback)>(GetProcAddress(hModule, "VSTPluginMain"))
                           : nullptr;
    AEffect* pEffect = pfnMain ? pfnMain(QuietHost) : nullptr;
    const KxMicrocode* pRecord = pEffect ? static_cast<const KxMicrocode*>(pEffect->user) : nullptr;
    // Its registers as its parameters set them, as a host that applies them finds them.
    for (VstInt32 i = 0; pEffect && i < pEffect->numParams; ++i)
        pEffect->setParameter(pEffect, i, pEffect->getParameter(pEffect, i));
    if (pRecord) {
        const unsigned nRegSize = pRecord->format == KX_FORMAT_FULL ? KX_REG_SIZE_1 : KX_REG_SIZE_0;
        const unsigned nCodeSize = pRecord->format == KX_FORMAT_FULL ? KX_CODE_SIZE_1 : KX_CODE_SIZE_0;
        for (unsigned i = 0; i < pRecord->infoBytes / nRegSize; ++i) {
            const KxRegister* r = reinterpret_cast<const KxRegister*>(static_cast<const BYTE*>(pRecord->info) + i * nRegSize);
            if ((r->type == KX_REG_CONTROL || r->type == KX_REG_GENERAL) && r->value != 0)
                code.Values.push_back(r->value);
        }
        code.nInstructions = pRecord->codeBytes / nCodeSize;
    }
    if (pEffect)
        pEffect->dispatcher(pEffect, effClose, 0, 0, nullptr, 0.0f);
    if (hModule)
        FreeLibrary(hModule);
    return code;
}

// The registers of Dampfel's record that the card's memory holds (by value).
int HeldValues(const SimDspMemory& memory, const std::vector<int32_t>& values)
{
    int nHeld = 0;
    for (int32_t value : values)
        for (const auto& reg : memory.Registers)
            if (static_cast<int32_t>(reg.second) == value) {
                ++nHeld;
                break;
            }
    return nHeld;
}

struct SChildSearch
{
    int nID;
    HWND hFound;
};

BOOL CALLBACK MatchChildId(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<SChildSearch*>(lParam);
    if (GetDlgCtrlID(hWnd) != search->nID)
        return TRUE;
    search->hFound = hWnd;
    return FALSE;
}

// The card's code lines that hold an instruction (the rest of its program memory is zeroed).
int ProgramLines(const SimDspMemory& memory)
{
    int nLines = 0;
    for (const auto& line : memory.Code)
        nLines += line.second.w1 != 0 || line.second.w2 != 0 || line.second.w3 != 0;
    return nLines;
}

// A descendant window of another process's frame by its child ID.
HWND ChildWithId(HWND hParent, int nID)
{
    SChildSearch search = {nID, NULL};
    EnumChildWindows(hParent, MatchChildId, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

} // namespace

TEST(VeltaphonKxChainTest, AMicrophoneThroughDampfelToTheOutputIsLinkedOnTheKxViewAndRunsOnTheCard)
{
    const SDampfelCode dampfel = DampfelCode();
    ASSERT_GT(dampfel.nInstructions, 0) << "Dampfel's record read";
    ASSERT_FALSE(dampfel.Values.empty()) << "Dampfel has registers of its own values";
    CPlacedStandIns standIns;
    ASSERT_EQ(5u, standIns.Count()) << "the stand-ins placed in KXPlugin";
    // A new user: no KX pane list yet, so the pane lists what "KXPlugin" holds.
    TestFolder appData(L"VeltaphonKxChain");
    CSavedRegValue savedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData");
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", appData.Path().c_str());
    CCardSim sim;
    const int card = sim.AddCard();
    ASSERT_GE(card, 0);

    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    HWND hFrame = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hFrame = rack.FindWindowOfClass(kFrameClass)) != NULL; }, kStartBoundMs));
    HWND hView = NULL, hTree = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        hView = ChildWithId(hFrame, kKxViewId);
        const HWND hPane = ChildWithId(hFrame, kKxPluginPaneId);
        hTree = hPane ? FindWindowExW(hPane, NULL, WC_TREEVIEWW, NULL) : NULL;
        return hView && IsWindowVisible(hView) && hTree;
    }, kStartBoundMs)) << "the KX view and its plug-in pane made";
    // Connected: the microphone plug-in takes the card's microphone name when it is placed.
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nSessions > 0; }, kStartBoundMs)) << "the program talks to the card";
    SetForegroundWindow(hFrame);
    // The library's second tab shows the KX plug-in pane.
    const CUserHand hand(hFrame);
    ASSERT_TRUE(hand.Press(ScreenOf(hFrame, kPluginTab)) && hand.Release(ScreenOf(hFrame, kPluginTab)));
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hTree) != FALSE; }, kStartBoundMs)) << "the KX plug-in pane shown";

    // Each plug-in dragged from the pane onto the view, left to right.
    const CRemoteTree tree(hTree, rack.Handle());
    RECT rcView;
    GetClientRect(hView, &rcView);
    struct SPlace
    {
        const wchar_t* pszEntry;
        int nX;
    };
    const SPlace places[] = {{L"MicStandIn275", 30}, {L"Dampfel", 230}, {L"kxlt", 430}};
    std::vector<SBox> boxes;
    for (const SPlace& place : places) {
        SCOPED_TRACE(testing::Message() << place.pszEntry);
        HTREEITEM hEntry = NULL;
        ASSERT_TRUE(uitest::WaitFor([&] { return (hEntry = tree.FindEntry(place.pszEntry)) != NULL; }, kStartBoundMs))
            << "listed in the KX plug-in pane";
        POINT ptEntry = {};
        ASSERT_TRUE(tree.CentreOf(hEntry, ptEntry));
        const POINT drop = {place.nX, 60};
        ASSERT_LT(drop.x + 120, rcView.right) << "the view is wide enough";
        ASSERT_TRUE(hand.Drag(ptEntry, ScreenOf(hView, drop)));
        SBox box = {};
        if (!uitest::WaitFor([&] { return FindBox(hView, drop, box); }, kStartBoundMs)) {
            uitest::SaveScreenshot(hFrame, (std::wstring(L"Veltaphon-kx-chain-no-") + place.pszEntry).c_str());
            FAIL() << "no box where it was dropped";
        }
        boxes.push_back(box);

    }

    // Both channels linked from each box's output pins to the next one's input pins (each box as
    // it is drawn now: a name the card gave it may have changed its width).
    for (SBox& box : boxes)
        ASSERT_TRUE(uitest::WaitFor([&] { return FindBox(hView, box.topLeft, box); }, kStartBoundMs));
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        for (int nPin = 0; nPin < 2; ++nPin)
            ASSERT_TRUE(hand.Drag(ScreenOf(hView, boxes[i].OutPin(nPin)), ScreenOf(hView, boxes[i + 1].InPin(nPin))));
    hand.MoveTo(ScreenOf(hView, POINT{rcView.right - 20, rcView.bottom - 20}));

    // The program went to the card: beside the stand-ins' two lines each, Dampfel's code lines and
    // its registers' values are there.
    SimDspMemory memory;
    EXPECT_TRUE(uitest::WaitFor([&] {
        memory = sim.GetDspMemory(card);
        return ProgramLines(memory) >= dampfel.nInstructions + 4 &&
               HeldValues(memory, dampfel.Values) == static_cast<int>(dampfel.Values.size());
    }, kStartBoundMs)) << ProgramLines(memory) << " program lines for Dampfel's " << dampfel.nInstructions << ", "
                       << HeldValues(memory, dampfel.Values) << " of " << dampfel.Values.size()
                       << " of its register values on the card";
    EXPECT_EQ(0, memory.nErrors);
    RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-kx-chain"));

    // The program, with its project unsaved, is ended by the test.
}
