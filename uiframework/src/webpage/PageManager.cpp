/*
 * Keeps a fixed table of pages inside one parent window and switches between them. A page's id is
 * its index in m_slots, so it stays put when others are removed, and a freed id is given out
 * again. m_pages holds the same pages in the order they were added, and the two must change
 * together. Init comes before AddPage, which hands the parent and rectangle on to the page. Pages
 * are uninitialized here but not deleted.
 */
#include "PageManager.h"
#include "IPage.h"

#include <algorithm>

CPageManager::CPageManager() : m_pParent(NULL), m_slots(), m_pCurrent(NULL) {}

CPageManager::~CPageManager() {}

BOOL CPageManager::Init(CWnd* pParent, const CRect& rect)
{
    if (pParent == NULL)
        return FALSE;
    m_pParent = pParent;
    m_rect = rect;
    return TRUE;
}

int CPageManager::AddPage(IPage* pPage)
{
    if (pPage == NULL)
        return -1;
    // Adding a page twice returns its existing id without a second Init.
    for (int i = 0; i < kMaxPages; ++i)
        if (m_slots[i] == pPage)
            return i;
    IPage** pFree = std::find(m_slots, m_slots + kMaxPages, static_cast<IPage*>(NULL));
    if (pFree == m_slots + kMaxPages)
        return -1;
    const int nID = int(pFree - m_slots);
    // The slot is filled after Init succeeds, so a page that fails leaves it free.
    if (!pPage->Init(m_pParent, m_rect, nID, NULL))
        return -1;
    *pFree = pPage;
    m_pages.push_back(pPage);
    if (m_pCurrent == NULL)
    {
        m_pCurrent = pPage;
        pPage->Show(TRUE);
    }
    else
        pPage->Show(FALSE);
    return nID;
}

void CPageManager::ShowPage(int nID)
{
    IPage* pPage = GetPageObj(nID);
    if (pPage == NULL || pPage == m_pCurrent)
        return;
    if (m_pCurrent)
        m_pCurrent->Show(FALSE);
    pPage->Show(TRUE);
    m_pCurrent = pPage;
}

BOOL CPageManager::RemovePage(int nID)
{
    IPage* pPage = GetPageObj(nID);
    if (pPage == NULL)
        return FALSE;
    m_pages.erase(std::find(m_pages.begin(), m_pages.end(), pPage));
    if (pPage == m_pCurrent)
    {
        // The page added earliest takes over from a removed current page.
        m_pCurrent = m_pages.empty() ? NULL : m_pages.front();
        if (m_pCurrent)
            m_pCurrent->Show(TRUE);
    }
    pPage->Uninit();
    m_slots[nID] = NULL;
    return TRUE;
}

IPage* CPageManager::GetPageObj(int nID) const
{
    return nID >= 0 && nID < kMaxPages ? m_slots[nID] : NULL;
}

int CPageManager::GetPageCount() const
{
    return int(m_pages.size());
}

void CPageManager::OnDestroyWindow()
{
    for (IPage* pPage : m_pages)
        pPage->OnDestroyWindow();
}

void CPageManager::Uninit()
{
    for (IPage* pPage : m_pages)
        pPage->Uninit();
    m_pages.clear();
    std::fill(m_slots, m_slots + kMaxPages, static_cast<IPage*>(NULL));
    m_pCurrent = NULL;
}
