/*
 * Takes a private copy of a microcode record, with its code and info blocks in buffers that this
 * object owns and frees. Take makes the copy, and RefreshValues later updates only the register
 * values from a record of the same shape.
 */
#include "KxRecordCopy.h"
#include <stdlib.h>
#include <string.h>

namespace
{
// Only whole entries are taken: a byte count that is not a multiple of the entry size leaves
// the remainder behind, as the counts the node keeps do.
uint8_t* CopyEntries(const uint8_t* pSource, size_t nEntries, size_t cbEntry)
{
    const size_t cb = nEntries * cbEntry;
    // An empty block still gets one byte, so null from here means only that memory ran out.
    uint8_t* pCopy = (uint8_t*)malloc(cb != 0 ? cb : 1);
    if (pCopy != nullptr && cb != 0)
        memcpy(pCopy, pSource, cb);
    return pCopy;
}
}

CKxRecordCopy::CKxRecordCopy() : m_Header(), m_pCode(nullptr), m_pInfo(nullptr), m_bTaken(false) {}

CKxRecordCopy::~CKxRecordCopy()
{
    Release();
}

void CKxRecordCopy::Release()
{
    free(m_pCode);
    free(m_pInfo);
    m_pCode = m_pInfo = nullptr;
    m_Header = KxMicrocode();
    m_bTaken = false;
}

bool CKxRecordCopy::Take(const KxMicrocode& source)
{
    Release();
    m_Header = source;
    m_pCode = CopyEntries(source.code, source.InstructionCount(), source.InstructionSize());
    m_pInfo = CopyEntries(source.info, source.RegisterCount(), source.RegisterSize());
    if (m_pCode == nullptr || m_pInfo == nullptr)
    {
        Release();
        return false;
    }
    // Until here the copied header still points at the source's blocks. The byte counts are
    // rewritten to whole entries: with 8-byte entries, 20 bytes become 16.
    m_Header.code = m_pCode;
    m_Header.codeBytes = (uint16_t)(source.InstructionCount() * source.InstructionSize());
    m_Header.info = m_pInfo;
    m_Header.infoBytes = (uint16_t)(source.RegisterCount() * source.RegisterSize());
    m_bTaken = true;
    return true;
}

void CKxRecordCopy::RefreshValues(const KxMicrocode& source)
{
    // Format and register count must match, because the loop pairs registers by position.
    if (!m_bTaken || source.format != m_Header.format || source.RegisterCount() != m_Header.RegisterCount())
        return;
    for (unsigned i = 0; i < m_Header.RegisterCount(); ++i)
        memcpy(&m_Header.Register(i)->value, &source.Register(i)->value, sizeof(int32_t));
}
