#pragma once
// The software graph's object list: the VST link layer and the VST box layer.
//
// Ownership: creates both layers; the shared list deletes them. UI thread only.
#include "GraphObjList.h"
#include "CalvexExport.h"

class CDrawLinkLine;
class CDrawPlugIn;

class CALVEX_API CDrawSoftObjList : public CGraphObjList
{
public:
    CDrawSoftObjList();

    CDrawLinkLine* LinkLayer() const;
    CDrawPlugIn* BoxLayer() const;
};
