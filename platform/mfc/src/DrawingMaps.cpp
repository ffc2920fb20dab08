#include "DrawingMaps.h"
#include "CDC.h"
#include "CGdiObject.h"

namespace
{
void CALLBACK FreeMaps(void* p)
{
    delete (DrawingMaps*)p;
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
} // namespace

DrawingMaps::DrawingMaps()
{
    m_dcs.SetRelease(ReleaseTempDC);
    m_objects.SetRelease(ReleaseTempObject);
}

DrawingMaps& DrawingMaps::Current()
{
    DrawingMaps* pMaps = (DrawingMaps*)FlsGetValue(g_flsMaps);
    if (pMaps == NULL)
    {
        pMaps = new DrawingMaps;
        FlsSetValue(g_flsMaps, pMaps);
    }
    return *pMaps;
}
