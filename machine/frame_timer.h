// The frame timer: measures each frame's host time; its sections and bars record nothing.
#pragma once

#include <cstdint>

struct ProfileSection {
    // Absolute host counter readings; EndFrame subtracts the frame's start.
    uint64_t start, end;
    int32_t row;
    uint16_t colour;
};

struct ProfileBar {
    int32_t x, y, width, height;
    uint16_t colour;
};

class CFrameTimer {
public:
    static constexpr int32_t kMaxSections = 16;

    void StartFrame();
    void EndFrame();
    bool BeginSection(const char* name, uint16_t colour);
    bool EndSection();
    void DrawBars(uint16_t* frameBuffer, int32_t pitchPixels);
    // In host counter ticks, as of the last EndFrame; a frame under way does not change it.
    uint64_t FrameLength() const { return m_frameLength; }

private:
    float m_msPerTick = 0;
    int32_t m_sectionCount = 0;
    uint64_t m_frameStart = 0;
    uint64_t m_frameLength = 0;
    float m_inverseFrameLength = 0;
    ProfileSection m_sections[kMaxSections] = {};
    int32_t m_barCount = 0;
    ProfileBar m_bars[kMaxSections] = {};
    // Starts past the threshold of 30, so the first EndFrame (51) rebuilds the bars at once.
    int32_t m_framesSinceRebuild = 50;
};

extern CFrameTimer g_FrameTimer;
