// The scroll buttons of the themed tab control: an up-down control whose two halves are themed
// buttons, keeping its own range, position and limit state.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ODButton.h"

// Limit states.
enum
{
    ODSPIN_BETWEEN = 0,
    ODSPIN_AT_MAX = 1,
    ODSPIN_AT_MIN = 2
};

class CODSpinCtrl : public CSpinButtonCtrl
{
public:
    CODSpinCtrl();
    ~CODSpinCtrl() override;

    // Button 100 (0) or 101 (1); null for another index.
    CODButton* GetButton(int nIndex);
    int GetLimitState() const { return m_nLimit; }
    int GetPosition() const { return m_nPos; }
    void GetRangeValues(int& nMin, int& nMax) const
    {
        nMin = m_nMin;
        nMax = m_nMax;
    }
    HWND GetBuddyWindow() const { return m_hBuddy; }
    // Whether the process-wide hook for spins with an edit buddy is installed.
    static BOOL IsEditHookInstalled();
    // Reads buddy, styles, range and position from the up-down control.
    void ReadState();

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceButtons();
    void UpdateLimit();

    CODButton m_buttons[2];
    HWND m_hBuddy;
    BOOL m_bOwnHandling;
    BOOL m_bBuddyEdit;
    int m_nAlign;
    int m_nMin;
    int m_nMax;
    int m_nPos;
    int m_nLimit;
};
