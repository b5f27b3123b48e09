// CList<TYPE, ARG_TYPE>: a doubly linked list walked with POSITION values, as the framework's
// lists are. Asking an empty list for its head or tail, or passing a null POSITION, writes a log
// line and gives a default value; nothing is touched outside the list.
#pragma once

#include "AfxObject.h"

#include <utility>

// A POSITION is the node's own address. It stays good while other elements come and go, and dies
// when its element is removed. The list owns its nodes and holds each element by value.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
    // A null pPrev marks the head and a null pNext the tail; the list is not circular.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(int nBlockSize = 10) {}
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return m_pHead ? m_pHead->data : Bad("CList::GetHead"); }
    const TYPE& GetHead() const { return m_pHead ? m_pHead->data : Bad("CList::GetHead"); }
    TYPE& GetTail() { return m_pTail ? m_pTail->data : Bad("CList::GetTail"); }
    const TYPE& GetTail() const { return m_pTail ? m_pTail->data : Bad("CList::GetTail"); }

    TYPE RemoveHead();
    TYPE RemoveTail();
    // On an empty list the position passed is null, which InsertBefore and InsertAfter accept, so
    // the first element needs no case of its own.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore((POSITION)m_pHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter((POSITION)m_pTail, newElement); }
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pTail; }
    // The element at rPosition; rPosition moves to the next (null after the last).
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true); }
    // The cast is only there to share Step, which changes the caller's position and nothing in the
    // list.
    const TYPE& GetNext(POSITION& rPosition) const { return const_cast<CList*>(this)->Step(rPosition, true); }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false); }
    const TYPE& GetPrev(POSITION& rPosition) const { return const_cast<CList*>(this)->Step(rPosition, false); }

    TYPE& GetAt(POSITION position) { return position ? Node(position)->data : Bad("CList::GetAt"); }
    const TYPE& GetAt(POSITION position) const { return position ? Node(position)->data : Bad("CList::GetAt"); }
    void SetAt(POSITION pos, ARG_TYPE newElement);
    void RemoveAt(POSITION position);
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first element equal to searchValue after startAfter (null: from the head), or null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int nIndex) const;

private:
    // A plain cast without a check: the position must come from this list and its element must
    // still be there.
    static CNode* Node(POSITION position) { return reinterpret_cast<CNode*>(position); }
    static TYPE& Bad(LPCSTR pszFunction)
    {
        AfxLog("[%s] empty list or null position", pszFunction);
        ASSERT(FALSE);
        // One spare element per thread and list type stands in for the missing one. It is reset on
        // each call, so what an earlier caller wrote into it doesn't show up, but a reference from
        // an earlier failure sees the reset too. TYPE therefore needs a default constructor and
        // assignment.
        static thread_local TYPE s_scratch;
        s_scratch = TYPE();
        return s_scratch;
    }
    TYPE& Step(POSITION& rPosition, bool bForward)
    {
        CNode* pNode = Node(rPosition);
        if (!pNode)
            return Bad(bForward ? "CList::GetNext" : "CList::GetPrev");
        // The position moves on before the element is returned, so a loop that saved the old
        // position may remove that element and go on walking.
        rPosition = (POSITION)(bForward ? pNode->pNext : pNode->pPrev);
        return pNode->data;
    }

    // Head and tail are both null exactly when the count is 0; with one element both point to the
    // same node. Each insertion and removal has to keep all three members in step.
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    if (!m_pHead)
        return Bad("CList::RemoveHead");
    // The value is moved out first, because RemoveAt deletes the node that holds it.
    TYPE value(std::move(m_pHead->data));
    RemoveAt((POSITION)m_pHead);
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    if (!m_pTail)
        return Bad("CList::RemoveTail");
    TYPE value(std::move(m_pTail->data));
    RemoveAt((POSITION)m_pTail);
    return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    if (!pNewList)
        return;
    // Walk backwards so that the order is kept; a list added to itself is copied first.
    CList copy;
    // The copy is complete before this list changes, so pNewList may be this list; its own
    // elements are left as they were.
    for (CNode* p = pNewList->m_pHead; p; p = p->pNext)
        copy.AddTail(p->data);
    // Each AddHead lands in front of the one before: adding 1, 2 to a list holding 3 inserts 2,
    // then 1, and gives 1, 2, 3.
    for (CNode* p = copy.m_pTail; p; p = p->pPrev)
        AddHead(p->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    if (!pNewList)
        return;
    // Appending straight from a list to itself would never end, since every step would add another
    // node ahead of the walk.
    CList copy;
    for (CNode* p = pNewList->m_pHead; p; p = p->pNext)
        copy.AddTail(p->data);
    for (CNode* p = copy.m_pHead; p; p = p->pNext)
        AddTail(p->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    CNode* p = m_pHead;
    while (p) {
        // The link must be read before the node holding it is deleted.
        CNode* pNext = p->pNext;
        delete p;
        p = pNext;
    }
    // Resetting the members leaves a valid empty list that can be filled again.
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::SetAt(POSITION pos, ARG_TYPE newElement)
{
    if (!pos) {
        Bad("CList::SetAt");
        return;
    }
    Node(pos)->data = newElement;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pNode = Node(position);
    if (!pNode) {
        Bad("CList::RemoveAt");
        return;
    }
    // A missing neighbour means the node is at that end, so the head or tail moves instead. For a
    // single element both branches do so and both ends become null.
    if (pNode->pPrev)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pHead = pNode->pNext;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pTail = pNode->pPrev;
    // Only after both sides have been unlinked; from here on the position passed in is dead.
    delete pNode;
    m_nCount--;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    CNode* pOld = Node(position);
    if (!pOld)
        pOld = m_pHead;
    // The element is copied before any link changes, so newElement may refer to an element of this
    // list, and a copy that throws leaves the list as it was.
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (!pOld) {
        m_pHead = m_pTail = pNew;
    } else {
        pNew->pNext = pOld;
        // pOld's back link is read here and below and overwritten last. Putting X before B in A, B
        // links X to both, then A to X, then B back to X.
        pNew->pPrev = pOld->pPrev;
        if (pOld->pPrev)
            pOld->pPrev->pNext = pNew;
        else
            m_pHead = pNew;
        pOld->pPrev = pNew;
    }
    m_nCount++;
    return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    CNode* pOld = Node(position);
    if (!pOld)
        pOld = m_pTail;
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (!pOld) {
        m_pHead = m_pTail = pNew;
    } else {
        // Mirror image of InsertBefore: pOld's forward link is still needed until the last step
        // replaces it.
        pNew->pPrev = pOld;
        pNew->pNext = pOld->pNext;
        if (pOld->pNext)
            pOld->pNext->pPrev = pNew;
        else
            m_pTail = pNew;
        pOld->pNext = pNew;
    }
    m_nCount++;
    return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    // The search starts behind startAfter, so passing the last hit back finds the next. In 5, 7, 5
    // a search for 5 gives the first element, then the third, then null.
    CNode* p = startAfter ? Node(startAfter)->pNext : m_pHead;
    for (; p; p = p->pNext) {
        // Needs == for TYPE only when Find is used; a list of a type without it still compiles as
        // long as nobody calls Find.
        if (p->data == searchValue)
            return (POSITION)p;
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const
{
    // This check also protects the walk below, which follows pNext without testing it. Index 2 of
    // three elements takes two steps from the head.
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* p = m_pHead;
    while (nIndex-- > 0)
        p = p->pNext;
    return (POSITION)p;
}
