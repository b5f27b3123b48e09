/*
 * Paints a gradient by cutting a length into strips of one colour each and filling them side by
 * side. Draw gets the strips from SplitShifted, which rotates the gradient when there is a shift;
 * Split divides the length among neighbouring colour pairs, and SplitBand divides one pair into
 * colour steps. Shares are percentages of the whole length, one fewer than there are colours.
 */
#include "ODGradient.h"

#include <cmath>
#include <cstdlib>

namespace {

int Channel(COLORREF color, int nShift)
{
    return (int)((color >> nShift) & 0xFF);
}

}  // namespace

CODGradient::CODGradient() : m_nDirection(0), m_fScale(1.0f)
{
}

CODGradient::~CODGradient()
{
}

void CODGradient::SetScale(float fScale)
{
    // NaN compares false with everything, so it needs its own test. Below 1 the gradient would end
    // before the rectangle does.
    m_fScale = (std::isnan(fScale) || fScale < 1.0f) ? 1.0f : fScale;
}

void CODGradient::SetColors(std::initializer_list<COLORREF> colors)
{
    m_colors.RemoveAll();
    m_percents.RemoveAll();
    for (COLORREF color : colors)
        m_colors.Add(color);
    int nBands = m_colors.GetSize() - 1;
    for (int i = 0; i < nBands; ++i)
        m_percents.Add((float)(100.0 / nBands));
}

void CODGradient::SetColors(COLORREF c1, COLORREF c2)
{
    SetColors({c1, c2});
}

void CODGradient::GetColors(COLORREF& first, COLORREF& second) const
{
    if (m_colors.GetSize() == 0) {
        first = second = 0xFFFFFFFF;
        return;
    }
    first = m_colors[0];
    second = m_colors.GetSize() > 1 ? m_colors[1] : m_colors[0];
}

void CODGradient::AddColor(COLORREF color)
{
    m_colors.Add(color);
    if (m_colors.GetSize() < 2)
        return;
    int nShares = m_percents.GetSize();
    // The new band gets the average of the present shares, then all are scaled back to 100: 50 and
    // 50 gain a third 50 and become 33.3 each.
    m_percents.Add(nShares ? 100.0f / nShares : 100.0f);
    NormalizePercents();
}

void CODGradient::SetPercents(std::initializer_list<float> percents)
{
    int nBands = m_colors.GetSize() - 1;
    if (nBands < 1)
        return;
    // Shares not given keep their earlier value: with 50 and 50 stored, a single 150 gives 150 and
    // 50, which normalise to 75 and 25.
    m_percents.SetSize(nBands);
    int i = 0;
    for (float fShare : percents) {
        if (i >= nBands)
            break;
        m_percents[i++] = fShare;
    }
    NormalizePercents();
}

void CODGradient::NormalizePercents()
{
    float fSum = 0.0f;
    for (int i = 0; i < m_percents.GetSize(); ++i)
        fSum += m_percents[i];
    if (fSum == 0.0f)
        return;
    for (int i = 0; i < m_percents.GetSize(); ++i)
        m_percents[i] = m_percents[i] * 100.0f / fSum;
}

void CODGradient::Draw(CDC* pDC, RECT rect, int nFrom, int nTo, int nShift)
{
    if (!pDC)
        return;
    BOOL bVertical = m_nDirection == 2 || m_nDirection == 3;
    int nLength = bVertical ? rect.bottom - rect.top : rect.right - rect.left;
    // Resolved here against the rectangle, because SplitShifted would take -1 as the end of the
    // scaled length. At scale 2 and no shift, a 100-pixel rectangle shows the first half of a
    // 200-pixel gradient.
    if (nTo == -1)
        nTo = nLength;
    int nTotal = (int)(nLength * m_fScale);
    CGradientStepArray steps;
    SplitShifted(steps, nShift, nTotal, nFrom, nTo);

    int nPos = nFrom;
    for (int i = 0; i < steps.GetSize(); ++i) {
        const GradientStep& step = steps.ElementAt(i);
        int a = nPos;
        int b = nPos + step.width;
        CRect strip(rect);
        // a and b are distances from the side where the gradient starts: right for 1, top for 2,
        // bottom for 3, otherwise left.
        switch (m_nDirection) {
        case 1:
            strip.left = rect.right - b;
            strip.right = rect.right - a;
            break;
        case 2:
            strip.top = rect.top + a;
            strip.bottom = rect.top + b;
            break;
        case 3:
            strip.top = rect.bottom - b;
            strip.bottom = rect.bottom - a;
            break;
        default:
            strip.left = rect.left + a;
            strip.right = rect.left + b;
            break;
        }
        pDC->FillSolidRect(&strip, step.color);
        nPos = b;
    }
}

void CODGradient::Split(CGradientStepArray& out, int nTotal, int nFrom, int nTo)
{
    if (nTo == -1)
        nTo = nTotal;
    int nColors = m_colors.GetSize();
    if (nColors == 0)
        return;
    if (nColors == 1) {
        out.Add(GradientStep{m_colors[0], nTo - nFrom});
        return;
    }
    int nBands = nColors - 1;
    float fCumulative = 0.0f;
    int nPrev = 0;
    for (int i = 0; i < nBands; ++i) {
        float fShare = i < m_percents.GetSize() ? m_percents[i] : 0.0f;
        fCumulative = (float)(fCumulative + fShare);
        int nPos = (int)((double)nTotal * (double)fCumulative * (double)0.01f);
        // The last band ends at nTotal itself, since the product falls just short: 200 * 100 *
        // 0.01f truncates to 199.
        int nEnd = (i == nBands - 1) ? nTotal : nPos;
        if (nEnd >= nFrom) {
            int nStop = nEnd < nTo ? nEnd : nTo;
            // The window is passed relative to the band's start. With nTotal 200, shares 50 and 50
            // and a window of 50 to 150, the first band gets 50 to 99 of its 99 pixels, the second
            // 0 to 51 of its 101.
            SplitBand(out, m_colors[i], m_colors[i + 1], nEnd - nPrev, (nPrev > nFrom ? nPrev : nFrom) - nPrev,
                      nStop - nPrev);
            if (nStop == nTo)
                break;
        }
        nPrev = nPos;
    }
}

void CODGradient::SplitBand(CGradientStepArray& out, COLORREF c1, COLORREF c2, int nLength, int nFrom, int nTo)
{
    if (nTo == -1)
        nTo = nLength;
    int dR = Channel(c2, 0) - Channel(c1, 0);
    int dG = Channel(c2, 8) - Channel(c1, 8);
    int dB = Channel(c2, 16) - Channel(c1, 16);
    int nSteps = abs(dR);
    if (abs(dG) > nSteps)
        nSteps = abs(dG);
    if (abs(dB) > nSteps)
        nSteps = abs(dB);
    // Keeps steps at least a pixel long: a difference of 100 over 40 pixels gives 40 steps, each
    // 2.5 further on.
    if (nLength < nSteps)
        nSteps = nLength;
    // Equal colours or an empty band still need one step, as the divisions below use nSteps.
    if (nSteps <= 0)
        nSteps = 1;

    float fStepLength = (float)nLength / nSteps;
    float fStepR = (float)dR / nSteps;
    float fStepG = (float)dG / nSteps;
    float fStepB = (float)dB / nSteps;
    for (int i = 0; i < nSteps; ++i) {
        int a = (int)(i * fStepLength);
        int b = (i == nSteps - 1) ? nLength : (int)((i + 1) * fStepLength);
        if (b < nFrom)
            continue;
        if (a < nFrom)
            a = nFrom;
        if (b > nTo)
            b = nTo;
        int r = (Channel(c1, 0) + (int)(i * fStepR)) & 0xFF;
        int g = (Channel(c1, 8) + (int)(i * fStepG)) & 0xFF;
        int bl = (Channel(c1, 16) + (int)(i * fStepB)) & 0xFF;
        out.Add(GradientStep{RGB(r, g, bl), b - a});
        if (b >= nTo)
            break;
    }
}

void CODGradient::SplitShifted(CGradientStepArray& out, int nShift, int nTotal, int nFrom, int nTo)
{
    // With a length of 0, a negative shift would loop for ever below and the modulo would divide
    // by zero.
    if (nTotal == 0) {
        Split(out, nTotal, nFrom, nTo);
        return;
    }
    // Brings the shift into 0 to nTotal - 1: with 100 pixels, -30 becomes 70 and 130 becomes 30.
    while (nShift < 0)
        nShift += nTotal;
    nShift %= nTotal;
    if (nShift == 0 || m_colors.GetSize() < 2) {
        Split(out, nTotal, nFrom, nTo);
        return;
    }
    if (nTo == -1)
        nTo = nTotal;
    CGradientStepArray full;
    Split(full, nTotal, 0, -1);
    if (full.GetSize() < 2) {
        out.Add(GradientStep{m_colors[0], nTo - nFrom});
        return;
    }

    // The tail of shift pixels wraps round to the front.
    CGradientStepArray rotated;
    int nTaken = 0;
    int nLast = full.GetSize() - 1;
    while (nTaken < nShift && nLast >= 0) {
        GradientStep& step = full.ElementAt(nLast);
        if (nTaken + step.width <= nShift) {
            rotated.InsertAt(0, step);
            nTaken += step.width;
            --nLast;
        } else {
            int nCut = nShift - nTaken;
            rotated.InsertAt(0, GradientStep{step.color, nCut});
            // step refers into full, so the shortened rest is still there for the copy below: 3
            // pixels cut from a step of 8 leave 5.
            step.width -= nCut;
            nTaken = nShift;
        }
    }
    for (int i = 0; i <= nLast; ++i)
        rotated.Add(full.ElementAt(i));

    int nPos = 0;
    for (int i = 0; i < rotated.GetSize(); ++i) {
        const GradientStep& step = rotated.ElementAt(i);
        int nStart = nPos;
        int nEnd = nPos + step.width;
        nPos = nEnd;
        if (nEnd <= nFrom)
            continue;
        // Clips to the window: a step from 20 to 50 in a window from 30 to 100 gives a width of
        // 20.
        out.Add(GradientStep{step.color, (nEnd < nTo ? nEnd : nTo) - (nStart > nFrom ? nStart : nFrom)});
        if (nEnd >= nTo)
            break;
    }
}
