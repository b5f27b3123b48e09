// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: a hash map walked with POSITION values. Keys hash with
// HashKey (text keys by their bytes, others by value) and compare with ==.
#pragma once

#include "AfxObject.h"

class CString;

// The low four bits are dropped, which suits pointers, as their low bits hardly vary. Small
// numbers bunch together: keys 16 to 31 all hash to 1 and share a bucket.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    return (UINT)(((UINT_PTR)key) >> 4);
}

// Chosen when ARG_KEY is LPCSTR, so that equal texts at different addresses hash alike. Each step
// multiplies by 33 and adds the byte: "AB" gives 65 * 33 + 66 = 2211, which is bucket 1 of 17.
// Overflow simply wraps; a null key and an empty one both give 0.
inline UINT AFXAPI HashKey(LPCSTR key)
{
    UINT nHash = 0;
    if (key) {
        while (*key)
            nHash = (nHash << 5) + nHash + (unsigned char)*key++;
    }
    return nHash;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
    // An entry in a bucket's singly linked chain. Entries are allocated one by one and don't move,
    // so references to their values last until the entry is removed.
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nHashValue;  // the bucket index
        KEY key;
        VALUE value;
    };

public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit CMap(int nBlockSize = 10) {}
    ~CMap() override
    {
        RemoveAll();
        delete[] m_pHashTable;
    }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // When the key is missing, rValue keeps what the caller had in it.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        CAssoc* pAssoc = Find(key);
        if (!pAssoc)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    // The value of key; a new default value when the key was not there.
    VALUE& operator[](ARG_KEY key);
    // Overwrites the value of a key already present, so a key occurs once at most.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // The start is a marker, not an entry; GetNextAssoc looks for the first entry when it sees it.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Takes effect while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

private:
    // Without a table nothing has been stored yet, so the key can't be there.
    CAssoc* Find(ARG_KEY key) const
    {
        if (!m_pHashTable)
            return nullptr;
        UINT nBucket = HashKey(key) % m_nHashTableSize;
        for (CAssoc* p = m_pHashTable[nBucket]; p; p = p->pNext) {
            if (p->key == key)
                return p;
        }
        return nullptr;
    }

    // Array of chain heads, made by InitHashTable or by the first insertion.
    CAssoc** m_pHashTable = nullptr;
    // The table doesn't grow with the number of entries; the chains get longer instead. For a
    // large map, set a bigger size through InitHashTable beforehand.
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    // Entries remember their bucket for the old size, and the delete below frees just the array,
    // so the map must be empty. Size 0 would divide by zero when a bucket is chosen.
    if (m_nCount != 0 || hashSize == 0) {
        AfxLog("[CMap::InitHashTable] refused: map not empty or size 0");
        return;
    }
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    // The trailing parentheses set every chain head to null. Without bAllocNow the first insertion
    // allocates the table at the new size.
    if (bAllocNow)
        m_pHashTable = new CAssoc*[hashSize]();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    if (CAssoc* pAssoc = Find(key))
        return pAssoc->value;
    if (!m_pHashTable)
        m_pHashTable = new CAssoc*[m_nHashTableSize]();
    UINT nBucket = HashKey(key) % m_nHashTableSize;
    // The new entry goes to the front of its chain, so no walk to the end is needed.
    CAssoc* pAssoc = new CAssoc{m_pHashTable[nBucket], nBucket, KEY(key), VALUE()};
    m_pHashTable[nBucket] = pAssoc;
    m_nCount++;
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (!m_pHashTable)
        return FALSE;
    UINT nBucket = HashKey(key) % m_nHashTableSize;
    // ppLink is the address of the link leading to the entry, so the first entry of a chain is
    // unlinked in the same way as a later one.
    for (CAssoc** ppLink = &m_pHashTable[nBucket]; *ppLink; ppLink = &(*ppLink)->pNext) {
        if ((*ppLink)->key == key) {
            CAssoc* pAssoc = *ppLink;
            *ppLink = pAssoc->pNext;
            delete pAssoc;
            m_nCount--;
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable) {
        for (UINT i = 0; i < m_nHashTableSize; i++) {
            CAssoc* p = m_pHashTable[i];
            while (p) {
                CAssoc* pNext = p->pNext;
                delete p;
                p = pNext;
            }
            // The table is kept for reuse, so its heads must not go on pointing to deleted
            // entries.
            m_pHashTable[i] = nullptr;
        }
    }
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
    // rKey and rValue stay unset on this path.
    if (!pAssoc || !m_pHashTable) {
        AfxLog("[CMap::GetNextAssoc] null position");
        rNextPosition = nullptr;
        return;
    }
    // The marker is not an address, so pAssoc is replaced by the first chain head found before it
    // is followed.
    if (rNextPosition == BEFORE_START_POSITION) {
        pAssoc = nullptr;
        for (UINT i = 0; i < m_nHashTableSize && !pAssoc; i++)
            pAssoc = m_pHashTable[i];
        if (!pAssoc) {
            rNextPosition = nullptr;
            return;
        }
    }
    // Next comes the rest of the chain, then the first used bucket after it. With a, b in bucket 2
    // and c in bucket 5 the walk gives a, b, c, and a null position along with c. The position
    // already names the following entry, so the one just returned may be removed, but not the
    // following one.
    CAssoc* pNext = pAssoc->pNext;
    for (UINT i = pAssoc->nHashValue + 1; !pNext && i < m_nHashTableSize; i++)
        pNext = m_pHashTable[i];
    rNextPosition = (POSITION)pNext;
    rKey = pAssoc->key;
    rValue = pAssoc->value;
}
