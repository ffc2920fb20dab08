#include "DrawHardObjList.h"
#include "DrawHardLinkLine.h"
#include "DrawHardPlugIn.h"

CDrawHardObjList::CDrawHardObjList()
{
    m_pSelObjList = new CSelObjList;
    m_pObjList = new CDrawObjListWrap;
    m_pObjList->Add(new CDrawHardLinkLine);
    m_pObjList->Add(new CDrawHardPlugIn);
}

CDrawHardObjList::~CDrawHardObjList()
{
    m_pSelObjList->CancleSelect();
    delete m_pSelObjList;
    m_pSelObjList = nullptr;
    for (int i = 0; i < m_pObjList->GetCount(); ++i)
        delete m_pObjList->GetAt(i);
    delete m_pObjList;
    m_pObjList = nullptr;
}

CDrawHardLinkLine* CDrawHardObjList::LinkLayer() const
{
    return static_cast<CDrawHardLinkLine*>(m_pObjList->GetAt(LINK_LAYER));
}

CDrawHardPlugIn* CDrawHardObjList::BoxLayer() const
{
    return static_cast<CDrawHardPlugIn*>(m_pObjList->GetAt(BOX_LAYER));
}
