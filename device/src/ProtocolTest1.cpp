/*
 * Opening a card here just closes any open HID handle and records the ids and payload sizes;
 * downloads then use the tries and times set in the constructor.
 */
#include "ProtocolTest1.h"

#include "DevDesc.h"
#include "LinkDataCount.h"
#include "ProtocolK20.h"

CProtocolTest1::CProtocolTest1() : m_nTimeoutMs(3000), m_nTries(3), m_nReadyMs(0) {}

int CProtocolTest1::OpenCard(uint16_t vid, uint16_t pid)
{
    if (m_Hid.IsOpen())
        m_Hid.Close();
    m_wVID = vid;
    m_wPID = pid;
    m_nInPayload = m_nOutPayload = PAYLOAD;
    return 1;
}

void CProtocolTest1::FillResourceTotals(DevDesc* rec, LinkDataCount* totals)
{
    if (!rec || !totals)
        return;
    // Must come before the two sizes below, so that they stand whatever FillTotals wrote.
    CProtocolK20::FillTotals(*rec, totals, rec->wRes3);
    totals->m_nItramSize = 65536;
    totals->m_nXtramSize = 0;
}

int CProtocolTest1::DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user)
{
    return SendRecords(records, progress, user, m_nTries, m_nTimeoutMs, m_nReadyMs);
}

int CProtocolTest1::GetSessionKey(uint8_t* out, int capacity)
{
    // The result is the number of bytes written, so -1 marks a buffer without room.
    if (!out || capacity < 1)
        return -1;
    out[0] = 0;
    return 1;
}

void CProtocolTest1::GetBatchLimits(int* registers, int* triWords)
{
    if (registers)
        *registers = 1792;
    if (triWords)
        *triWords = 1280;
}
