#pragma once
// The undo history of a canvas host, with its steps readable and its window settable, so that a
// test checks what one gesture recorded and counts the 1026 messages it sends.
#include <Sonafer.h>
#include <vector>

class CHostHistory : public CUnRedo
{
public:
    using CUnRedo::CUnRedo;
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    // Steps after the empty base step.
    int StepCount() const { return m_AllDoList.IsEmpty() ? 0 : (int)m_AllDoList.GetCount() - 1; }
    // Steps in effect: those an undo has taken back (and a redo could bring) do not count.
    int StepsDone() const
    {
        int n = 0;
        for (POSITION pos = m_AllDoList.GetHeadPosition(); pos != nullptr && pos != m_posCurrent; m_AllDoList.GetNext(pos))
            ++n;
        return m_posCurrent == nullptr ? 0 : n;
    }
    // The edits of the newest step in effect; empty when there is none.
    std::vector<const CUndoObj*> CurrentStep() const
    {
        std::vector<const CUndoObj*> edits;
        if (m_posCurrent == nullptr || m_posCurrent == m_AllDoList.GetHeadPosition())
            return edits;
        const COneDoObjList* pStep = m_AllDoList.GetAt(m_posCurrent);
        for (POSITION pos = pStep->GetHeadPosition(); pos != nullptr;)
            edits.push_back(pStep->GetNext(pos));
        return edits;
    }
};
