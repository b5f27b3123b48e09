// The referee's settings: the folder of the service ini, the shuffle's seed and the options of
// event 4099.
#include "QuonBoard.h"

#include <stdio.h>

void CQuonBoard::SetServiceFolder(const char* pszFolder)
{
    snprintf(m_szServiceFolder, sizeof(m_szServiceFolder), "%s", pszFolder != nullptr ? pszFolder : "");
}

void CQuonBoard::SetShuffleSeed(DWORD dwSeed)
{
    m_bSeeded = TRUE;
    m_dwSeed = dwSeed;
}

int CQuonBoard::SetOption(int nIndex, int nValue)
{
    if (nIndex < 0) {
        Log("CQuonBoard::SetOption(%d,%d)", nIndex, nValue);
        return 0;
    }
    switch (nIndex) {
    case 0:   // a match of a number of games
        if (nValue != 0) {
            m_state.nMatchKind = 1;
            m_state.nMatchTarget = nValue;
        }
        break;
    case 1:   // a match until a side reaches a level
        if (nValue != 0) {
            m_state.nMatchKind = 2;
            m_state.nMatchTarget = nValue - 2;
        }
        break;
    case 2:
        m_state.nOption2 = nValue;
        break;
    case 3:
        m_state.nStrictFollow = nValue;
        break;
    case 4:
        m_state.nOption4 = nValue;
        break;
    case 5: {   // the level every seat and the table start at
        int nLevel = (nValue >= 3 && nValue <= 10) ? nValue - 2 : 1;
        for (int32_t& nSeatLevel : m_state.anSeatLevel)
            nSeatLevel = nLevel;
        m_state.nLevel = nLevel;
        break;
    }
    case 6:
        m_nOptLevelMultiplyAt = (nValue >= 4 && nValue <= 10) ? nValue - 2 : 0;
        break;
    case 7:
        m_nOptLevelMultiplier = nValue != 0 ? nValue : 1;
        break;
    case 8:
        m_nOptMultiplyFromGame = nValue;
        break;
    case 9:
        m_nOptPositiveMultiplier = nValue != 0 ? nValue : 1;
        break;
    case 10:
        m_nOptOtherMultiplier = nValue != 0 ? nValue : 1;
        break;
    default:   // no such option: ignored
        break;
    }
    return 1;
}
