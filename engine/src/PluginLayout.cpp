/*
 * Arranges linked nodes on a canvas, one connected part at a time, by giving nodes cells and
 * turning the cells into positions. BuildLink starts a part at a node with outputs but no inputs,
 * weighs what it reaches and puts the heaviest node at (0, 0). TraverseBefore spreads cells
 * leftwards along inputs, TraverseAfter rightwards along outputs, and PlacePart enters the nodes
 * into a grid where collisions push them right. Parts stack downwards through m_nYOffset, with
 * unlinked nodes in a last row. The recursive walks share m_nDepth, so each successful EnterWalk
 * needs its LeaveWalk.
 */
#include "PluginLayout.h"
#include "PlugInList.h"
#include "SmpEffect.h"
#include <algorithm>

namespace
{
int BoxWidth(const CSmpEffect* p)
{
    return p->m_rcBox.right - p->m_rcBox.left;
}

int BoxHeight(const CSmpEffect* p)
{
    return p->m_rcBox.bottom - p->m_rcBox.top;
}

// Integer division adds a column once the width comes within 90 of the next multiple of
// CELL_WIDTH.
int FootprintColumns(const CSmpEffect* p)
{
    return (BoxWidth(p) + 90) / CPluginLayout::CELL_WIDTH;
}

// A node is entered into more rows than the grid is tested for it; the layout's numbers depend
// on both counts.
int EnteredRows(const CSmpEffect* p)
{
    return (BoxHeight(p) + 104) / CPluginLayout::CELL_HEIGHT;
}

int TestedRows(const CSmpEffect* p)
{
    return (BoxHeight(p) + 51) / CPluginLayout::CELL_HEIGHT;
}

int InputCount(const CSmpEffect* p)
{
    return p->m_pEffect != nullptr ? p->m_pEffect->numInputs : 0;
}

int OutputCount(const CSmpEffect* p)
{
    return p->m_pEffect != nullptr ? p->m_pEffect->numOutputs : 0;
}

bool IsPlaced(const CSmpEffect* p)
{
    return p->m_nLayoutColumn != CSmpEffect::NOT_PLACED || p->m_nLayoutRow != CSmpEffect::NOT_PLACED;
}

bool Contains(const CSmPluginList& list, const CSmpEffect* p)
{
    return list.GetIndexByObj(p) >= 0;
}
}

CPluginLayout::CPluginLayout(CPlugInList* pList, HWND hWnd)
    : m_pPlugInList(pList), m_hWnd(hWnd), m_pMatrix(new CSmpEffect*[GRID_ROWS * GRID_COLUMNS]()), m_nOriginColumn(0),
      m_nOriginRow(0), m_nTopRow(0), m_nBottomRow(0), m_nLeftColumn(0), m_nRightColumn(0), m_nXOffset(0),
      m_nYOffset(0), m_nDepth(0)
{
}

CPluginLayout::~CPluginLayout()
{
    m_PlacedList.RemoveAll();
    m_BranchList.RemoveAll();
    delete[] m_pMatrix;
}

void CPluginLayout::Layout()
{
    if (m_pPlugInList != nullptr && m_pPlugInList->GetCount() > 1)
        BuildLink();
}

// Ends recursion when links form a loop. With 3 nodes, depths 0 to 3 are accepted and a fifth
// nested walk is refused. A refused caller returns without LeaveWalk, as nothing was counted.
bool CPluginLayout::EnterWalk()
{
    if (m_nDepth > m_pPlugInList->GetCount())
        return false;
    ++m_nDepth;
    return true;
}

CSmpEffect* CPluginLayout::Peer(int nID)
{
    return m_pPlugInList->GetPlugInByID(nID);
}

// --- the whole layout ---------------------------------------------------------------------------

void CPluginLayout::BuildLink()
{
    m_nYOffset = 0;
    m_nDepth = 0;
    m_WeighedList.RemoveAll();
    const int nCount = m_pPlugInList->GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        CSmpEffect* p = m_pPlugInList->GetAt(i);
        p->m_nLayoutColumn = p->m_nLayoutRow = CSmpEffect::NOT_PLACED;
        p->m_nLayoutWeight = 1;
    }
    for (int i = 0; i < nCount; ++i)
    {
        CSmpEffect* pSeed = m_pPlugInList->GetAt(i);
        const CChannelList& links = pSeed->m_ChannelList;
        // m_WeighedList spans the parts: a source already reached through another source's part
        // must not start a second one.
        if (links.m_nInputPeerCount != 0 || links.m_nOutputPeerCount == 0 || Contains(m_WeighedList, pSeed))
            continue;
        m_PlacedList.RemoveAll();
        m_BranchList.RemoveAll();
        CSmpEffect* pAnchor = WeighPart(pSeed);
        TraverseBefore(pAnchor, nullptr, CPoint(0, 0));
        // The count is read again on each pass because TraverseAfter can append branches through
        // TraverseBefore.
        for (int b = 0; b < (int)m_BranchList.GetCount(); ++b)
        {
            CSmpEffect* p = m_BranchList[b];
            TraverseAfter(p, nullptr, CPoint(p->m_nLayoutColumn, p->m_nLayoutRow));
        }
        PlacePart();
    }
    int k = 0;
    for (int i = 0; i < nCount; ++i)
    {
        CSmpEffect* p = m_pPlugInList->GetAt(i);
        if (p->m_ChannelList.GetCount() != 0)
            continue;
        p->m_x = m_nXOffset + CELL_WIDTH * k++;
        p->m_y = m_nYOffset;
    }
}

// Enters the part's nodes into the grid, resolving collisions, and turns cells into positions.
void CPluginLayout::PlacePart()
{
    InitMatrix(CPoint(ORIGIN_COLUMN, ORIGIN_ROW));
    for (int i = 0; i < (int)m_PlacedList.GetCount(); ++i)
        EnterPlacedNode(m_PlacedList[i]);
    // Positions wait until the nodes are entered, since a late collision can still move earlier
    // ones. For a chain of one-column nodes in cells -2, -1 and 0, the left edge is two columns
    // before the origin, giving offsets of 0, 1 and 2 cell widths.
    for (int i = 0; i < (int)m_PlacedList.GetCount(); ++i)
    {
        CSmpEffect* p = m_PlacedList[i];
        p->m_x = (m_nOriginColumn + p->m_nLayoutColumn - m_nLeftColumn) * CELL_WIDTH + m_nXOffset;
        p->m_y = (m_nOriginRow + p->m_nLayoutRow - m_nTopRow) * CELL_HEIGHT + m_nYOffset;
    }
    // Both edges are inclusive, so rows 5 to 7 advance the offset by two cell heights plus
    // PART_GAP.
    if (m_PlacedList.GetCount() != 0)
        m_nYOffset += (m_nBottomRow - m_nTopRow) * CELL_HEIGHT + PART_GAP;
}

// One of the two yields, once: when the entering node yields, moving it enters it; when the node
// in the way yields, the entering node takes the place it left if that place is now free. A
// yielding node's further rows still name it where it stood, so asking again would only push it
// on, column after column.
void CPluginLayout::EnterPlacedNode(CSmpEffect* pNode)
{
    // An earlier collision may have entered this node already, as MoveBackward takes the outputs
    // of a moved node along.
    if (IsInMatrix(pNode))
        return;
    CSmpEffect* pInWay = IsMatrixOccupy(pNode);
    if (pInWay == nullptr)
    {
        MatrixAdd(pNode);
        return;
    }
    if (!InWayYields(pNode, pInWay))
    {
        MakeEmptySpace(pNode);
        return;
    }
    MakeEmptySpace(pInWay);
    if (IsMatrixOccupy(pNode) == nullptr)
        MatrixAdd(pNode);
}

// True moves the node already in the grid, false the entering one. The ID tests come first, so the
// ASIO input holds its place and the ASIO output gives way. After them, a fed node yields to an
// unfed one. Ties go two ways: with 2 outputs each, an unfed entering node moves; with 2 inputs
// each, the fed node in the way does.
bool CPluginLayout::InWayYields(CSmpEffect* pEntering, CSmpEffect* pInWay)
{
    if (pInWay->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID || pEntering->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID)
        return true;
    if (pInWay->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID || pEntering->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID ||
        pInWay->m_nPortKind == 0)
        return false;
    const bool bEnteringFed = pEntering->m_ChannelList.m_nInputPeerCount != 0;
    if (pInWay->m_ChannelList.m_nInputPeerCount == 0)
        return !bEnteringFed && OutputCount(pEntering) > OutputCount(pInWay);
    if (!bEnteringFed)
        return true;
    return InputCount(pEntering) <= InputCount(pInWay);
}

// --- weighing -----------------------------------------------------------------------------------

CSmpEffect* CPluginLayout::WeighPart(CSmpEffect* pSeed)
{
    CSmpEffect* pAnchor = nullptr;
    pSeed->m_nLayoutWeight = 1;
    JoinWeighed(pSeed, pAnchor);
    WeighDownstream(pSeed, pAnchor);
    return pAnchor;
}

// Needs the node's weight set beforehand, since it is compared here. On equal weights the node
// weighed first stays the anchor.
void CPluginLayout::JoinWeighed(CSmpEffect* pNode, CSmpEffect*& pAnchor)
{
    m_WeighedList.Add(pNode);
    if (pAnchor == nullptr || pNode->m_nLayoutWeight > pAnchor->m_nLayoutWeight)
        pAnchor = pNode;
}

void CPluginLayout::WeighDownstream(CSmpEffect* pNode, CSmpEffect*& pAnchor)
{
    if (!EnterWalk())
        return;
    const CIntDataList& peers = pNode->m_ChannelList.m_OutputPeerIDs;
    for (int i = 0; i < (int)peers.GetCount(); ++i)
    {
        CSmpEffect* pPeer = Peer(peers[i]);
        if (pPeer == nullptr || Contains(m_WeighedList, pPeer))
            continue;
        Weigh(pPeer, pAnchor);
        if (pPeer->m_ChannelList.m_nOutputPeerCount != 0)
            WeighDownstream(pPeer, pAnchor);
    }
    LeaveWalk();
}

// A node weighs 1 plus the weights of its inputs, which are weighed first. If S feeds A and B and
// both feed M, then S is 1, A and B are 2 and M is 5: S counts once per path.
void CPluginLayout::Weigh(CSmpEffect* pNode, CSmpEffect*& pAnchor)
{
    if (!EnterWalk())
        return;
    const CIntDataList& peers = pNode->m_ChannelList.m_InputPeerIDs;
    for (int i = 0; i < (int)peers.GetCount(); ++i)
    {
        CSmpEffect* pPeer = Peer(peers[i]);
        if (pPeer != nullptr && !Contains(m_WeighedList, pPeer))
            Weigh(pPeer, pAnchor);
    }
    int nWeight = 1;
    for (int i = 0; i < (int)peers.GetCount(); ++i)
        if (CSmpEffect* pPeer = Peer(peers[i]))
            nWeight += pPeer->m_nLayoutWeight;
    pNode->m_nLayoutWeight = nWeight;
    // In a loop a deeper call may have joined this node already.
    if (!Contains(m_WeighedList, pNode))
        JoinWeighed(pNode, pAnchor);
    LeaveWalk();
}

// --- placement walks ----------------------------------------------------------------------------

void CPluginLayout::TraverseBefore(CSmpEffect* pNode, CSmpEffect* pFrom, CPoint cell)
{
    if (!EnterWalk())
        return;
    // A node already in m_PlacedList moves only up or left: at (-1, 0) and reached again for (-3,
    // 2), it ends at (-3, 0), and its inputs are walked again from there. A placed node not yet in
    // the list, such as one a loop leads back to, keeps its cell.
    if (!IsPlaced(pNode))
    {
        pNode->m_nLayoutColumn = cell.x;
        pNode->m_nLayoutRow = cell.y;
    }
    else if (Contains(m_PlacedList, pNode))
    {
        if (cell.y < pNode->m_nLayoutRow)
            pNode->m_nLayoutRow = cell.y;
        if (cell.x < pNode->m_nLayoutColumn)
            pNode->m_nLayoutColumn = cell.x;
        cell = CPoint(pNode->m_nLayoutColumn, pNode->m_nLayoutRow);
    }
    const CChannelList& links = pNode->m_ChannelList;
    int nPrevious = 0;
    int k = 0;
    for (int pin = 0; pin <= links.m_nMaxInputPin && pin < CChannelList::MAX_PINS; ++pin)
    {
        // An empty pin repeats the previous ID, and neighbouring pins of one peer count once: pins
        // X, X, 0, Y give X the node's row and Y the next.
        const int nID = links.m_InputPinTable[pin].nID != 0 ? links.m_InputPinTable[pin].nID : nPrevious;
        if (nID == nPrevious)
            continue;
        nPrevious = nID;
        CSmpEffect* pPeer = Peer(nID);
        if (pPeer == nullptr || pPeer == pFrom)
            continue;
        TraverseBefore(pPeer, pNode, CPoint(cell.x - 1, cell.y + k++));
    }
    // Added after the walk over its inputs, so that they come first in PlacePart's order.
    if (!Contains(m_PlacedList, pNode))
        m_PlacedList.Add(pNode);
    if (links.m_nOutputPeerCount >= 2)
        m_BranchList.Add(pNode);
    LeaveWalk();
}

// Flags the rows that the node's output peers already hold. A peer on row 2 sets index 2 +
// USED_ROW_OFFSET; negative rows and rows past the array are left unmarked.
void CPluginLayout::GetUsedRows(CIDPinList* pOutputPins, int nHighestPin, int* pRows, int nRowCount)
{
    for (int i = 0; i < nRowCount; ++i)
        pRows[i] = 0;
    int nPrevious = 0;
    for (int pin = 0; pin <= nHighestPin && pin < CChannelList::MAX_PINS; ++pin)
    {
        const CIDPinList& entries = pOutputPins[pin];
        for (int e = 0; e < (int)entries.GetCount(); ++e)
        {
            const int nID = entries[e].nID != 0 ? entries[e].nID : nPrevious;
            if (nID == nPrevious)
                continue;
            nPrevious = nID;
            const CSmpEffect* pPeer = Peer(nID);
            if (pPeer == nullptr)
                continue;
            const int nRow = pPeer->m_nLayoutRow;
            if (nRow >= 0 && nRow + USED_ROW_OFFSET < nRowCount)
                pRows[nRow + USED_ROW_OFFSET] = 1;
        }
    }
}

// Counts rows for the output peers from the cell passed in, not from the node's stored one.
void CPluginLayout::TraverseAfter(CSmpEffect* pNode, CSmpEffect* pFrom, CPoint cell)
{
    if (!EnterWalk())
        return;
    if (!IsPlaced(pNode))
    {
        pNode->m_nLayoutColumn = cell.x;
        pNode->m_nLayoutRow = cell.y;
    }
    CChannelList& links = pNode->m_ChannelList;
    int rows[USED_ROWS];
    GetUsedRows(links.m_OutputPinTable, links.m_nMaxOutputPin, rows, USED_ROWS);
    CIntDataList seen;
    int k = 0;
    for (int pin = 0; pin <= links.m_nMaxOutputPin && pin < CChannelList::MAX_PINS; ++pin)
    {
        const CIDPinList& entries = links.m_OutputPinTable[pin];
        for (int e = 0; e < (int)entries.GetCount(); ++e)
        {
            const int nID = entries[e].nID;
            if (nID == 0 || seen.IsExist(nID))
                continue;
            seen.Add(nID);
            CSmpEffect* pPeer = Peer(nID);
            if (pPeer == nullptr || pPeer == pFrom)
                continue;
            // Numbered before the m_PlacedList check, so placed peers use up a number too. From
            // row 0, with the first peer already on row 1, the second has number 1, finds row 1
            // flagged and takes row 2.
            const int nNumber = k++;
            if (Contains(m_PlacedList, pPeer))
                continue;
            int nRow = cell.y + nNumber;
            while (nRow + USED_ROW_OFFSET >= 0 && nRow + USED_ROW_OFFSET < USED_ROWS && rows[nRow + USED_ROW_OFFSET])
                ++nRow;
            TraverseBefore(pPeer, pNode, CPoint(cell.x + 1, nRow));
            TraverseAfter(pPeer, pNode, CPoint(cell.x + 1, nRow));
        }
    }
    LeaveWalk();
}

// --- the grid -----------------------------------------------------------------------------------

void CPluginLayout::InitMatrix(const CPoint& origin)
{
    std::fill(m_pMatrix, m_pMatrix + GRID_ROWS * GRID_COLUMNS, nullptr);
    m_nOriginColumn = m_nLeftColumn = m_nRightColumn = origin.x;
    m_nOriginRow = m_nTopRow = m_nBottomRow = origin.y;
}

int CPluginLayout::IsInMatrix(CSmpEffect* pNode)
{
    const int c = m_nOriginColumn + pNode->m_nLayoutColumn, r = m_nOriginRow + pNode->m_nLayoutRow;
    return IsInGrid(c, r) && Cell(c, r) == pNode ? 1 : 0;
}

// Returns the first other node in the tested footprint, or null when there is none. A footprint
// that leaves the grid also gives null, which ends MoveBackward's search at the edge.
CSmpEffect* CPluginLayout::IsMatrixOccupy(CSmpEffect* pNode)
{
    const int c0 = m_nOriginColumn + pNode->m_nLayoutColumn, r0 = m_nOriginRow + pNode->m_nLayoutRow;
    const int nColumns = FootprintColumns(pNode), nRows = TestedRows(pNode);
    if (nColumns > 0 && nRows > 0 && (!IsInGrid(c0, r0) || !IsInGrid(c0 + nColumns - 1, r0 + nRows - 1)))
        return nullptr;
    for (int c = c0; c < c0 + nColumns; ++c)
        for (int r = r0; r < r0 + nRows; ++r)
            if (Cell(c, r) != nullptr && Cell(c, r) != pNode)
                return Cell(c, r);
    return nullptr;
}

// Stricter than IsMatrixOccupy: off the grid counts as taken, and so do cells naming the node
// itself.
int CPluginLayout::IsSpaceAvailable(int nColumn, int nRow, int nRows, int nColumns)
{
    if (nColumns > 0 && nRows > 0 && (!IsInGrid(nColumn, nRow) || !IsInGrid(nColumn + nColumns - 1, nRow + nRows - 1)))
        return 0;
    for (int c = nColumn; c < nColumn + nColumns; ++c)
        for (int r = nRow; r < nRow + nRows; ++r)
            if (Cell(c, r) != nullptr)
                return 0;
    return 1;
}

// May refuse even after IsMatrixOccupy found nothing, because EnteredRows can reach further down.
// Nothing is written then, yet PlacePart still derives a position from the node's cell.
int CPluginLayout::MatrixAdd(CSmpEffect* pNode)
{
    const int c0 = m_nOriginColumn + pNode->m_nLayoutColumn, r0 = m_nOriginRow + pNode->m_nLayoutRow;
    const int nColumns = FootprintColumns(pNode), nRows = EnteredRows(pNode);
    if (!IsSpaceAvailable(c0, r0, nRows, nColumns))
        return 0;
    for (int c = c0; c < c0 + nColumns; ++c)
        for (int r = r0; r < r0 + nRows; ++r)
        {
            Cell(c, r) = pNode;
            // The edges only grow: cells left by a move still count towards the part's extent.
            m_nLeftColumn = c < m_nLeftColumn ? c : m_nLeftColumn;
            m_nRightColumn = c > m_nRightColumn ? c : m_nRightColumn;
            m_nTopRow = r < m_nTopRow ? r : m_nTopRow;
            m_nBottomRow = r > m_nBottomRow ? r : m_nBottomRow;
        }
    return 1;
}

// Clears the rows the grid is tested for; a node entered into more rows leaves the further ones
// naming it until the part is finished, and the layout's numbers depend on that.
void CPluginLayout::MatrixRemove(CSmpEffect* pNode)
{
    const int c0 = m_nOriginColumn + pNode->m_nLayoutColumn, r0 = m_nOriginRow + pNode->m_nLayoutRow;
    const int nColumns = FootprintColumns(pNode), nRows = TestedRows(pNode);
    for (int c = c0; c < c0 + nColumns; ++c)
        for (int r = r0; r < r0 + nRows; ++r)
            if (IsInGrid(c, r) && Cell(c, r) == pNode)
                Cell(c, r) = nullptr;
}

// Takes out the node and what its outputs lead to, so that the group does not block its own move
// with its tested rows.
void CPluginLayout::RemoveFromMatrix(CSmpEffect* pNode)
{
    if (!EnterWalk())
        return;
    if (IsInMatrix(pNode))
        MatrixRemove(pNode);
    const CIntDataList& peers = pNode->m_ChannelList.m_OutputPeerIDs;
    for (int i = 0; i < (int)peers.GetCount(); ++i)
        if (CSmpEffect* pPeer = Peer(peers[i]))
            RemoveFromMatrix(pPeer);
    LeaveWalk();
}

void CPluginLayout::MoveBackward(CSmpEffect* pNode, int nShift)
{
    if (!EnterWalk())
        return;
    // What a yielding node leaves behind was taken out by RemoveFromMatrix; a node reached again
    // through a second path keeps the cells the first one entered.
    pNode->m_nLayoutColumn += nShift;
    // The shift grows with each occupied column and is handed on: a move of 1 that meets two
    // occupied columns becomes 3, and the outputs start from 3, so they are not left behind.
    while (IsMatrixOccupy(pNode) != nullptr)
    {
        ++pNode->m_nLayoutColumn;
        ++nShift;
    }
    MatrixAdd(pNode);
    const CIntDataList& peers = pNode->m_ChannelList.m_OutputPeerIDs;
    for (int i = 0; i < (int)peers.GetCount(); ++i)
    {
        CSmpEffect* pPeer = Peer(peers[i]);
        if (pPeer != nullptr && IsPlaced(pPeer))
            MoveBackward(pPeer, nShift);
    }
    LeaveWalk();
}

void CPluginLayout::MakeEmptySpace(CSmpEffect* pNode)
{
    // Removal has to come first, as MatrixRemove finds the cells from the column that MoveBackward
    // changes.
    RemoveFromMatrix(pNode);
    MoveBackward(pNode, 1);
}
