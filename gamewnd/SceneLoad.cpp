// Reading a scene description (the scene ini or the game-window ini) into the scene element.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "BalloonWnd.h"
#include "ElementHost.h"
#include "IniFile.h"
#include "SceneElement.h"
#include "SceneItem.h"
#include "SkinText.h"

namespace {

const int kValueSize = 260;

// True for a value that is present but holds only blanks; an empty string gives false, so a
// missing key can be told from a blank one.
bool IsBlankOnly(LPCSTR psz)
{
    return *psz != 0 && *SkipBlanks(psz) == 0;
}

// The anchor code of a placement's anchor text. A<n> is allowed only when nAvatars >= 0 (names and
// balloons); a number outside 1..nAvatars takes nFallback in place of n - 1.
int ParsePlacementAnchor(LPCSTR pszAnchor, int nAvatars, int nFallback)
{
    // The side and corner codes match those of CSceneItem::ParseItemAnchor, but N<n> is not known
    // here and gives 0.
    char c0 = (char)toupper((unsigned char)pszAnchor[0]);
    char c1 = (char)toupper((unsigned char)pszAnchor[1]);
    switch (c0) {
    case 'L': return c1 == 'T' ? 1 : (c1 == 'B' ? 7 : 8);
    case 'R': return c1 == 'T' ? 3 : (c1 == 'B' ? 5 : 4);
    case 'T': return 2;
    case 'B': return 6;
    case 'A':
        if (nAvatars >= 0) {
            int nNumber = atoi(pszAnchor + 1);
            // With four avatars "A2" gives 16 + 1 = 17, while "A9" or a bare "A" gives 16 +
            // nFallback.
            int n = nNumber >= 1 && nNumber <= nAvatars ? nNumber - 1 : nFallback;
            return 16 + n;
        }
        return 0;
    default: return 0;
    }
}

// "anchor,x,y" into a placement; FALSE without a comma after the anchor.
BOOL ParsePlacement(LPCSTR pszValue, int nAvatars, int nFallback, ScenePlacement* pOut)
{
    LPCSTR p = SkipBlanks(pszValue);
    LPCSTR pComma = strchr(p, ',');
    if (pComma == nullptr)
        return FALSE;
    pOut->nAnchor = ParsePlacementAnchor(p, nAvatars, nFallback);
    // Zeroed first because sscanf leaves unread fields alone: "T,5" gives x 5 and y 0.
    pOut->nX = pOut->nY = 0;
    sscanf(pComma + 1, "%d,%d", &pOut->nX, &pOut->nY);
    return TRUE;
}

}  // namespace

// Reads SceneName1 to SceneName<scenecnt> in order, skipping empty ones. The result is 1 even when
// no list was found, so callers must look at m_sceneNames.
int CSceneElement::ReadSceneList(CIniFile* pIni, LPCSTR pszSection)
{
    m_sceneNames.RemoveAll();
    if (pIni == nullptr)
        return 1;
    // Every count below names keys or sections of the file: no loop runs past what the file holds.
    int nCount = std::min(pIni->GetInt(pszSection, "scenecnt", 0), pIni->GetKeyCount(pszSection));
    if (nCount >= 2) {
        for (int i = 1; i <= nCount; ++i) {
            char szKey[32];
            snprintf(szKey, sizeof(szKey), "SceneName%d", i);
            CString strName = IniString(pIni, pszSection, szKey);
            if (!strName.IsEmpty())
                m_sceneNames.AddTail(strName);
        }
    }
    // A list needs at least two scenes; if skipped names leave only one, it is dropped.
    if (m_sceneNames.GetCount() < 2)
        m_sceneNames.RemoveAll();
    return 1;
}

// With a name, reads <app path><name>.scn; without one, uses the ini passed in. The pack is opened
// before InitLoadScene because the items fetch their pictures and effects from it while they are
// parsed. A 0 result can come after the pack or the scene has already been replaced.
int CSceneElement::LoadScene(CIniFile* pIni, LPCSTR pszName)
{
    CString strApp;
    if (g_pElementHost)
        g_pElementHost->GetAppPath(&strApp);
    if (!strApp.IsEmpty() && strApp[strApp.GetLength() - 1] != '\\')
        strApp += '\\';
    CIniFile iniScene;
    if (pszName) {
        CString strPath = strApp + pszName + ".scn";
        if (!iniScene.LoadFile(strPath, FALSE, nullptr, FALSE)) {
            ElementLog("[LoadScene] load inifile %s failed!", (LPCSTR)strPath);
            return 0;
        }
        pIni = &iniScene;
    }
    if (pIni == nullptr) {
        ElementLog("[LoadScene] load inifile %s failed!", "(none)");
        return 0;
    }
    // The pack's file name is taken from the first of these keys that has a value: "scene", then
    // "neverclose", then "bk". If none has, it is "picture".
    CString strPack = IniString(pIni, "pack", "scene");
    if (strPack.IsEmpty())
        strPack = IniString(pIni, "pack", "neverclose");
    if (strPack.IsEmpty())
        strPack = IniString(pIni, "pack", "bk");
    if (strPack.IsEmpty())
        strPack = "picture";
    CString strPackPath = strApp + strPack;
    if (m_pack.Open(strPackPath) != CResPack::OPEN_OK) {
        ElementLog("[LoadScene] load scene packfile %s failed!", (LPCSTR)strPackPath);
        return 0;
    }
    if (!InitLoadScene(pIni)) {
        ElementLog("[LoadScene] InitLoadScene(%s) failed!", (LPCSTR)strPackPath);
        return 0;
    }
    // Remembered because iniScene ends with this call: CreateSceneItem and GetScenePic reopen the
    // file from this path.
    m_strScenePath = pIni->GetPath();
    return 1;
}

// The value is "anchor,align,x,y,maxwidth,showtime": "T,0,5,-10,200,30" gives offset (5,-10),
// width 200 and time 30. Missing numbers are 0; null is returned only when there is no comma. The
// caller takes over the balloon and its window object.
SceneBalloon* CSceneElement::ParseBalloon(LPCSTR pszValue)
{
    LPCSTR p = SkipBlanks(pszValue);
    LPCSTR pComma = strchr(p, ',');
    if (pComma == nullptr)
        return nullptr;
    int v[5] = {};
    sscanf(pComma + 1, "%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    SceneBalloon* pBalloon = new SceneBalloon;
    pBalloon->nAlign = (SHORT)v[0];
    // An A<n> outside 1..GetAvatarCount() falls back to 16 + GetNameCount(), both as they stand at
    // this call.
    pBalloon->nAnchor = (SHORT)ParsePlacementAnchor(p, GetAvatarCount(), GetNameCount());
    pBalloon->nOffsetX = (SHORT)v[1];
    pBalloon->nOffsetY = (SHORT)v[2];
    pBalloon->nMaxWidth = (SHORT)v[3];
    pBalloon->nShowTime = (SHORT)v[4];
    pBalloon->pWnd = new CBalloonWnd;
    return pBalloon;
}

// Rebuilds the whole scene from the ini: sizes and fonts first, then seats, then layers with their
// items. A null ini returns before ClearScene, so the present scene survives. Bad single entries
// are skipped and do not fail the load.
int CSceneElement::InitLoadScene(CIniFile* pIni)
{
    if (pIni == nullptr)
        return 0;
    // A scene replaces the one read before.
    ClearScene();
    const char* S = "scene";
    char szValue[kValueSize];

    int a = 0, b = 0, c = 0;
    strcpy(szValue, IniString(pIni, S, "avatasize"));
    sscanf(szValue, "%d,%d,%d", &a, &b, &c);
    m_nAvatarWidth = (SHORT)a, m_nAvatarHeight = (SHORT)b, m_nAvatarThird = (SHORT)c;

    pIni->GetString(S, "nameformat", "%s\\n%n", szValue, sizeof(szValue));
    m_strNameFormat = szValue;
    // The ini holds a backslash and an "n" as two characters; the first such pair is turned into a
    // real line break, later ones stay as they are.
    int nBreak = m_strNameFormat.Find("\\n");
    if (nBreak >= 0)
        m_strNameFormat = m_strNameFormat.Left(nBreak) + "\n" + m_strNameFormat.Mid(nBreak + 2);

    a = b = 0;
    m_bNameLeft = 0;
    strcpy(szValue, IniString(pIni, S, "namesize"));
    sscanf(szValue, "%d,%d", &a, &b);
    m_nNameWidth = (SHORT)a, m_nNameHeight = (SHORT)b;
    // An optional third field starting with "l" sets the flag, as in "80,16,left". Both commas
    // must be there for it to be looked at.
    if (LPCSTR p1 = strchr(szValue, ','))
        if (LPCSTR p2 = strchr(p1 + 1, ','))
            m_bNameLeft = tolower((unsigned char)*SkipBlanks(p2 + 1)) == 'l';

    ReadFontValue(IniString(pIni, S, "textfont"), &m_lfName, "name font of the scene");

    m_crName = RGB(255, 255, 255);
    strcpy(szValue, IniString(pIni, S, "namecolor"));
    if (szValue[0]) {
        // Starting from 255 keeps white for channels that are left out: "10,20" gives (10,20,255).
        int r = 255, g = 255, bl = 255;
        sscanf(szValue, "%d,%d,%d", &r, &g, &bl);
        m_crName = RGB(r, g, bl);
    }
    // Names without a width take the avatar's and are set left, whatever the third field said.
    // This must come after both sizes are read.
    if (m_nNameWidth < 1) {
        m_nNameWidth = m_nAvatarWidth;
        m_bNameLeft = 1;
    }
    m_bAvatarStretch = (BYTE)pIni->GetInt(S, "avataStretch", 0);

    int nSeats = pIni->GetInt(S, "avatacnt", 0);
    // The loop is limited by the keys in the section so that a huge avatacnt cannot stall it;
    // nSeats itself stays the upper limit for A<n> in name anchors.
    int nSeatKeys = std::min(nSeats, pIni->GetKeyCount(S));
    for (int i = 1; i <= nSeatKeys; ++i) {
        char szKey[32];
        snprintf(szKey, sizeof(szKey), "avata_%d", i);
        CString strValue = IniString(pIni, S, szKey);
        // A missing key just leaves this part out, but a blank or malformed avatar value skips the
        // seat's name and balloon too. Entries are appended without gaps, so an index in these
        // arrays need not be the seat number minus one.
        if (!strValue.IsEmpty()) {
            ScenePlacement place;
            // -1 turns off A<n>: an avatar cannot be anchored to an avatar.
            if (IsBlankOnly(strValue) || !ParsePlacement(strValue, -1, 0, &place))
                continue;
            // Places and positions are added in pairs so that one index serves both arrays; the
            // positions start at 0,0.
            m_avatarPlaces.Add(new ScenePlacement(place));
            m_avatarPos.Add(new ScenePos{0, 0});
        }
        snprintf(szKey, sizeof(szKey), "name_%d", i);
        strValue = IniString(pIni, S, szKey);
        if (!strValue.IsEmpty()) {
            ScenePlacement place;
            // With four seats "A3,0,5" gives anchor 18; a number outside 1..4 gives 16 +
            // GetNameCount(), the count before this name is added.
            if (IsBlankOnly(strValue) || !ParsePlacement(strValue, nSeats, GetNameCount(), &place))
                continue;
            m_namePlaces.Add(new ScenePlacement(place));
            m_namePos.Add(new ScenePos{0, 0});
        }
        snprintf(szKey, sizeof(szKey), "balloon_%d", i);
        strValue = IniString(pIni, S, szKey);
        if (!strValue.IsEmpty() && !IsBlankOnly(strValue))
            if (SceneBalloon* pBalloon = ParseBalloon(strValue))
                m_balloons.Add(pBalloon);
    }

    // Capped by the number of sections, since each layer needs a section of its own.
    int nLayers = std::min(pIni->GetInt(S, "laycnt", 0), pIni->GetSectionCount());
    for (int i = 1; i <= nLayers; ++i) {
        char szSection[32];
        snprintf(szSection, sizeof(szSection), "lay_%d", i);
        CString strStyle = IniString(pIni, szSection, "style");
        int nType;
        // The first letter picks the type. For "A", an "n" anywhere in the text adds the names, so
        // "AN" gives LAYER_AVATARS_NAMES. Unknown styles create no layer, and later layers move up
        // by one index.
        switch (toupper((unsigned char)*SkipBlanks(strStyle))) {
        case 'B': nType = LAYER_BACK; break;
        case 'A': nType = strStyle.FindOneOf("nN") >= 0 ? LAYER_AVATARS_NAMES : LAYER_AVATARS; break;
        case 'N': nType = LAYER_NAMES; break;
        case 'O': nType = LAYER_ACTIVE; break;
        case 'E': nType = LAYER_EFFECTS; break;
        case 'M': nType = LAYER_HIDDEN; break;
        default: continue;
        }
        SceneLayer* pLayer = new SceneLayer;
        pLayer->dwType = nType;
        // Starts empty and grows by ten entries at a time.
        pLayer->items.SetSize(0, 10);
        m_layers.Add(pLayer);
        // Only these three types take items; item keys in other layers are not read.
        if (nType == LAYER_BACK || nType == LAYER_ACTIVE || nType == LAYER_EFFECTS)
            LoadLayerItems(pIni, szSection, pLayer);
    }
    // The hook's result decides the load: 0 makes LoadScene fail.
    return OnSceneLoaded(pIni);
}

// Reads item_<i> with its companions item_draw_<i> and item_name_<i>. An item that is unknown, not
// allowed in this layer or fails to load is skipped, and the rest keep the order of the file.
void CSceneElement::LoadLayerItems(CIniFile* pIni, LPCSTR pszSection, SceneLayer* pLayer)
{
    int nItems = std::min(pIni->GetInt(pszSection, "itemcnt", 0), pIni->GetKeyCount(pszSection));
    for (int i = 1; i <= nItems; ++i) {
        char szKey[40];
        snprintf(szKey, sizeof(szKey), "item_%d", i);
        CString strValue = IniString(pIni, pszSection, szKey);
        snprintf(szKey, sizeof(szKey), "item_draw_%d", i);
        CString strDraw = IniString(pIni, pszSection, szKey);
        snprintf(szKey, sizeof(szKey), "item_name_%d", i);
        CString strName = IniString(pIni, pszSection, szKey);
        int nKind = CSceneItem::KindOfClass(strValue);
        // Pictures go into back and effect layers, effects into active and effect layers, buttons
        // into active layers only. AddItemToLayer is wider: it also accepts an effect in a back
        // layer.
        bool bAllowed = (nKind == CSceneItem::KIND_PICTURE && (pLayer->dwType == LAYER_BACK || pLayer->dwType == LAYER_EFFECTS)) ||
                        (nKind == CSceneItem::KIND_EFFECT && (pLayer->dwType == LAYER_ACTIVE || pLayer->dwType == LAYER_EFFECTS)) ||
                        (nKind == CSceneItem::KIND_BUTTON && pLayer->dwType == LAYER_ACTIVE);
        if (!bAllowed)
            continue;
        CSceneItem* pItem = CSceneItem::CreateOfKind(nKind, this);
        // The comma is certain to exist, because KindOfClass returns -1 without one and such items
        // have been skipped above.
        LPCSTR pszDefinition = strchr(strValue, ',') + 1;
        if (!pItem->LoadData(pszDefinition, strDraw, strName, &m_pack)) {
            delete pItem;
            continue;
        }
        if (nKind == CSceneItem::KIND_BUTTON) {
            snprintf(szKey, sizeof(szKey), "item_tip_%d", i);
            CString strTip = IniString(pIni, pszSection, szKey);
            snprintf(szKey, sizeof(szKey), "item_othertip_%d", i);
            ((CButtonItem*)pItem)->SetTips(strTip, IniString(pIni, pszSection, szKey));
        }
        pLayer->items.Add(pItem);
    }
}

// Builds an item from the "sceneitem" section, using the key itself and the key with _draw, _name,
// _tip and _othertip added. The item is registered by name but is in no layer yet: the caller owns
// it until AddItemToLayer accepts it.
CSceneItem* CSceneElement::CreateSceneItem(LPCSTR pszKey, CIniFile* pIni)
{
    CIniFile iniScene;
    if (pIni == nullptr) {
        // Without an ini, the file of the last scene loaded by LoadScene is read again; before any
        // such load the path is empty and the call fails.
        if (m_strScenePath.IsEmpty() || !iniScene.LoadFile(m_strScenePath, FALSE, nullptr, FALSE)) {
            ElementLog("[CreateSceneItem] load inifile %s failed!", (LPCSTR)m_strScenePath);
            return nullptr;
        }
        pIni = &iniScene;
    }
    CString strKey = pszKey ? pszKey : "";
    CString strValue = IniString(pIni, "sceneitem", strKey);
    int nKind = CSceneItem::KindOfClass(strValue);
    if (nKind < 0)
        return nullptr;
    CSceneItem* pItem = CSceneItem::CreateOfKind(nKind, this);
    if (!pItem->LoadData(strchr(strValue, ',') + 1, IniString(pIni, "sceneitem", strKey + "_draw"),
                         IniString(pIni, "sceneitem", strKey + "_name"), &m_pack)) {
        // Deleting the item also takes its name, if it got one, out of the scene's index.
        delete pItem;
        return nullptr;
    }
    if (nKind == CSceneItem::KIND_BUTTON)
        ((CButtonItem*)pItem)->SetTips(IniString(pIni, "sceneitem", strKey + "_tip"),
                                       IniString(pIni, "sceneitem", strKey + "_othertip"));
    return pItem;
}

// Looks up the section's "scenepic" value in the scene's open pack. Null comes back when the ini
// cannot be read or the value is empty.
CFIBitmap* CSceneElement::GetScenePic(LPCSTR pszSection, CIniFile* pIni)
{
    CIniFile iniScene;
    if (pIni == nullptr) {
        if (m_strScenePath.IsEmpty() || !iniScene.LoadFile(m_strScenePath, FALSE, nullptr, FALSE))
            return nullptr;
        pIni = &iniScene;
    }
    CString strName = IniString(pIni, pszSection, "scenepic");
    return strName.IsEmpty() ? nullptr : m_pack.GetPicture(strName);
}

// Returns 0 for a null item, a negative layer or a kind that does not fit; the item is then not
// stored and stays with the caller.
int CSceneElement::AddItemToLayer(CSceneItem* pItem, int nLayer, int nState)
{
    if (pItem == nullptr || nLayer < 0)
        return 0;
    int nKind = pItem->GetKind();
    SceneLayer* pLayer = GetLayer(nLayer);
    if (pLayer) {
        DWORD t = pLayer->dwType;
        bool bFits = (nKind == CSceneItem::KIND_BUTTON && t == LAYER_ACTIVE) ||
                     (nKind == CSceneItem::KIND_PICTURE && (t == LAYER_BACK || t == LAYER_EFFECTS)) ||
                     (nKind == CSceneItem::KIND_EFFECT && (t == LAYER_BACK || t == LAYER_ACTIVE || t == LAYER_EFFECTS));
        if (!bFits)
            return 0;
    } else {
        // When there is no such layer, one suited to the item is appended at the end, so its index
        // may differ from nLayer.
        pLayer = new SceneLayer;
        pLayer->dwType = nKind == CSceneItem::KIND_BUTTON ? LAYER_ACTIVE : LAYER_EFFECTS;
        pLayer->items.SetSize(0, 10);
        m_layers.Add(pLayer);
    }
    pItem->SetState(nState);
    pLayer->items.Add(pItem);
    // Needed even after SetState, which returns early without waking the scene when the state is
    // unchanged.
    Wake();
    return 1;
}
