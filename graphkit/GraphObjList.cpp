/*
 * Adds the links first and the boxes second because Links() and Boxes() fetch them by fixed index
 * and cast without a check.
 */
#include "GraphObjList.h"
#include "GraphBoxLayer.h"
#include "GraphLinkLayer.h"

CGraphObjList::CGraphObjList(CGraphLinkLayer* pLinks, CGraphBoxLayer* pBoxes)
{
    m_pSelObjList = new CSelObjList;
    m_pObjList = new CDrawObjListWrap;
    m_pObjList->Add(pLinks);
    m_pObjList->Add(pBoxes);
}

CGraphObjList::~CGraphObjList()
{
    // The selection is cleared and deleted while the layers still exist; the layers go next, their
    // array last.
    m_pSelObjList->CancleSelect();
    delete m_pSelObjList;
    m_pSelObjList = nullptr;
    for (int i = 0; i < m_pObjList->GetCount(); ++i)
        delete m_pObjList->GetAt(i);
    delete m_pObjList;
    m_pObjList = nullptr;
}

CGraphLinkLayer* CGraphObjList::Links() const
{
    return static_cast<CGraphLinkLayer*>(m_pObjList->GetAt(LINK_LAYER));
}

CGraphBoxLayer* CGraphObjList::Boxes() const
{
    return static_cast<CGraphBoxLayer*>(m_pObjList->GetAt(BOX_LAYER));
}
