// The game window's back image: border and caption pictures of the game-window ini composed at the
// window's size, and the two activation looks kept until the size, skin or title changes.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "IniFile.h"
#include "QVGameWnd.h"
#include "SkinText.h"
#include "TitleButton.h"

namespace {

CFIBitmap* Picture(CIniFile* pIni, CResPack* pPack, LPCSTR pszSection, LPCSTR pszKey)
{
    CString strName = IniString(pIni, pszSection, pszKey);
    strName.Trim();
    return strName.IsEmpty() ? nullptr : pPack->GetPicture(strName);
}

}  // namespace

BOOL CQVGameWnd::MakeBackImage(CFIBitmap* pImage)
{
    CString strPath;
    GetGameInfoPath(&strPath);
    CString strLine;
    // The ini the layout was loaded from, when it is this one; else read now.
    CIniFile read;
    CIniFile* pIni = m_pGameInfo != nullptr && m_strGameInfoPath == strPath ? m_pGameInfo.get() : &read;
    if (pIni == &read && !read.LoadFile(strPath, FALSE, nullptr, FALSE)) {
        strLine.Format("[MakeBackImage] load inifile %s failed!", (LPCSTR)strPath);
        WriteLog(strLine);
        return FALSE;
    }
    CIniFile& ini = *pIni;
    CString strBk = IniString(&ini, "pack", "bk");
    if (strBk.IsEmpty())
        strBk = "picture";
    CString strPackPath = strPath.Left(strPath.ReverseFind('\\') + 1) + strBk;
    CResPack pack;
    if (pack.Open(strPackPath) != CResPack::OPEN_OK) {
        strLine.Format("[MakeBackImage] load packfile %s failed!", (LPCSTR)strPackPath);
        WriteLog(strLine);
        return FALSE;
    }
    pImage->SetClipRect(nullptr);
    pImage->FillRect(0, 0, pImage->GetWidth(), pImage->GetHeight(), RGB(0, 0, 0));
    m_aBackParts.clear();
    if (!LoadBorderImage(&ini, &pack, pImage)) {
        WriteLog("[MakeBackImage] LoadBorderImage failed!");
        return FALSE;
    }
    if (!LoadTitleImage(&ini, &pack, pImage)) {
        WriteLog("[MakeBackImage] LoadTitleImage failed!");
        return FALSE;
    }
    return TRUE;
}

BOOL CQVGameWnd::SwitchBackLook(BOOL bActive)
{
    // Keep the look shown now, unless it is kept already.
    CBackLook& shown = m_backLooks[m_bActive ? 1 : 0];
    if (!shown.IsValid())
        shown.Keep(m_imgBack, m_aBackParts);
    m_bActive = bActive;
    const CBackLook& kept = m_backLooks[bActive ? 1 : 0];
    if (kept.IsValid() && kept.Restore(&m_imgBack, m_aBackParts)) {
        m_aBackParts = kept.GetParts();
        return TRUE;
    }
    return MakeBackImage(&m_imgBack);
}

void CQVGameWnd::DropBackLooks()
{
    for (CBackLook& look : m_backLooks)
        look.Unload();
}

void CQVGameWnd::AddBackPart(const CFIBitmap* pPicture, int x, int y)
{
    if (pPicture != nullptr)
        m_aBackParts.emplace_back(x, y, x + pPicture->GetWidth(), y + pPicture->GetHeight());
}

BOOL CQVGameWnd::LoadBorderImage(CIniFile* pIni, CResPack* pPack, CFIBitmap* pImage)
{
    LPCSTR S = m_bActive ? "border" : "border_dis";
    CFIBitmap* pTop = Picture(pIni, pPack, S, "top");
    CFIBitmap* pLT = Picture(pIni, pPack, S, "lt");
    if (!m_bActive && pTop == nullptr && pLT == nullptr) {
        pTop = Picture(pIni, pPack, "border", "top");
        pLT = Picture(pIni, pPack, "border", "lt");
    }
    CFIBitmap* pBottom = Picture(pIni, pPack, S, "bottom");
    CFIBitmap* pLeft = Picture(pIni, pPack, S, "left");
    CFIBitmap* pRight = Picture(pIni, pPack, S, "right");
    CFIBitmap* pRT = Picture(pIni, pPack, S, "rt");
    CFIBitmap* pLB = Picture(pIni, pPack, S, "lb");
    CFIBitmap* pRB = Picture(pIni, pPack, S, "rb");
    int W = pImage->GetWidth(), H = pImage->GetHeight();
    // The edges are tiled along the whole side.
    if (pTop && pTop->GetWidth() > 0)
        m_aBackParts.emplace_back(0, 0, W, pTop->GetHeight());
    if (pBottom && pBottom->GetWidth() > 0)
        m_aBackParts.emplace_back(0, H - pBottom->GetHeight(), W, H);
    if (pLeft && pLeft->GetHeight() > 0)
        m_aBackParts.emplace_back(0, 0, pLeft->GetWidth(), H);
    if (pRight && pRight->GetHeight() > 0)
        m_aBackParts.emplace_back(W - pRight->GetWidth(), 0, W, H);
    if (pLT)
        AddBackPart(pLT, 0, 0);
    if (pRT)
        AddBackPart(pRT, W - pRT->GetWidth(), 0);
    if (pLB)
        AddBackPart(pLB, 0, H - pLB->GetHeight());
    if (pRB)
        AddBackPart(pRB, W - pRB->GetWidth(), H - pRB->GetHeight());
    if (pTop && pTop->GetWidth() > 0)
        for (int x = 0; x < W; x += pTop->GetWidth())
            pImage->CopyTo(pTop, nullptr, x, 0);
    if (pBottom && pBottom->GetWidth() > 0)
        for (int x = 0; x < W; x += pBottom->GetWidth())
            pImage->CopyTo(pBottom, nullptr, x, H - pBottom->GetHeight());
    if (pLeft && pLeft->GetHeight() > 0)
        for (int y = 0; y < H; y += pLeft->GetHeight())
            pImage->CopyTo(pLeft, nullptr, 0, y);
    if (pRight && pRight->GetHeight() > 0)
        for (int y = 0; y < H; y += pRight->GetHeight())
            pImage->CopyTo(pRight, nullptr, W - pRight->GetWidth(), y);
    if (pLT)
        pImage->CopyToTransparent(pLT, nullptr, 0, 0);
    if (pRT)
        pImage->CopyToTransparent(pRT, nullptr, W - pRT->GetWidth(), 0);
    if (pLB)
        pImage->CopyToTransparent(pLB, nullptr, 0, H - pLB->GetHeight());
    if (pRB)
        pImage->CopyToTransparent(pRB, nullptr, W - pRB->GetWidth(), H - pRB->GetHeight());
    m_nRoundRadius = pIni->GetInt("border", "round", 0);
    m_rcMargins.SetRect(pLeft ? pLeft->GetWidth() : 0, pTop ? pTop->GetHeight() : 0, pRight ? pRight->GetWidth() : 0,
                        pBottom ? pBottom->GetHeight() : 0);
    return TRUE;
}

// Caption keys of section "title":
//   pos       "left,top,right margin,height": the title rectangle (default: the top border's height,
//             the whole width)
//   resize    the size of the resize grip at the bottom-right corner
//   aboutrect "l,t,r,b" relative to the title rectangle: the part that is not the caption
//   piccount, pic%d "x,y,name": pictures of the caption; a negative x counts from the right end
//   textrect  "x,y,align": where the window text is drawn; align c centres it in the title rectangle
//   inactive  a picture laid over the caption while the window is inactive
// The title buttons are placed in the title rectangle by their anchors.
BOOL CQVGameWnd::LoadTitleImage(CIniFile* pIni, CResPack* pPack, CFIBitmap* pImage)
{
    const char* S = "title";
    int W = pImage->GetWidth();
    int l = 0, t = 0, r = 0, h = m_rcMargins.top;
    CString strPos = IniString(pIni, S, "pos");
    if (!strPos.IsEmpty())
        sscanf(strPos, "%d,%d,%d,%d", &l, &t, &r, &h);
    m_rcTitle.SetRect(l, t, W - r, t + h);
    if (m_rcMargins.top < m_rcTitle.bottom)
        m_rcMargins.top = m_rcTitle.bottom;
    m_nGripSize = pIni->GetInt(S, "resize", 0);
    int a = 0, b = 0, c = 0, d = 0;
    m_rcAbout.SetRectEmpty();
    if (sscanf(IniString(pIni, S, "aboutrect"), "%d,%d,%d,%d", &a, &b, &c, &d) == 4)
        m_rcAbout.SetRect(a, b, c, d);

    int nPictures = std::min(pIni->GetInt(S, "piccount", 0), pIni->GetKeyCount(S));
    for (int i = 1; i <= nPictures; ++i) {
        char szKey[32], szName[260] = "";
        snprintf(szKey, sizeof(szKey), "pic%d", i);
        int x = 0, y = 0;
        if (sscanf(IniString(pIni, S, szKey), "%d,%d,%259s", &x, &y, szName) != 3)
            continue;
        CFIBitmap* pPicture = pPack->GetPicture(szName);
        if (pPicture == nullptr)
            continue;
        int px = x >= 0 ? m_rcTitle.left + x : m_rcTitle.right + x - pPicture->GetWidth();
        AddBackPart(pPicture, px, m_rcTitle.top + y);
        pImage->CopyToTransparent(pPicture, nullptr, px, m_rcTitle.top + y);
    }
    if (!m_bActive)
        if (CFIBitmap* pInactive = Picture(pIni, pPack, S, "inactive")) {
            AddBackPart(pInactive, m_rcTitle.left, m_rcTitle.top);
            pImage->CopyToTransparent(pInactive, nullptr, m_rcTitle.left, m_rcTitle.top);
        }

    CString strText;
    if (m_hWnd)
        GetWindowText(strText);
    m_strText = strText;
    CString strTextRect = IniString(pIni, S, "textrect");
    if (!strTextRect.IsEmpty() && !strText.IsEmpty()) {
        int x = 0, y = 0;
        char szAlign[16] = "";
        sscanf(strTextRect, "%d,%d,%15s", &x, &y, szAlign);
        HDC hdc = pImage->GetDC();
        if (hdc) {
            HFONT hFont = ::CreateFontIndirectA(&m_lfTitle);
            HGDIOBJ hOld = ::SelectObject(hdc, hFont);
            ::SetBkMode(hdc, TRANSPARENT);
            ::SetTextColor(hdc, m_crTitleText);
            RECT rc = {m_rcTitle.left + x, m_rcTitle.top + y, m_rcTitle.right, m_rcTitle.bottom};
            UINT nFormat = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
            if (szAlign[0] == 'c' || szAlign[0] == 'C') {
                rc = m_rcTitle;
                nFormat |= DT_CENTER;
            }
            // Drawn clipped to its rectangle.
            m_aBackParts.emplace_back(rc);
            ::DrawTextA(hdc, strText, strText.GetLength(), &rc, nFormat);
            ::SelectObject(hdc, hOld);
            ::DeleteObject(hFont);
            pImage->ReleaseDC(hdc);
        }
    }
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        ((CTitleButton*)m_titleButtons[i])->Place(m_rcTitle);
    return TRUE;
}
