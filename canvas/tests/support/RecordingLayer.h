/*
 * Gives test layers a base whose overrides each write one entry to a log that several layers can
 * share, so the order of calls between layers can be checked too. A derived layer calls the base
 * version of a method first and then does its own work, which puts the entry before any effect of
 * the call.
 */
#pragma once
// A layer that logs every call the canvas makes ("name:Operation") and otherwise does nothing;
// the test box and link layers build on it.
#include <TesselLib.h>
#include "CallLog.h"

class CRecordingLayer : public CDrawObject
{
public:
    CRecordingLayer(const char* szName, CCallLog* pLog) : m_strName(szName), m_pLog(pLog) {}

    void OnMouseMove(UINT, CPoint) override { Log("OnMouseMove"); }
    void OnLButtonDown(UINT, CPoint) override { Log("OnLButtonDown"); }
    void OnLButtonUp(UINT, CPoint) override { Log("OnLButtonUp"); }
    void OnLButtonDblClk(UINT, CPoint) override { Log("OnLButtonDblClk"); }
    void OnRButtonUp(UINT, CPoint) override { Log("OnRButtonUp"); }
    void OnKeyDown(UINT, UINT, UINT) override { Log("OnKeyDown"); }
    void OnKeyUp(UINT, UINT, UINT) override { Log("OnKeyUp"); }
    void Move(CPoint delta, int bFinal) override
    {
        // The arguments are part of the entry, as in "name:Move(5,-3,1)", so CCallLog::Of("Move")
        // finds nothing; search by the prefix "name:Move(" or by the full text.
        Log("Move(" + std::to_string(delta.x) + "," + std::to_string(delta.y) + "," + std::to_string(bFinal) + ")");
    }
    void SelectObjByPoint(const CPoint&, int, int) override { Log("SelectObjByPoint"); }
    void SelectObjByRect(const CRect&, int, int) override { Log("SelectObjByRect"); }
    void SelectObjByReverseRect(const CRect&, int, int) override { Log("SelectObjByReverseRect"); }
    void DeleteObj() override { Log("DeleteObj"); }
    void OnSelectAll() override { Log("OnSelectAll"); }
    void PaintSingle(HDC) override { Log("PaintSingle"); }
    void PaintMulti(HDC) override { Log("PaintMulti"); }
    void PaintSelObj(HDC) override { Log("PaintSelObj"); }

protected:
    void Log(const std::string& op)
    {
        // A layer built with a null log works as usual and records nothing.
        if (m_pLog != nullptr)
            m_pLog->Add(m_strName + ":" + op);
    }
    std::string m_strName;
    CCallLog* m_pLog;
};
