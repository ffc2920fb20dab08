// Doubly linked list of elements held by value, walked with POSITION values.
//
// Nodes are carved from blocks of nBlockSize nodes (CPlex); removed nodes are reused, and the
// blocks are freed when the list becomes empty. A POSITION stays valid until its own node is
// removed, so removing the element just returned by GetNext while iterating is safe.
// Operations on a NULL POSITION or on an empty list throw CInvalidArgException*.
#pragma once
#include "CObject.h"
#include "CPlex.h"
#include "CInvalidArgException.h"
#include "AfxTemplHelpers.h"

// Keeps elements in a chain of nodes and hands out node addresses as positions. The calls that add
// one element all end in LinkNew, which takes a filled node from NewNode and ties it to its
// neighbours. RemoveHead and RemoveTail go through RemoveAt, which unlinks the node and passes it
// to FreeNode. Between calls a node is either linked, with a live element, or on the free list,
// with none. Head and tail are both NULL when the list is empty. Elements are not moved in memory,
// so a reference to one lasts as long as its position.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
    // The block supplies raw memory: data comes to life in NewNode and is destroyed in FreeNode or
    // RemoveAll, so a CNode is not created or deleted as a whole. On the free list only pNext has
    // a meaning.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // A block size of zero or less becomes 10, because NewNode relies on a new block to yield at
    // least one node. Nothing is allocated before the first insertion.
    explicit CList(INT_PTR nBlockSize = 10)
        : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_pNodeFree(NULL), m_pBlocks(NULL),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    // Delegating first means the object counts as constructed before the copying starts, so if an
    // element's copy throws, the destructor still frees what was copied. The cast is needed
    // because AddTail takes a non-const list; it only reads from it.
    CList(const CList& src) : CList(src.m_nBlockSize) { AddTail(const_cast<CList*>(&src)); }
    CList& operator=(const CList& src)
    {
        // Without this test, assigning a list to itself would empty it before the copy.
        if (this != &src)
        {
            RemoveAll();
            AddTail(const_cast<CList*>(&src));
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { CheckNotEmpty(); return m_pNodeHead->data; }
    const TYPE& GetHead() const { CheckNotEmpty(); return m_pNodeHead->data; }
    TYPE& GetTail() { CheckNotEmpty(); return m_pNodeTail->data; }
    const TYPE& GetTail() const { CheckNotEmpty(); return m_pNodeTail->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement);
    POSITION AddTail(ARG_TYPE newElement);
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // The position moves on before the element is handed out and becomes NULL after the tail,
    // which ends the usual loop. The reference stays usable until that element is removed.
    TYPE& GetNext(POSITION& rPosition) { CNode* p = NodeAt(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    const TYPE& GetNext(POSITION& rPosition) const { CNode* p = NodeAt(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    TYPE& GetPrev(POSITION& rPosition) { CNode* p = NodeAt(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { CNode* p = NodeAt(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
    TYPE& GetAt(POSITION position) { return NodeAt(position)->data; }
    const TYPE& GetAt(POSITION position) const { return NodeAt(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { NodeAt(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first element equal to searchValue after startAfter (from the head when NULL).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    // The position of the nIndex-th element from the head; NULL out of range.
    POSITION FindIndex(INT_PTR nIndex) const;

    void Serialize(CArchive& ar) override;

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
    CNode* m_pNodeFree;
    CPlex* m_pBlocks;
    INT_PTR m_nBlockSize;

    CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value);
    POSITION LinkNew(CNode* pPrev, CNode* pNext, ARG_TYPE newElement);   // new node between two
    void FreeNode(CNode* pNode);

private:
    static CNode* NodeAt(POSITION pos)
    {
        if (pos == NULL)
            AfxThrowInvalidArgException();
        return (CNode*)pos;
    }
    void CheckNotEmpty() const
    {
        if (m_pNodeHead == NULL)
            AfxThrowInvalidArgException();
    }
};

// Fills a node and counts it, but changes neither the neighbours nor head and tail; LinkNew does
// that.
template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value)
{
    if (m_pNodeFree == NULL)
    {
        CPlex* pNewBlock = CPlex::Create(m_pBlocks, (UINT_PTR)m_nBlockSize, sizeof(CNode));
        CNode* pNode = (CNode*)pNewBlock->data();
        // Each node is pushed on the front of the free list, so a block is used from its end: with
        // 10 nodes, the tenth is handed out first.
        for (INT_PTR i = 0; i < m_nBlockSize; i++, pNode++)
        {
            pNode->pNext = m_pNodeFree;
            m_pNodeFree = pNode;
        }
    }
    CNode* pNode = m_pNodeFree;
    CNode* pNextFree = pNode->pNext;
    ::new ((void*)&pNode->data) TYPE(value);
    // The node leaves the free list only after the element has been built. If the copy constructor
    // throws, the node is still free and the count unchanged.
    m_pNodeFree = pNextFree;
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    m_nCount++;
    return pNode;
}

// The node must already be unlinked. When the count reaches 0 this calls RemoveAll, which destroys
// whatever is still reachable from the head, so a linked node would have its element destroyed
// twice.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode)
{
    pNode->data.~TYPE();
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    m_nCount--;
    if (m_nCount == 0)
        RemoveAll();
}

// Destroys the elements of linked nodes only, since free nodes hold none. The free list has to be
// dropped as well, because its nodes lie in the blocks released here.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
        pNode->data.~TYPE();
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = NULL;
    if (m_pBlocks != NULL)
        m_pBlocks->FreeDataChain();
    m_pBlocks = NULL;
}

// A NULL neighbour stands for an end of the list, so the head or tail pointer is set instead; in
// an empty list both are. NewNode runs first, so a throwing copy leaves the links as they were.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::LinkNew(CNode* pPrev, CNode* pNext, ARG_TYPE newElement)
{
    CNode* pNewNode = NewNode(pPrev, pNext, newElement);
    if (pPrev != NULL)
        pPrev->pNext = pNewNode;
    else
        m_pNodeHead = pNewNode;
    if (pNext != NULL)
        pNext->pPrev = pNewNode;
    else
        m_pNodeTail = pNewNode;
    return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement)
{
    return LinkNew(NULL, m_pNodeHead, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement)
{
    return LinkNew(m_pNodeTail, NULL, newElement);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    // Walks the source backwards so that its order survives: putting {1, 2} before {3} adds 2,
    // then 1, and gives {1, 2, 3}. The source keeps its elements.
    for (POSITION pos = pNewList->GetTailPosition(); pos != NULL;)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    for (POSITION pos = pNewList->GetHeadPosition(); pos != NULL;)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    // The copy is taken first because RemoveAt destroys the element. On an empty list GetHead
    // throws before anything changes.
    TYPE returnValue = GetHead();
    RemoveAt(GetHeadPosition());
    return returnValue;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    TYPE returnValue = GetTail();
    RemoveAt(GetTailPosition());
    return returnValue;
}

// NULL is accepted here and means the head; InsertAfter likewise takes NULL for the tail. Any
// other position must belong to this list, which is not checked.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddHead(newElement);
    return LinkNew(((CNode*)position)->pPrev, (CNode*)position, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddTail(newElement);
    return LinkNew((CNode*)position, ((CNode*)position)->pNext, newElement);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOldNode = NodeAt(position);
    if (pOldNode == m_pNodeHead)
        m_pNodeHead = pOldNode->pNext;
    else
        pOldNode->pPrev->pNext = pOldNode->pNext;
    if (pOldNode == m_pNodeTail)
        m_pNodeTail = pOldNode->pPrev;
    else
        pOldNode->pNext->pPrev = pOldNode->pPrev;
    // Must come last: the links are read above, and FreeNode overwrites pNext or releases the
    // whole block.
    FreeNode(pOldNode);
}

// Steps from the head, so the cost grows with the index; a loop over all elements is better
// written with GetNext.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    CNode* pNode = m_pNodeHead;
    while (nIndex--)
        pNode = pNode->pNext;
    return (POSITION)pNode;
}

// The element at startAfter is itself skipped, so passing the last hit back in finds the next
// match.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* pNode = (startAfter == NULL) ? m_pNodeHead : ((CNode*)startAfter)->pNext;
    for (; pNode != NULL; pNode = pNode->pNext)
        if (CompareElements<TYPE>(&pNode->data, &searchValue))
            return (POSITION)pNode;
    return NULL;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
            SerializeElements<TYPE>(ar, &pNode->data, 1);
        return;
    }
    // Loading appends to what the list already holds; call RemoveAll first to replace the
    // contents.
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--)
    {
        TYPE newData{};
        SerializeElements<TYPE>(ar, &newData, 1);
        AddTail(newData);
    }
}
