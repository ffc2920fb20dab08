#pragma once
// The hardware graph's object list: exactly two layers, the links first and the boxes second, so
// that links are handled and drawn before the boxes that paint over them.
//
// Ownership: creates and deletes both layers, their array and the selection list. UI thread only.
#include <TesselLib.h>
#include "BrennetExport.h"

class CDrawHardLinkLine;
class CDrawHardPlugIn;

class BRENNET_API CDrawHardObjList : public CDrawObjList
{
public:
    enum { LINK_LAYER = 0, BOX_LAYER = 1 };

    CDrawHardObjList();
    ~CDrawHardObjList() override;
    CDrawHardObjList(const CDrawHardObjList&) = delete;
    CDrawHardObjList& operator=(const CDrawHardObjList&) = delete;

    CDrawHardLinkLine* LinkLayer() const;
    CDrawHardPlugIn* BoxLayer() const;
};
