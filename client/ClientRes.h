// Resource ids of the game client's own templates.
#pragma once

#define IDD_TICKER 8035
