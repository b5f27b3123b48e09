/*
 * Gives two resource ids, 101 and 102, their names.
 */
#pragma once
#define IDS_AFX_GREETING 101
#define IDS_AFX_FORMAT 102
