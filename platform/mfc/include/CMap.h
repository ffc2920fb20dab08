// Hashed map from KEY to VALUE (keys unique).
//
// The hash table has 17 buckets unless InitHashTable sets another size; associations are carved from blocks of nBlockSize (CPlex) and reused after
// removal. operator[] inserts a default-constructed value when the key is missing. Iteration
// (GetStartPosition/GetNextAssoc) visits every pair once, in no particular order; a removal
// during iteration is safe for the pair just returned.
//
// Keys hash through HashKey<ARG_KEY> and compare through CompareElements<KEY, ARG_KEY>;
// specialize them for a key type of your own.
#pragma once
#include "CObject.h"
#include "CPlex.h"
#include "CInvalidArgException.h"
#include "AfxTemplHelpers.h"

// Finds values by key through an array of buckets, each the head of a chain of associations.
// GetAssocAt hashes the key and searches one chain; the lookups and operator[] build on it, and
// insertion goes through operator[], also for SetAt, copying and loading. NewAssoc and FreeAssoc
// move associations between the chains and a free list, and removing the last pair releases table
// and blocks. The table may be NULL while the map is empty, but its size is always set. Pairs keep
// their address when the table is resized, so a pointer from PLookup lasts until its pair is
// removed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    class CPair
    {
    public:
        // Const because the bucket was chosen from the key's hash: a key changed in place would no
        // longer be found.
        const KEY key;
        VALUE value;
    protected:
        // value() value-initializes, so a number or pointer inserted by operator[] starts as zero.
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair
    {
        friend class CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>;
        CAssoc* pNext;
        // The full hash, not the bucket number. It lets InitHashTable rehash without calling
        // HashKey, NextAssoc find the current bucket, and searches skip most unequal keys cheaply.
        UINT nHashValue;
    public:
        CAssoc(ARG_KEY key) : CPair(key), pNext(NULL), nHashValue(0) {}
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_pFreeList(NULL), m_pBlocks(NULL),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    // As the delegated constructor has finished, a throw while copying pairs still runs the
    // destructor, which frees the pairs copied so far.
    CMap(const CMap& src) : CMap(src.m_nBlockSize) { CopyFrom(src); }
    CMap& operator=(const CMap& src)
    {
        if (this != &src)
        {
            RemoveAll();
            CopyFrom(src);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    const CPair* PLookup(ARG_KEY key) const;
    CPair* PLookup(ARG_KEY key);
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // The marker stands for "not started yet" and is no pair's address; GetNextAssoc turns it into
    // the first pair. An empty map gives NULL, so a loop testing for NULL is never entered.
    POSITION GetStartPosition() const { return (m_nCount == 0) ? NULL : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    const CPair* PGetFirstAssoc() const;
    CPair* PGetFirstAssoc();
    const CPair* PGetNextAssoc(const CPair* pAssoc) const;
    CPair* PGetNextAssoc(const CPair* pAssoc);

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    void Serialize(CArchive& ar) override;

protected:
    // NULL until the first insertion or an allocating InitHashTable, and again after RemoveAll;
    // whoever indexes it has to test it first.
    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    CAssoc* m_pFreeList;
    CPlex* m_pBlocks;
    INT_PTR m_nBlockSize;

    CAssoc* NewAssoc(ARG_KEY key);
    void FreeAssoc(CAssoc* pAssoc);
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
    CAssoc* FirstFrom(UINT nBucket) const;
    CAssoc* NextAssoc(const CAssoc* pAssoc) const;
    void CopyFrom(const CMap& src);
};

// Sets the number of buckets, at any time. With bAllocNow FALSE an empty map only notes the size
// and operator[] allocates later; a map with pairs needs the table at once.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow)
{
    if (nHashSize == 0)
        AfxThrowInvalidArgException();
    CAssoc** pOld = m_pHashTable;
    UINT nOldSize = m_nHashTableSize;
    m_pHashTable = NULL;
    if (bAllocNow || m_nCount != 0)
    {
        m_pHashTable = new CAssoc*[nHashSize];
        memset(m_pHashTable, 0, sizeof(CAssoc*) * nHashSize);
    }
    m_nHashTableSize = nHashSize;
    // A table resized after insertions keeps its pairs: rehash them into the new buckets.
    for (UINT nBucket = 0; pOld != NULL && nBucket < nOldSize; nBucket++)
    {
        for (CAssoc* pAssoc = pOld[nBucket]; pAssoc != NULL;)
        {
            CAssoc* pNext = pAssoc->pNext;
            // For example, hash 20 sits in bucket 3 of 17 and moves to bucket 6 of 7. Only the
            // links change, though the order of iteration may change with them.
            UINT nNew = pAssoc->nHashValue % nHashSize;
            pAssoc->pNext = m_pHashTable[nNew];
            m_pHashTable[nNew] = pAssoc;
            pAssoc = pNext;
        }
    }
    delete[] pOld;
}

// m_nHashTableSize is kept, so the next insertion allocates a table of the same size.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable != NULL)
    {
        for (UINT nHash = 0; nHash < m_nHashTableSize; nHash++)
        {
            for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != NULL;)
            {
                // Read before the destructor runs, since the association may not be used
                // afterwards.
                CAssoc* pNext = pAssoc->pNext;
                pAssoc->CAssoc::~CAssoc();
                pAssoc = pNext;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = NULL;
    }
    m_nCount = 0;
    m_pFreeList = NULL;
    if (m_pBlocks != NULL)
        m_pBlocks->FreeDataChain();
    m_pBlocks = NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc(ARG_KEY key)
{
    if (m_pFreeList == NULL)
    {
        CPlex* newBlock = CPlex::Create(m_pBlocks, (UINT_PTR)m_nBlockSize, sizeof(CAssoc));
        CAssoc* pAssoc = (CAssoc*)newBlock->data();
        for (INT_PTR i = 0; i < m_nBlockSize; i++, pAssoc++)
        {
            *(CAssoc**)&pAssoc->pNext = m_pFreeList;   // raw memory: no object yet
            m_pFreeList = pAssoc;
        }
    }
    CAssoc* pAssoc = m_pFreeList;
    // Saved before the construction below, because the CAssoc constructor sets pNext to NULL and
    // the rest of the free list would be lost.
    CAssoc* pNextFree = pAssoc->pNext;
    ::new ((void*)pAssoc) CAssoc(key);
    // Done only after the constructor has succeeded, so the count stays right if copying the key
    // throws.
    m_pFreeList = pNextFree;
    m_nCount++;
    return pAssoc;
}

// Expects an association already taken out of its chain. At count 0 RemoveAll walks the chains,
// and one still linked would be destroyed twice. Afterwards the association is raw memory in which
// only pNext is used.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc)
{
    pAssoc->CAssoc::~CAssoc();
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    m_nCount--;
    if (m_nCount == 0)
        RemoveAll();
}

// Sets bucket and hash even when the key is missing or there is no table, because operator[] needs
// both to insert.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
{
    nHashValue = HashKey<ARG_KEY>(key);
    nHashBucket = nHashValue % m_nHashTableSize;
    if (m_pHashTable == NULL)
        return NULL;
    for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext)
        if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key))
            return pAssoc;
    return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    UINT nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (pAssoc == NULL)
        return FALSE;
    // Assigned only on success; a missing key leaves rValue as the caller had it.
    rValue = pAssoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key) const
{
    UINT nHashBucket, nHashValue;
    return GetAssocAt(key, nHashBucket, nHashValue);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key)
{
    UINT nHashBucket, nHashValue;
    return GetAssocAt(key, nHashBucket, nHashValue);
}

// Reading a missing key through this operator adds it, so use Lookup or PLookup merely to test for
// one.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (pAssoc != NULL)
        return pAssoc->value;
    if (m_pHashTable == NULL)
        InitHashTable(m_nHashTableSize);
    pAssoc = NewAssoc(key);
    pAssoc->nHashValue = nHashValue;
    // The pair joins the front of its chain only once it is complete; if NewAssoc throws, the
    // chain is untouched.
    pAssoc->pNext = m_pHashTable[nHashBucket];
    m_pHashTable[nHashBucket] = pAssoc;
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == NULL)
        return FALSE;
    UINT nHashValue = HashKey<ARG_KEY>(key);
    // Points at the link that leads to the current association, at first the bucket itself, so
    // removing the first of a chain needs no separate case.
    CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
    for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != NULL; pAssoc = pAssoc->pNext)
    {
        if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key))
        {
            *ppAssocPrev = pAssoc->pNext;
            // Neither the table nor ppAssocPrev may be used after this call, which releases the
            // table when the last pair goes.
            FreeAssoc(pAssoc);
            return TRUE;
        }
        ppAssocPrev = &pAssoc->pNext;
    }
    return FALSE;
}

// A bucket number equal to the table size is allowed and gives NULL, which is how iteration ends.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(UINT nBucket) const
{
    if (m_pHashTable == NULL)
        return NULL;
    for (; nBucket < m_nHashTableSize; nBucket++)
        if (m_pHashTable[nBucket] != NULL)
            return m_pHashTable[nBucket];
    return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextAssoc(const CAssoc* pAssoc) const
{
    if (pAssoc->pNext != NULL)
        return pAssoc->pNext;
    // The chain is finished, so the search resumes one bucket further: after bucket 3 it starts at
    // 4, and after bucket 16 of 17 at 17, which gives NULL.
    return FirstFrom(pAssoc->nHashValue % m_nHashTableSize + 1);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    if (rNextPosition == NULL)
        AfxThrowInvalidArgException();
    CAssoc* pAssocRet = (rNextPosition == BEFORE_START_POSITION) ? FirstFrom(0) : (CAssoc*)rNextPosition;
    if (pAssocRet == NULL)
        AfxThrowInvalidArgException();
    // Holds the address of the pair to come, so removing that one, rather than the pair returned
    // now, leaves the position dangling.
    rNextPosition = (POSITION)NextAssoc(pAssocRet);
    rKey = pAssocRet->key;
    rValue = pAssocRet->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc() const
{
    return FirstFrom(0);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc()
{
    return FirstFrom(0);
}

// Needs a pointer obtained from this map, not the address of a copied CPair, because the cast
// reads the link stored behind the pair. Fetch the next pair before removing the current one.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pPair) const
{
    return pPair == NULL ? NULL : NextAssoc(static_cast<const CAssoc*>(pPair));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pPair)
{
    return pPair == NULL ? NULL : NextAssoc(static_cast<const CAssoc*>(pPair));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CopyFrom(const CMap& src)
{
    // An empty map takes over the source's table size, without allocating until a pair arrives, so
    // that copying a large map does not crowd its pairs into 17 buckets.
    if (m_nCount == 0 && src.m_nHashTableSize != m_nHashTableSize)
        InitHashTable(src.m_nHashTableSize, FALSE);
    for (const CAssoc* p = src.FirstFrom(0); p != NULL; p = src.NextAssoc(p))
        (*this)[p->key] = p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CAssoc* p = FirstFrom(0); p != NULL; p = NextAssoc(p))
        {
            SerializeElements<KEY>(ar, const_cast<KEY*>(&p->key), 1);
            SerializeElements<VALUE>(ar, &p->value, 1);
        }
        return;
    }
    // Loading adds to the pairs already present, and a key that exists gets the loaded value. The
    // table size is not stored, so call InitHashTable beforehand when many pairs are expected.
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--)
    {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements<KEY>(ar, &newKey, 1);
        SerializeElements<VALUE>(ar, &newValue, 1);
        SetAt(newKey, newValue);
    }
}
