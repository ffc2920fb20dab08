#pragma once
// A graph editor's object list: exactly two layers, the links first and the boxes second, so
// that links are handled and drawn before the boxes that paint over them.
//
// Ownership: takes the two layers it is given and deletes them with their array and the
// selection list it makes. UI thread only.
#include <TesselLib.h>
#include "GraphKitExport.h"

class CGraphLinkLayer;
class CGraphBoxLayer;

class GRAPHKIT_API CGraphObjList : public CDrawObjList
{
public:
    enum { LINK_LAYER = 0, BOX_LAYER = 1 };

    CGraphObjList(CGraphLinkLayer* pLinks, CGraphBoxLayer* pBoxes);
    ~CGraphObjList() override;
    CGraphObjList(const CGraphObjList&) = delete;
    CGraphObjList& operator=(const CGraphObjList&) = delete;

    CGraphLinkLayer* Links() const;
    CGraphBoxLayer* Boxes() const;
};
