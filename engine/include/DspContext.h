#pragma once
// The hardware graph's compile and download context. The hardware graph editor owns the one
// instance for the whole process and lends it by pointer to the KX engine, the compiler adapter
// and the device manager; none of these frees it. UI thread only, except that the device
// library's sending thread copies the register and tri-word lists (it guards that copy itself).
#include <QxMfc.h>
#include <stdint.h>
#include "SonaferExport.h"
#include "RegisterList.h"
#include "DspCodeList.h"
#include "SmPluginList.h"
#include "TriWordList.h"
#include "LinkDataCount.h"
#include "IoChannelRecord.h"

class CPlugInList;
class CDeviceManager;
class CRealTimeSender;
class ICompilerAdapter;

// Signature of the suite's skinned message box (owner, text, caption, MessageBox flags).
typedef int (*PFN_DSP_MESSAGEBOX)(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags);

struct SONAFER_API DspContext
{
    enum { IO_ROWS = 64, IO_ROWS_USED = 48 };

    CPlugInList* m_pPlugInList;      // the hardware graph (engine 1's list, borrowed)
    CRegisterList m_RegisterList;    // registers of the compiled program
    CDspCodeList m_DspCodeList;      // its instructions
    CSmPluginList m_OrderList;       // processing order of the DSP effects
    CTriWordList m_TriWordList;      // the instructions encoded for the DSP
    union {
        int32_t m_bCompiled;         // 0 while the compiler relinks, 1 after a compile
        int32_t m_bCompileDone;
    };
    LinkDataCount m_UsedCount;       // resources in use by the connected effects
    LinkDataCount m_TotalCount;      // the card's resources
    LinkDataCount m_TotalCount2;     // a second budget
    IoChannelRecord m_InIoTable[IO_ROWS];
    int32_t m_nInIoCount;
    IoChannelRecord m_OutIoTable[IO_ROWS];
    int32_t m_nOutIoCount;
    uint8_t m_DevTable256[256];      // routing table, 16 x 16 I/O row numbers, 0xFF for none
    uint8_t m_DevBlock896[896];      // 28 ANSI channel names of 32 bytes from the card
    int32_t m_DspType;               // 0 until the linker is reset, then 1 (501), 2 (502) or 3
    int32_t m_bSendAll;              // unused here; the real-time sender's copies keep their send-all flag here
    HWND m_hNotifyWnd;               // receives message 1034 from the compiler
    union {
        int32_t m_bNoticeShown;      // the compiler's resource notice was shown (cleared per project read)
        int32_t m_bResMsgShown;
    };
    PFN_DSP_MESSAGEBOX m_pfnMessageBox;
    CDeviceManager* m_pDeviceManager;     // borrowed
    CRealTimeSender* m_pRealTimeSender;   // borrowed
    ICompilerAdapter* m_pCompilerAdapter; // owned by the DSP manager

    // Empty lists, default budgets with the usage zeroed, the 48 named I/O rows per direction
    // with zero addresses, routing all 0xFF, every pointer and flag 0.
    DspContext();
    ~DspContext();
    DspContext(const DspContext&) = delete;
    DspContext& operator=(const DspContext&) = delete;

    void ResetIoTables();
};
