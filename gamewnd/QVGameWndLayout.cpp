// The game window's layout: the game-window ini read into packs, panes, caption settings and the
// element tree of areas and splitters.
#include <stdio.h>
#include <string.h>

#include "GameApp.h"
#include "GridElement.h"
#include "IniFile.h"
#include "PictureElement.h"
#include "QVGameWnd.h"
#include "SceneElement.h"
#include "SkinText.h"
#include "TitleButton.h"

namespace {

// Searches depth first: the element itself, then the left subtree, then the right one. Names
// compare without case, and where two elements share a name the first one met in that order wins.
// A null element counts as not found, so FindElement also works while no tree is loaded.
CDrawElement* FindIn(CDrawElement* p, LPCSTR pszName)
{
    if (p == nullptr)
        return nullptr;
    if (p->GetName().CompareNoCase(pszName) == 0)
        return p;
    if (p->GetType() == CDrawElement::TYPE_GRID) {
        CGridElement* pGrid = (CGridElement*)p;
        if (CDrawElement* pFound = FindIn(pGrid->GetLeft(), pszName))
            return pFound;
        return FindIn(pGrid->GetRight(), pszName);
    }
    return nullptr;
}

}  // namespace

// Builds the path as program folder, game name and "_bk.bgd": folder "C:\Games\" and name "chess"
// give "C:\Games\chess_bk.bgd". With an application object that is not a CQVGameApp the name part
// is empty. LoadGameInfo and MakeBackImage both take the path from here, which lets the second
// recognise the ini kept by the first.
CString* CQVGameWnd::GetGameInfoPath(CString* pOut)
{
    CString strApp;
    GetAppPath(&strApp);
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    *pOut = strApp + (pApp ? pApp->m_strGameName : CString()) + "_bk.bgd";
    return pOut;
}

CSceneElement* CQVGameWnd::CreateSceneElement()
{
    return new CSceneElement;
}

CDrawElement* CQVGameWnd::CreatePictureElement(LPCSTR)
{
    return new CPictureElement;
}

CGridElement* CQVGameWnd::CreateGridElement()
{
    return new CGridElement;
}

CDrawElement* CQVGameWnd::FindElement(LPCSTR pszName) const
{
    return FindIn(m_pRootElement, pszName);
}

// Runs in two stages. Packs, panes and colour are read first, and a failure there returns with the
// old element tree untouched. ClearLayout then starts the second stage, which builds the title
// buttons and the new tree. The ini is kept only after everything has succeeded.
BOOL CQVGameWnd::LoadGameInfo()
{
    CString strPath;
    GetGameInfoPath(&strPath);
    // The cut keeps the trailing backslash, so pack names can be appended directly. A path without
    // a backslash gives -1 + 1 = 0 characters, an empty folder.
    CString strFolder = strPath.Left(strPath.ReverseFind('\\') + 1);
    std::unique_ptr<CIniFile> pIni(new (std::nothrow) CIniFile);
    if (pIni == nullptr) {
        WriteLog("[LoadGameInfo] no memory for the ini file");
        return FALSE;
    }
    CIniFile& ini = *pIni;
    if (!ini.LoadFile(strPath, FALSE, nullptr, FALSE)) {
        CString strLine;
        strLine.Format("[LoadGameInfo] load inifile %s failed!", (LPCSTR)strPath);
        WriteLog(strLine);
        return FALSE;
    }
    CString strBk = IniString(&ini, "pack", "bk");
    if (strBk.IsEmpty())
        strBk = "picture";
    CString strNever = IniString(&ini, "pack", "neverclose");
    if (strNever.IsEmpty())
        strNever = strBk;
    // Opened once per window: a later load keeps the pack that is already open, even if its ini
    // names another. Title buttons and elements are handed this pack, so it must live as long as
    // they do.
    if (m_packNeverClose.GetFolder().IsEmpty() && !m_packNeverClose.IsArchive()) {
        if (m_packNeverClose.Open(strFolder + strNever) != CResPack::OPEN_OK) {
            CString strLine;
            strLine.Format("[LoadGameInfo] load neverclose packfile %s failed!", (LPCSTR)(strFolder + strNever));
            WriteLog(strLine);
            return FALSE;
        }
    }
    // Created without WS_VISIBLE, unlike in OnCreateNameWnd. If the layout has a "chat" area, that
    // method finds this window and attaches it instead of making a second one.
    if (ini.GetInt("pack", "createchatwnd", 0) && m_wndChat.GetSafeHwnd() == nullptr) {
        if (!m_wndChat.Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 20, 20), this, CHAT_ID)) {
            WriteLog("OnCreateNameWnd create chat wnd fail!");
            return FALSE;
        }
    }
    // Applies only when an earlier load has already made the tool window. On a first load the
    // "tool" area makes the window and its object in OnCreateNameWnd.
    if (ini.GetInt("pack", "createtoolwnd", 0) && m_wndTool.GetSafeHwnd())
        CreateToolObjectSafely();
    if (ini.GetInt("pack", "createadvwnd", 0) && !CreateAdvertPane(&ini))
        return FALSE;
    int r = 255, g = 0, b = 255;
    CString strTrans = IniString(&ini, "pack", "transcolor");
    // Without the key the colour is 255,0,255. With it, components that cannot be read count as 0,
    // so "10,20" gives RGB(10,20,0).
    if (!strTrans.IsEmpty()) {
        r = g = b = 0;
        sscanf(strTrans, "%d,%d,%d", &r, &g, &b);
    }
    m_crTransColor = RGB(r, g, b);

    // Nothing is read from this local pack. Opening it here makes an unusable back pack fail the
    // load before the old layout is cleared; MakeBackImage opens its own copy.
    CResPack packBk;
    if (packBk.Open(strFolder + strBk) != CResPack::OPEN_OK) {
        CString strLine;
        strLine.Format("[LoadGameInfo] load bk packfile %s failed!", (LPCSTR)(strFolder + strBk));
        WriteLog(strLine);
        return FALSE;
    }
    ClearLayout();
    // The panes are members of the window and outlive the element tree, so one that the new layout
    // does not use would otherwise stay on screen.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        pChild->ShowWindow(SW_HIDE);
    ReadTitleSettings(&ini);
    AreaLoad load;
    load.nDepth = 0;
    // The budget of elements is the number of sections: an ini with 12 sections can make at most
    // 12 elements, the root included.
    load.nLeft = ini.GetSectionCount();
    m_pRootElement = LoadAreaInfo(&ini, "area", &load);
    if (m_pRootElement == nullptr) {
        // The scene may have been made before a later part failed: the tree holding it is gone.
        m_pCurScene = nullptr;
        WriteLog("[LoadGameInfo] LoadAreaInfo failed!");
        return FALSE;
    }
    // The hook sees the finished tree, but before this load has given it a rectangle.
    if (!OnLoadGameInfo(&ini)) {
        WriteLog("[LoadGameInfo] OnLoadGameInfo failed!");
        return FALSE;
    }
    // These may point at elements of the former tree and must not be used with the new one.
    m_pCaptureElement = m_pHoverElement = nullptr;
    if (m_pCurScene)
        m_pCurScene->m_pPressedButton = nullptr;
    // The layout rectangle is empty until the window has a usable size, and then the tree stays
    // unplaced here.
    if (m_pRootElement && !m_rcLayout.IsRectEmpty())
        m_pRootElement->SetRect(m_rcLayout);
    // The ini and its path are stored together because MakeBackImage uses the kept ini only when
    // the path matches; otherwise it reads the file again.
    m_pGameInfo = std::move(pIni);
    m_strGameInfoPath = strPath;
    return TRUE;
}

// Reads the caption's font, text colour and buttons. The buttons get no position here:
// LoadTitleImage places them once the title rectangle is known for the window's size.
void CQVGameWnd::ReadTitleSettings(CIniFile* pIni)
{
    ReadFontValue(IniString(pIni, "title", "textfont"), &m_lfTitle, "title font of the game window");
    m_crTitleText = RGB(255, 255, 255);
    CString strColour = IniString(pIni, "title", "textcolor");
    if (!strColour.IsEmpty()) {
        int r = 0, g = 0, b = 0;
        sscanf(strColour, "%d,%d,%d", &r, &g, &b);
        m_crTitleText = RGB(r, g, b);
    }
    int nButtons = pIni->GetInt("title", "btncount", 0);
    // Keys count from 1 and the first missing one ends the list: with btncount 5 and only btn1,
    // btn2 and btn4 present, two definitions are read.
    for (int i = 1; i <= nButtons; ++i) {
        char szKey[32];
        snprintf(szKey, sizeof(szKey), "btn%d", i);
        CString strDefinition = IniString(pIni, "title", szKey);
        if (strDefinition.IsEmpty())
            break;
        // A definition that yields no button is skipped without ending the list, so a button's
        // index in m_titleButtons can be lower than its key number suggests.
        CTitleButton* pButton = CTitleButton::Create(strDefinition, &m_packNeverClose);
        if (pButton == nullptr)
            continue;
        snprintf(szKey, sizeof(szKey), "btn_tip%d", i);
        CString strTip = IniString(pIni, "title", szKey);
        snprintf(szKey, sizeof(szKey), "btn_othertip%d", i);
        pButton->SetTips(strTip, IniString(pIni, "title", szKey));
        snprintf(szKey, sizeof(szKey), "btn_other%d", i);
        CString strOther = IniString(pIni, "title", szKey);
        if (!strOther.IsEmpty())
            pButton->SetSecondPicture(m_packNeverClose.GetPicture(strOther));
        // The strip's frame count; missing or 0: the strip's width over the button's (a strip of five
        // frames or more sends no command).
        snprintf(szKey, sizeof(szKey), "btn_chn%d", i);
        pButton->SetFrameCount(pIni->GetInt("title", szKey, 0));
        m_titleButtons.Add(pButton);
    }
}

// Guards the recursion that runs from here through LoadAreaElement and CreateSplite back to here
// for each child. If "area" has left=a and section "a" has right=area, the third call finds "area"
// in the chain and returns null, which fails the whole load.
CDrawElement* CQVGameWnd::LoadAreaInfo(CIniFile* pIni, LPCSTR pszSection, AreaLoad* pLoad)
{
    CString strLine;
    // Each element is made from a section of its own: a section met again below itself is a cycle,
    // and the tree holds no more elements than the file has sections.
    for (int i = 0; i < pLoad->nDepth; ++i) {
        if (pLoad->chain[i].CompareNoCase(pszSection) == 0) {
            strLine.Format("[LoadAreaInfo] AREA(%s) CONTAINS ITSELF!", pszSection);
            WriteLog(strLine);
            return nullptr;
        }
    }
    // The chain has 32 slots, 0 to 31, so at depth 32 the store below would write past its end.
    if (pLoad->nDepth >= kMaxAreaDepth) {
        strLine.Format("[LoadAreaInfo] AREA(%s) TOO DEEP!", pszSection);
        WriteLog(strLine);
        return nullptr;
    }
    // The cycle check does not catch two siblings naming the same section. Twenty levels whose two
    // sides both name the next level would make about a million elements; this budget stops that.
    if (pLoad->nLeft <= 0) {
        strLine.Format("[LoadAreaInfo] AREA(%s) TOO MANY AREAS!", pszSection);
        WriteLog(strLine);
        return nullptr;
    }
    // Unlike the depth, the budget is not given back on return, because it covers the whole tree
    // and not just one branch.
    pLoad->nLeft--;
    pLoad->chain[pLoad->nDepth++] = pszSection;
    CDrawElement* pElement = LoadAreaElement(pIni, pszSection, pLoad);
    // Taken back on failure as well, so the chain holds only ancestors when the right child is
    // read after the left.
    pLoad->nDepth--;
    return pElement;
}

// Makes one element from its section, then applies the settings that splitters and areas share:
// border, pictures and visibility. A null result is passed up through each splitter to
// LoadGameInfo, so one bad section rejects the whole layout.
CDrawElement* CQVGameWnd::LoadAreaElement(CIniFile* pIni, LPCSTR pszSection, AreaLoad* pLoad)
{
    CString strFrame = SkipBlanks(IniString(pIni, pszSection, "frame"));
    CString strName = SkipBlanks(IniString(pIni, pszSection, "name"));
    // An absent frame or one starting with "w" means an area; any other value means a splitter.
    bool bArea = strFrame.IsEmpty() || strFrame[0] == 'w' || strFrame[0] == 'W';
    CDrawElement* pElement = nullptr;
    CString strLine;
    if (!bArea) {
        if (strName.IsEmpty()) {
            strLine.Format("[LoadAreaInfo] SPLITE(%s) NONAME!", pszSection);
            WriteLog(strLine);
            return nullptr;
        }
        pElement = CreateSplite(pIni, pszSection, strName, pLoad);
        if (pElement == nullptr) {
            WriteLog("[LoadAreaInfo] CreateSplite failed!");
            return nullptr;
        }
    } else {
        if (strName.IsEmpty()) {
            strLine.Format("[LoadAreaInfo] AREA(%s) NONAME!", pszSection);
            WriteLog(strLine);
            return nullptr;
        }
        // Area names carry a leading underscore in the ini that is dropped below: "_game" creates
        // the element "game". FindElement is therefore called without the underscore.
        if (strName[0] != '_') {
            strLine.Format("[LoadAreaInfo] AREA(%s) NAME ERROR!", pszSection);
            WriteLog(strLine);
            return nullptr;
        }
        pElement = CreateArea(pIni, pszSection, (LPCSTR)strName + 1);
        if (pElement == nullptr) {
            WriteLog("[LoadAreaInfo] CreateArea failed!");
            return nullptr;
        }
    }
    int l = 0, t = 0, r = 0, b = 0;
    // Values that are absent stay 0, so "4,4" sets left and top only.
    sscanf(IniString(pIni, pszSection, "border"), "%d,%d,%d,%d", &l, &t, &r, &b);
    pElement->SetBorder(CRect(l, t, r, b));
    if (CPictureElement* pPicture = dynamic_cast<CPictureElement*>(pElement))
        pPicture->ReadBackground(pIni, &m_packNeverClose);
    else
        pElement->ReadBorderPictures(pIni, &m_packNeverClose);
    pElement->SetVisible(pIni->GetInt(pszSection, "show", 1) != 0);
    return pElement;
}

// Creates the grid, loads both children and only then joins them and reads the grid's own
// settings. Both children are required: a missing name or a failed child discards the splitter.
CGridElement* CQVGameWnd::CreateSplite(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName, AreaLoad* pLoad)
{
    CGridElement* pGrid = CreateGridElement();
    if (pGrid == nullptr) {
        WriteLog("[CreateSplite] New Grid failed!");
        return nullptr;
    }
    if (!pGrid->Create(pszName, pszSection, nullptr)) {
        WriteLog("[CreateSplite] Create Grid failed!");
        delete pGrid;
        return nullptr;
    }
    CString strLeft = SkipBlanks(IniString(pIni, pszSection, "left"));
    CDrawElement* pLeft = strLeft.IsEmpty() ? nullptr : LoadAreaInfo(pIni, strLeft, pLoad);
    if (pLeft == nullptr) {
        WriteLog("[CreateSplite] Load Left Child failed!");
        delete pGrid;
        return nullptr;
    }
    CString strRight = SkipBlanks(IniString(pIni, pszSection, "right"));
    CDrawElement* pRight = strRight.IsEmpty() ? nullptr : LoadAreaInfo(pIni, strRight, pLoad);
    if (pRight == nullptr) {
        WriteLog("[CreateSplite] Load Right Child failed!");
        // The grid does not hold the left child yet, so it has to be deleted separately.
        delete pLeft;
        delete pGrid;
        return nullptr;
    }
    // From here the grid owns both children, which is why the later failure paths delete only the
    // grid.
    pGrid->SetChildren(pLeft, pRight);
    if (!pGrid->LoadInfo(pIni, pszSection, &m_packNeverClose)) {
        WriteLog("[CreateSplite] LoadInfo failed!");
        delete pGrid;
        return nullptr;
    }
    if (!OnCreateSpliteGrid(pGrid, pszName)) {
        WriteLog("[CreateSplite] OnCreateSpliteGrid failed!");
        delete pGrid;
        return nullptr;
    }
    return pGrid;
}

// The name "game", in any case, makes the scene; every other name makes a picture element that
// OnCreateNameWnd may fit with a pane. The element belongs to this method until it is returned.
CDrawElement* CQVGameWnd::CreateArea(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName)
{
    CString strLine;
    // Logs the failure, frees the half-made element and returns null for the caller to pass on.
    // Deleting null does nothing, so it also serves when creation itself failed.
    auto Fail = [&](LPCSTR pszFormat, CDrawElement* pElement) -> CDrawElement* {
        strLine.Format(pszFormat, pszName);
        WriteLog(strLine);
        delete pElement;
        return nullptr;
    };
    if (lstrcmpiA(pszName, "game") == 0) {
        CSceneElement* pScene = CreateSceneElement();
        if (pScene == nullptr)
            return Fail("[CreateArea] New Grid(%s) failed!", nullptr);
        if (!pScene->Create(pszName, pszSection, nullptr))
            return Fail("[CreateArea] Create Grid(%s) failed!", pScene);
        if (!pScene->ReadSceneList(pIni, pszSection))
            return Fail("[CreateArea] ReadSceneInfo failed!", pScene);
        if (!OnCreateGameWnd(pScene, pIni, pszName))
            return Fail("[CreateArea] OnCreateGameWnd(%s) failed!", pScene);
        return pScene;
    }
    CDrawElement* pElement = CreatePictureElement(pszName);
    if (pElement == nullptr)
        return Fail("[CreateArea] New Grid(%s) failed!", nullptr);
    if (!pElement->Create(pszName, pszSection, nullptr))
        return Fail("[CreateArea] Create Grid(%s) failed!", pElement);
    if (!OnCreateNameWnd(pElement, pIni, pszSection, pszName))
        return Fail("[CreateArea] OnCreateNameWnd(%s) failed!", pElement);
    return pElement;
}

// Attaches the window's own pane to an area named "chat", "adv" or "tool". Other names succeed
// without a pane. If the element is not a CPictureElement, the pane is still created but not
// attached to it.
BOOL CQVGameWnd::OnCreateNameWnd(CDrawElement* pElement, CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName)
{
    CPictureElement* pPicture = dynamic_cast<CPictureElement*>(pElement);
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    if (lstrcmpiA(pszName, "chat") == 0) {
        // Only a game application has a chat.
        if (pApp == nullptr)
            return TRUE;
        // The window may exist from an earlier load or from "createchatwnd" in LoadGameInfo;
        // Create runs only when there is none.
        if (m_wndChat.GetSafeHwnd() == nullptr &&
            !m_wndChat.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, CHAT_ID)) {
            WriteLog("OnCreateNameWnd create chat wnd fail!");
            return FALSE;
        }
        if (pPicture)
            pPicture->AddChild(&m_wndChat, CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0));
        SetupChatPane(pIni);
    } else if (lstrcmpiA(pszName, "adv") == 0) {
        if (!CreateAdvertPane(pIni))
            return FALSE;
        if (pPicture)
            pPicture->AddChild(&m_wndAdvert, CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0));
    } else if (lstrcmpiA(pszName, "tool") == 0) {
        if (m_wndTool.GetSafeHwnd() == nullptr &&
            !m_wndTool.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, 2)) {
            WriteLog("OnCreateNameWnd create item wnd fail!");
            return FALSE;
        }
        m_wndTool.SetBackground(IniString(pIni, "tool", "tool_bk"), pIni, "tool", &m_packNeverClose);
        CreateToolObjectSafely();
        if (pPicture)
            pPicture->AddChild(&m_wndTool, CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0));
    }
    return TRUE;
}

// Reached from "createadvwnd" and from an "adv" area. When both apply, the second call reuses the
// window and shows the logo page again.
BOOL CQVGameWnd::CreateAdvertPane(CIniFile* pIni)
{
    if (m_wndAdvert.GetSafeHwnd() == nullptr) {
        if (!m_wndAdvert.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, ADVERT_ID)) {
            WriteLog("OnCreateNameWnd create advert wnd fail!");
            return FALSE;
        }
    }
    CString strLogo = IniString(pIni, "pack", "advlogo");
    if (!strLogo.IsEmpty()) {
        // The logo is a picture of the program folder.
        CString strFolder;
        GetAppPath(&strFolder);
        m_wndAdvert.ShowPage(strFolder + strLogo, FALSE);
    }
    return TRUE;
}

// Works in two parts: the display options are applied on each call, while the remainder runs only
// until a chat control is registered with the application.
void CQVGameWnd::SetupChatPane(CIniFile* pIni)
{
    m_wndChat.SetVerticalLayout(pIni->GetInt("chat", "ChatVerLayout", 1) != 0);
    // The setting can only hide the button; a nonzero value leaves the pane as it is.
    if (pIni->GetInt("chat", "ChatNameBtn", 0) == 0)
        m_wndChat.ShowNameButton(FALSE);
    if (pIni->GetInt("chat", "ChatDisSecure", 1) != 0)
        m_wndChat.SetSecureDisplay(FALSE);
    // After this return the balloon options keep their earlier values, even if a newly loaded ini
    // holds others.
    if (GetAppChatControl() != nullptr)
        return;
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    SetupChatControl(&m_wndChat, 0, 0, pApp ? pApp->m_pszOwnNickname : "", pApp ? pApp->m_bChatFlag1 : 0,
                     pApp ? pApp->m_bChatFlag2 : 0);
    SetAppChatControl(&m_wndChat);
    m_bChatBalloon = pIni->GetInt("chat", "ChatBooloon", 1) != 0;
    int nSeconds = pIni->GetInt("chat", "BooloonTime", 10);
    // Accepts 1 to 3599 seconds, so 5 becomes 5000 ms; zero, negative or larger values fall back
    // to 10000 ms.
    m_nBalloonMs = nSeconds > 0 && nSeconds < 3600 ? nSeconds * 1000 : 10000;
    m_wndChat.SetNotifyMessages(CHAT_MSG_SELF, CHAT_MSG_OTHER);
}

// Loads the first scene and starts it. m_pCurScene is set before loading so that GetScene already
// answers with this scene meanwhile.
BOOL CQVGameWnd::OnCreateGameWnd(CSceneElement* pScene, CIniFile* pIni, LPCSTR)
{
    PreloadFigures();
    m_pCurScene = pScene;
    int nResult;
    // Without a scene list the scene is read from the game-window ini itself; otherwise the first
    // listed name is loaded and no ini is passed.
    if (pScene->GetSceneNames().IsEmpty())
        nResult = pScene->LoadScene(pIni, nullptr);
    else
        nResult = pScene->LoadScene(nullptr, pScene->GetSceneNames().GetHead());
    if (!nResult) {
        // CreateArea deletes the scene after a FALSE result, so the pointer must not keep it.
        m_pCurScene = nullptr;
        return FALSE;
    }
    pScene->Start();
    return TRUE;
}
