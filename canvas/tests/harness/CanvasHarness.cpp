/*
 * Puts a working graph editor together from the canvas, its view, a plug-in host and an undo
 * history. The constructor points the engine calls of the undo history at the harness's own graph,
 * and Create then makes the windows and connects the canvas to them. From then on the view sends
 * paint and input to the harness, which handles a few keys and clicks itself and passes the rest
 * to the canvas. Note commands come back through the frame, which changes the shared note list and
 * records the edit. Create has to succeed before any input is sent, and the destructor takes
 * things apart in a fixed order.
 */
#include "CanvasHarness.h"

namespace
{
// Builds a path beside the running program, so loading does not depend on the current directory.
// For C:\t\a.exe the name x.dll gives C:\t\x.dll.
std::string ProgramFolderFile(const char* szFile)
{
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    *strrchr(szPath, '\\') = 0;
    return std::string(szPath) + "\\" + szFile;
}

// Reverses the cast made in the constructor. The pointer is really the harness, so it may only be
// passed around and cast back, never used as a SonaferDealEntry.
CCanvasHarness* Of(SonaferDealEntry* pEngine)
{
    return reinterpret_cast<CCanvasHarness*>(pEngine);
}

// The engine as the history sees it: loads into the harness's graph; nothing runs, so there is
// nothing to stop.
CSmpEffect* LoadInto(SonaferDealEntry* e, const char* szPath)
{
    return Of(e)->m_Host.LoadPlugin(szPath);
}
int Stopped(SonaferDealEntry*) { return 1; }
int Stop(SonaferDealEntry*) { return 1; }
void Start(SonaferDealEntry*, int) {}
HWND NoRackWnd(SonaferDealEntry*) { return NULL; }
int Idle(SonaferDealEntry*) { return 1; }
} // namespace

// ---- the frame

BEGIN_MESSAGE_MAP(CHarnessFrame, CWnd)
    ON_COMMAND(ID_TEXT_NOTE, &CHarnessFrame::OnTextNote)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CHarnessFrame::CreateFrame(int x, int y, int cx, int cy, DWORD dwFrame)
{
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    // Clipping the children keeps the frame's black background from being painted over the canvas.
    const DWORD dwStyle = dwFrame | WS_CLIPCHILDREN;
    const DWORD dwExStyle = dwFrame == WS_POPUP ? WS_EX_TOOLWINDOW : 0;
    // cx and cy are the client size. AdjustWindowRectEx grows the rectangle outward, and its left
    // and top can turn negative, so the outer size is taken from the differences.
    RECT rc = {0, 0, cx, cy};
    ::AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    return CreateEx(dwExStyle, szClass, L"Tessel canvas harness", dwStyle, x, y, rc.right - rc.left,
                    rc.bottom - rc.top, NULL, NULL);
}

void CHarnessFrame::OnSize(UINT, int cx, int cy)
{
    // The frame can be sized before its view exists.
    if (m_Harness.m_View.m_hWnd != NULL)
        m_Harness.m_View.MoveWindow(0, 0, cx, cy);
}

void CHarnessFrame::OnSetFocus(CWnd*)
{
    // Passes the focus on, so that key presses reach the canvas and not the frame.
    if (m_Harness.m_View.m_hWnd != NULL)
        m_Harness.m_View.SetFocus();
}

void CHarnessFrame::OnTextNote()
{
    // Counts every command, even one that EditNote then drops.
    ++m_nTextNotes;
    const int nIndex = m_Harness.m_Tessel.m_pDrawTextObject->m_nEditIndex;
    if (nIndex == -1)
        ArmNewNote();
    else
        EditNote(nIndex);
}

void CHarnessFrame::ArmNewNote()
{
    CDrawTextObject& notes = *m_Harness.m_Tessel.m_pDrawTextObject;
    notes.m_NewText = m_Harness.MakeNote("New note", 0, 0);
    // The ID is set after the assignment, which replaces the whole template.
    notes.m_NewText.nID = notes.m_TextList.GetAvalableID();
    notes.m_bDrawNewText = 1;
}

void CHarnessFrame::EditNote(int nIndex)
{
    CDrawTextObject& notes = *m_Harness.m_Tessel.m_pDrawTextObject;
    // An index that no longer fits the list ends the command without a change or a record.
    if (nIndex < 0 || nIndex >= (int)notes.m_TextList.GetCount())
        return;
    text_obj edited = notes.m_NewText;
    // A missing callback counts as a cancelled dialog: the list and the history stay as they were.
    if (!m_fnEditNote || !m_fnEditNote(edited))
        return;
    text_update_obj change;
    change.nID = notes.m_TextList[nIndex].nID;
    // The old note has to be copied before SetAt overwrites it, or undo would have nothing to
    // restore.
    change.first = notes.m_TextList[nIndex];
    change.second = edited;
    // SetAt replaces the selection flag as well, so the flag is kept and put back; editing a note
    // must not change what is selected.
    const int bSelected = notes.m_TextList[nIndex].bSelected;
    notes.m_TextList.SetAt(nIndex, edited);
    notes.m_TextList[nIndex].bSelected = bSelected;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_TEXT;
    record.m_TextUpdateList.Add(change);
    m_Harness.m_UnRedo.SetSameDo(1);
    m_Harness.m_UnRedo.Add(&record, OP_UPDATE);
    m_Harness.m_UnRedo.SetSameDo(0);
}

// ---- the harness

CCanvasHarness::CCanvasHarness()
    : m_LinkLayer(&m_Log), m_BoxLayer(&m_Log), m_State(OP_OBJ_IDLE),
      m_UnRedo(&m_Host.m_PlugInList, reinterpret_cast<SonaferDealEntry*>(this),
               &m_Tessel.m_pDrawTextObject->m_TextList, nullptr),
      m_Frame(*this), m_nLastNoteMenu(0), m_pOldCalls(CUnRedo::GetEngineCalls())
{
    // m_pOldCalls already holds the former table, read in the initialiser list. That list also
    // follows m_pDrawTextObject inside m_Tessel, so m_Tessel must stay declared before m_UnRedo.
    CUnRedo::SetEngineCalls(EngineCalls());
    m_Layers.Add(&m_LinkLayer);
    m_Layers.Add(&m_BoxLayer);
    m_ObjList.m_pObjList = &m_Layers;
    m_ObjList.m_pSelObjList = &m_Sel;
    m_UnRedo.SetEnable(1);
}

CCanvasHarness::~CCanvasHarness()
{
    // Detached first, so that messages sent while the windows are destroyed do not reach a harness
    // that is being taken apart.
    m_View.SetSink(nullptr);
    if (m_Frame.m_hWnd != NULL)
        m_Frame.DestroyWindow();
    // The history goes while the graph and this harness's engine calls are still in place; the
    // former calls come back last.
    m_UnRedo.ClearAll();
    m_Host.RemoveAll();
    CUnRedo::SetEngineCalls(m_pOldCalls);
}

const SUnRedoEngineCalls* CCanvasHarness::EngineCalls()
{
    // Static, because CUnRedo keeps using the table after this returns. The entries are matched by
    // position, so their order must follow the fields of SUnRedoEngineCalls.
    static const SUnRedoEngineCalls calls = {LoadInto, Stopped, Stop, Start, NoRackWnd, Idle};
    return &calls;
}

BOOL CCanvasHarness::Create(int x, int y, int cx, int cy, DWORD dwFrame)
{
    if (!m_Frame.CreateFrame(x, y, cx, cy, dwFrame))
        return FALSE;
    if (!m_View.CreateChild(&m_Frame, cx, cy))
        return FALSE;
    // The scroll helper gets its transform and plug-in list before the object list and the canvas
    // receive it. Everything that takes m_hWnd has to come after CreateChild.
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, &m_Host.m_PlugInList);
    m_UnRedo.SetWnd(m_View.m_hWnd);
    m_ObjList.InitScrollHelperData(&m_View.m_ScrollHelper);
    m_Tessel.InitTessel(m_View.m_hWnd, &m_Host.m_PlugInList, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo,
                        &m_View.m_ScrollHelper);
    // The sink is set once the canvas is connected, so no event reaches it half initialised.
    m_View.SetSink(this);
    m_Frame.ShowWindow(dwFrame == WS_POPUP ? SW_SHOWNA : SW_SHOW);
    return TRUE;
}

// Returns null when the plug-in cannot be loaded. The position is set directly and adds no undo
// step.
CSmpEffect* CCanvasHarness::LoadGain(int x, int y)
{
    CSmpEffect* pEffect = m_Host.LoadPlugin(ProgramFolderFile("QxTestGain.dll").c_str());
    if (pEffect != nullptr)
    {
        pEffect->m_x = x;
        pEffect->m_y = y;
    }
    return pEffect;
}

void CCanvasHarness::AddAsioNodes(CPoint ptInput, CPoint ptOutput)
{
    for (int id : {(int)CSmpEffect::ASIO_INPUT_ID, (int)CSmpEffect::ASIO_OUTPUT_ID})
    {
        const bool bInput = id == CSmpEffect::ASIO_INPUT_ID;
        CSmpEffect* p = new CSmpEffect(id);
        p->m_nPlugInID = id;
        p->m_nPortKind = bInput ? 0 : 2;
        strcpy(p->m_szName, "ASIO");
        // The input node feeds the graph, so it has 0 input and 16 output pins; the output node
        // has them the other way round.
        p->InitEffectUIAttr(bInput ? 0 : 16, bInput ? 16 : 0, 1);
        const CPoint& at = bInput ? ptInput : ptOutput;
        p->m_x = at.x;
        p->m_y = at.y;
        for (int c = 0; c < ASIO_CHANNEL_NAMES; ++c)
        {
            const std::string name = std::string(bInput ? "Mic " : "Out ") + std::to_string(c + 1);
            if (bInput)
                p->m_InAsioChaNameList.Add(InAsioChannelName(name.c_str()));
            else
                p->m_OutAsioChaNameList.Add(OutAsioChannelName(name.c_str()));
        }
        // Only pins 0 to 7 get a channel. With four names, pins 4 to 7 have a channel without a
        // name, and pins 8 to 15 have no channel.
        for (int pin = 0; pin < 8; ++pin)
        {
            if (bInput)
                p->m_InLinkAsioList.Add(SLinkASIOChannel(pin, pin, ""));
            else
                p->m_OutLinkAsioList.Add(SLinkASIOChannel(pin, pin, ""));
        }
        // The host's list takes the node over, and RemoveAll in the destructor clears it.
        m_Host.m_PlugInList.Add(p);
    }
}

void CCanvasHarness::Link(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin)
{
    // Each end stores its own pin first and then the other node's ID and pin, with 1 marking the
    // output end. Link(A, 0, C, 1) puts (1, 0, C, 1) in A and (0, 1, A, 0) in C.
    pFrom->m_ChannelList.Add(SChannelAttr(1, nOutPin, pTo->m_nPlugInID, nInPin));
    pTo->m_ChannelList.Add(SChannelAttr(0, nInPin, pFrom->m_nPlugInID, nOutPin));
}

text_obj CCanvasHarness::MakeNote(const char* szText, int x, int y, int nWidth) const
{
    text_obj note;
    strncpy(note.szText, szText, text_obj::TEXT_SIZE - 1);
    note.crColor = RGB(255, 220, 120);
    note.nTextWidth = nWidth;
    // A negative height asks for a character height of 16 pixels, which matches the 16 pixel box
    // set below.
    note.lfFont.lfHeight = -16;
    note.lfFont.lfWeight = FW_NORMAL;
    note.lfFont.lfCharSet = DEFAULT_CHARSET;
    wcscpy(note.lfFont.lfFaceName, L"Arial");
    note.nOriginX = x;
    note.nOriginY = y;
    ::SetRect(&note.rcBox, x, y, x + nWidth, y + 16);
    return note;
}

// The editors' part: a double click on a box opens nothing here, elsewhere it may edit a note.
void CCanvasHarness::OnLButtonDblClk(UINT f, CPoint p)
{
    // Set again for every double click, before the canvas sees it, so a value from an earlier
    // click cannot decide this one.
    m_Tessel.m_bEditTextOnDblClk = !m_Tessel.IsPointInVst(p);
    m_Tessel.OnLButtonDblClk(f, p);
}

void CCanvasHarness::OnRButtonUp(UINT f, CPoint p)
{
    // The note layer works in logical coordinates, so the point is converted for it, while the
    // canvas gets the point as it came.
    m_nLastNoteMenu = m_Tessel.m_pDrawTextObject->OnRButtonUp(f, m_View.m_Transform.PhyToLog(p));
    m_Tessel.OnRButtonUp(f, p);
}

// The editors' keys: Delete removes the selection, Ctrl+Z and Ctrl+Y undo and redo, N arms a
// new note through the text command, everything else goes to the canvas.
void CCanvasHarness::OnKeyDown(UINT k, UINT r, UINT f)
{
    // Read here because the key message does not carry the state of Ctrl. Ctrl+Z or Ctrl+Y with
    // nothing to undo or redo, and Ctrl+N, fall through to the canvas.
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (k == VK_DELETE)
        m_Tessel.OnSymDel();
    else if (bCtrl && k == 'Z' && m_UnRedo.UndoEnable())
        m_UnRedo.Undo();
    else if (bCtrl && k == 'Y' && m_UnRedo.RedoEnable())
        m_UnRedo.Redo();
    else if (k == 'N' && !bCtrl)
        m_Frame.SendMessage(WM_COMMAND, ID_TEXT_NOTE, 0);
    else
    {
        m_Tessel.OnKeyDown(k, r, f);
        return;
    }
    m_View.Invalidate(FALSE);
}
