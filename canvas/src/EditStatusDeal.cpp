/*
 * Gives the concrete edit handlers the pointers they share and one way to redraw the visible
 * canvas. Each pointer starts null and is only borrowed, so InitEditStatusDeal must come before
 * the events, and the destructor frees nothing.
 */
#include "EditStatusDeal.h"
#include "CanvasHelpers.h"

CEditStatusDeal::CEditStatusDeal()
    : m_pObjList(NULL), m_hWnd(NULL), m_pTransform(NULL), m_pUnRedo(NULL), m_pEditStatus(NULL),
      m_pScrollHelper(NULL), m_pTessel(NULL), m_ptLastMove(0, 0)
{
}

CEditStatusDeal::~CEditStatusDeal() {}

void CEditStatusDeal::Init(HWND, CPlugInList*, CTessel*) {}

void CEditStatusDeal::InitEditStatusDeal(HWND hWnd, CTransform* pTransform, CDrawObjList* pObjList,
                                         OpOBJ_TYPE* pEditStatus, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    m_hWnd = hWnd;
    m_pTransform = pTransform;
    m_pObjList = pObjList;
    m_pEditStatus = pEditStatus;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
}

void CEditStatusDeal::Refresh()
{
    TesselHelpers::InvalidateVisibleCanvas(m_hWnd, m_pTransform);
}
