#pragma once
// The process's registry from skinned window to its UI manager (CResourceManager::WindowMap):
// ordered by handle value, with one iteration cursor. It does not own the managers. Add and
// Remove move the cursor to the end, so an iteration in progress ends when the map changes.
// UI thread only.
#include <QxMfc.h>
#include <map>
#include "LumarelExport.h"

class CUIManager;

class LUMAREL_API CWindowMap
{
public:
    CWindowMap();
    CWindowMap(const CWindowMap& other);
    CWindowMap& operator=(const CWindowMap& other);
    ~CWindowMap();

    void Add(HWND hWnd, CUIManager* pManager);   // inserts or replaces; cursor to the end
    void Set(HWND hWnd, CUIManager* pManager);   // inserts or replaces; cursor kept
    CUIManager* Get(HWND hWnd) const;            // throws std::out_of_range when not registered
    void Remove(HWND hWnd);                      // cursor to the end
    void RemoveAll();
    CUIManager* First();                         // null when empty
    CUIManager* Next();                          // null at the end
    int GetCount() const { return int(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }

private:
    typedef std::map<HWND, CUIManager*> Map;
    Map m_map;
    Map::iterator m_cursor;
};
