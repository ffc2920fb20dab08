/*
 * Turns a finished drag between two pins into links, on the canvas and in the DSP program.
 * SaveLineDataToList removes the links displaced at the input, then adds the channel pairs one by
 * one, each stored at both ends before the compiler is asked. The SetSameDo calls bracket the undo
 * data of both parts.
 */
#include "DrawHardLinkLine.h"
#include <Sonafer.h>
#include "DspManager.h"

CDrawHardLinkLine::CDrawHardLinkLine() {}

CDrawHardLinkLine::~CDrawHardLinkLine() {}

void CDrawHardLinkLine::OnLinkRemoved(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin)
{
    g_DspManager.DeleteConnectLine(pOut, nOutPin, pIn, nInPin);
}

// Each link goes to the DSP program as it is made; a refused one leaves the canvas again.
void CDrawHardLinkLine::SaveLineDataToList()
{
    CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(m_nInPlugID);
    CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(m_nOutPlugID);
    if (pIn == nullptr || pOut == nullptr || m_pUnRedo == nullptr)
        return;
    m_pUnRedo->SetSameDo(1);
    const int n = DropLinkCount(*pIn, *pOut);
    const int nDisplaced = RemoveDisplacedLinks(*pIn, n);
    SOBJ_DATA addition;
    addition.m_nKind = SOBJ_LINES;
    bool bSent = false;
    for (int i = 0; i < n; ++i)
    {
        const int nIn = m_nInPin + i, nOut = m_nOutPin + i;
        const SChannelAttr atIn(0, nIn, pOut->m_nPlugInID, nOut), atOut(1, nOut, pIn->m_nPlugInID, nIn);
        pIn->m_ChannelList.Add(atIn);
        pOut->m_ChannelList.Add(atOut);
        const int nResult = g_DspManager.AddConnectLine(pOut, nOut, pIn, nIn);
        if (nResult == ADD_LINE_REFUSED)
        {
            // Both ends are taken back, and the loop goes on with the next pair.
            pIn->m_ChannelList.RemoveAt(pIn->m_ChannelList.GetChannelIndex(atIn));
            pOut->m_ChannelList.RemoveAt(pOut->m_ChannelList.GetChannelIndex(atOut));
            continue;
        }
        bSent = bSent || nResult != ADD_LINE_NOT_SENT;
        addition.m_LineList.Add(MakeLine(pIn->m_nPlugInID, nIn, pOut->m_nPlugInID, nOut, 1));
    }
    // The displaced links have not reached the card yet if no added line was sent.
    if (nDisplaced > 0 && !bSent)
        g_DspManager.SendChanges();
    AddLines(addition, OP_ADD);
    m_pUnRedo->SetSameDo(0);
}
