// CArray<TYPE, ARG_TYPE>: a growable array of TYPE. Elements are constructed and destroyed
// properly (CString elements are fine). An index out of range writes a log line and asserts in
// debug builds; it never touches memory outside the array: a read gives a default value, a write
// is dropped.
#pragma once

#include "AfxObject.h"

#include <string.h>
#include <utility>

// Keeps its elements in one raw memory block: slots below m_nSize hold constructed objects, those
// from there to m_nMaxSize are bare memory. SetSize is where the block grows and slots become
// objects; the adding, inserting and copying methods call it first and then assign into the
// finished slots. Growth moves the elements to a new block, so pointers from GetData and
// references from ElementAt must not be kept across a call that can enlarge the array. RemoveAt
// keeps the spare memory, while FreeExtra and a size of 0 give it back.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() = default;
    ~CArray() override { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    BOOL IsEmpty() const { return m_nSize == 0; }

    // nGrowBy: how many elements to add when growing (-1 keeps the current setting, 0 = adaptive).
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    TYPE GetAt(int nIndex) const
    {
        if (!AfxCheckIndex("CArray::GetAt", nIndex, m_nSize))
            return TYPE();
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        if (AfxCheckIndex("CArray::SetAt", nIndex, m_nSize))
            m_pData[nIndex] = newElement;
    }
    // The reference for a bad index is to the shared scratch element, so it holds only until the
    // next bad index on the same thread.
    TYPE& ElementAt(int nIndex)
    {
        if (!AfxCheckIndex("CArray::ElementAt", nIndex, m_nSize))
            return Scratch();
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(int nIndex) const
    {
        if (!AfxCheckIndex("CArray::ElementAt", nIndex, m_nSize))
            return Scratch();
        return m_pData[nIndex];
    }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement)
    {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CArray& src);
    void Copy(const CArray& src);

    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    // An index at or past the end grows the array.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    // Where a bad index's write goes: a throwaway element, reset on every use.
    static TYPE& Scratch()
    {
        static thread_local TYPE s_scratch;
        // Reset so that a value written through an earlier bad index is not read back through a
        // later one.
        s_scratch = TYPE();
        return s_scratch;
    }
    void Reallocate(int nNewMax);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

// Moves the elements to a block of nNewMax slots, which must be at least m_nSize. Each old element
// is destroyed right after its move, since freeing raw memory runs no destructors. m_nSize stays
// as it is.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(int nNewMax)
{
    TYPE* pNew = static_cast<TYPE*>(::operator new(sizeof(TYPE) * (size_t)nNewMax));
    for (int i = 0; i < m_nSize; i++) {
        new (&pNew[i]) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    if (nNewSize < 0) {
        AfxLog("[CArray::SetSize] negative size %d", nNewSize);
        return;
    }
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    // Size 0 also frees the block, so filling the array again after RemoveAll starts with a new
    // allocation; the growth setting is kept.
    if (nNewSize == 0) {
        for (int i = 0; i < m_nSize; i++)
            m_pData[i].~TYPE();
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (nNewSize > m_nMaxSize) {
        int nGrow = m_nGrowBy;
        // Adaptive growth adds an eighth of the size, held between 4 and 1024. A full array of 100
        // asked for 101 gets 100 + 12 = 112 slots; one of 10 gets 14. A request beyond that is met
        // exactly.
        if (nGrow == 0) {
            nGrow = m_nSize / 8;
            nGrow = nGrow < 4 ? 4 : (nGrow > 1024 ? 1024 : nGrow);
        }
        int nNewMax = m_nMaxSize + nGrow;
        if (nNewMax < nNewSize)
            nNewMax = nNewSize;
        Reallocate(nNewMax);
    }
    // At most one of these two loops does anything: the first constructs the added elements, the
    // second destroys those cut off. Shrinking leaves the memory in place.
    for (int i = m_nSize; i < nNewSize; i++)
        new (&m_pData[i]) TYPE();
    for (int i = nNewSize; i < m_nSize; i++)
        m_pData[i].~TYPE();
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    // Reached when RemoveAt has taken out the last element, which leaves size 0 with memory still
    // held.
    if (m_nSize == 0) {
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nMaxSize = 0;
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0) {
        AfxCheckIndex("CArray::SetAtGrow", nIndex, m_nSize);
        return;
    }
    if (nIndex >= m_nSize) {
        // newElement may live inside this array: copy it before growing.
        TYPE copy(newElement);
        // Slots between the old end and nIndex get default values: writing index 5 of an array of
        // 3 makes its size 6, with 3 and 4 default.
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(copy);
        return;
    }
    m_pData[nIndex] = newElement;
}

// Returns the index of the first element added, which is the old size.
template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    int nOldSize = m_nSize;
    // Appending to itself goes through a copy because SetSize would also change src.m_nSize: with
    // 3 elements the loop would then run to 6 and write past the end.
    if (this == &src) {
        CArray copy;
        copy.Copy(src);
        return Append(copy);
    }
    SetSize(m_nSize + src.m_nSize, -1);
    for (int i = 0; i < src.m_nSize; i++)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize, -1);
    for (int i = 0; i < src.m_nSize; i++)
        m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0) {
        AfxLog("[CArray::InsertAt] bad index %d or count %d", nIndex, nCount);
        return;
    }
    // newElement may refer to an element of this array, which the growth or the shifting below
    // would move away.
    TYPE copy(newElement);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount, -1);
    } else {
        int nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        // Runs from the back so that no element is overwritten before it has moved. Inserting 2 at
        // index 1 of a, b, c moves c to 4 and b to 3, and slots 1 and 2 take the new value.
        for (int i = nOldSize - 1; i >= nIndex; i--)
            m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (int i = 0; i < nCount; i++)
        m_pData[nIndex + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, CArray* pNewArray)
{
    if (!pNewArray || nStartIndex < 0) {
        AfxLog("[CArray::InsertAt] bad index %d or no array", nStartIndex);
        return;
    }
    // The copy lets an array be inserted into itself, as the source would otherwise shift during
    // the insertion.
    CArray copy;
    copy.Copy(*pNewArray);
    if (copy.GetSize() == 0)
        return;
    // Opens the gap by inserting the first element as many times as there are elements; the loop
    // then puts the real values over them.
    InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
    for (int i = 0; i < copy.GetSize(); i++)
        m_pData[nStartIndex + i] = copy.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    // The range may end exactly at the size, but not beyond it; otherwise nothing is removed.
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) {
        AfxLog("[CArray::RemoveAt] range %d+%d outside size %d", nIndex, nCount, m_nSize);
        ASSERT(FALSE);
        return;
    }
    // Moves the tail down, then destroys the slots left at the end. Removing 2 at index 1 of a, b,
    // c, d, e moves d to 1 and e to 2, and slots 3 and 4 are destroyed.
    for (int i = nIndex; i + nCount < m_nSize; i++)
        m_pData[i] = std::move(m_pData[i + nCount]);
    for (int i = m_nSize - nCount; i < m_nSize; i++)
        m_pData[i].~TYPE();
    m_nSize -= nCount;
}
