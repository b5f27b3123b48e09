// One player at the table, as the game channel's enter reply lists them.
#pragma once

#include <windows.h>

class CGamePlayer
{
public:
    CGamePlayer() : m_pszAccount(nullptr), m_pszNickname(nullptr), m_nSeat(0), m_dwValue(0), m_nPosition(0) {}
    virtual ~CGamePlayer() = default;

    LPCSTR m_pszAccount;    // points into the enter reply (kept by the game channel), a built-in name
    LPCSTR m_pszNickname;   // or the player's own copy (SetNames)
    int m_nSeat;
    DWORD m_dwValue;
    BYTE m_nPosition;       // 1 + the record's place in the channel's list

    // The player's names as the server announced them later: copied into the player's own
    // storage (each cut to 19 bytes), which the two pointers then point at.
    void SetNames(LPCSTR pszAccount, LPCSTR pszNickname)
    {
        lstrcpynA(m_szAccount, pszAccount != nullptr ? pszAccount : "", sizeof(m_szAccount));
        lstrcpynA(m_szNickname, pszNickname != nullptr ? pszNickname : "", sizeof(m_szNickname));
        m_pszAccount = m_szAccount;
        m_pszNickname = m_szNickname;
    }

private:
    char m_szAccount[20] = {};
    char m_szNickname[20] = {};
};
