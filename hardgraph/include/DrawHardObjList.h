#pragma once
// The hardware graph's object list: the KX link layer and the KX box layer.
//
// Ownership: creates both layers; the shared list deletes them. UI thread only.
#include "GraphObjList.h"
#include "BrennetExport.h"

class CDrawHardLinkLine;
class CDrawHardPlugIn;

class BRENNET_API CDrawHardObjList : public CGraphObjList
{
public:
    CDrawHardObjList();

    CDrawHardLinkLine* LinkLayer() const;
    CDrawHardPlugIn* BoxLayer() const;
};
