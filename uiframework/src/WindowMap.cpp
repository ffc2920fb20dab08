/*
 * Maps window handles to their managers and carries a cursor for walking through them with First
 * and Next. Add, Remove and RemoveAll put the cursor at the end, which finishes a walk in
 * progress. The managers are not owned.
 */
#include "WindowMap.h"

#include <stdexcept>

CWindowMap::CWindowMap() : m_cursor(m_map.end())
{
}

CWindowMap::CWindowMap(const CWindowMap& other) : m_map(other.m_map), m_cursor(m_map.end())
{
    // An iterator belongs to its own map, so the position is looked up again by its key.
    if (other.m_cursor != other.m_map.end())
        m_cursor = m_map.find(other.m_cursor->first);
}

CWindowMap& CWindowMap::operator=(const CWindowMap& other)
{
    if (this != &other) {
        m_map = other.m_map;
        m_cursor = other.m_cursor == other.m_map.end() ? m_map.end() : m_map.find(other.m_cursor->first);
    }
    return *this;
}

CWindowMap::~CWindowMap() = default;

void CWindowMap::Add(HWND hWnd, CUIManager* pManager)
{
    m_map[hWnd] = pManager;
    m_cursor = m_map.end();
}

void CWindowMap::Set(HWND hWnd, CUIManager* pManager)
{
    // Leaves the cursor alone, so replacing the manager of a known window does not end a walk.
    m_map[hWnd] = pManager;
}

CUIManager* CWindowMap::Get(HWND hWnd) const
{
    // An unknown handle throws std::out_of_range.
    return m_map.at(hWnd);
}

void CWindowMap::Remove(HWND hWnd)
{
    m_map.erase(hWnd);
    m_cursor = m_map.end();
}

void CWindowMap::RemoveAll()
{
    m_map.clear();
    m_cursor = m_map.end();
}

CUIManager* CWindowMap::First()
{
    m_cursor = m_map.begin();
    return m_cursor == m_map.end() ? NULL : m_cursor->second;
}

CUIManager* CWindowMap::Next()
{
    // The end is tested before the increment, because stepping past it is undefined.
    if (m_cursor == m_map.end() || ++m_cursor == m_map.end())
        return NULL;
    return m_cursor->second;
}
