// The theme values of one owner-draw class as one control holds them. The class keeps its values in a
// static table that its LoadThemeSettings fills from the theme (the built-in value is the default of
// each key); each control copies that table and remembers which values it was given itself, so that
// ApplyTheme after a theme change refreshes only the others.
#pragma once

#include <windows.h>

template <class T, int N>
class CODThemeValues
{
public:
    CODThemeValues() : m_values(), m_bSet() {}
    explicit CODThemeValues(const T* pClassValues) { Reset(pClassValues); }

    // Every value from the class table, none set by the control.
    void Reset(const T* pClassValues)
    {
        for (int i = 0; i < N; ++i) {
            m_values[i] = pClassValues[i];
            m_bSet[i] = FALSE;
        }
    }

    static BOOL IsIndex(int nIndex) { return nIndex >= 0 && nIndex < N; }

    // Refreshes from the class table every value the control has not set itself.
    void ApplyTheme(const T* pClassValues)
    {
        for (int i = 0; i < N; ++i) {
            if (!m_bSet[i])
                m_values[i] = pClassValues[i];
        }
    }

    // The previous value; an index outside the table changes nothing and returns invalid.
    T Set(int nIndex, T value, T invalid)
    {
        if (!IsIndex(nIndex))
            return invalid;
        T old = m_values[nIndex];
        m_values[nIndex] = value;
        m_bSet[nIndex] = TRUE;
        return old;
    }

    // Changes the value and leaves its flag as it was: the next ApplyTheme may overwrite it.
    T Assign(int nIndex, T value, T invalid)
    {
        if (!IsIndex(nIndex))
            return invalid;
        T old = m_values[nIndex];
        m_values[nIndex] = value;
        return old;
    }

    T Get(int nIndex, T invalid) const { return IsIndex(nIndex) ? m_values[nIndex] : invalid; }
    const T& operator[](int nIndex) const { return m_values[nIndex]; }
    BOOL IsSet(int nIndex) const { return IsIndex(nIndex) && m_bSet[nIndex]; }

private:
    T m_values[N];
    BOOL m_bSet[N];
};
