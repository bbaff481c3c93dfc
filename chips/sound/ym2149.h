// The YM2149 sound generator: the $FF88 register page, the replay of the frame's register-write
// log into 44.1 kHz samples, the DC filter, and the YM body of the "SND!" chunk. What the
// machine core calls is declared in ym2149_interface.h; this header adds the generator itself
// for the recorders and the tests.
#pragma once

#include <cstdint>

#include "board/timing.h"
#include "chips/sound/ym2149_interface.h"

// The clock the generator's timing is computed from (g_Ym's), one cycle a second above the
// 68000's. The one cycle is kept: the sample step every render is built on, kYmClock × 4,096 /
// kSampleRate cycles (745,012 with the 12 fraction bits), would be 745,011 at the 68000's clock
// and every rendered sample would move. The chip counts this clock divided by kYmClockDivider.
constexpr uint32_t kYmClock = kCpuCyclesPerSecond + 1;  // 8,021,248
constexpr uint32_t kYmClockDivider = 4;

constexpr int32_t kYmChannels = 3;
constexpr int32_t kYmTableSize = 4096;  // a * 256 + b * 16 + c

extern const uint8_t g_YmReadMask[16];

// Shared tables, built by the first generator constructed.
extern uint16_t g_YmLevels[16];
extern uint16_t g_YmSummedTable[kYmTableSize];
extern uint16_t g_YmMeasuredTableA[kYmTableSize];
extern uint16_t g_YmMeasuredTableB[kYmTableSize];
extern const uint16_t g_YmMeasuredListA[816];
extern const uint16_t g_YmMeasuredListB[816];
extern const uint8_t g_YmEnvelopeSegments[16][4][2];
extern bool g_YmTablesBuilt;

void BuildMeasuredVolumeTable(uint16_t* table, const uint16_t* list);
void BuildSummedVolumeTable();

// A running mean over the last 512 samples.
class CDcFilter {
public:
    void Reset();
    void Push(int32_t sample);

    int32_t ring[512];
    uint32_t index;
    int32_t sum;
};

class CYm2149 {
public:
    CYm2149(uint32_t clock, uint32_t divider, uint32_t outputRate);

    void Reset();
    // Renders count samples into out (stored, not added), replaying the frame's log from
    // records up to the log's write position.
    void Render(const RegWriteRecord* records, int32_t* out, int32_t count);
    // Applies the logged writes from first to end at once, volumes included.
    void ApplyWritesNow(const RegWriteRecord* first, const RegWriteRecord* end);

    uint32_t ToneIncrement(uint32_t coarse, uint32_t fine) const;
    uint32_t NoiseIncrement(uint32_t period) const;
    uint32_t EnvelopeIncrement(uint32_t coarse, uint32_t fine) const;
    void SelectVolumeTable();

    // Registers 0-13 as the generator applies them; shapeWrittenOut (may be null) receives
    // whether register 13 was written since the last look.
    void GetRegisters(uint8_t* dst, uint32_t* shapeWrittenOut);
    // The YM body of "SND!": the generator's whole state with the DC filter (g_YmDcFilter), the
    // CPU's image of registers 0-13 (g_YmRegs) and the frame's log so far (g_YmLog). A load that
    // refuses the body changes nothing.
    bool SaveState(SnapshotStream& file);
    bool LoadState(SnapshotStream& file);

    uint32_t cyclesPerSample;  // 12 fraction bits, like every cycle count below
    uint8_t skipNextRender;
    int32_t pendingVolume[kYmChannels];  // -1: none held
    uint8_t volumePending;
    int32_t pendingAge;
    uint32_t outputRate;
    uint32_t chipClock;
    uint32_t reg[14];
    uint32_t sampleAge;
    uint32_t toneStep[kYmChannels];
    uint32_t tonePhase[kYmChannels];  // bit 31 is the square wave
    uint32_t level[kYmChannels];
    uint32_t envelopeLevel;
    uint32_t toneOff[kYmChannels];
    uint32_t noiseOff[kYmChannels];
    const uint32_t* volumeSource[kYmChannels];  // the channel's level or envelopeLevel
    uint32_t noiseStep;
    uint32_t noisePhase;
    uint32_t noiseShift;
    uint32_t noiseOut;
    uint32_t shapeWritten;
    uint32_t envelopeStep;
    uint32_t envelopePhase;
    uint32_t envelopeHalf;
    uint32_t envelopeShape;
    uint8_t envelopeTable[16 * 64];
    const uint16_t* volumeTable;
    double nominalCyclesPerSample;
    int32_t lowPassPrev2;
    int32_t lowPassPrev1;

private:
    // The register setters, each taking the written byte; ApplyRegister calls them.
    void SetToneFine(int32_t channel, uint32_t v);
    void SetToneCoarse(int32_t channel, uint32_t v);
    void UpdateTone(int32_t channel);
    void SetNoisePeriod(uint32_t v);
    void SetMixer(uint32_t v);
    void SetVolume(int32_t channel, uint32_t v);
    void SetEnvelopePeriod(int32_t index, uint32_t v);
    void SetEnvelopeShape(uint32_t v);
    // The steps, the mixer's masks, the levels, their sources, the shape and the volume table as
    // the registers decide them (a load's), the phases and the envelope's place left as they are.
    void DeriveFromRegisters();
    // Applies one logged write; timed volume writes are held (see Render).
    void ApplyRegister(uint32_t number, uint32_t value, bool timed);
    void HoldVolume(int32_t channel, uint32_t value);
    void ApplyHeldVolumes();
    void AddPendingAge(uint32_t cycles);
    int32_t NextSample();
};

extern CDcFilter g_YmDcFilter;
extern CYm2149 g_Ym;

// The $FF88 page's register handlers.
void YmSelectWrite(uint32_t value);
void YmDataWrite(uint32_t value, int32_t cycle);
uint32_t YmSelectReadByte();
uint32_t YmSelectReadWord();
uint32_t YmDataReadByte();
uint32_t YmDataReadWord();
