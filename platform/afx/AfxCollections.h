// The framework's named collection classes, each a CArray, CList or CMap of its element type,
// and the typed-pointer wrappers over them.
#pragma once

#include "AfxArray.h"
#include "AfxList.h"
#include "AfxMap.h"
#include "AfxString.h"

// Makes a stored CString hash the same way as the LPCSTR that callers pass to look it up, which
// the string-keyed maps below depend on.
inline UINT AFXAPI HashKey(const CString& key)
{
    // The cast selects the string overload. Without it the call would resolve to this same
    // function and recurse without end.
    return HashKey((LPCSTR)key);
}

// The base class is taken as a variadic argument because its template list contains a comma.
// CArray<BYTE, BYTE> reaches the preprocessor as two arguments, and __VA_ARGS__ joins them again.
// DECLARE_DYNAMIC only declares the runtime class data, so a new name added here also needs its
// implementation in a source file.
#define AFX_NAMED_COLLECTION(class_name, ...)        \
    class class_name : public __VA_ARGS__            \
    {                                                \
        DECLARE_DYNAMIC(class_name)                  \
    };

// In each pair of template arguments the first is the type stored and the second the type passed
// in. The string collections therefore own CString copies while their methods accept plain LPCSTR.
AFX_NAMED_COLLECTION(CByteArray, CArray<BYTE, BYTE>)
AFX_NAMED_COLLECTION(CWordArray, CArray<WORD, WORD>)
AFX_NAMED_COLLECTION(CDWordArray, CArray<DWORD, DWORD>)
AFX_NAMED_COLLECTION(CUIntArray, CArray<UINT, UINT>)
AFX_NAMED_COLLECTION(CPtrArray, CArray<void*, void*>)
AFX_NAMED_COLLECTION(CObArray, CArray<CObject*, CObject*>)
AFX_NAMED_COLLECTION(CStringArray, CArray<CString, LPCSTR>)

AFX_NAMED_COLLECTION(CPtrList, CList<void*, void*>)
AFX_NAMED_COLLECTION(CObList, CList<CObject*, CObject*>)
AFX_NAMED_COLLECTION(CStringList, CList<CString, LPCSTR>)

AFX_NAMED_COLLECTION(CMapWordToPtr, CMap<WORD, WORD, void*, void*>)
AFX_NAMED_COLLECTION(CMapPtrToWord, CMap<void*, void*, WORD, WORD>)
AFX_NAMED_COLLECTION(CMapPtrToPtr, CMap<void*, void*, void*, void*>)
AFX_NAMED_COLLECTION(CMapWordToOb, CMap<WORD, WORD, CObject*, CObject*>)
AFX_NAMED_COLLECTION(CMapStringToPtr, CMap<CString, LPCSTR, void*, void*>)
AFX_NAMED_COLLECTION(CMapStringToOb, CMap<CString, LPCSTR, CObject*, CObject*>)
AFX_NAMED_COLLECTION(CMapStringToString, CMap<CString, LPCSTR, CString, LPCSTR>)

#undef AFX_NAMED_COLLECTION

// Arrays, lists and maps of typed pointers over the pointer collections above.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    // The cast is unchecked, so the array must hold only pointers that really are of type TYPE.
    TYPE GetAt(int nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    // Reinterprets the stored slot itself, so assigning through the result changes the array. No
    // pointer adjustment takes place, so TYPE must be a pointer whose address equals that of the
    // base element. With CObArray this means CObject sits at the start of the object.
    TYPE& ElementAt(int nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
    void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    // Passing newElement to the base relies on implicit conversion, so a pointer of an unrelated
    // class is rejected at compile time.
    int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
};

// Holds no data of its own. Reads cast the base list's untyped element to TYPE, and the non-const
// forms return the node's slot by reference so that it can be overwritten in place.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    // Returns the element at rPosition and moves rPosition on to the following one, so keep a copy
    // of the position first if the current node is to be changed or removed.
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
};

// BASE_CLASS must publish BASE_KEY, BASE_VALUE and BASE_ARG_KEY, from which the wrapper derives
// its temporaries and its lookup argument type.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
    using BaseKey = typename BASE_CLASS::BASE_KEY;
    using BaseValue = typename BASE_CLASS::BASE_VALUE;

public:
    // Takes the base's argument type, so a map keyed by CString can be searched with an LPCSTR
    // without building a CString. On a miss rValue keeps its former value.
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        // A VALUE& can't bind to the base's reference parameter, so the result goes through a
        // variable of the exact base type.
        BaseValue value{};
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = (VALUE)value;
        return TRUE;
    }
    // Inserts an entry when the key is absent, as MFC maps do. Use Lookup to test for a key
    // without adding it.
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // Key and value are received in base types and cast afterwards, for the same reason as in
        // Lookup.
        BaseKey key{};
        BaseValue value{};
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = (KEY)key;
        rValue = (VALUE)value;
    }
};
