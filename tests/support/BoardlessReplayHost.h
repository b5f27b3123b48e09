// A replay host without a board or a window: the display and the state block start empty, buttons,
// hand changes and redraws are ignored. What a fed message does is the deriving class's choice.
#pragma once

#include <windows.h>

#include <cstring>

#include "ReplayHost.h"

class CBoardlessReplayHost : public IReplayHost
{
public:
    CBoardlessReplayHost()
    {
        memset(&m_display, 0, sizeof(m_display));
        m_display.ClearTricks();
        memset(m_block, 0, sizeof(m_block));
    }
    ReplayDisplay& Display() override { return m_display; }
    BYTE* ReplayBlock() override { return m_block; }
    void BeginReplay() override {}
    void EnableReplayButton(int, BOOL) override {}
    void OnReplayHandChanged(int) override {}
    void RedrawReplay() override {}

    ReplayDisplay m_display;
    BYTE m_block[kStateBlockSize];
};
