/*
 * Sets up the canvas list with a link layer and a box layer; the unchecked casts rely on the
 * constructor's concrete types.
 */
#include "DrawHardObjList.h"
#include "DrawHardLinkLine.h"
#include "DrawHardPlugIn.h"

CDrawHardObjList::CDrawHardObjList() : CGraphObjList(new CDrawHardLinkLine, new CDrawHardPlugIn) {}

CDrawHardLinkLine* CDrawHardObjList::LinkLayer() const
{
    return static_cast<CDrawHardLinkLine*>(m_pObjList->GetAt(LINK_LAYER));
}

CDrawHardPlugIn* CDrawHardObjList::BoxLayer() const
{
    return static_cast<CDrawHardPlugIn*>(m_pObjList->GetAt(BOX_LAYER));
}
