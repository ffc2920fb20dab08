/*
 * Works out the name, hardware address and I/O operand of a channel row from its row number,
 * direction and model alone, so a refill gives the same table. Fill clears a row, then takes its
 * name from one helper and its two numbers from the other. CopyTo runs Fill once for each
 * direction on the context's own arrays and sets the row counts beside them.
 */
#include "IoChannelTables.h"
#include <stdio.h>
#include <string.h>

namespace
{
void RowName(int r, bool bOutput, wchar_t* pszName)
{
    const wchar_t* dir = bOutput ? L"out" : L"in";
    if (r >= 40)
    {
        swprintf(pszName, 32, L"spdif_%ls_%d", dir, r - 40);
        return;
    }
    const int j = r % 8;
    const wchar_t* side = j < 4 ? L"left" : L"right";
    if (r < 8)
        swprintf(pszName, 32, L"i2s_%ls_2ch_%ls_%d", dir, side, j % 4);
    else
        swprintf(pszName, 32, L"i2s_%ls_8ch%d_%ls_%d", dir, r / 8 - 1, side, j % 4);
}

void Addresses(int nModel, bool bOutput, int r, uint16_t& address, uint16_t& operand)
{
    if (nModel == 1)
    {
        if (!bOutput)
            address = (uint16_t)(r < 32 ? r : 0x60 + (r - 32));
        else
            address = (uint16_t)(r < 32 ? 0x20 + r : 0x70 + (r - 32));
        // Each group of eight rows takes 16 operands, inputs first: output row 40 gives 16 * 5 + 8
        // + 0 = 88.
        operand = (uint16_t)(16 * (r / 8) + (bOutput ? 8 : 0) + r % 8);
        return;
    }
    const int base = bOutput ? 0xC0 : 0x80, spdifBase = bOutput ? 0xF0 : 0xB0;
    if (r < 40)
    {
        // Neighbouring rows lie ten addresses apart: input row 1 gives 0x80 + 0 + 10 = 0x8A and
        // operand 11.
        address = (uint16_t)(base + r / 4 + 10 * (r % 4));
        operand = (uint16_t)(address - base + (bOutput ? 41 : 1));
    }
    else
    {
        address = (uint16_t)(spdifBase + (r - 40));
        operand = (uint16_t)(address - spdifBase + (bOutput ? 89 : 81));
    }
}
} // namespace

void CIoChannelTables::Fill(int nModel, bool bOutput, IoChannelRecord* pRows)
{
    for (int r = 0; r < ROWS; ++r)
    {
        IoChannelRecord& row = pRows[r];
        memset(&row, 0, sizeof(row));
        row.index = (uint16_t)r;
        wchar_t name[32] = {0};
        RowName(r, bOutput, name);
        memcpy(row.name, name, sizeof(row.name));
        uint16_t address = 0, operand = 0;
        Addresses(nModel, bOutput, r, address, operand);
        row.hwAddress = address;
        row.ioOperand = operand;
    }
}

void CIoChannelTables::CopyTo(int nModel, DspContext* pContext)
{
    Fill(nModel, false, pContext->m_InIoTable);
    pContext->m_nInIoCount = ROWS;
    Fill(nModel, true, pContext->m_OutIoTable);
    pContext->m_nOutIoCount = ROWS;
}
