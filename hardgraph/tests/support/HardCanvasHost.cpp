/*
 * Wires the editor facade to its view and undo history, and drives edits by direct calls instead
 * of mouse input. InitFacade needs the history the constructor made; Undo and Redo move the
 * history first, then the facade.
 */
#include "HardCanvasHost.h"
#include <DeviceManager.h>

CHardCanvasHost::CHardCanvasHost(SonaferDealEntry* pKx, CDeviceManager* pDevice)
    : CGraphCanvasHost(m_Brennet, m_View, L"Brennet test host"), m_pKx(pKx), m_pDevice(pDevice)
{
    // Made in the body because m_pUnRedo is declared before m_Brennet, whose text list must exist
    // before its address is taken.
    m_pUnRedo.reset(new CHostHistory(pKx->m_pPlugInList, pKx, &m_Brennet.m_pTessel->m_pDrawTextObject->m_TextList,
                                     g_DspManager.GetOrderList()));
    m_pUnRedo->SetEnable(1);
}

CHardCanvasHost::~CHardCanvasHost()
{
    Close();
}

// As the KX view makes it, after the device manager's.
void CHardCanvasHost::InitFacade()
{
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, m_pKx->m_pPlugInList);
    m_Brennet.Init(m_pKx, m_pKx->m_pPlugInList, &m_View.m_Transform, &m_View, &m_nMultiLine, m_pUnRedo.get(),
                   &m_View.m_ScrollHelper, m_pDevice);
}

void CHardCanvasHost::DragIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    m_Brennet.DragAndPaintHardPlugIn(pszPath, pszName);
}

void CHardCanvasHost::Delete()
{
    m_Brennet.OnCommand(ID_BRENNET_DELETE, 0);
}

int CHardCanvasHost::Undo()
{
    const int r = m_pUnRedo->UndoEnable() ? m_pUnRedo->Undo() : 0;
    // A result of 1 reaches the facade as 0; at 0 or below only the repaint follows.
    if (r > 0)
        m_Brennet.OnEditUndo(r - 1);
    m_View.Invalidate(FALSE);
    return r;
}

int CHardCanvasHost::Redo()
{
    const int r = m_pUnRedo->RedoEnable() ? m_pUnRedo->Redo() : 0;
    if (r > 0)
        m_Brennet.OnEditRedo(r - 1);
    m_View.Invalidate(FALSE);
    return r;
}
