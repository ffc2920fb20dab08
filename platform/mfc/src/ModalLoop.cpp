#include "ModalLoop.h"

#include <dbt.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "CWnd.h"
#include "ThreadExitSlot.h"

namespace
{

// A loop on the thread's stack. A box remembers the thread's top-level windows of its start:
// those and their children are under it; the windows it makes itself (its own, its nested
// boxes, its tips) run.
struct ModalLevel
{
    CModalLoop::Kind kind;
    bool bOpen;                   // opened inside a COpenBoxes scope: holds nothing
    HWND hOwnerRoot;              // the top-level window the box was given, or NULL
    std::vector<HWND> before;     // sorted
    std::vector<HWND> disabled;   // the windows the box disabled, enabled again at its end
};

// A message put off, with a copy of what its parameter pointed to when it was sent.
struct PutOffMessage
{
    UINT nId;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<BYTE> data;
    bool bPosted;   // posted again, not yet delivered
};

// A message a window names: it brings the box to the front, or it is put off also when sent.
enum NamedKind
{
    NAMED_FRONT,
    NAMED_PUT_OFF,
};
struct NamedMessage
{
    HWND hWnd;
    UINT message;
    NamedKind kind;
};

struct ModalThreadState
{
    std::vector<ModalLevel> levels;
    std::deque<PutOffMessage> putOff;
    std::vector<NamedMessage> named;
    HHOOK hFilterHook = NULL;
    UINT nNextId = 1;
    int nDelivering = 0;
    int nOpenScopes = 0;
};

VOID WINAPI FreeThreadState(void* pValue) { delete static_cast<ModalThreadState*>(pValue); }

CThreadExitSlot g_stateSlot(&FreeThreadState);

ModalThreadState* FindState() { return static_cast<ModalThreadState*>(g_stateSlot.GetValue()); }

ModalThreadState& State()
{
    ModalThreadState* pState = FindState();
    if (pState == NULL)
    {
        pState = new ModalThreadState;
        g_stateSlot.SetValue(pState);
    }
    return *pState;
}

// The innermost loop, when it holds what arrives.
const ModalLevel* HoldingLevel(const ModalThreadState* pState)
{
    return pState != NULL && !pState->levels.empty() && !pState->levels.back().bOpen ? &pState->levels.back() : NULL;
}

bool AnyLevel() { return HoldingLevel(FindState()) != NULL; }

UINT DeliverMessage()
{
    static const UINT nMessage = ::RegisterWindowMessageW(L"QxMfc.DeliverPutOff");
    return nMessage;
}

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> ThreadTopLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    std::sort(windows.begin(), windows.end());
    return windows;
}

bool IsMessageOnly(HWND hRoot)
{
    const HWND hParent = ::GetAncestor(hRoot, GA_PARENT);
    return hParent != NULL && hParent != ::GetDesktopWindow();
}

// Whether hWnd belongs to the innermost loop: a window the box made. A wait makes none.
bool IsInside(const ModalLevel& level, HWND hWnd)
{
    if (level.kind != CModalLoop::BOX || hWnd == NULL)
        return false;
    const HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    if (hRoot == NULL || IsMessageOnly(hRoot))
        return false;
    return !std::binary_search(level.before.begin(), level.before.end(), hRoot);
}

const NamedMessage* FindNamed(const ModalThreadState& state, HWND hWnd, UINT message)
{
    for (const NamedMessage& named : state.named)
    {
        if (named.hWnd == hWnd && named.message == message)
            return &named;
    }
    return NULL;
}

void Name(HWND hWnd, UINT message, NamedKind kind)
{
    ModalThreadState& state = State();
    // Names of windows that have gone are dropped here, so the list stays as long as the windows.
    state.named.erase(std::remove_if(state.named.begin(), state.named.end(),
                                     [](const NamedMessage& named) { return !::IsWindow(named.hWnd); }),
                      state.named.end());
    if (FindNamed(state, hWnd, message) == NULL)
        state.named.push_back({hWnd, message, kind});
}

// Posted or sent, these replace, free or end what code under a box may hold. (The end of the
// session is the window's own to handle: once it returns, the process may be ended at any time.)
bool IsWayIn(UINT message, WPARAM wParam)
{
    switch (message)
    {
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_DEVICECHANGE:
    case WM_POWERBROADCAST:
        return true;
    case WM_SYSCOMMAND:
        return (wParam & 0xFFF0) == SC_CLOSE;
    default:
        return false;
    }
}

// Only posted: what the user or a program drops or presses on a window under the box, and what
// the program posts itself.
bool IsPostedWayIn(UINT message, WPARAM wParam)
{
    return IsWayIn(message, wParam) || message == WM_ENDSESSION || message == WM_DROPFILES || message == WM_HOTKEY ||
           message >= WM_USER;
}

// A power setting's notice (Vista and later; the XP headers have neither): its setting's id and
// the length of the data that follows.
const WPARAM kPowerSettingChange = 0x8013;
struct PowerSettingHead
{
    GUID setting;
    DWORD dwDataLength;
};

// What a notice's parameter points to lives only while it is sent.
std::vector<BYTE> CopyNoticeData(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<BYTE> data;
    if (lParam == 0)
        return data;
    size_t nSize = 0;
    if (message == WM_DEVICECHANGE && (wParam & 0x8000) != 0)
        nSize = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam)->dbch_size;
    else if (message == WM_POWERBROADCAST && wParam == kPowerSettingChange)
        nSize = sizeof(PowerSettingHead) + reinterpret_cast<const PowerSettingHead*>(lParam)->dwDataLength;
    const size_t kMaxNotice = 64 * 1024;
    if (nSize > 0 && nSize <= kMaxNotice)
    {
        const BYTE* pBytes = reinterpret_cast<const BYTE*>(lParam);
        data.assign(pBytes, pBytes + nSize);
    }
    return data;
}

void Keep(ModalThreadState& state, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, std::vector<BYTE> data)
{
    state.putOff.push_back({state.nNextId++, hWnd, message, wParam, lParam, std::move(data), false});
    if (state.nNextId == 0)
        state.nNextId = 1;
}

PutOffMessage* FindPutOff(ModalThreadState& state, UINT nId)
{
    for (PutOffMessage& putOff : state.putOff)
    {
        if (putOff.nId == nId)
            return &putOff;
    }
    return NULL;
}

// Once the loop that held them has ended, the messages of windows now free to run go back into
// the queue, in order. A window of the layer gets the message that delivers the kept one (with
// its copied data); any other window gets the message itself again.
void PostBack(ModalThreadState& state)
{
    for (auto it = state.putOff.begin(); it != state.putOff.end();)
    {
        const ModalLevel* pHolding = HoldingLevel(&state);
        const bool bHeld = pHolding != NULL && !IsInside(*pHolding, it->hWnd);
        if (it->bPosted || (bHeld && ::IsWindow(it->hWnd)))
        {
            ++it;
            continue;
        }
        bool bKeep = false;
        if (::IsWindow(it->hWnd))
        {
            if (CWnd::FromHandlePermanent(it->hWnd) != NULL)
                bKeep = it->bPosted = ::PostMessageW(it->hWnd, DeliverMessage(), it->nId, 0) != FALSE;
            else
                ::PostMessageW(it->hWnd, it->message, it->wParam, it->lParam);
        }
        it = bKeep ? it + 1 : state.putOff.erase(it);
    }
}

LRESULT CALLBACK FilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode >= 0 && lParam != 0 && CModalLoop::PutOffPosted(*reinterpret_cast<const MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

bool IsDialogClass(HWND hWnd)
{
    wchar_t szClass[8] = {};
    ::GetClassNameW(hWnd, szClass, 8);
    return lstrcmpW(szClass, L"#32770") == 0;
}

// The box the user is to answer: a shown, enabled window the loop made; of those, the one its
// owner was given, else a dialog.
HWND FindBox(const ModalLevel& level)
{
    HWND hFound = NULL;
    int nBest = -1;
    for (HWND hWnd : ThreadTopLevelWindows())
    {
        if (!IsInside(level, hWnd) || !::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
            continue;
        const bool bOwned = level.hOwnerRoot != NULL && ::GetWindow(hWnd, GW_OWNER) == level.hOwnerRoot;
        const int nScore = bOwned ? 2 : IsDialogClass(hWnd) ? 1 : 0;
        if (nScore > nBest)
        {
            nBest = nScore;
            hFound = hWnd;
        }
    }
    return hFound;
}

const ModalLevel* InnermostBox(const ModalThreadState& state)
{
    for (auto it = state.levels.rbegin(); it != state.levels.rend(); ++it)
    {
        if (it->kind == CModalLoop::BOX && !it->bOpen)
            return &*it;
    }
    return NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// A loop's life

CModalLoop::CModalLoop(Kind kind, HWND hOwner) : m_bEntered(true)
{
    ModalThreadState& state = State();
    ModalLevel level;
    level.kind = kind;
    level.bOpen = state.nOpenScopes > 0;
    level.hOwnerRoot = hOwner != NULL ? ::GetAncestor(hOwner, GA_ROOT) : NULL;
    if (kind == BOX && !level.bOpen)
    {
        level.before = ThreadTopLevelWindows();
        for (HWND hWnd : level.before)
        {
            if (hWnd != level.hOwnerRoot && ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd))
            {
                ::EnableWindow(hWnd, FALSE);
                level.disabled.push_back(hWnd);
            }
        }
    }
    const bool bHolding = kind == BOX && !level.bOpen;
    state.levels.push_back(std::move(level));
    // Only a box's loop takes posted messages from the queue; a wait answers sent ones alone.
    if (bHolding && state.hFilterHook == NULL)
        state.hFilterHook = ::SetWindowsHookExW(WH_MSGFILTER, &FilterHook, NULL, ::GetCurrentThreadId());
}

CModalLoop::~CModalLoop() { Leave(); }

void CModalLoop::Leave()
{
    if (!m_bEntered)
        return;
    m_bEntered = false;
    ModalThreadState& state = State();
    if (state.levels.empty())
        return;
    const ModalLevel level = std::move(state.levels.back());
    state.levels.pop_back();
    for (auto it = level.disabled.rbegin(); it != level.disabled.rend(); ++it)
    {
        if (::IsWindow(*it) && !::IsWindowEnabled(*it))
            ::EnableWindow(*it, TRUE);
    }
    if (InnermostBox(state) == NULL && state.hFilterHook != NULL)
    {
        ::UnhookWindowsHookEx(state.hFilterHook);
        state.hFilterHook = NULL;
    }
    PostBack(state);
}

CModalLoop::COpenBoxes::COpenBoxes() { ++State().nOpenScopes; }

CModalLoop::COpenBoxes::~COpenBoxes() { --State().nOpenScopes; }

int WINAPI CModalLoop::ShowMessageBox(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nType)
{
    CModalLoop loop(BOX, hOwner);
    return ::MessageBoxW(hOwner, pszText, pszCaption, nType);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CModalLoop::IsRunning() { return AnyLevel(); }

bool CModalLoop::IsBoxUp()
{
    const ModalThreadState* pState = FindState();
    return pState != NULL && InnermostBox(*pState) != NULL;
}

bool CModalLoop::IsDeliveringPutOff()
{
    const ModalThreadState* pState = FindState();
    return pState != NULL && pState->nDelivering > 0;
}

void CModalLoop::BringBoxToFront()
{
    const ModalThreadState* pState = FindState();
    const ModalLevel* pLevel = pState != NULL ? InnermostBox(*pState) : NULL;
    const HWND hBox = pLevel != NULL ? FindBox(*pLevel) : NULL;
    if (hBox == NULL)
        return;
    ::SetForegroundWindow(hBox);
    ::BringWindowToTop(hBox);
}

void CModalLoop::SetFrontMessage(HWND hWnd, UINT nMessage) { Name(hWnd, nMessage, NAMED_FRONT); }

void CModalLoop::AddPutOffMessage(HWND hWnd, UINT nMessage) { Name(hWnd, nMessage, NAMED_PUT_OFF); }

// ---------------------------------------------------------------------------------------------
// The gates

bool CModalLoop::PutOffSent(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    ModalThreadState* pState = FindState();
    const ModalLevel* pLevel = HoldingLevel(pState);
    if (pLevel == NULL || IsInside(*pLevel, hWnd))
        return false;
    ModalThreadState& state = *pState;
    const NamedMessage* pNamed = FindNamed(state, hWnd, message);
    *pResult = message == WM_DEVICECHANGE || message == WM_POWERBROADCAST ? TRUE : 0;
    if (pNamed != NULL && pNamed->kind == NAMED_FRONT && IsBoxUp())
    {
        BringBoxToFront();
        return true;
    }
    if (pNamed == NULL && !IsWayIn(message, wParam))
        return false;
    Keep(state, hWnd, message, wParam, lParam, CopyNoticeData(message, wParam, lParam));
    return true;
}

bool CModalLoop::PutOffPosted(const MSG& msg)
{
    ModalThreadState* pState = FindState();
    const ModalLevel* pLevel = HoldingLevel(pState);
    if (pLevel == NULL || msg.hwnd == NULL || IsInside(*pLevel, msg.hwnd))
        return false;
    ModalThreadState& state = *pState;
    if (msg.message == DeliverMessage())
    {
        // Back in the queue too early: kept until the box that came first has ended.
        if (PutOffMessage* pPutOff = FindPutOff(state, UINT(msg.wParam)))
            pPutOff->bPosted = false;
        return true;
    }
    if (msg.message == WM_TIMER)
        return true;   // the timer's next tick comes after the box
    const NamedMessage* pNamed = FindNamed(state, msg.hwnd, msg.message);
    if (pNamed != NULL && pNamed->kind == NAMED_FRONT)
    {
        BringBoxToFront();
        return true;
    }
    if (!IsPostedWayIn(msg.message, msg.wParam))
        return false;
    Keep(state, msg.hwnd, msg.message, msg.wParam, msg.lParam, std::vector<BYTE>());
    return true;
}

void CModalLoop::HoldShownWindow(HWND hWnd)
{
    ModalThreadState* pState = FindState();
    if (pState == NULL || ::GetAncestor(hWnd, GA_ROOT) != hWnd || IsMessageOnly(hWnd) || !::IsWindowEnabled(hWnd))
        return;
    // The outermost box it was there before holds it, and gives it back when it ends; a box's
    // own windows, and the owner the box disabled itself, are left alone.
    for (ModalLevel& level : pState->levels)
    {
        if (level.kind != BOX || IsInside(level, hWnd))
            continue;
        if (hWnd != level.hOwnerRoot)
        {
            ::EnableWindow(hWnd, FALSE);
            level.disabled.push_back(hWnd);
        }
        return;
    }
}

bool CModalLoop::DeliverPutOff(HWND hWnd, UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    if (message != DeliverMessage())
        return false;
    *pResult = 0;
    ModalThreadState& state = State();
    auto it = std::find_if(state.putOff.begin(), state.putOff.end(),
                           [wParam](const PutOffMessage& putOff) { return putOff.nId == UINT(wParam); });
    if (it == state.putOff.end() || it->hWnd != hWnd)
        return true;
    const PutOffMessage putOff = std::move(*it);
    state.putOff.erase(it);
    const LPARAM lParam = putOff.data.empty() ? putOff.lParam : reinterpret_cast<LPARAM>(putOff.data.data());
    ++state.nDelivering;
    *pResult = AfxWndProc(hWnd, putOff.message, putOff.wParam, lParam);
    --state.nDelivering;
    return true;
}
