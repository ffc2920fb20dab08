// The process's window map: HWND -> the CWnd that owns the window (permanent objects, shared by
// every thread and module of the process, behind a lock), and each thread's temporary objects
// made by CWnd::FromHandle for windows no object owns (touched only by that thread).
//
// The lock is held only inside these functions, never while a window's code runs.
#pragma once
#include "QxMfcBase.h"
#include "ReaderWriterLock.h"
#include <unordered_map>

class CWnd;

class CWindowMap
{
public:
    static CWindowMap& Instance();

    CWnd* LookupPermanent(HWND hWnd);
    // FALSE when another object already owns hWnd.
    BOOL AddPermanent(HWND hWnd, CWnd* pWnd);
    // Removes hWnd only while pWnd is its owner.
    void RemovePermanent(HWND hWnd, CWnd* pWnd);

    // The calling thread's temporary object for hWnd, made on first use.
    CWnd* Temporary(HWND hWnd);
    void DeleteTemporaries();

    INT_PTR PermanentCount();
    INT_PTR TemporaryCount();

private:
    CWindowMap();
    std::unordered_map<HWND, CWnd*>& ThreadTemporaries();

    CReaderWriterLock m_lock;
    std::unordered_map<HWND, CWnd*> m_permanent;
};
