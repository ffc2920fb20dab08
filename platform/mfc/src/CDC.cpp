#include "CDC.h"
#include <unordered_map>

namespace
{
// Temporary wrappers of the calling thread, by handle; freed by DeleteTempMap at idle. A
// device context belongs to the thread that got it, so no lock is needed.
thread_local std::unordered_map<HDC, CDC*>* t_pTempDCs = NULL;
} // namespace

CDC::CDC() : m_hDC(NULL) {}

CDC::~CDC()
{
    // Only the owner releases a DC: GetDC's through ReleaseDC, a memory DC through DeleteDC.
    // A wrapper that still holds one when it is destroyed deletes it, as a memory DC's owner does.
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (hDC == NULL)
        return NULL;
    if (t_pTempDCs == NULL)
        t_pTempDCs = new std::unordered_map<HDC, CDC*>();
    CDC*& pDC = (*t_pTempDCs)[hDC];
    if (pDC == NULL)
    {
        pDC = new CDC;
        pDC->m_hDC = hDC;
    }
    return pDC;
}

void PASCAL CDC::DeleteTempMap()
{
    if (t_pTempDCs == NULL)
        return;
    for (auto& entry : *t_pTempDCs)
    {
        entry.second->m_hDC = NULL;   // borrowed: the handle stays with its owner
        delete entry.second;
    }
    t_pTempDCs->clear();
}

HDC CDC::GetSafeHdc() const { return m_hDC; }

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == NULL || m_hDC != NULL)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = NULL;
    return hDC;
}
