#pragma once
// The card as the compact program's firmware update sees it: the device library's manager that the
// program keeps connected. A connection that exists is used as it is (no new enumeration, so a
// second card plugged in meanwhile does not stop the update); without one exactly one detected
// card is connected. After a firmware image was written, the connection it went over is not
// trusted any more: the card restarts on its own, so that connection is dropped and the card is
// connected afresh once it is back, before its version is read again. No transfer of the
// library and no other request of the program reaches the card while an image is written.
//
// Threads: the device manager is the UI thread's (its windows connect and drop cards there), so a
// call made on another thread (the update's worker) is run on the UI thread through a
// message-only window while the caller waits. The image itself is written on the caller's thread
// with the connection lent by the UI thread (CDeviceManager::BeginImageWrite), so the windows
// keep answering meanwhile. Whoever waits on the UI thread for a worker of this device must handle
// sent messages meanwhile.
// Ownership: borrows the device manager, which outlives the device; owns its window, made on the
// constructing (UI) thread.
#include <QxMfc.h>

#include <functional>

#include <CardWriteMark.h>
#include <FirmwareDevice.h>

class CDeviceManager;
class CProtocol;

class CCplFirmwareDevice : public IFirmwareDevice
{
public:
    explicit CCplFirmwareDevice(CDeviceManager* pManager);
    ~CCplFirmwareDevice() override;

    EOpen OpenSingle() override;
    BOOL DoAction(unsigned kind, uintptr_t arg, int len) override;
    // The UI thread only lends the connection and takes it back: the image itself goes to the
    // card on the calling (worker) thread, so the windows keep answering for the minutes a write
    // may take.
    BOOL WriteImage(const uint8_t* data, int len, PFN_BLOCK_WRITTEN blockWritten, void* user) override;
    BOOL GetInfoByte(int kind, uint8_t* out) override;
    // The program keeps its card connected: nothing to close.
    void Close() override {}
    bool SetWriteMark() override;
    void NoteWriteProgress() override { m_mark.NoteProgress(); }
    void ReleaseWriteMark() override { m_mark.Release(); }

private:
    CCplFirmwareDevice(const CCplFirmwareDevice&) = delete;
    CCplFirmwareDevice& operator=(const CCplFirmwareDevice&) = delete;

    // Runs work on the UI thread, now when called there.
    void OnUiThread(const std::function<void()>& work);
    EOpen OpenOnUiThread();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    CDeviceManager* m_pManager; // borrowed
    DWORD m_dwUiThread;
    HWND m_hWnd;
    // The connection the last firmware image went over until the card is connected again; UI
    // thread only.
    const CProtocol* m_pWrittenOver;
    CCardWriteMark m_mark;  // the writing thread's
};
