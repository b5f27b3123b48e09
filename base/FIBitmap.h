// CFIBitmap: the program's image in memory, a thin owner of one image of the image library with a
// clip rectangle, an origin offset and an update list that the drawing members honour. Images are
// loaded from files, memory and resources, drawn into each other (copy, transparent copy, constant and
// per-pixel alpha, additive, mask blends) and drawn or stretched into device contexts.
#pragma once

#include <windows.h>

struct FIBITMAP;

// The dirty bands of a scene redraw (owned by the scene element): bands in ascending order of their
// top edge; each band's rectangles (an empty rectangle stands for the whole band).
struct UpdateBand
{
    int nTop;
    int nBottom;            // exclusive
    int nCount;
    RECT** ppRects;
};
struct UpdateList
{
    int nCount;
    UpdateBand** ppBands;
};

class CFIBitmap;

// One picture of an animation or scene item, drawn by ComposeImage.
struct FrameRecord
{
    CFIBitmap* pPicture;
    CFIBitmap* pMask;           // null: drawn by the mode
    SHORT nX;                   // offsets, applied by the callers
    SHORT nY;
    WORD wCount;                // the third number (summed by the effect pack)
    WORD wMode;
    const RECT* pSource;        // null: the whole picture
};

class CFIBitmap
{
public:
    CFIBitmap();
    virtual ~CFIBitmap();
    CFIBitmap(const CFIBitmap&) = delete;
    CFIBitmap& operator=(const CFIBitmap&) = delete;

    // Loading: images below 8 bits become 8 bits, 16-bit images (and 16 bits per channel) 24 or 32.
    BOOL LoadFile(LPCSTR pszPath);
    BOOL LoadFromMemory(const void* pData, DWORD dwSize);
    BOOL LoadResource(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage);
    BOOL Create(int nWidth, int nHeight, int nBitsPerPixel);
    BOOL CreateFromBitmap(HBITMAP hBitmap, int nBitsPerPixel);
    BOOL SetFromCopy(FIBITMAP* pBitmap, int nBitsPerPixel);
    BOOL Attach(FIBITMAP* pBitmap, int nBitsPerPixel);
    BOOL ConvertToBpp(int nBitsPerPixel);
    void Unload();

    FIBITMAP* GetHandle() const { return m_pBitmap; }
    BOOL IsValid() const { return m_pBitmap != nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;

    COLORREF GetPixelColor(int x, int y) const;
    BOOL GetBackgroundColor(COLORREF* pcr) const;
    void SetBackgroundColor(COLORREF cr);
    void SetBackgroundFromTopLeft();

    void SetClipRect(const RECT* pRect);
    RECT GetClipRect() const { return m_rcClip; }
    void ResetClipRect(const UpdateList* pUpdateList);
    void SetOrigin(int x, int y)
    {
        m_nOriginX = x;
        m_nOriginY = y;
    }
    // Fills a rectangle (top-down, moved by the origin, cut to the image) of a standard bitmap of more than
    // 16 bits with the colour's blue, green, red and, at 32 bits, its top byte as alpha.
    void FillRect(int x, int y, int nWidth, int nHeight, DWORD dwColor);

    // Drawing into device contexts.
    BOOL Draw(HDC hdc, const RECT* pSourceRect, int x, int y) const;
    BOOL DrawCopy(HDC hdc, const RECT* pSourceRect, int x, int y) const { return Draw(hdc, pSourceRect, x, y); }
    BOOL StretchDraw(HDC hdc, const RECT* pDestRect, const RECT* pSourceRect) const;
    // Draws the source into this image, stretched when the sizes differ.
    BOOL StretchTo(const CFIBitmap* pSource, const RECT* pDestRect, const RECT* pSourceRect);
    // GDI drawing on the image: what is drawn lands in the image at ReleaseDC.
    HDC GetDC();
    BOOL ReleaseDC(HDC hdc);

    // Composition: the source drawn into this image at (x, y) (plus the origin), clipped.
    BOOL CopyTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL CopyToTransparent(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL AlphaBlendTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha);
    BOOL AlphaBlendToTransparent(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha);
    BOOL AddBlendTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha);
    BOOL MaskBlendTo(CFIBitmap* pMask, const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL MaskBlendToRect(CFIBitmap* pMask, const RECT* pMaskRect, const CFIBitmap* pSource, const RECT* pSourceRect,
                         int x, int y);
    BOOL MaskCopyTo(CFIBitmap* pMask, const RECT* pMaskRect, int x, int y);

private:
    // The per-pixel routine a front end calls with the clipped destination and source rectangles.
    typedef BOOL (*Routine)(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& rcDest, const RECT& rcSource,
                            const void* pContext);
    BOOL Compose(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, Routine pfnRoutine,
                 const void* pContext);
    void ReleaseDCState();

    FIBITMAP* m_pBitmap;
    HDC m_hDC;
    HGDIOBJ m_hOldBitmap;
    void* m_pDCBits;
    RECT m_rcClip;
    int m_nOriginX;
    int m_nOriginY;
    const UpdateList* m_pUpdateList;

    friend struct CFIBitmapRoutines;
};

void SetRect4(RECT* pRect, int nLeft, int nTop, int nRight, int nBottom);

// Draws one frame into the destination: without a mask by its draw mode (0 and above 4 copy, 1
// transparent copy, 2 alpha with transparency, 3 additive, 4 constant alpha), with a mask by mask blend.
BOOL __stdcall ComposeImage(int x, int y, CFIBitmap* pDest, const FrameRecord* pFrame, BYTE bAlpha,
                            const RECT* pSourceRect);
