// One player at the table, as the game channel's enter reply lists them.
#pragma once

#include <windows.h>

class CGamePlayer
{
public:
    CGamePlayer() : m_pszAccount(nullptr), m_pszNickname(nullptr), m_nSeat(0), m_dwValue(0), m_nPosition(0) {}
    virtual ~CGamePlayer() = default;

    LPCSTR m_pszAccount;    // points into the enter reply (kept by the game channel) or a built-in name
    LPCSTR m_pszNickname;
    int m_nSeat;
    DWORD m_dwValue;
    BYTE m_nPosition;       // 1 + the record's place in the channel's list
};
