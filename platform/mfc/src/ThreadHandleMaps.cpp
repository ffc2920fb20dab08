#include "ThreadHandleMaps.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CMenu.h"

namespace
{
void CALLBACK FreeMaps(void* p)
{
    delete (ThreadHandleMaps*)p;
}

// Held for the process lifetime; the callback frees each thread's maps when the thread ends.
const DWORD g_flsMaps = FlsAlloc(FreeMaps);

void ReleaseTempDC(CDC* pDC)
{
    pDC->m_hDC = NULL;
    delete pDC;
}

void ReleaseTempObject(CGdiObject* pObject)
{
    pObject->m_hObject = NULL;
    delete pObject;
}

void ReleaseTempMenu(CMenu* pMenu)
{
    pMenu->m_hMenu = NULL;
    delete pMenu;
}
} // namespace

ThreadHandleMaps::ThreadHandleMaps()
{
    m_dcs.SetRelease(ReleaseTempDC);
    m_objects.SetRelease(ReleaseTempObject);
    m_menus.SetRelease(ReleaseTempMenu);
}

ThreadHandleMaps& ThreadHandleMaps::Current()
{
    ThreadHandleMaps* pMaps = (ThreadHandleMaps*)FlsGetValue(g_flsMaps);
    if (pMaps == NULL)
    {
        pMaps = new ThreadHandleMaps;
        FlsSetValue(g_flsMaps, pMaps);
    }
    return *pMaps;
}
