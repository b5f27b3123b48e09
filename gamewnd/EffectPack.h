// CEffectPack: a resource pack that also keeps the effects read from effects ini files, by file name,
// and keeps the pictures they use alive in the pack's picture cache.
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "ResPack.h"

class CEffect;
class CIniFile;

class CEffectPack : public CResPack
{
public:
    // At most this many frames of one effect are read.
    enum { MAX_FRAMES = 300 };

    CEffectPack();
    ~CEffectPack() override;

    CEffect* GetEffect(LPCSTR pszFile);
    BOOL LoadEffect(LPCSTR pszFile);
    void ReleaseEffect(LPCSTR pszFile);
    void ClearCache() override;
    static void AddPictureName(CEffect* pEffect, LPCSTR pszName);
    int GetEffectCount() const { return (int)m_effects.GetCount(); }

private:
    void ReadEffects(CIniFile* pIni, CEffect* pEffect);
    void DeleteAllEffects();

    CMapStringToPtr m_effects;
    CRITICAL_SECTION m_cs;
};
