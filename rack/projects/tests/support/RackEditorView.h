#pragma once
// An effect view of the rack host: a CViewEx child of the host around one real graph editor (its
// canvas host's frame is moved into the view), with the view's project object over the editor's
// graph and notes. It keeps the project name and the edit lock as the KX and VST views do and
// resets the hardware linker when the project asks.
//
// Ownership: the rack host owns the view and the editor's canvas host; the view owns its project
// object; the engine is the test's. UI thread only.
#include <EffPrjFile.h>
#include <ViewEx.h>
#include <memory>
#include <string>
#include <vector>
#include "GraphCanvasHost.h"

class CBrennet;
class IRackShell;

class CRackEditorView : public CViewEx
{
public:
    // pBrennet: the hardware editor behind a KX view (its linker is reset by a new project), or
    // null for a VST view.
    CRackEditorView(CGraphCanvasHost& editor, CTextObjList& notes, CBrennet* pBrennet);
    ~CRackEditorView() override;

    // The view at rc in the host, the editor's frame filling it, and the view's project object of
    // the kind over the engine's graph.
    BOOL CreateIn(CWnd* pHost, const CRect& rc, UINT nID, SonaferDealEntry* pEngine, int nKind, IRackShell* pShell);
    // Ends the editor's windows and the project object while the engine still lives.
    void Close();

    void CancelHandTool() override {}
    void GetLPDrawTextList(CTextObjList** ppList) override { *ppList = &m_Notes; }
    void ClearAllTextList() override;
    void OnResetLinker() override;
    void SetProjectTitle(CString strTitle) override;
    int GetEditLock() override { return m_bLock; }
    void SetEditLock(int bLock) override { m_bLock = bLock; }
    int IsProjectModified() override;

    CEffPrjFile& PrjFile() { return *m_pPrjFile; }
    CGraphCanvasHost& m_Editor;
    std::vector<std::wstring> m_Titles;

private:
    CTextObjList& m_Notes;
    CBrennet* m_pBrennet;
    std::unique_ptr<CEffPrjFile> m_pPrjFile;
    int m_bLock = 0;
};
