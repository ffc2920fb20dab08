/*
 * Gives each thread its own maps from handles to wrappers, made on first request and kept in a
 * thread exit slot that deletes them when the thread ends.
 */
#include "ThreadHandleMaps.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CImageList.h"
#include "ThreadExitSlot.h"

namespace
{
void CALLBACK FreeMaps(void* p)
{
    delete (ThreadHandleMaps*)p;
}

// Held for the process lifetime; FreeMaps frees each thread's maps when the thread ends.
CThreadExitSlot g_mapsSlot(FreeMaps);
} // namespace

ThreadHandleMaps::ThreadHandleMaps()
{
    // The release functions are set before a temporary wrapper can exist, because DeleteTemp calls
    // them without a null check.
    m_dcs.SetRelease(ReleaseTempWrapper<CDC, HDC, &CDC::m_hDC>);
    m_objects.SetRelease(ReleaseTempWrapper<CGdiObject, HGDIOBJ, &CGdiObject::m_hObject>);
    m_menus.SetRelease(ReleaseTempWrapper<CMenu, HMENU, &CMenu::m_hMenu>);
    m_imageLists.SetRelease(ReleaseTempWrapper<CImageList, HIMAGELIST, &CImageList::m_hImageList>);
}

ThreadHandleMaps& ThreadHandleMaps::Current()
{
    ThreadHandleMaps* pMaps = (ThreadHandleMaps*)g_mapsSlot.GetValue();
    if (pMaps == NULL)
    {
        pMaps = new ThreadHandleMaps;
        // Unless stored, the next call would build another set, and the wrappers already handed
        // out would no longer be found.
        g_mapsSlot.SetValue(pMaps);
    }
    return *pMaps;
}
