// CElementHost: the drawing surface through which every element of the game window (areas, splitters,
// scenes, scene items, title buttons) reaches the window that shows it. Elements never hold their
// window: they call the one host of the program, g_pElementHost (set by the game window's creation).
#pragma once

#include <vector>

#include <afx.h>
#include <afxwin.h>

class CDrawElement;
class CGamePlayer;

class CElementHost
{
public:
    virtual ~CElementHost();

    virtual int RedrawElement(CDrawElement* pElement, const RECT* pRect) = 0;
    virtual HWND SetCapture(CDrawElement* pElement) = 0;
    virtual void SetToolTip(LPCSTR pszText, const RECT* pRect) = 0;
    virtual void Invalidate(const RECT* pRect) = 0;
    virtual CDrawElement* GetCapture() = 0;
    virtual void RedrawDirty() = 0;
    virtual void RedrawRect(const RECT* pRect) = 0;
    virtual CString* GetAppPath(CString* pOut) = 0;
    virtual void WriteLog(LPCSTR pszText) = 0;
    virtual void OnElementEvent(int nEvent, int nValue) = 0;
    virtual void OnElementCommand(int nId) = 0;
    virtual void OnElementNotify(int nCode, int nValue) = 0;
    virtual CGamePlayer* GetPlayer(int nIndex) = 0;
    // A new 150 x 190 bitmap with the named player's figure (the caller deletes it), or null.
    virtual HBITMAP GetPlayerFigure(LPCSTR pszName) = 0;
    virtual CDC* GetDC() = 0;
    virtual int ReleaseDC(CDC* pDC) = 0;
    virtual int GetFigureWidth() = 0;
    virtual int GetFigureHeight() = 0;
    // The text drawn in a new bitmap of its measured size (turned by 90 degrees unless horizontal); the
    // caller deletes it. Null on failure.
    virtual HBITMAP MakeTextImage(LPCSTR pszText, const LOGFONTA* pFont, BOOL bHorizontal, COLORREF crText,
                                  COLORREF crBack) = 0;

    // What elements and items ask of the host beyond drawing. The defaults keep the element registry and
    // the current element here; the click hooks do nothing.
    virtual void AddElement(CDrawElement* pElement);
    virtual void RemoveElement(CDrawElement* pElement);
    BOOL IsElementAlive(const CDrawElement* pElement) const;
    virtual void SetCurrentElement(CDrawElement* pElement) { m_pCurrentElement = pElement; }
    CDrawElement* GetCurrentElement() const { return m_pCurrentElement; }
    // A scene button was clicked (pNameEntry: its entry in the scene's name index, or null).
    virtual void OnItemButtonClick(const void* pNameEntry) {}
    // A scene effect was clicked.
    virtual void OnItemClick(const void* pNameEntry, void* pItem) {}
    // Redraws one small item (a title button) whose area is given in window coordinates.
    virtual void RedrawItem(const RECT* pRect) { Invalidate(pRect); }
    // The window that shows the elements (owner of the scene's balloons), or null.
    virtual CWnd* GetHostWnd() { return nullptr; }
    // The scene has something to move (an item changed or plays): the host ticks it until
    // CSceneElement::NeedsTick says it has nothing left.
    virtual void WakeScene() {}
    // Asks that the item receiving mouse input be remembered (title buttons); null clears it.
    virtual void SetCapturedItem(void* pItem) { m_pCapturedItem = pItem; }
    void* GetCapturedItem() const { return m_pCapturedItem; }

protected:
    std::vector<CDrawElement*> m_elements;
    CDrawElement* m_pCurrentElement = nullptr;
    void* m_pCapturedItem = nullptr;
};

// The one host of the program (null until the game window is created).
extern CElementHost* g_pElementHost;

// Writes "[Function] what" through the host's log, or the process log when there is no host.
void ElementLog(LPCSTR pszFormat, ...) __attribute__((format(printf, 1, 2)));
