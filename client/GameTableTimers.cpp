// CGameTable: the view's idle timers (the idle count, the ambient sounds, the late repaints).
// See GameTable.h.
#include "GameTable.h"

#include <algorithm>

namespace {

// How many entries of each sound's row are used; the tick that draws the times and the ticks that
// play them must agree on it.
const int kAmbientSlots[3] = {4, 8, 4};
const int kAmbientDraw[3] = {4, 6, 3};

}  // namespace

void CGameTable::OnIdleTick()
{
    // The limit is read only when a count starts, so a changed setting takes effect with the next
    // count.
    if (m_nIdleCount == 0)
        m_nIdleLimit = m_ui.IdleSeconds();
    if (++m_nIdleCount >= m_nIdleLimit) {
        m_nIdleCount = 0;
        if (m_ui.IsConnected()) {
            if (m_ui.IsReceiveSuspended() && m_ui.RunningAnimations() < 2)
                m_ui.ResumeReceive();
            m_ui.SendIdleNotice();
        }
    }
    if (m_nSecond == 0) {
        for (int n = 0; n < 3; n++) {
            if (n < 2)
                std::fill(m_aanAmbient[n], m_aanAmbient[n] + 8, 0);
            // The cap keeps the writes below inside the slots that are scanned for playing.
            int nCount = std::min(m_random.NextBelow(kAmbientDraw[n]), kAmbientSlots[n]);
            for (int j = 0; j < nCount; j++)
                m_aanAmbient[n][j] = m_random.NextBelow(60) + 1;
        }
    } else {
        // This branch runs only for a nonzero second, so a slot holding 0 stays silent.
        for (int n = 0; n < 3; n++) {
            for (int j = 0; j < kAmbientSlots[n]; j++) {
                if (m_aanAmbient[n][j] == m_nSecond)
                    m_ui.PlaySeatSound(SND_AMBIENT1 + n, m_nOwnSeat);
            }
        }
    }
    m_nSecond = m_nSecond >= 59 ? 0 : m_nSecond + 1;
}

void CGameTable::OnLateRepaintTick()
{
    m_nLateTicks++;
    if (m_nLateTicks == 1 || m_nLateTicks == 3 || m_nLateTicks == 5)
        m_ui.Repaint();
    // The fifth tick does the last repaint and ends the run; the zeroed count lets a restarted
    // timer repaint at ticks 1, 3 and 5 again.
    if (m_nLateTicks >= 5) {
        m_ui.StopTimer(TIMER_LATE_REPAINT);
        m_nLateTicks = 0;
    }
}
