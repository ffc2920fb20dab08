#pragma once
// The compact dialog's way into the simplified engines: a record holding both engines, the
// parameter store and which side is current, and the free operations on it.
//
// Threads: UI thread only. A mode load first waits for a transfer to the card to end (at most
// EFFECTOR_SEND_WAIT_MS), answering the messages the sending thread sends meanwhile: that thread
// reports its progress by sent messages, so a wait that answered none would hold the transfer up.
// Ownership: the dialog allocates the record (new) and hands it to FreeEffectorSet, which
// deletes the engines, the store and the record. The device manager, the shell and the window
// are borrowed.
#include <windows.h>

class CDeviceManager;
class CKXEffector;
class CVSTEffector;
class CParamSave;
class ICplShell;
class IEffector;

struct SEffectorSet
{
    enum { SIDE_NONE = -1, SIDE_VST = 0, SIDE_KX = 1 };

    CDeviceManager* pDeviceManager = nullptr;
    CParamSave* pParamSave = nullptr;
    HWND hWnd = nullptr;           // the compact dialog: timer 17223 runs on it
    int nSide = SIDE_NONE;
    IEffector* pCurrent = nullptr; // pKX, pVST or null
    CKXEffector* pKX = nullptr;
    CVSTEffector* pVST = nullptr;
    ICplShell* pShell = nullptr;
    int nSenderWaits = 0;          // waits for the sender under way (WaitForSender)
};

// The longest wait for a transfer to the card before a mode load or the factory reset: a whole
// program to a card that answers late.
const DWORD EFFECTOR_SEND_WAIT_MS = 60000;

// Creates the engines and the store, loads "Param.ini" from the shell's data folder and the
// stored sing projects, and restores the side and mode last in use ("curTypeIsVST"), switching
// the card's rack mode to match. 0 when the window is not a window, the device manager or the
// shell is missing, or the data folder does not exist.
int InitEffectorSet(HWND hWnd, CDeviceManager* pDeviceManager, ICplShell* pShell, SEffectorSet* pSet);
// A QX47 card (VID 0x2B53, PID 8) is connected.
int IsCardConnected(SEffectorSet* pSet);
// Waits until no transfer to the card runs or is handed over, answering sent messages, at most
// EFFECTOR_SEND_WAIT_MS; 1 when none is left. Other commands meanwhile wait for its end
// (nSenderWaits).
int WaitForSender(SEffectorSet* pSet);
// Loads the mode on the VST (bVST 1) or the KX engine, once the sender is done (WaitForSender):
// the frame's KX view opens no project while a transfer runs. The engine becomes current and the
// store applies its values. 1 when an engine is current.
int LoadEffectorMode(LPCWSTR pszPath, int nMode, SEffectorSet* pSet, int bVST);
// bKX 1 the KX side, 0 the VST side; 0 for any other value.
int SwitchEffectorSide(int bKX, SEffectorSet* pSet);
int SetChannelVolume(SEffectorSet* pSet, int nChannel, int nValue);
int SetChannelMute(SEffectorSet* pSet, int nChannel, int bMute);
// The stored mute of the channel, -1 without a current engine or store or for a bad channel.
int GetSavedMute(SEffectorSet* pSet, int nChannel);
// Writes and stores the value when the current engine's effect for the type is active; 1 saved.
int SetEffectParamChecked(SEffectorSet* pSet, int nType, float fValue);
// *pType := the card's microphone type (device information kind 1), or -1; 1 when read.
int ReadMicType(SEffectorSet* pSet, int* pType);
void FreeEffectorSet(SEffectorSet* pSet);
