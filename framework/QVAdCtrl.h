// CQVAdCtrl: the shell of the platform's advert control ("QVAdCtrl.ocx", an ActiveX control created
// by class id), which shows advert pages and running texts in a pane of the game window. The shell
// knows whether the installed control is new enough to be used, shows a page with a local fallback,
// turns the server's advert message into an advert record (local pages of the advert's folder,
// fallbacks, "%1"/"%2" replaced) and hands each advert message to the controls it is meant for.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include <stddef.h>
#include <stdint.h>

extern const CLSID CLSID_QVAdCtrl;

// One advert, built from an advert message.
struct AdvertRecord
{
    uint32_t dwPlaceId;      // which advert control the message is for
    uint32_t dwNumber;       // the advert's number (its folder of local files)
    uint16_t wValueA;
    uint16_t wValueB;
    uint16_t wTextMode;
    uint16_t wSeconds;
    uint16_t wX;
    uint16_t wY;
    char szPage1[256];
    char szPage2[256];
    char szPage3[256];
    char szText4[256];
};
static_assert(sizeof(AdvertRecord) == 1044, "the advert record is 1044 bytes");
static_assert(offsetof(AdvertRecord, dwNumber) == 4);
static_assert(offsetof(AdvertRecord, wValueA) == 8);
static_assert(offsetof(AdvertRecord, wY) == 18);
static_assert(offsetof(AdvertRecord, szPage1) == 20);
static_assert(offsetof(AdvertRecord, szText4) == 788);

// The advert message: the 8-byte header (id, body length) and then, from offset 8, place id,
// number, A|B, mode|seconds, unused, x|y, four 8-bit lengths, the four texts back to back.
enum { ADVERT_MESSAGE_FIXED = 36, ADVERT_MESSAGE_MAX_BODY = 65536 };

class CQVAdCtrl : public CWnd
{
public:
    CQVAdCtrl();
    ~CQVAdCtrl() override;

    // Creates the control by its class id (the class name is not used).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext = nullptr) override;

    BOOL IsAdvertUsable() const { return m_bPageShown ? IsControlUsable() : TRUE; }
    BOOL IsAdvertReady() const { return m_bPageShown && IsControlUsable(); }
    // The installed control is new enough ("2.2.0.0"); its file's version is read when first asked
    // for (a table whose layout shows no advert never reads it). Tests set it.
    BOOL IsControlUsable() const;
    void SetControlUsable(BOOL bUsable)
    {
        m_bUsable = bUsable;
        m_bUsableKnown = TRUE;
    }

    BOOL ShowPage(LPCSTR pszPage, BOOL bWithFallback);
    void ShowPlainPage(LPCSTR pszPage);
    void ShowLocalFallbackPage(LPCSTR pszPage);

    // The control calls (each skipped while the control has no window; FALSE on an error; -1 for no
    // place id).
    virtual int GetPlaceId();                                                                        // 2
    virtual BOOL ShowAdvertPages(int nNumber, LPCSTR pszPage1, LPCSTR pszPage2, LPCSTR pszText, int nB, int nA);  // 9
    virtual BOOL ShowRunningText(int nNumber, LPCSTR pszText, int nDurationMs);                      // 10
    virtual BOOL ShowModeText(int nNumber, LPCSTR pszText, HWND hWnd, int x, int y, int nDurationMs, BOOL bFlag);  // 11
    virtual BOOL ShowTextAt(int nNumber, LPCSTR pszText, int x, int y, int nDurationMs, BOOL bFlag);  // 12
    virtual BOOL NavigateAdvert(LPCSTR pszPage);                                                     // 13

protected:
    BOOL Call(LPCSTR pszName, DISPID dispid, VARTYPE vtRet, void* pvRet, const BYTE* pbParams, ...);

    mutable BOOL m_bUsable;
    mutable BOOL m_bUsableKnown;
    BOOL m_bPageShown;
};

// The local page of a place ("file://<folder>\<page>.htm").
void GetLocalAdvertPage(int nPlaceId, CString& strOut, LPCSTR pszFolder);

// A new advert record from a message (header included), or null when there is no message or it is
// shorter than its fixed part and texts (a log line names the fault). pszFallback null: a missing
// page 1 becomes the place's local page. Free it with delete.
AdvertRecord* BuildAdvertRecord(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, LPCSTR pszFallback);

void ShowAdvert(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, CQVAdCtrl* pControl);

// Hands the message to each of the nCount controls (CQVAdCtrl*, may be null) whose place id is the
// message's.
void DispatchAdvertEvent(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, int nCount, ...);
