/*
 * Keeps the text notes of a canvas: places, selects, drags, deletes and draws them, and records
 * the changes for undo. A press on a note copies the whole list to m_OldTextList, mouse moves
 * shift the selected notes, and the release compares the list with that copy to build the undo
 * record. Note selection is a flag in each note, apart from the object list's selection, which is
 * emptied when a note is pressed without Ctrl or a new one is placed. Points and note boxes are
 * window pixels.
 */
#include "DrawTextObject.h"
#include <GdiSelection.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include "Tessel.h"
#include "DrawObjList.h"
#include "SelObjList.h"
#include "TesselIds.h"

CDrawTextObject::CDrawTextObject()
    : m_nEditIndex(-1), m_bDrawNewText(0), m_bDragging(0), m_pUnRedo(NULL), m_pTessel(NULL), m_bTextMoved(0),
      m_ptLast(0, 0), m_rcDragBound(0, 0, 0, 0), m_ptStep(0, 0), m_bChanged(0)
{
}

CDrawTextObject::~CDrawTextObject()
{
    m_TextList.RemoveAll();
    m_OldTextList.RemoveAll();
}

void CDrawTextObject::Init(CUnRedo* pUnRedo, CTessel* pTessel)
{
    m_pUnRedo = pUnRedo;
    m_pTessel = pTessel;
}

int CDrawTextObject::ObjectSelectionCount() const
{
    if (m_pTessel == NULL || m_pTessel->m_pObjList == NULL || m_pTessel->m_pObjList->m_pSelObjList == NULL)
        return 0;
    return m_pTessel->m_pObjList->m_pSelObjList->GetCount();
}

void CDrawTextObject::EmptyObjectSelection()
{
    if (ObjectSelectionCount() > 0)
        m_pTessel->m_pObjList->m_pSelObjList->CancleSelect();
}

void CDrawTextObject::AddRecord(SOBJ_DATA& record, OP_TYPE op, BOOL bGroup)
{
    if (m_pUnRedo == NULL)
        return;
    // The flag is raised for this one Add and lowered straight after. DeleteTextObj passes FALSE
    // and so leaves the flag as its caller set it.
    if (bGroup)
        m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, op);
    if (bGroup)
        m_pUnRedo->SetSameDo(0);
}

void CDrawTextObject::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bTextMoved = 0;
    // Each gesture starts unmarked, so a plain click after a drag narrows the selection again.
    m_bChanged = 0;
    m_ptLast = point;
    const int nObjects = ObjectSelectionCount();
    int nIndex = -1;
    // A pending new note comes before the hit test, so a press on top of an existing note still
    // places the new one. A press on empty space clears the note selection unless Ctrl is held.
    if (m_bDrawNewText)
        PlaceNewText(point, nObjects);
    else if (IsPointInText(point, &nIndex))
        PressOnNote(nIndex, (nFlags & MK_CONTROL) != 0, nObjects);
    else if (!(nFlags & MK_CONTROL))
    {
        CancelSelect();
        m_bDragging = 0;
    }
}

void CDrawTextObject::PlaceNewText(CPoint point, int nObjectsSelected)
{
    if (nObjectsSelected > 0)
        EmptyObjectSelection();
    CancelSelect();
    // The box runs down from the press point by the font height. lfHeight is negative when it
    // gives a character height, hence abs: at (100,50) with width 80 and height -16 the box is
    // (100,50,180,66).
    m_NewText.nOriginX = point.x;
    m_NewText.nOriginY = point.y;
    ::SetRect(&m_NewText.rcBox, point.x, point.y, point.x + m_NewText.nTextWidth,
              point.y + abs(m_NewText.lfFont.lfHeight));
    const int nIndex = m_TextList.Add(m_NewText);
    m_TextList[nIndex].bSelected = 1;   // the list stores notes unselected
    m_bDrawNewText = 0;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_TEXT;
    // Taken from the list and not from m_NewText, so the record holds the note as the list stored
    // it.
    record.m_TextObjList.Add(m_TextList[nIndex]);
    AddRecord(record, OP_ADD, TRUE);
    // The new note follows the mouse at once; a drag of it is a step of its own after the add,
    // so undo puts it back where it was placed.
    TakeDragStart();
    m_bDragging = 1;
}

void CDrawTextObject::TakeDragStart()
{
    // RecordMoves later pairs this copy with the live list by index, so it must be taken before
    // the first move.
    m_OldTextList = m_TextList;
    // Without a window the bound keeps its previous value; the initial zero rectangle lets only
    // the point (0,0) through in OnMouseMove.
    if (m_pTessel != NULL && m_pTessel->m_hWnd != NULL)
        ::GetClientRect(m_pTessel->m_hWnd, &m_rcDragBound);
}

void CDrawTextObject::PressOnNote(int nIndex, BOOL bCtrl, int nObjectsSelected)
{
    TakeDragStart();
    if (nObjectsSelected > 0)
    {
        // Ctrl on a note while objects are selected drops the note selection and keeps the
        // objects; no drag is started.
        if (bCtrl)
        {
            CancelSelect();
            return;
        }
        EmptyObjectSelection();
    }
    text_obj& note = m_TextList[nIndex];
    // Ctrl toggles this note alone and starts no drag. Marking the gesture as changed records that
    // the selection was altered on purpose.
    if (bCtrl)
    {
        note.bSelected = !note.bSelected;
        m_bChanged = 1;
        m_bDragging = 0;
        return;
    }
    // Pressing a note that is already selected keeps the whole selection, so that all selected
    // notes can be dragged together. Narrowing to the pressed note waits for the release.
    if (!note.bSelected)
    {
        CancelSelect();
        note.bSelected = 1;
    }
    m_bDragging = 1;
}

void CDrawTextObject::OnMouseMove(UINT nFlags, CPoint point)
{
    // The button is tested as well as the flag, so a drag whose release never arrived does not go
    // on moving notes.
    if (!m_bDragging || !(nFlags & MK_LBUTTON))
        return;
    // A point outside the client area is dropped without updating m_ptLast, so the next step spans
    // the gap: last point (10,10), then (-5,10) ignored, then (4,12) gives a step of (-6,2).
    if (point.x < 0 || point.x > m_rcDragBound.right || point.y < 0 || point.y > m_rcDragBound.bottom)
        return;
    m_ptStep = CPoint(point.x - m_ptLast.x, point.y - m_ptLast.y);
    m_ptLast = point;
    m_bChanged = 1;
    if (m_ptStep == CPoint(0, 0))
        return;
    for (int i = 0; i < (int)m_TextList.GetCount(); ++i)
    {
        text_obj& note = m_TextList[i];
        if (!note.bSelected)
            continue;
        ::OffsetRect(&note.rcBox, m_ptStep.x, m_ptStep.y);
        note.nOriginX += m_ptStep.x;
        note.nOriginY += m_ptStep.y;
        // Set only when a selected note was really shifted; the release records nothing without
        // it.
        m_bTextMoved = 1;
    }
}

// A release ends the drag whatever the keys: a drag released with Ctrl held is recorded too, so
// no moved note is left without an undo record.
void CDrawTextObject::OnLButtonUp(UINT, CPoint point)
{
    if (m_bDragging)
    {
        // No move came since the press, so this was a plain click: the selection narrows to the
        // note under the pointer.
        if (!m_bChanged)
        {
            CancelSelect();
            int nIndex = -1;
            if (IsPointInText(point, &nIndex))
                m_TextList[nIndex].bSelected = 1;
        }
        else if (m_bTextMoved)
            RecordMoves();
    }
    // The copy serves one gesture only and is dropped however the gesture ended.
    m_OldTextList.RemoveAll();
    m_bDragging = 0;
    m_bTextMoved = 0;
}

void CDrawTextObject::RecordMoves()
{
    if (m_pUnRedo == NULL)
        return;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_TEXT;
    // Pairing by index needs both lists in the same order. The shorter count and the ID test below
    // skip whatever does not match.
    const int nCount = (int)std::min(m_OldTextList.GetCount(), m_TextList.GetCount());
    for (int i = 0; i < nCount; ++i)
    {
        text_update_obj change;
        change.first = m_OldTextList[i];
        change.second = m_TextList[i];
        // Both states are recorded unselected, so the selection at the time of the drag does not
        // become part of the undo data.
        change.first.bSelected = change.second.bSelected = 0;
        if (change.first.nID != change.second.nID || !NotesDiffer(change.first, change.second))
            continue;
        change.nID = change.first.nID;
        record.m_TextUpdateList.Add(change);
    }
    // Notes dragged back to where they started do not differ, so such a drag adds no undo step.
    if (record.m_TextUpdateList.GetCount() > 0)
        AddRecord(record, OP_UPDATE, TRUE);
}

BOOL CDrawTextObject::NotesDiffer(const text_obj& a, const text_obj& b)
{
    // strncmp stops at the terminator or after TEXT_SIZE characters, so a text that fills its
    // field is not read past the end.
    return !::EqualRect(&a.rcBox, &b.rcBox) || strncmp(a.szText, b.szText, text_obj::TEXT_SIZE) != 0 ||
           a.crColor != b.crColor || a.lfFont.lfHeight != b.lfFont.lfHeight ||
           a.lfFont.lfFaceName[0] != b.lfFont.lfFaceName[0] || a.nOriginX != b.nOriginX || a.nOriginY != b.nOriginY ||
           a.nID != b.nID;
}

UINT CDrawTextObject::OnRButtonUp(UINT, CPoint point)
{
    // Answers 0 when no note is hit, 1 for an unselected note and 2 for a selected one. Only the
    // last case keeps the note selection.
    int nIndex = -1;
    if (!IsPointInText(point, &nIndex))
    {
        CancelSelect();
        return 0;
    }
    m_bDragging = 0;
    m_bChanged = 0;
    if (m_TextList[nIndex].bSelected)
        return 2;
    CancelSelect();
    return 1;
}

BOOL CDrawTextObject::IsPointInText(CPoint point, int* pIndex)
{
    // The lowest index wins where boxes overlap, and *pIndex is left alone on a miss. PtInRect
    // excludes the right and bottom edges: for the box (100,50,180,66) the point (180,60) is
    // outside.
    for (int i = 0; i < (int)m_TextList.GetCount(); ++i)
    {
        if (::PtInRect(&m_TextList[i].rcBox, point))
        {
            if (pIndex != NULL)
                *pIndex = i;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CDrawTextObject::IsClickedInSelText(CPoint point, int* pIndex)
{
    int nIndex = -1;
    if (!IsPointInText(point, &nIndex))
        return FALSE;
    if (m_TextList[nIndex].bSelected)
        return TRUE;
    // The index is written only when an unselected note is hit. FALSE also means that no note was
    // hit, so a caller must preset *pIndex, to -1 for instance, to tell the two apart.
    if (pIndex != NULL)
        *pIndex = nIndex;
    return FALSE;
}

void CDrawTextObject::DeleteTextObj()
{
    SOBJ_DATA record;
    record.m_nKind = SOBJ_TEXT;
    // The index advances only when nothing was removed, because RemoveAt shifts the rest down:
    // after removing note 0, the former note 1 is at index 0 and must be tested too.
    for (int i = 0; i < (int)m_TextList.GetCount();)
    {
        if (m_TextList[i].bSelected == 1)
        {
            record.m_TextObjList.Add(m_TextList[i]);
            m_TextList.RemoveAt(i);
        }
        else
            ++i;
    }
    // Without a selected note no record is added, so undo gets no empty step.
    if (record.m_TextObjList.GetCount() > 0)
        AddRecord(record, OP_DELETE, FALSE);
}

void CDrawTextObject::SelectTextByIndex(int nIndex)
{
    // An index out of range is ignored; notes already selected stay so.
    if (nIndex >= 0 && nIndex < (int)m_TextList.GetCount())
        m_TextList[nIndex].bSelected = 1;
}

void CDrawTextObject::DrawNote(HDC hDC, const text_obj& note)
{
    CGdiSelection font(hDC, ::CreateFontIndirectW(&note.lfFont), CGdiSelection::OWN);
    ::SetTextColor(hDC, note.crColor);
    // A note read from a damaged file may lack its terminator: the text ends with its field.
    ::TextOutA(hDC, note.nOriginX, note.nOriginY, note.szText, (int)strnlen(note.szText, text_obj::TEXT_SIZE));
    if (note.bSelected)
    {
        CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, RGB(255, 255, 0)), CGdiSelection::OWN);
        // Drawn as four lines because Rectangle would also fill the inside with the current brush
        // and cover the text.
        const RECT& rc = note.rcBox;
        ::MoveToEx(hDC, rc.left, rc.top, NULL);
        ::LineTo(hDC, rc.left, rc.bottom);
        ::LineTo(hDC, rc.right, rc.bottom);
        ::LineTo(hDC, rc.right, rc.top);
        ::LineTo(hDC, rc.left, rc.top);
    }
}

void CDrawTextObject::DrawEditText(HDC hDC)
{
    // Painted in list order, so a later note covers an earlier one.
    for (int i = 0; i < (int)m_TextList.GetCount(); ++i)
        DrawNote(hDC, m_TextList[i]);
}

BOOL CDrawTextObject::OnEditText(CPoint point)
{
    int nIndex = -1;
    if (!IsPointInText(point, &nIndex))
        return FALSE;
    // Valid only while the command below is being handled: SendMessage waits for the handler, and
    // the index then goes back to -1.
    m_nEditIndex = nIndex;
    // This replaces whatever m_NewText held with an unselected copy of the note.
    m_NewText = m_TextList[nIndex];
    m_NewText.bSelected = 0;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL)
        ::SendMessage(pMain->m_hWnd, WM_COMMAND, ID_TEXT_NOTE, 0);
    m_nEditIndex = -1;
    // TRUE means a note was hit, even when there was no main window to receive the command.
    return TRUE;
}

int CDrawTextObject::GetSelectCount()
{
    int nCount = 0;
    // Uses the same test as DeleteTextObj, so the count equals the number of notes a delete would
    // remove.
    for (int i = 0; i < (int)m_TextList.GetCount(); ++i)
        nCount += m_TextList[i].bSelected == 1;
    return nCount;
}

void CDrawTextObject::CancelSelect()
{
    // Clears the flags only; no repaint is requested here.
    for (int i = 0; i < (int)m_TextList.GetCount(); ++i)
        m_TextList[i].bSelected = 0;
}
