#pragma once
// A stand-in for a running rack program, as the control panel sees one: the rack's single-instance
// mutex and a window of the rack's main-window class that answers the rack-mode question
// (message 1134 with wParam 1) with a chosen mode and counts the ASIO reset requests (1028) it is
// posted. Lives on the test's thread; its window goes with it.
#include <windows.h>

class CStandInRack
{
public:
    explicit CStandInRack(int nMode);
    ~CStandInRack();
    CStandInRack(const CStandInRack&) = delete;
    CStandInRack& operator=(const CStandInRack&) = delete;

    HWND Window() const { return m_hWnd; }
    int ResetRequests() const { return m_nResetRequests; }
    int ModeQuestions() const { return m_nModeQuestions; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HANDLE m_hMutex;
    HWND m_hWnd;
    int m_nMode;
    int m_nResetRequests;
    int m_nModeQuestions;
};
