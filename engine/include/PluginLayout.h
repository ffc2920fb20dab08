#pragma once
// Arranges a whole graph on the canvas in one step: each connected part in columns from left to
// right along the signal flow, anchored at its heaviest node, collisions resolved on a grid of
// 100 x 105 cells, the parts stacked one below the other, and the nodes without links in a last
// row. Writes only the nodes' positions and their layout column, row and weight; the editor
// records the moves for undo.
//
// Threads: UI thread. Ownership: borrows the plug-in list; the grid and the lists are scratch
// state of one Layout call.
#include <QxMfc.h>
#include "SonaferExport.h"
#include "SmPluginList.h"

class CPlugInList;
class CSmpEffect;
class CIDPinList;

class SONAFER_API CPluginLayout
{
public:
    enum
    {
        GRID_ROWS = 100,
        GRID_COLUMNS = 400,
        CELL_WIDTH = 100,
        CELL_HEIGHT = 105,
        PART_GAP = 115,
        ORIGIN_COLUMN = 266,
        ORIGIN_ROW = 30,
        USED_ROWS = 100,       // rows -30 to 69 of a downstream walk
        USED_ROW_OFFSET = 30,
    };

    CPluginLayout(CPlugInList* pList, HWND hWnd);
    ~CPluginLayout();
    CPluginLayout(const CPluginLayout&) = delete;
    CPluginLayout& operator=(const CPluginLayout&) = delete;

    // Does nothing for fewer than two nodes.
    void Layout();

protected:
    void BuildLink();
    void InitMatrix(const CPoint& origin);
    int IsInMatrix(CSmpEffect* pNode);
    CSmpEffect* IsMatrixOccupy(CSmpEffect* pNode);
    int IsSpaceAvailable(int nColumn, int nRow, int nRows, int nColumns);
    int MatrixAdd(CSmpEffect* pNode);
    void MatrixRemove(CSmpEffect* pNode);
    void RemoveFromMatrix(CSmpEffect* pNode);
    void MoveBackward(CSmpEffect* pNode, int nShift);
    void MakeEmptySpace(CSmpEffect* pNode);
    void TraverseBefore(CSmpEffect* pNode, CSmpEffect* pFrom, CPoint cell);
    void TraverseAfter(CSmpEffect* pNode, CSmpEffect* pFrom, CPoint cell);
    void GetUsedRows(CIDPinList* pOutputPins, int nHighestPin, int* pRows, int nRowCount);

    CPlugInList* m_pPlugInList;
    HWND m_hWnd;                 // kept for the editor; the layout draws nothing
    CSmPluginList m_PlacedList;  // nodes of the current part, in the order their placement ended
    CSmPluginList m_BranchList;  // nodes with two or more downstream peers, once per visit
    CSmpEffect** m_pMatrix;      // GRID_ROWS x GRID_COLUMNS, row-major; null: free
    int m_nOriginColumn;
    int m_nOriginRow;
    int m_nTopRow;
    int m_nBottomRow;
    int m_nLeftColumn;
    int m_nRightColumn;
    int m_nXOffset;
    int m_nYOffset;

private:
    CSmpEffect* WeighPart(CSmpEffect* pSeed);
    void WeighDownstream(CSmpEffect* pNode, CSmpEffect*& pAnchor);
    void Weigh(CSmpEffect* pNode, CSmpEffect*& pAnchor);
    void JoinWeighed(CSmpEffect* pNode, CSmpEffect*& pAnchor);
    void EnterPlacedNode(CSmpEffect* pNode);
    static bool InWayYields(CSmpEffect* pEntering, CSmpEffect* pInWay);
    void PlacePart();
    CSmpEffect* Peer(int nID);
    CSmpEffect*& Cell(int nColumn, int nRow) { return m_pMatrix[nRow * GRID_COLUMNS + nColumn]; }
    bool IsInGrid(int nColumn, int nRow) const
    {
        return nColumn >= 0 && nColumn < GRID_COLUMNS && nRow >= 0 && nRow < GRID_ROWS;
    }
    // Walks stop deeper than the graph has nodes: only a loop (a damaged project) gets there.
    bool EnterWalk();
    void LeaveWalk() { --m_nDepth; }

    CSmPluginList m_WeighedList;
    int m_nDepth;
};
