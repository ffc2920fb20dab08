#pragma once
// What the recording commands ask of the window that shows them (the compact main dialog): its
// message box, buttons, clock, meters and status text, the record clock's timer and the MP3
// save dialog. Called on the UI thread only.
#include "QxMfc.h"

class IRecordView
{
public:
    enum {
        ID_RECORD = 21217,
        ID_PLAYBACK = 21218,
        ID_MP3 = 21219,
        ID_RECORD_SETTINGS = 21220,
    };

    virtual HWND NotifyWindow() = 0;   // receives the recorder's, player's and export's messages
    virtual void ShowMessage(LPCWSTR pszText) = 0;
    virtual void SetButtonText(UINT nID, LPCWSTR pszText) = 0;
    virtual void EnableButton(UINT nID, BOOL bEnable) = 0;
    virtual void SetClockText(LPCWSTR pszText) = 0;
    virtual void SetStatusText(LPCWSTR pszText) = 0;
    // Levels already clamped to 0..10000; both 0 resets the meters.
    virtual void SetMeters(int nLeft, int nRight) = 0;
    // The 1-second record clock (the window calls OnClockTick on each tick).
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
    // The MP3 file to write; false when the user cancelled.
    virtual bool AskMp3Path(CString& strPath) = 0;

protected:
    ~IRecordView() = default;
};
