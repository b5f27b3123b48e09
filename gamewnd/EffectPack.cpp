/*
 * Turns effects ini files into CEffect objects and keeps one per file name until it is released.
 * GetEffect looks in the map first and calls LoadEffect on a miss. ReadEffects parses the sections
 * and collects the picture names, which LoadEffect then counts and ReleaseEffect gives back. The
 * critical section guards the map, not the parsing, so two callers may load the same file, and the
 * first entry stored wins. Returned pointers stay owned by the pack.
 */
#include "EffectPack.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "Effect.h"
#include "IniFile.h"
#include "SkinText.h"

namespace {

class CSection
{
public:
    explicit CSection(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~CSection() { LeaveCriticalSection(m_pcs); }
    CSection(const CSection&) = delete;
    CSection& operator=(const CSection&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

// Reads the path "(x,y,n)(x,y,n)..." of at most nMax points; the number of points read.
int ReadPath(LPCSTR pszPath, EffectPoint* pPoints, int nMax, int* pnTotal)
{
    int nRead = 0;
    *pnTotal = 0;
    LPCSTR p = pszPath;
    for (int i = 0; i < nMax; ++i) {
        // Text between points is skipped; the first malformed point ends the reading but keeps
        // those before it. "(1,2,3)(4,5,6)" gives 2 points and a total of 9.
        p = strchr(p, '(');
        if (p == nullptr)
            break;
        int x = 0, y = 0, n = 0;
        if (sscanf(p, "(%d,%d,%d)", &x, &y, &n) != 3)
            break;
        pPoints[nRead].nX = (SHORT)x;
        pPoints[nRead].nY = (SHORT)y;
        pPoints[nRead].nCount = n;
        *pnTotal = static_cast<int>(std::clamp<long long>(static_cast<long long>(*pnTotal) + n, INT_MIN, INT_MAX));
        ++nRead;
        // Move past this point (at least the five characters of the shortest one).
        size_t nLen = strlen(p);
        p += nLen < 5 ? nLen : 5;
    }
    return nRead;
}

}  // namespace

CEffectPack::CEffectPack()
{
    InitializeCriticalSection(&m_cs);
}

CEffectPack::~CEffectPack()
{
    // Deleting the effects takes the lock, so the critical section must still exist here.
    DeleteAllEffects();
    DeleteCriticalSection(&m_cs);
}

// CEffect pointers handed out earlier are dead after this. Picture counts are not given back,
// unlike in ReleaseEffect.
void CEffectPack::DeleteAllEffects()
{
    CSection lock(&m_cs);
    POSITION pos = m_effects.GetStartPosition();
    while (pos) {
        CString strName;
        void* p = nullptr;
        m_effects.GetNextAssoc(pos, strName, p);
        delete (CEffect*)p;
    }
    m_effects.RemoveAll();
}

void CEffectPack::ClearCache()
{
    // The effects go first because their frames hold plain pointers to pictures obtained from the
    // pack.
    DeleteAllEffects();
    CResPack::ClearCache();
}

CEffect* CEffectPack::GetEffect(LPCSTR pszFile)
{
    if (pszFile == nullptr || *pszFile == 0)
        return nullptr;
    void* p = nullptr;
    {
        // The lock is held just for the lookup, so parsing a file does not block other callers.
        CSection lock(&m_cs);
        if (m_effects.Lookup(pszFile, p))
            return (CEffect*)p;
    }
    if (!LoadEffect(pszFile))
        return nullptr;
    // Looked up again because the stored effect may be one that another caller loaded first.
    CSection lock(&m_cs);
    return m_effects.Lookup(pszFile, p) ? (CEffect*)p : nullptr;
}

BOOL CEffectPack::LoadEffect(LPCSTR pszFile)
{
    CIniFile* pIni = OpenIni(pszFile);
    if (pIni == nullptr)
        return FALSE;
    CEffect* pEffect = new CEffect;
    ReadEffects(pIni, pEffect);
    CloseIni(pIni);
    // A file without one usable effect is not cached, so the next GetEffect reads it again.
    if (pEffect->GetDefCount() == 0) {
        delete pEffect;
        return FALSE;
    }
    CStringList& names = pEffect->GetPictureNames();
    // A name listed three times gets three counts, and ReleaseEffect walks the same list to give
    // three back.
    for (POSITION pos = names.GetHeadPosition(); pos;)
        AddRefPicture(names.GetNext(pos));
    CSection lock(&m_cs);
    void* pOld = nullptr;
    if (m_effects.Lookup(pszFile, pOld)) {
        // Loaded meanwhile by another caller: keep the first, give back this one's counts.
        for (POSITION pos = names.GetHeadPosition(); pos;)
            ReleasePicture(names.GetNext(pos), FALSE);
        delete pEffect;
        return TRUE;
    }
    m_effects.SetAt(pszFile, pEffect);
    return TRUE;
}

void CEffectPack::ReleaseEffect(LPCSTR pszFile)
{
    void* p = nullptr;
    {
        CSection lock(&m_cs);
        if (pszFile == nullptr || !m_effects.Lookup(pszFile, p))
            return;
        // Once the key is gone no GetEffect can find this effect, so the rest runs without the
        // lock.
        m_effects.RemoveKey(pszFile);
    }
    CEffect* pEffect = (CEffect*)p;
    CStringList& names = pEffect->GetPictureNames();
    for (POSITION pos = names.GetHeadPosition(); pos;)
        ReleasePicture(names.GetNext(pos), FALSE);
    names.RemoveAll();
    delete pEffect;
}

void CEffectPack::AddPictureName(CEffect* pEffect, LPCSTR pszName)
{
    if (pEffect && pszName)
        pEffect->GetPictureNames().AddTail(pszName);
}

void CEffectPack::ReadEffects(CIniFile* pIni, CEffect* pEffect)
{
    // Each effect is a section of its own: no more of them than the file holds.
    int nEffects = std::min(pIni->GetInt("generic", "effectcount", 0), pIni->GetSectionCount());
    std::vector<EffectFrame> frames;
    frames.reserve(MAX_FRAMES);
    for (int i = 1; i <= nEffects; ++i) {
        char szSection[32];
        snprintf(szSection, sizeof(szSection), "effect%d", i);
        int nFrames = pIni->GetInt(szSection, "framecount", 0);
        // A skipped section leaves no gap: if effect2 alone has no frames, effect3 becomes index 1
        // for GetDef.
        if (nFrames <= 0)
            continue;
        if (nFrames > MAX_FRAMES)
            nFrames = MAX_FRAMES;
        // The parentheses zero the fields, so absent keys read as 0 and pointers not set can still
        // be deleted.
        EffectDef* pDef = new EffectDef();
        char szValue[260];
        int a = 0, b = 0, c = 0;
        if (szValue[0] = 0, pIni->GetString(szSection, "basept", "", szValue, sizeof(szValue)) > 0) {
            // sscanf leaves numbers it cannot read untouched, so "12" gives the base point (12,
            // 0).
            a = b = 0;
            sscanf(szValue, "%d,%d", &a, &b);
            pDef->nBaseX = (SHORT)a;
            pDef->nBaseY = (SHORT)b;
        }
        if (szValue[0] = 0, pIni->GetString(szSection, "updateframe", "", szValue, sizeof(szValue)) > 0) {
            a = b = 0;
            sscanf(szValue, "%d,%d", &a, &b);
            pDef->bUpdate[0] = (BYTE)a;
            pDef->bUpdate[1] = (BYTE)b;
        }
        if (szValue[0] = 0, pIni->GetString(szSection, "stopframe", "", szValue, sizeof(szValue)) > 0) {
            a = b = 0;
            sscanf(szValue, "%d,%d", &a, &b);
            pDef->bStop[0] = (BYTE)a;
            pDef->bStop[1] = (BYTE)b;
        }
        if (szValue[0] = 0, pIni->GetString(szSection, "alpha", "", szValue, sizeof(szValue)) > 0) {
            unsigned ua = 0, ub = 0, uc = 0;
            sscanf(szValue, "%u,%u,%u", &ua, &ub, &uc);
            pDef->bAlpha3 = (BYTE)uc;
            pDef->bAlpha2 = (BYTE)ub;
            pDef->wAlpha1 = (WORD)ua;
        }
        // A point takes at least five characters of the path text: no more points than that can hold.
        char szPath[1024] = "";
        // 1024 / 5 is 204, so a pathlen of 5000 allocates 204 points.
        int nPath = std::min(pIni->GetInt(szSection, "pathlen", 0), static_cast<int>(sizeof(szPath)) / 5);
        if (nPath > 1 && pIni->GetString(szSection, "path", "", szPath, sizeof(szPath)) > 0) {
            EffectPoint* pPoints = new EffectPoint[nPath];
            int nTotal = 0;
            int nRead = ReadPath(szPath, pPoints, nPath, &nTotal);
            // A path needs two points; with fewer the array is freed and pPath stays null.
            if (nRead > 1) {
                pDef->pPath = pPoints;
                pDef->nPathCount = nRead;
                pDef->nPathTotal = nTotal;
            } else {
                delete[] pPoints;
            }
        }
        // The grid must be read before the frames, since a cell number counts only when the grid
        // exists. Both numbers must exceed 1, so "4,1" makes no grid.
        if (szValue[0] = 0, pIni->GetString(szSection, "picinfo", "", szValue, sizeof(szValue)) > 0) {
            a = b = c = 0;
            sscanf(szValue, "%d,%d,%d", &a, &b, &c);
            // Columns and rows are kept as 16-bit values: anything wider would wrap (65536 to 0).
            if (a > 1 && b > 1 && a <= SHRT_MAX && b <= SHRT_MAX)
                pDef->pGrid = new EffectGrid{(SHORT)a, (SHORT)b, c};
        }

        frames.clear();
        for (int j = 1; j <= nFrames; ++j) {
            char szKey[32];
            snprintf(szKey, sizeof(szKey), "pic%d", j);
            char szPic[260] = "";
            if (pIni->GetString(szSection, szKey, "", szPic, sizeof(szPic)) <= 0 || szPic[0] == 0)
                continue;
            EffectFrame frame = {};
            frame.nCell = -1;
            // Splits "p.bmp,a5" into the picture p.bmp and cell 5; "p.bmp,r(0,0,32,16)" gives a
            // source rectangle instead. Without a grid the "a" form is ignored.
            if (char* pComma = strchr(szPic, ',')) {
                *pComma = 0;
                LPCSTR pSource = pComma + 1;
                if ((pSource[0] == 'a' || pSource[0] == 'A') && pDef->pGrid) {
                    frame.nCell = atoi(pSource + 1);
                } else if (pSource[0] == 'r' || pSource[0] == 'R') {
                    // An empty or reversed rectangle is dropped, and the frame then shows the
                    // whole picture.
                    int l = 0, t = 0, r = 0, btm = 0;
                    if (sscanf(pSource + 1, "(%d,%d,%d,%d)", &l, &t, &r, &btm) == 4 && l < r && t < btm)
                        frame.frame.pSource = pEffect->AddRect(RECT{l, t, r, btm});
                }
            }
            snprintf(szKey, sizeof(szKey), "draw%d", j);
            if (szValue[0] = 0, pIni->GetString(szSection, szKey, "", szValue, sizeof(szValue)) > 0) {
                int x = 0, y = 0, n = 0, m = 0;
                sscanf(szValue, "%d,%d,%d,%d", &x, &y, &n, &m);
                frame.frame.nX = (SHORT)x;
                frame.frame.nY = (SHORT)y;
                frame.frame.wCount = (WORD)n;
                frame.frame.wMode = (WORD)m;
            }
            frame.frame.pPicture = FindOrLoadPicture(szPic);
            // A frame without its picture is left out, so nFrameCount can be lower than
            // framecount.
            if (frame.frame.pPicture == nullptr)
                continue;
            AddPictureName(pEffect, szPic);
            snprintf(szKey, sizeof(szKey), "channel%d", j);
            char szMask[260] = "";
            if (pIni->GetString(szSection, szKey, "", szMask, sizeof(szMask)) > 0 && szMask[0]) {
                // A mask that is not found leaves pMask null, and the frame is still kept.
                if (CFIBitmap* pMask = GetPicture(szMask)) {
                    AddPictureName(pEffect, szMask);
                    frame.frame.pMask = pMask;
                }
            }
            frames.push_back(frame);
            pDef->nFrameTotal += frame.frame.wCount;
        }
        // EffectDef frees nothing itself, and CEffect deletes just the definitions passed to
        // AddDef.
        if (frames.empty()) {
            delete[] pDef->pPath;
            delete pDef->pGrid;
            delete pDef;
            continue;
        }
        pDef->pFrames = new EffectFrame[frames.size()];
        // Copies the picture, mask and source pointers as they are; the vector is then reused for
        // the next effect.
        memcpy(pDef->pFrames, frames.data(), frames.size() * sizeof(EffectFrame));
        pDef->nFrameCount = (int)frames.size();
        pEffect->AddDef(pDef);
    }
}
