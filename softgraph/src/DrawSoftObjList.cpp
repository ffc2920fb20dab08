/*
 * Pairs a link layer with a box layer; the accessors' unchecked casts rely on the types the
 * constructor passes.
 */
#include "DrawSoftObjList.h"
#include "DrawLinkLine.h"
#include "DrawPlugIn.h"

CDrawSoftObjList::CDrawSoftObjList() : CGraphObjList(new CDrawLinkLine, new CDrawPlugIn) {}

CDrawLinkLine* CDrawSoftObjList::LinkLayer() const
{
    return static_cast<CDrawLinkLine*>(m_pObjList->GetAt(LINK_LAYER));
}

CDrawPlugIn* CDrawSoftObjList::BoxLayer() const
{
    return static_cast<CDrawPlugIn*>(m_pObjList->GetAt(BOX_LAYER));
}
