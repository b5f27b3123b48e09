// CGameView: saving the played game, and the history commands. See GameView.h.
//
// The replay of a history file (the history viewer's buttons 7018-7022, LoadHistoryFile), opening a
// saved game from the table (7009) and the task links (7024-7026) are built with the history viewer;
// until then they log that they are not available and change nothing.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <cstring>

#include "DailyTasks.h"
#include "HistoryFile.h"
#include "LogFile.h"

void CGameView::OnSaveGame()
{
    CGameTable& table = *m_pTable;
    HistoryRecord& record = table.Record();
    const BYTE* pBlock = GetBoardState();
    if (record.nDeals < 1 || pBlock == nullptr) {
        if (!table.m_bAutoSave) {
            MessageBox("复盘信息不正确，无法保存复盘！", MB_OK, 10);
            EnableButton(ID_BTN_SAVEGAME, false);
        }
        return;
    }
    CString strFolder = m_pHost->GetSavePath();
    if (!strFolder.IsEmpty() && GetFileAttributesA(strFolder) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryA(strFolder, nullptr))
        theLog.WriteLine("[CGameView::OnSaveGame] the save folder %s cannot be made", (LPCSTR)strFolder);
    SYSTEMTIME st;
    GetLocalTime(&st);
    char aszNames[4][20] = {};
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
        if (pInfo != nullptr)
            memcpy(aszNames[nSeat], pInfo->szName, sizeof(aszNames[nSeat]));
        aszNames[nSeat][19] = '\0';
    }
    CString strPath = HistoryFileName(strFolder, st, aszNames, table.GetOwnSeat());
    if (strPath.GetLength() >= 259) {
        MessageBox("文件路径或文件名过长！", MB_OK, 10);
        return;
    }
    CHistoryFile file;
    if (!file.Open(strPath, TRUE)) {
        theLog.WriteLine("[CGameView::OnSaveGame] %s cannot be created", (LPCSTR)strPath);
        return;
    }
    BOOL bSaved = file.Save(record, pBlock, table.GetOwnSeat());
    file.Close();
    if (!bSaved) {
        theLog.WriteLine("[CGameView::OnSaveGame] writing %s failed", (LPCSTR)strPath);
        DeleteFileA(strPath);
        return;
    }
    EnableButton(ID_BTN_SAVEGAME, false);
}

BOOL CGameView::LoadHistoryFile(LPCSTR pszPath)
{
    theLog.WriteLine("[CGameView::LoadHistoryFile] not available (%s)", pszPath != nullptr ? pszPath : "");
    return FALSE;
}

void CGameView::OnReadHistory()
{
    theLog.WriteLine("[CGameView::OnReadHistory] not available");
}

void CGameView::OnReplayOpen()
{
    theLog.WriteLine("[CGameView::OnReplayOpen] not available");
}

void CGameView::OnReplayPlay()
{
    theLog.WriteLine("[CGameView::OnReplayPlay] not available");
}

void CGameView::OnReplayPause()
{
    theLog.WriteLine("[CGameView::OnReplayPause] not available");
}

void CGameView::OnReplayLast()
{
    theLog.WriteLine("[CGameView::OnReplayLast] not available");
}

void CGameView::OnReplayNext()
{
    theLog.WriteLine("[CGameView::OnReplayNext] not available");
}

void CGameView::OnTaskLink(int nId)
{
    theLog.WriteLine("[CGameView::OnTaskLink] not available (%d)", nId);
}
