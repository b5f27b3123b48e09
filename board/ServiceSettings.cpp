// The referee's service settings. See ServiceSettings.h.
#include "ServiceSettings.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// A private-profile integer; the default is the current value. Negative numbers are kept (a seat
// of -1 is a valid setting).
void ReadInt(const char* pszFile, const char* pszKey, int32_t& nValue)
{
    nValue = static_cast<int32_t>(GetPrivateProfileIntA(CServiceSettings::kSection, pszKey, nValue, pszFile));
}

// The text of a key, empty when missing.
void ReadText(const char* pszFile, const char* pszKey, char* pszOut, DWORD cchOut)
{
    GetPrivateProfileStringA(CServiceSettings::kSection, pszKey, "", pszOut, cchOut, pszFile);
}

}  // namespace

BOOL ParseCardList(const char* pszText, int* pCards, int nCapacity, int& nCount)
{
    nCount = 0;
    const char* p = pszText;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '\0')
            return TRUE;
        char* pEnd = nullptr;
        long nCode = strtol(p, &pEnd, 10);
        if (pEnd == p || nCount >= nCapacity)
            return FALSE;
        pCards[nCount++] = static_cast<int>(nCode);
        p = pEnd;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == ',')
            p++;
        else if (*p != '\0')
            return FALSE;
    }
}

const char* CServiceSettings::Read(const char* pszFolder, BoardStateBlock& block)
{
    char szFile[MAX_PATH];
    snprintf(szFile, sizeof(szFile), "%s\\%s", (pszFolder != nullptr && pszFolder[0] != '\0') ? pszFolder : ".",
             kFileName);
    m_bTestCard = FALSE;
    m_testDeal = {};
    // Without the file every key keeps its value; spare the twenty reads of a file that is not there.
    if (GetFileAttributesA(szFile) == INVALID_FILE_ATTRIBUTES)
        return nullptr;

    ReadInt(szFile, "CardPerGroup", m_nCardPerGroup);
    ReadInt(szFile, "PickWaitTime", m_nPickWaitTime);
    ReadInt(szFile, "ShowResultTime", m_nShowResultTime);
    ReadInt(szFile, "PayTime", m_nPayTime);
    ReadInt(szFile, "PayBackTime", m_nPayBackTime);
    ReadInt(szFile, "BottomCardTime", m_nBottomCardTime);
    ReadInt(szFile, "QuerySetJokerTime", m_nQuerySetJokerTime);
    ReadInt(szFile, "SetJokerTime", m_nSetJokerTime);
    ReadInt(szFile, "TakeOutTime", m_nTakeOutTime);
    ReadInt(szFile, "RoundTakeOutTime", m_nRoundTakeOutTime);
    ReadInt(szFile, "ShowBottomCardTime", m_nShowBottomCardTime);
    ReadInt(szFile, "DealCardIntervalTime", block.nDealInterval);
    ReadInt(szFile, "QueryLeft", block.nQueryLeft);
    ReadInt(szFile, "ShowWaitTime", block.nShowWaitTime);
    ReadInt(szFile, "WaitNotifyTime", block.nWaitNotifyTime);
    ReadInt(szFile, "PayPlayer", block.nPayPlayer);
    ReadInt(szFile, "PayBackPlayer", block.nPayBackPlayer);
    ReadInt(szFile, "PayCardCount", block.nPayCardCount);
    ReadInt(szFile, "Level", block.nLevel);

    if (GetPrivateProfileIntA(kSection, "TestCard", 0, szFile) != 1)
        return nullptr;
    char szText[1024];
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        char szKey[16];
        snprintf(szKey, sizeof(szKey), "SeatCard%d", nSeat);
        ReadText(szFile, szKey, szText, sizeof(szText));
        if (!ParseCardList(szText, m_testDeal.anSeat[nSeat], kHandSlots, m_testDeal.anSeatCount[nSeat])) {
            m_testDeal = {};
            static const char* const s_apszKeys[kSeatCount] = {"SeatCard0", "SeatCard1", "SeatCard2", "SeatCard3"};
            return s_apszKeys[nSeat];
        }
    }
    ReadText(szFile, "BottomCard", szText, sizeof(szText));
    if (!ParseCardList(szText, m_testDeal.anBottom, kBottomSlots, m_testDeal.nBottomCount)) {
        m_testDeal = {};
        return "BottomCard";
    }
    m_bTestCard = TRUE;
    return nullptr;
}
