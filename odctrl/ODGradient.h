// A multi-colour linear gradient painted as a run of solid strips: colour stops, and between each
// pair of neighbours a band whose share of the length is given in percent. Each band is cut into as
// many equal steps as the largest channel difference of its two colours (never more than its pixels).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <initializer_list>

struct GradientStep
{
    COLORREF color;
    int width;
};

typedef CArray<GradientStep, const GradientStep&> CGradientStepArray;

class CODGradient
{
public:
    // Direction: 0 along the width from the left, 1 from the right, 2 along the height from the top,
    // 3 from the bottom.
    CODGradient();
    virtual ~CODGradient();

    // Paints rect; the gradient positions from..to (to -1: the whole length), rotated by shift pixels.
    virtual void Draw(CDC* pDC, RECT rect, int nFrom, int nTo, int nShift);
    // These append steps (never clear out); to -1 means up to total (length for SplitBand).
    virtual void SplitShifted(CGradientStepArray& out, int nShift, int nTotal, int nFrom, int nTo);
    virtual void Split(CGradientStepArray& out, int nTotal, int nFrom, int nTo);
    virtual void SplitBand(CGradientStepArray& out, COLORREF c1, COLORREF c2, int nLength, int nFrom, int nTo);

    void SetDirection(int nDirection) { m_nDirection = nDirection; }
    int GetDirection() const { return m_nDirection; }
    // Below 1.0 (or not a number) stores 1.0: the gradient is laid out over length x scale.
    void SetScale(float fScale);
    float GetScale() const { return m_fScale; }

    // The stops, with equal shares for the bands. At least two colours.
    void SetColors(std::initializer_list<COLORREF> colors);
    void SetColors(COLORREF c1, COLORREF c2);
    // No colour: both 0xFFFFFFFF; one colour: both that colour.
    void GetColors(COLORREF& first, COLORREF& second) const;
    CArray<COLORREF, COLORREF>& GetColorArray() { return m_colors; }
    const CArray<float, float>& GetPercents() const { return m_percents; }
    void AddColor(COLORREF color);
    // One share per band, then normalised; nothing with fewer than two colours.
    void SetPercents(std::initializer_list<float> percents);
    void NormalizePercents();

private:
    int m_nDirection;
    CArray<COLORREF, COLORREF> m_colors;
    float m_fScale;
    CArray<float, float> m_percents;
};
