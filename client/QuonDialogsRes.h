// Ids of the game's own dialog templates and their controls. The templates live in the game's
// resource library; the dialog classes of the program use the same ids.
#pragma once

// Settings dialog
#define IDD_QUON_SETTINGS 218
#define IDC_SET_HAVESOUND 225
#define IDC_SET_CLOCKWISE_ON 228
#define IDC_SET_CLOCKWISE_OFF 229
#define IDC_SET_PERMITWATCH 230
#define IDC_SET_SMALLCARD 231
#define IDC_SET_QUONTIP 232
#define IDC_SET_AUTOSAVE 233
#define IDC_SET_SAVEPATH 8025
#define IDC_SET_TABLETIP 8030
#define IDC_SET_MOVESCORECARD 8031
#define IDC_SET_AUTORESULT 8032
#define IDC_BROWSE 8033

// Exit dialog
#define IDD_QUON_EXIT 268
#define IDC_EXIT_SECONDS 234

// Suit chooser
#define IDD_QUON_SUIT 274
#define IDC_SUIT_SECONDS 8001
#define IDC_SUIT_NAME 8029
#define IDC_SUIT_SPADE 7013
#define IDC_SUIT_HEART 7014
#define IDC_SUIT_CLUB 7015
#define IDC_SUIT_DIAMOND 7016
