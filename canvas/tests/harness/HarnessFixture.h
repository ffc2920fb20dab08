#pragma once
// The canvas tests' fixture: the harness on the test display (a 700 x 500 canvas), posted input
// into its canvas window, and the harness's frame as the thread's main window (the window the
// note layer sends ID_TEXT_NOTE to).
#include <gtest/gtest.h>
#include "CanvasHarness.h"
#include "CanvasFixture.h"

// A handler that logs the calls it gets, for the routing tests.
class CRecordingDeal : public CEditStatusDeal
{
public:
    explicit CRecordingDeal(CCallLog* pLog) : m_pLog(pLog) {}
    void Paint(HDC) override { m_pLog->Add("deal:Paint"); }
    void OnMouseMove(UINT, CPoint) override { m_pLog->Add("deal:OnMouseMove"); }
    void OnMouseWheel(UINT, short, CPoint) override { m_pLog->Add("deal:OnMouseWheel"); }
    void OnLButtonDown(UINT, CPoint) override { m_pLog->Add("deal:OnLButtonDown"); }
    void OnLButtonUp(UINT, CPoint) override { m_pLog->Add("deal:OnLButtonUp"); }
    void OnLButtonDblClk(UINT, CPoint) override { m_pLog->Add("deal:OnLButtonDblClk"); }
    void OnRButtonDown(UINT, CPoint) override { m_pLog->Add("deal:OnRButtonDown"); }
    void OnRButtonUp(UINT, CPoint) override { m_pLog->Add("deal:OnRButtonUp"); }
    void OnKeyDown(UINT, UINT, UINT) override { m_pLog->Add("deal:OnKeyDown"); }
    void OnKeyUp(UINT, UINT, UINT) override { m_pLog->Add("deal:OnKeyUp"); }
    void OnReOneDo() override { m_pLog->Add("deal:OnReOneDo"); }

private:
    CCallLog* m_pLog;
};

class CHarnessFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParkCursor();
        ASSERT_TRUE(h.Create(0, 0, 700, 500, WS_POPUP));
        in.hWnd = h.CanvasWnd();
        m_pThread = AfxGetApp();
        ASSERT_NE(nullptr, m_pThread);
        m_pOldMain = m_pThread->m_pMainWnd;
        m_pThread->m_pMainWnd = &h.m_Frame;
    }
    void TearDown() override
    {
        if (m_pThread != nullptr)
            m_pThread->m_pMainWnd = m_pOldMain;
    }

    CTessel& T() { return h.m_Tessel; }
    CTransform& Tr() { return h.m_View.m_Transform; }
    CDrawTextObject& Notes() { return *h.m_Tessel.m_pDrawTextObject; }
    // Pixels of a canvas point.
    CPoint Px(CPoint canvas) { return Tr().PhyToLog(canvas); }
    // Adds a note straight to the list (no undo record), selected or not.
    int AddNote(const char* szText, int x, int y, int bSelected = 0, int nWidth = 120)
    {
        text_obj note = h.MakeNote(szText, x, y, nWidth);
        note.nID = Notes().m_TextList.GetAvalableID();
        const int i = Notes().m_TextList.Add(note);
        Notes().m_TextList[i].bSelected = bSelected;
        return i;
    }
    std::vector<int> SelectedNotes()
    {
        std::vector<int> out;
        for (int i = 0; i < (int)Notes().m_TextList.GetCount(); ++i)
            if (Notes().m_TextList[i].bSelected)
                out.push_back(i);
        return out;
    }

    CCanvasHarness h;
    CInput in;
    CWinThread* m_pThread = nullptr;
    CWnd* m_pOldMain = nullptr;
};
