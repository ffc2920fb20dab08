#pragma once
// Up to 20 pages on one parent window, one of them shown: a page's id is its slot. The manager
// borrows the pages (the caller deletes them after RemovePage or Uninit). UI thread only.
#include <QxMfc.h>
#include <vector>
#include "LumarelExport.h"

class IPage;

class LUMAREL_API CPageManager
{
public:
    static const int kMaxPages = 20;

    CPageManager();
    ~CPageManager();

    BOOL Init(CWnd* pParent, const CRect& rect);   // FALSE for a null parent
    int AddPage(IPage* pPage);                      // the page's id, or -1
    BOOL RemovePage(int nID);
    void ShowPage(int nID);
    IPage* GetPageObj(int nID) const;               // null outside 0 to 19 or for an empty slot
    int GetPageCount() const;
    void OnDestroyWindow();
    void Uninit();

private:
    CPageManager(const CPageManager&) = delete;
    CPageManager& operator=(const CPageManager&) = delete;

    CWnd* m_pParent;
    CRect m_rect;
    std::vector<IPage*> m_pages;   // in the order added
    IPage* m_slots[kMaxPages];
    IPage* m_pCurrent;
};
