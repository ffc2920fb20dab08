#pragma once
// The text-note layer of one canvas: free notes beside the effects, placed with a click, moved by
// dragging, selected, deleted and edited through the application's text command. Notes live in
// window pixels (they neither zoom nor scroll); the controller feeds this layer the mouse in
// window pixels and draws it under the effects. Every change is recorded in the graph's undo
// history as a text-note record; the history applies such records to m_TextList directly.
//
// Ownership: the controller (CTessel) creates, binds and deletes it; the notes are held here.
// The undo history and the controller are borrowed. UI thread only.
#include <Sonafer.h>
#include "TesselExport.h"

class CTessel;

class TESSEL_API CDrawTextObject
{
public:
    CDrawTextObject();
    ~CDrawTextObject();
    CDrawTextObject(const CDrawTextObject&) = delete;
    CDrawTextObject& operator=(const CDrawTextObject&) = delete;

    void Init(CUnRedo* pUnRedo, CTessel* pTessel);

    // Press: place the armed template, toggle a note with Ctrl, or select and start a drag.
    void OnLButtonDown(UINT nFlags, CPoint point);
    // Drags the selected notes while the left button is held inside the client at the press.
    void OnMouseMove(UINT nFlags, CPoint point);
    // Ends the gesture: a plain click reselects, a drag is recorded.
    void OnLButtonUp(UINT nFlags, CPoint point);
    // 0 on no note, 1 on an unselected note, 2 on a selected one (the editors' note menu).
    UINT OnRButtonUp(UINT nFlags, CPoint point);
    // The lowest note whose rectangle holds the point (right and bottom edges excluded).
    BOOL IsPointInText(CPoint point, int* pIndex);
    // 1 when the first note holding the point is selected; its index is stored when it is not.
    BOOL IsClickedInSelText(CPoint point, int* pIndex);
    // Removes the selected notes, recorded as one delete record (grouping is the caller's).
    void DeleteTextObj();
    void SelectTextByIndex(int nIndex);
    void DrawEditText(HDC hDC);
    // Sends ID_TEXT_NOTE to the main window for the note under the point, which edits it
    // before the call returns.
    BOOL OnEditText(CPoint point);
    int GetSelectCount();
    void CancelSelect();

    int m_nEditIndex;        // the note being edited through the text command; -1 otherwise
    text_obj m_NewText;      // the note to place next, or the copy of the note being edited
    int m_bDrawNewText;      // placement armed: the next press places m_NewText
    int m_bDragging;
    CTextObjList m_TextList; // the notes, in drawing order
    CUnRedo* m_pUnRedo;
    CTessel* m_pTessel;
    CTextObjList m_OldTextList;  // the notes at the last press on a note
    int m_bTextMoved;
    CPoint m_ptLast;
    CRect m_rcDragBound;
    CPoint m_ptStep;
    int m_bChanged;          // this gesture dragged or toggled a note

private:
    void PlaceNewText(CPoint point, int nObjectsSelected);
    void PressOnNote(int nIndex, BOOL bCtrl, int nObjectsSelected);
    // Takes the notes as they are and the client rectangle, for a drag that may start now.
    void TakeDragStart();
    void RecordMoves();
    void AddRecord(SOBJ_DATA& record, OP_TYPE op, BOOL bGroup);
    void EmptyObjectSelection();
    int ObjectSelectionCount() const;
    static BOOL NotesDiffer(const text_obj& a, const text_obj& b);
    static void DrawNote(HDC hDC, const text_obj& note);
};
