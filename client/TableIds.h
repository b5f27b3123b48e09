// Command ids of the table's buttons and commands, and its timers.
#pragma once

// Game buttons.
const int ID_BTN_BOTTOM_CARD = 7001;
const int ID_BTN_PAY_BACK = 7002;
const int ID_BTN_PAY = 7003;
const int ID_BTN_SET_BOTTOM_CARD = 7004;
const int ID_BTN_FINISH_SET_JOKER = 7005;
const int ID_BTN_LAST_ROUND = 7007;
const int ID_CMD_SETTINGS = 7008;
const int ID_BTN_READHIS = 7009;
const int ID_BTN_TRUSTPLAY = 7010;
const int ID_BTN_TAKEOUT = 7011;
const int ID_BTN_START = 7012;
const int ID_BTN_SPADE = 7013;
const int ID_BTN_HEART = 7014;
const int ID_BTN_CLUB = 7015;
const int ID_BTN_DIAMOND = 7016;
const int ID_BTN_JOKER = 7017;
// Replay buttons.
const int ID_BTN_OPEN = 7018;
const int ID_BTN_PLAY = 7019;
const int ID_BTN_PAUSE = 7020;
const int ID_BTN_LAST = 7021;
const int ID_BTN_NEXT = 7022;
const int ID_BTN_SAVEGAME = 7023;
// Web links.
const int ID_CMD_TASK_DRAW = 7024;
const int ID_CMD_TASK_RECEIVE = 7025;
const int ID_CMD_LOOKUP = 7026;

// The registered message (RegisterWindowMessage) that has the table view write its canvas's account
// of its last compositions into the game log, for a look from outside the program.
#define QUON_CANVAS_ACCOUNT_MESSAGE "QuonCanvasAccount"

// Timers of the view.
const int TIMER_IDLE = 1;
const int TIMER_LATE_REPAINT = 3;
const int TIMER_REPLAY_STEP = 4;
const int TIMER_REPLAY_PAUSE = 5;
const int TIMER_TASK = 6;
const int TIMER_CANVAS = 7;
const int TIMER_CATCH_UP = 8;  // a card flight ends at once when further game messages wait

// Sounds of "sound.ini".
const int SND_READY = 1;
const int SND_DEAL = 2;
const int SND_CLOCK = 3;
const int SND_SHOW = 4;
const int SND_COLOUR_BUTTON = 5;
const int SND_PAY = 6;
const int SND_PAY_BACK = 7;
const int SND_BOTTOM = 8;
const int SND_PLAY = 9;
const int SND_INVALID = 10;
const int SND_LOST = 13;
const int SND_WON = 14;
const int SND_PICK = 15;
const int SND_AMBIENT1 = 16;
const int SND_AMBIENT2 = 17;
const int SND_AMBIENT3 = 18;

// Schedule stages of the state block.
const int STAGE_RESET = 0;
const int STAGE_DEAL = 1;
const int STAGE_SHOW = 2;
const int STAGE_PICK = 3;
const int STAGE_PAY = 4;
const int STAGE_PAY_BACK = 5;
const int STAGE_BOTTOM = 6;
const int STAGE_SET_JOKER = 7;
const int STAGE_TAKE_OUT = 8;
const int STAGE_ROUND_END = 9;
const int STAGE_GAME_OVER = 10;
