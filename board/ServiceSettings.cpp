// The referee's service settings. See ServiceSettings.h.
#include "ServiceSettings.h"

#include "ProfileSection.h"

#include <stdio.h>
#include <stdlib.h>


// Turns one ini section into the settings members, some words of the state block and an optional
// test deal. Read drops the previous test deal, fills the numbers, then has ParseCardList convert
// one list per seat and one for the bottom. The parser does not judge the range of a code;
// CheckTestDeal does that later. "12, 53,7" gives three codes and an empty text gives none, while
// "12 53" and "12,,53" fail with nCount at 1, the codes before the fault being already stored.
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
    // Cleared before the file is opened, so a file that has gone since the last reset cannot leave
    // its old cards in force.
    m_bTestCard = FALSE;
    m_testDeal = {};
    // One read of the section per reset; a missing file or section leaves every value as it is.
    CProfileSection section;
    if (!section.Read(szFile, kSection))
        return nullptr;
    // A negative number is kept (a seat of -1 is a valid setting).
    struct IntKey
    {
        const char* pszKey;
        int32_t& nValue;
    } aKeys[] = {
        {"CardPerGroup", m_nCardPerGroup},
        {"PickWaitTime", m_nPickWaitTime},
        {"ShowResultTime", m_nShowResultTime},
        {"PayTime", m_nPayTime},
        {"PayBackTime", m_nPayBackTime},
        {"BottomCardTime", m_nBottomCardTime},
        {"QuerySetJokerTime", m_nQuerySetJokerTime},
        {"SetJokerTime", m_nSetJokerTime},
        {"TakeOutTime", m_nTakeOutTime},
        {"RoundTakeOutTime", m_nRoundTakeOutTime},
        {"ShowBottomCardTime", m_nShowBottomCardTime},
        {"DealCardIntervalTime", block.nDealInterval},
        {"QueryLeft", block.nQueryLeft},
        {"ShowWaitTime", block.nShowWaitTime},
        {"WaitNotifyTime", block.nWaitNotifyTime},
        {"PayPlayer", block.nPayPlayer},
        {"PayBackPlayer", block.nPayBackPlayer},
        {"PayCardCount", block.nPayCardCount},
        {"Level", block.nLevel},
    };
    // The current value is passed as the default, so an absent key gets its own value back. What
    // is stored here stays even if a card list below fails to parse.
    for (IntKey& key : aKeys)
        key.nValue = section.GetInt(key.pszKey, key.nValue);

    if (section.GetInt("TestCard", 0) != 1)
        return nullptr;
    char szText[1024];
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        char szKey[16];
        snprintf(szKey, sizeof(szKey), "SeatCard%d", nSeat);
        section.GetText(szKey, szText, sizeof(szText));
        if (!ParseCardList(szText, m_testDeal.anSeat[nSeat], kHandSlots, m_testDeal.anSeatCount[nSeat])) {
            // Seats before this one may already be filled, so the whole deal is emptied, not just
            // the failing list.
            m_testDeal = {};
            // The returned name must outlive this call, which szKey on the stack would not.
            static const char* const s_apszKeys[kSeatCount] = {"SeatCard0", "SeatCard1", "SeatCard2", "SeatCard3"};
            return s_apszKeys[nSeat];
        }
    }
    section.GetText("BottomCard", szText, sizeof(szText));
    if (!ParseCardList(szText, m_testDeal.anBottom, kBottomSlots, m_testDeal.nBottomCount)) {
        m_testDeal = {};
        return "BottomCard";
    }
    // Set only after every list has parsed. Null is also returned when no test deal is asked for,
    // so callers tell the two apart by this flag.
    m_bTestCard = TRUE;
    return nullptr;
}
