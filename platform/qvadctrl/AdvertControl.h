// CAdvertControl: the advert control. It shows the picture of the advert page it was handed
// (a picture file, or the first picture of a local page; see AdvertPage.h), scaled into its window
// and centred, the advert's text on a band at the bottom, and running texts that move across that
// band for their duration. Without a local picture it shows the page's address. Its place id is the
// window name its container gives it (a decimal number; anything else is place 0).
//
// Dispatch ids (method calls):
//   2 ()                                         the place id
//   9 (number, page 1, page 2, text, B, A)       shows page 1 (page 2 when page 1 has no picture)
//                                                and the text on the band; absent texts keep nothing
//   10 (number, text, 0, 20, ms)                 a running text for ms milliseconds
//   11 (number, text, 4, window, x, y, ms, flag) the same (the position is kept)
//   12 (number, text, x, y, 20, ms, flag)        the same (the position is kept)
//   13 (1, 0, char* page)                        shows the page
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "StandInControl.h"

extern const CLSID CLSID_AdvertControl;

class CAdvertControl : public CStandInControl
{
public:
    enum { TIMER_RUN = 1, RUN_STEP_MS = 40, RUN_STEP_PIXELS = 3, BAND_HEIGHT = 18, MAX_PAGE = 1024 };

    CAdvertControl();
    ~CAdvertControl() override;

    STDMETHODIMP SetHostNames(LPCOLESTR pszContainerApp, LPCOLESTR pszContainerObj) override;

protected:
    HRESULT OnInvoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult) override;
    LPCSTR GetWindowClassName() const override { return "QVAdCtrlControl"; }
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC hdc, const RECT& rcClient) override;
    void OnWindowDestroying() override;

private:
    void ShowPage(const std::string& strPage, const std::string& strSecond);
    BOOL LoadPicture(const std::string& strPath);
    void FreePicture();
    void StartRunningText(const std::string& strText, LONG nMilliseconds);
    void Repaint();

    LONG m_nPlaceId;
    std::string m_strPage;
    std::string m_strText;
    IPicture* m_pPicture;
    std::string m_strRunning;
    int m_nRunOffset;
    DWORD m_dwRunUntil;
    POINT m_ptRunning;
};
