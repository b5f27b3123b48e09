// The build's version: Quon.exe and Quon_Res.dll carry the same file version, and the library's
// internal name is the program's followed by "Resource".
#pragma once

#define QUON_VERSION 1,0,0,255
#define QUON_VERSION_TEXT "1.00.0.255"
#define QUON_INTERNAL_NAME "Quon"
#define QUON_RES_INTERNAL_NAME "QuonResource"
#define QUON_COMPANY "Quillavent"
#define QUON_PRODUCT "Quon"
#define QUON_COPYRIGHT "Copyright (C) 2026 Quillavent"
