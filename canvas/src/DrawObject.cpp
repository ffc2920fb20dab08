/*
 * Holds the pointers a canvas layer works with: window, graph, transform, selection, undo history
 * and scroll helper. They start as null and are filled by Init or InitDrawMulti, and the
 * destructor frees none of them. Refresh repaints through the window and transform stored this
 * way.
 */
#include "DrawObject.h"
#include <Sonafer.h>
#include "CanvasHelpers.h"

CDrawObject::CDrawObject()
    : m_pEditStatus(NULL), m_hWnd(NULL), m_pDealEntry(NULL), m_pSelObjList(NULL), m_pPlugInList(NULL),
      m_pTransform(NULL), m_nDrawMultiLine(0), m_nMaxDrawLine(0), m_pUnRedo(NULL), m_pScrollHelper(NULL)
{
}

CDrawObject::~CDrawObject() {}

void CDrawObject::Init(OpOBJ_TYPE* pEditStatus, HWND hWnd, SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList,
                       CTransform* pTransform, CUnRedo* pUnRedo, CSelObjList* pSelObjList,
                       CScrollHelper* pScrollHelper)
{
    m_pEditStatus = pEditStatus;
    m_hWnd = hWnd;
    m_pDealEntry = pDealEntry;
    m_pPlugInList = pPlugInList;
    m_pTransform = pTransform;
    m_pUnRedo = pUnRedo;
    m_pSelObjList = pSelObjList;
    m_pScrollHelper = pScrollHelper;
}

void CDrawObject::InitPlugInPath(const wchar_t* pszPath, const wchar_t* pszName)
{
    // A null path or name is stored as an empty string.
    m_strPlugInPath = pszPath != NULL ? pszPath : L"";
    m_strPlugInName = pszName != NULL ? pszName : L"";
}

void CDrawObject::InitDrawMulti(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform,
                                CSelObjList* pSelObjList, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    // Leaves m_pEditStatus and m_pDealEntry as they were; only Init sets those. The selection
    // comes before the undo history here, the other way round from Init.
    m_hWnd = hWnd;
    m_pPlugInList = pPlugInList;
    m_pTransform = pTransform;
    m_pSelObjList = pSelObjList;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
}

void CDrawObject::ResetMaxDrawLine()
{
    // This is a copy of the setting, so a later change to the configuration reaches the layer only
    // when this is called again.
    m_nMaxDrawLine = CSettingConfig::m_ConfigData.m_MaxDrawLineNum;
}

void CDrawObject::Refresh()
{
    TesselHelpers::InvalidateVisibleCanvas(m_hWnd, m_pTransform);
}
