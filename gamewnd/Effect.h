// The effect object: animated effects of a scene as read from an effects ini by the effect pack, and
// played by the scene's effect items.
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "FIBitmap.h"

struct EffectPoint
{
    SHORT nX;
    SHORT nY;
    int nCount;                 // the point's third number
};

struct EffectGrid
{
    SHORT nColumns;
    SHORT nRows;
    int nThird;
};

// One picture of an effect: the record ComposeImage draws, and the grid cell it shows (-1: none; the
// source rectangle, or the whole picture without one).
struct EffectFrame
{
    FrameRecord frame;
    int nCell;
};

struct EffectDef
{
    SHORT nBaseX;
    SHORT nBaseY;
    BYTE bUpdate[2];
    BYTE bStop[2];
    BYTE bAlpha3;               // alpha triple, third number
    BYTE bAlpha2;               // second number
    WORD wAlpha1;               // first number
    int nPathCount;
    int nPathTotal;
    EffectPoint* pPath;
    EffectGrid* pGrid;
    EffectFrame* pFrames;
    int nFrameCount;
    int nFrameTotal;
};

class CEffect
{
public:
    CEffect();
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    int GetDefCount() const { return (int)m_defs.GetSize(); }
    EffectDef* GetDef(int i) const { return (i >= 0 && i < m_defs.GetSize()) ? (EffectDef*)m_defs[i] : nullptr; }
    void AddDef(EffectDef* pDef) { m_defs.Add(pDef); }
    // A rectangle kept for the life of the effect (frames point to it).
    const RECT* AddRect(const RECT& rc);
    CStringList& GetPictureNames() { return m_pictureNames; }
    // The source rectangle of a frame: its grid cell, its rectangle, or null for the whole picture.
    static BOOL GetFrameSource(const EffectDef* pDef, const EffectFrame* pFrame, RECT* pOut);

private:
    CPtrArray m_defs;
    CStringList m_pictureNames;
    CPtrArray m_rects;
};
