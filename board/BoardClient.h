// CBoardClient: the layer between the frame and the game board. It carries the display-object map
// of the client (the map tables, LoadMap, AddMap, the map events 0, 2-8 and 10 and their hooks);
// the board-state export and import of the frame pass through it unchanged.
#pragma once

#include "Board.h"

class CBoardClient : public CBoard
{
public:
    CBoardClient();
    ~CBoardClient() override;
};
