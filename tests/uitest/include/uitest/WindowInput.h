// Finding windows and driving them with input.
//
// Posted input (PostClick, PostKey, TypeText) goes straight into the target window's queue, as
// the system would put it there; it reaches message loops and PreTranslateMessage like real
// input but does not move the cursor or change the keyboard state (GetKeyState). SendInput
// functions make real input through the display; the target must be the foreground window.
#pragma once
#include <functional>
#include <initializer_list>
#include <source_location>
#include <windows.h>

#include "uitest/MessagePump.h"

namespace uitest
{
// A direct child (or deeper descendant) with the control id; NULL when none.
HWND FindDescendant(HWND hWndParent, int nID);
// A descendant whose class is szClass (NULL: any) and text is szText (NULL: any).
HWND FindDescendant(HWND hWndParent, LPCWSTR szClass, LPCWSTR szText);
// A visible top-level window of this process with the class (NULL: any) and title (NULL: any),
// other than hSkip.
HWND FindTopLevel(LPCWSTR szClass, LPCWSTR szTitle, HWND hSkip = NULL);
// The number of this process's visible top-level windows of the class.
int CountTopLevel(LPCWSTR szClass);
// A visible top-level window of this process whose title starts with szPrefix (a box that
// counts down puts the seconds left after its caption).
HWND FindTopLevelStartingWith(LPCWSTR szPrefix);
// The window with the keyboard focus on the calling thread.
HWND FocusWindow();
// The middle of the window on the screen.
POINT CentreOf(HWND hWnd);
// Another program on the display can take the foreground at any moment; the calling thread is
// then left with no active window and no focus, and keys posted to GetFocus() go nowhere. When
// that happened, gives the activation back, inside this thread, to its top-most visible enabled
// top-level window (a dialog then puts the focus back where it was). Answers the active window.
HWND ReactivateThreadWindow();

// Posts a button press and release at a client point (MK_ flags in wParam as Windows sets them).
void PostClick(HWND hWnd, POINT ptClient, UINT nButtonDown = WM_LBUTTONDOWN);
void PostDoubleClick(HWND hWnd, POINT ptClient);
// Posts a click in the middle of a button (a push button, check box or radio button) and waits,
// pumping, till taken() holds; taken() must hold once the button has handled the release. A pressed
// button takes the focus and, as on Windows, cancels the click when it loses the focus before the
// release: another program on the shared display that takes the activation between the posted
// press and release does that. A click the button cancelled so (WM_KILLFOCUS while it held the
// capture of its press; a dialog its click opens takes the focus only after the release) is
// posted again once the thread's window has the activation back, at most kButtonClickTries times
// in all; each is reported. Answers taken(). Without taken(), the click is taken once the button
// is up again (neither pushed nor holding the capture) after the posted release was handled.
constexpr int kButtonClickTries = 5;
bool ClickButton(HWND hButton, const std::function<bool()>& taken = {}, DWORD boundMs = kDefaultBoundMs,
                 const std::source_location& where = std::source_location::current());
// Posts the click of the dialog's button with the control id, as the button itself reports it
// (WM_COMMAND with BN_CLICKED and the button's window). Answers a skinned box: its native
// button with the id of an answer code stands for that answer.
void PostButtonClick(HWND hDialog, int nID);
// Posts WM_KEYDOWN and WM_KEYUP with a repeat count of 1 and the key's scan code.
void PostKey(HWND hWnd, UINT vk);
// Posts WM_CHAR for each character.
void TypeText(HWND hWnd, LPCWSTR szText);

// Real input through the display: a left click at a screen point (press and release each carry
// the point), and a key press and release.
bool SendClick(POINT ptScreen);
bool SendKey(UINT vk);
// Keys pressed in order and released in reverse, as a shortcut is typed (VK_CONTROL, 'N').
bool SendChord(std::initializer_list<UINT> keys);
// Moves the pointer to a screen point as the mouse would.
bool SendMove(POINT ptScreen);
// A button event (MOUSEEVENTF_LEFTDOWN, ...) at a screen point: the pointer moves there with it,
// so a move that another program of the session makes from a stale pointer crossing cannot put
// the press elsewhere.
bool SendButtonAt(POINT ptScreen, DWORD dwButtonFlags);
} // namespace uitest
