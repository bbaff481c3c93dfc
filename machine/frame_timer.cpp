/*
 * Times each frame in ticks of the host's counter, from StartFrame to EndFrame. On every 30th
 * EndFrame the sections are turned into bars, placed by their share of that frame's length.
 */
#include "machine/frame_timer.h"

#include <algorithm>

#include "machine/host.h"

// The counter's rate is asked of the host at each frame, not at construction: the timer exists
// before the program connects its host.
void CFrameTimer::StartFrame() {
    const uint64_t frequency = HostCounterFrequency();
    m_msPerTick = frequency ? 1000.0f / static_cast<float>(frequency) : 0.0f;
    m_frameStart = HostCounterNow();
    m_sectionCount = 0;
}

void CFrameTimer::EndFrame() {
    m_frameLength = HostCounterNow() - m_frameStart;
    const uint32_t low = static_cast<uint32_t>(m_frameLength);
    // A zero length gives 0 here instead of a division by zero.
    m_inverseFrameLength = low ? 1.0f / static_cast<float>(low) : 0.0f;
    if (++m_framesSinceRebuild < 30) return;
    m_framesSinceRebuild = 0;
    m_barCount = m_sectionCount;
    for (int32_t i = 0; i < m_sectionCount; ++i) {
        const ProfileSection& s = m_sections[i];
        ProfileBar& b = m_bars[i];
        // The whole frame spans 800 units: a section running from a quarter to half of it gets x
        // 200 and width 200.
        b.x = static_cast<int32_t>(m_inverseFrameLength * static_cast<float>(s.start - m_frameStart) * 800);
        // Even the shortest section stays one unit wide.
        b.width = std::max(1, static_cast<int32_t>(m_inverseFrameLength * static_cast<float>(s.end - s.start) * 800));
        b.y = s.row * 8;
        b.height = 8;
        b.colour = s.colour;
    }
}

bool CFrameTimer::BeginSection(const char*, uint16_t) { return true; }
bool CFrameTimer::EndSection() { return true; }
void CFrameTimer::DrawBars(uint16_t*, int32_t) {}
