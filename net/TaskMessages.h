// The daily-task and notice-sender messages of the game server (0x2F013-0x2F018). They carry the
// short 8-byte header {id, body length}; word n is the n-th 32-bit word from the message's start.
// Layouts (little-endian words; texts are zero-padded bytes, longer texts are counted):
//
//   0x2F013 offer      rows 8-167 (four TaskRow), 168 buttons flag, 172 title (32 bytes),
//                      204 compose flag, 208 length n1, 212 length n2, 216 first link text (n1),
//                      then the second link text (n2)
//   0x2F014 state      8 seat, 12 stop request, 16 prize state, 20 draw (1) or receive (0) button,
//                      24 text (32 bytes), 56 task index, 60 length n1, 64 length n2, 68 link base
//                      (n1), then the look-up address (n2)
//   0x2F015 progress   8 seat, 12 played seconds, 16 running flag
//   0x2F016 end        8 seat, 12 stop request
//   0x2F017 report     8 seat, 12 played seconds, 16 task index (the client's report when a goal is
//                      reached; the server's answer asks the client to show the task summary)
//   0x2F018 senders    8 length n1, 12 length n2, 16 notice-sender names "a,b,c" (n1), then the
//                      chat page address (n2)
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const DWORD MSG_TASK_OFFER = 0x2F013;
const DWORD MSG_TASK_STATE = 0x2F014;
const DWORD MSG_TASK_PROGRESS = 0x2F015;
const DWORD MSG_TASK_END = 0x2F016;
const DWORD MSG_TASK_REPORT = 0x2F017;
const DWORD MSG_NOTICE_SENDERS = 0x2F018;

const int kTaskRows = 4;

// One task row (ten 32-bit words): the goal in minutes, the state word (0 or 1), then a prize name.
struct TaskRow
{
    int32_t nGoalMinutes;
    int32_t nState;
    char szPrize[32];
};
static_assert(sizeof(TaskRow) == 40);

struct TaskOfferHead
{
    DWORD dwId;
    DWORD dwLength;
    TaskRow rows[kTaskRows];
    int32_t nButtons;
    char szTitle[32];
    int32_t nCompose;
    int32_t nFirstLength;
    int32_t nSecondLength;
};
static_assert(sizeof(TaskOfferHead) == 216);
static_assert(offsetof(TaskOfferHead, nButtons) == 168 && offsetof(TaskOfferHead, szTitle) == 172);
static_assert(offsetof(TaskOfferHead, nCompose) == 204 && offsetof(TaskOfferHead, nSecondLength) == 212);

struct TaskStateHead
{
    DWORD dwId;
    DWORD dwLength;
    int32_t nSeat;
    int32_t nStop;
    int32_t nPrize;
    int32_t nDraw;
    char szText[32];
    int32_t nIndex;
    int32_t nFirstLength;
    int32_t nSecondLength;
};
static_assert(sizeof(TaskStateHead) == 68);
static_assert(offsetof(TaskStateHead, szText) == 24 && offsetof(TaskStateHead, nIndex) == 56);

// Progress, end and report: the header and three words.
struct TaskWords
{
    DWORD dwId;
    DWORD dwLength;
    int32_t anWords[3];  // words 2-4
};
static_assert(sizeof(TaskWords) == 20);

struct TaskOffer
{
    TaskRow rows[kTaskRows] = {};
    BOOL bButtons = FALSE;
    std::string strTitle;
    BOOL bCompose = FALSE;
    std::string strFirstLink, strSecondLink;
};

struct TaskState
{
    int nSeat = 0;
    BOOL bStop = FALSE;
    BOOL bPrize = FALSE;
    BOOL bDraw = FALSE;
    std::string strText;
    int nIndex = 0;
    std::string strLinkBase, strLookUp;
};

// Readers: FALSE (nothing filled) when the message is shorter than its layout or its texts claim more
// bytes than it holds; cbMsg is what was received.
BOOL ReadTaskOffer(const BYTE* pMsg, size_t cbMsg, TaskOffer& offer);
BOOL ReadTaskState(const BYTE* pMsg, size_t cbMsg, TaskState& state);
// Progress, end and report: words 2-4 (the end has two; its third reads 0).
BOOL ReadTaskWords(const BYTE* pMsg, size_t cbMsg, int32_t anWords[3]);
BOOL ReadNoticeSenders(const BYTE* pMsg, size_t cbMsg, std::string& strNames, std::string& strAddress);

// Writers (the server's side, and the client's report).
std::vector<BYTE> BuildTaskOffer(const TaskOffer& offer);
std::vector<BYTE> BuildTaskState(const TaskState& state);
std::vector<BYTE> BuildTaskWords(DWORD dwId, int32_t nWord2, int32_t nWord3, int32_t nWord4);
std::vector<BYTE> BuildNoticeSenders(const std::string& strNames, const std::string& strAddress);
