/*
 * Puts a DSP context into its empty starting state: null pointers, cleared counters, a device
 * table filled with 0xFF, and default names for the input and output rows. The constructor gets
 * the rows from ResetIoTables, which can be run again to bring the defaults back.
 */
#include "DspContext.h"
#include <stdio.h>
#include <string.h>

DspContext::DspContext()
    : m_pPlugInList(nullptr), m_bCompiled(0), m_nInIoCount(0), m_nOutIoCount(0), m_DspType(0), m_bSendAll(0),
      m_hNotifyWnd(nullptr), m_bNoticeShown(0), m_pfnMessageBox(nullptr), m_pDeviceManager(nullptr),
      m_pRealTimeSender(nullptr), m_pCompilerAdapter(nullptr)
{
    m_UsedCount.Clear();
    memset(m_DevTable256, 0xFF, sizeof(m_DevTable256));
    memset(m_DevBlock896, 0, sizeof(m_DevBlock896));
    ResetIoTables();
}

DspContext::~DspContext()
{
}

// Row names: four groups of 2-channel I2S left/right, four 8-channel I2S blocks, eight S/PDIF.
static void NameIoRow(wchar_t* name, size_t cch, int row, const wchar_t* dir)
{
    if (row < 8)
        swprintf(name, cch, L"i2s_%ls_2ch_%ls_%d", dir, row < 4 ? L"left" : L"right", row % 4);
    else if (row < 40)
    {
        // Row 21 gives block 13 / 8 = 1 and k = 13 % 8 = 5, so an input is named
        // i2s_in_8ch1_right_1.
        int block = (row - 8) / 8, k = (row - 8) % 8;
        swprintf(name, cch, L"i2s_%ls_8ch%d_%ls_%d", dir, block, k < 4 ? L"left" : L"right", k % 4);
    }
    else
        swprintf(name, cch, L"spdif_%ls_%d", dir, row - 40);
}

void DspContext::ResetIoTables()
{
    // Clearing first also zeroes the fields that the loop does not set.
    memset(m_InIoTable, 0, sizeof(m_InIoTable));
    memset(m_OutIoTable, 0, sizeof(m_OutIoTable));
    for (int r = 0; r < IO_ROWS_USED; ++r)
    {
        m_InIoTable[r].index = (uint16_t)r;
        m_OutIoTable[r].index = (uint16_t)r;
        NameIoRow(m_InIoTable[r].name, 32, r, L"in");
        NameIoRow(m_OutIoTable[r].name, 32, r, L"out");
    }
    m_nInIoCount = IO_ROWS_USED;
    m_nOutIoCount = IO_ROWS_USED;
}
