#include "DrawLinkLine.h"
#include <GdiSelection.h>
#include <Sonafer.h>
#include <algorithm>
#include "Calvex.h"
#include "EngineEdit.h"
#include "GraphHelpers.h"

CDrawLinkLine::CDrawLinkLine() {}

CDrawLinkLine::~CDrawLinkLine() {}

bool CDrawLinkLine::IsRuledOut(const CSmpEffect& effect) const
{
    return std::max(m_nInPlugID, m_nOutPlugID) >= CSmpEffect::ASIO_INPUT_ID &&
           effect.m_nPlugInID >= CSmpEffect::ASIO_INPUT_ID;
}

int CDrawLinkLine::IsDataNoExist(const CSmpEffect& effect, int nDirection, int nPin)
{
    for (int i = 0; i < effect.m_ChannelList.GetCount(); ++i)
        if (effect.m_ChannelList[i].m_nDirection == nDirection && effect.m_ChannelList[i].m_nPin == nPin)
            return i;
    return -1;
}

// A loop is refused before anything changes. Otherwise the displaced links and the new ones are
// one undo step, made while no block runs; processing resumes also when no link was made. A drop
// that cannot halt processing in time changes nothing and says so, once the bracket is left (the
// message box must not keep the level bars out).
void CDrawLinkLine::SaveLineDataToList()
{
    CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(m_nInPlugID);
    CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(m_nOutPlugID);
    if (pIn == nullptr || pOut == nullptr || m_pUnRedo == nullptr || m_pPlugInList->IsLoopIfAddLine(pOut, pIn))
        return;
    m_pUnRedo->SetSameDo(1);
    const int n = DropLinkCount(*pIn, *pOut);
    bool bRefused = false;
    {
        CEngineEdit edit(m_pDealEntry);
        bRefused = !edit.CanEdit();
        if (!bRefused)
        {
            RemoveDisplacedLinks(*pIn, n);
            SOBJ_DATA addition;
            addition.m_nKind = SOBJ_LINES;
            for (int i = 0; i < n; ++i)
            {
                const int nIn = m_nInPin + i, nOut = m_nOutPin + i;
                pIn->m_ChannelList.Add(SChannelAttr(0, nIn, pOut->m_nPlugInID, nOut));
                pOut->m_ChannelList.Add(SChannelAttr(1, nOut, pIn->m_nPlugInID, nIn));
                addition.m_LineList.Add(MakeLine(pIn->m_nPlugInID, nIn, pOut->m_nPlugInID, nOut, 1));
            }
            AddLines(addition, OP_ADD);
        }
    }
    m_pUnRedo->SetSameDo(0);
    if (bRefused)
        CCalvex::TellEngineBusy(m_hWnd);
}

CPoint CDrawLinkLine::SelectedLinkStart(const CSmpEffect& out, int nPin) const
{
    if (out.m_bUIAttrSet)
        return GraphKit::LinkEnd(out, true, nPin);
    return CPoint(out.m_x + COLLAPSED_END_X, out.m_y + COLLAPSED_END_Y);
}

void CDrawLinkLine::PaintSelLine(HDC hDC, CPoint from, CPoint to)
{
    CGdiSelection pen(hDC, ::CreatePen(PathPenStyle(), 1, (COLORREF)CSettingConfig::m_ConfigData.m_ColorSelectLine),
                      CGdiSelection::OWN);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const CPoint a = m_pTransform->PhyToLog(from), b = m_pTransform->PhyToLog(to);
    ::MoveToEx(hDC, a.x, a.y, nullptr);
    ::LineTo(hDC, b.x, b.y);
    ::SetBkMode(hDC, nOldMode);
}
