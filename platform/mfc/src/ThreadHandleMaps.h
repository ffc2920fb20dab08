// The calling thread's handle maps of device contexts, GDI objects, menus and image lists.
//
// Created on a thread's first use, owned by that thread's slot (CThreadExitSlot), and freed (with the
// temporary objects still in them) when the thread ends. No lock: each thread sees only its own.
#pragma once
#include "HandleMap.h"
#include "QxMfcBase.h"
#include <commctrl.h>

class CDC;
class CGdiObject;
class CMenu;
class CImageList;

class ThreadHandleMaps
{
public:
    static ThreadHandleMaps& Current();

    HandleMap<HDC, CDC> m_dcs;
    HandleMap<HGDIOBJ, CGdiObject> m_objects;
    HandleMap<HMENU, CMenu> m_menus;
    HandleMap<HIMAGELIST, CImageList> m_imageLists;

private:
    ThreadHandleMaps();
};
