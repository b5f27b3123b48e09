/*
 * Gives tests a game socket that records instead of showing, and writes the registry values they
 * need. The constructor installs the two message hooks, which add to the one list behind ShownIds;
 * received frames and closes go into each socket's own vectors. That list is shared by the whole
 * process and is not cleared here, so earlier entries remain until a test removes them.
 */
#include "TestRecordingSocket.h"

#include <string.h>

#include "QuonGTest.h"

namespace nettest {

namespace {

HKEY CreateUserKey(LPCSTR pszKey)
{
    HKEY hKey = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
              ERROR_SUCCESS)
        << pszKey;
    return hKey;
}

int RecordResMessage(UINT nStringId, UINT, UINT)
{
    ShownIds().push_back(nStringId);
    return IDNO;
}

int RecordTextMessage(LPCSTR, UINT, UINT)
{
    ShownIds().push_back(0);
    return IDOK;
}

}  // namespace

void WriteRegDword(LPCSTR pszKey, LPCSTR pszName, DWORD dwValue)
{
    if (HKEY hKey = CreateUserKey(pszKey)) {
        RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
        RegCloseKey(hKey);
    }
}

void WriteRegText(LPCSTR pszKey, LPCSTR pszName, LPCSTR pszValue)
{
    if (HKEY hKey = CreateUserKey(pszKey)) {
        // The size of a REG_SZ value counts its terminating NUL, hence the + 1.
        RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), (DWORD)strlen(pszValue) + 1);
        RegCloseKey(hKey);
    }
}

std::vector<UINT>& ShownIds()
{
    static std::vector<UINT> s_ids;
    return s_ids;
}

CRecordingSocket::CRecordingSocket()
{
    SetMessageHooks(RecordTextMessage, RecordResMessage);
    SetWaitSeconds(5);
}

BOOL CRecordingSocket::OnServerMessage(CGameFrame& frame)
{
    m_received.push_back(frame);
    return TRUE;
}

void CRecordingSocket::OnClose(int nError)
{
    m_closes.push_back(nError);
    CQVClientSocket::OnClose(nError);
}

}  // namespace nettest
