// What the machine core uses of the chips and the floppy system: their register pages, their
// reset and frame-end entry points, their snapshot bodies and the state the scheduler reads.
// Each part's library (KOVRA_DEVICE_LIBS in machine/CMakeLists.txt) defines its names.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "machine/snapshot/snapshot_stream.h"

// ---- register-write logs (shifter, YM2149, DMA sound) -------------------------------------

struct RegWriteRecord {
    uint32_t delta;  // cycles since the previous record of the log
    uint32_t code;
    uint32_t value;
};

struct RegWriteLog {
    RegWriteRecord* next;  // the record to fill next
    uint32_t lastCycle;
};

constexpr int32_t kVideoLogRecords = 80128;
constexpr int32_t kYmLogRecords = 20032;
constexpr int32_t kDmaSoundLogRecords = 20032;
constexpr uint32_t kVideoLogEnd = 0x7FFFFFFF;
constexpr uint32_t kYmLogEnd = 0x7FFFFF;
constexpr uint32_t kDmaSoundLogEnd = 0x7FFFFFFF;

// One record more than the appends may fill: the end marker always has room.
extern RegWriteRecord g_VideoLogBuffer[kVideoLogRecords + 1];
extern RegWriteRecord g_YmLogBuffer[kYmLogRecords + 1];
extern RegWriteRecord g_DmaSoundLogBuffer[kDmaSoundLogRecords + 1];
extern RegWriteLog g_VideoLog;
extern RegWriteLog g_YmLog;
extern RegWriteLog g_DmaSoundLog;

// Append {cycles since the log's last record (never negative), code, value} at frame position
// now. A full log drops the record and returns false. The DMA-sound append also writes the end
// marker into the record after the one it added. (chips/shifter)
bool YmLogAppend(int32_t now, uint32_t reg, uint32_t value);
bool DmaSoundLogAppend(int32_t now, uint32_t offset, uint32_t value);

// ---- shifter and renderer ------------------------------------------------------------------

constexpr int32_t kFrameWidth = 800;
constexpr int32_t kFrameHeight = 274;
constexpr int32_t kFrameLines = 313;
constexpr uint32_t kScreenCopyBytes = 0x10000;

struct LineWindow {
    int32_t start;
    int32_t end;
};

extern uint8_t g_ShifterRegs[256];
extern uint32_t g_VideoBase;
extern uint32_t g_FrameVideoBase;
extern LineWindow g_LineWindows[kFrameLines];
extern int32_t g_DisplayEnable;
extern int32_t g_TopBorderOpen;
extern int32_t g_BottomBorderOpen;
// The first line past the frame's vertical display, not counting an opened bottom border: 263,
// or 234 once the frame was still at 60 Hz at the end of line 233 (set by the scheduler, back to
// 263 with ResetLineWindows).
constexpr int32_t kDisplayEndLine = 263;
constexpr int32_t kDisplayEndLine60Hz = 234;
constexpr int32_t kDisplayEndLineBottomOpen = 310;
extern int32_t g_DisplayEndLine;
// The first line past the frame's vertical display as the scheduler, the video counter and the
// renderer all take it: 310 with the bottom border open, else g_DisplayEndLine.
int32_t DisplayEndLine();
extern int32_t g_ShifterResolution;
extern int32_t g_FrameSyncMode;  // the last rendered frame: non-zero 50 Hz, 0 60 Hz
extern uint8_t g_ScreenCopy[kScreenCopyBytes];
extern uint16_t g_FrameBuffer[kFrameWidth * kFrameHeight];
// The RGB565 colour of each palette entry twice in 32 bits: the palette at the frame's start
// and the palette as the line being drawn has it.
extern uint32_t g_HostPalette[16];
extern uint32_t g_LinePalette[16];
extern int32_t g_FrameHasMediumRes;  // a line of the last rendered frame was medium resolution

uint32_t ShifterPageReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t ShifterPageReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void ShifterPageWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void ShifterPageWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Write-map handlers of the logged screen window: store into RAM (address modulo 4 MB) and log.
void LoggedRamWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void LoggedRamWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void ShifterReset();
void ShifterRenderFrame(const uint8_t* screen);
uint16_t* GetFrameBuffer();
void CopyFrameToRgb32(void* destination, int32_t pitchBytes, const uint16_t* source);
// A new frame's default line windows and display end; the video counter counts from its start.
void ResetLineWindows();
// The renderer's colour, bitplane and RGB565-to-XRGB8888 tables; already built when the program
// starts, building again changes nothing.
void BuildColourTable();
void BuildPlaneTables();
void BuildRgb32Table();

// ---- MFP 68901 ----------------------------------------------------------------------------

// Offsets in g_MfpRegs (the low byte of the register address).
constexpr int32_t kMfpIera = 0x07, kMfpIerb = 0x09, kMfpIpra = 0x0B, kMfpIprb = 0x0D,
                  kMfpIsra = 0x0F, kMfpIsrb = 0x11, kMfpImra = 0x13, kMfpImrb = 0x15,
                  kMfpVr = 0x17, kMfpTacr = 0x19, kMfpTbcr = 0x1B, kMfpTcdcr = 0x1D;
constexpr int32_t kTimerA = 0, kTimerB = 1, kTimerC = 2, kTimerD = 3;
constexpr int32_t kMfpNoEvent = 2147483647;

extern uint8_t g_MfpRegs[256];

uint32_t MfpReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t MfpReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void MfpWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void MfpWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void MfpReset();
void MfpCatchUp(int32_t cycle);
// The catch-up after a CPU run: the same state as MfpCatchUp as far as anything can see, but a
// timer is only advanced when an expiry or a zero crossing falls due (no division otherwise).
void MfpSliceEnd(int32_t cycle);
int32_t MfpTimerNextEvent(int32_t timer, int32_t cycle);
void MfpTimerCountEvent(int32_t timer);
void MfpAckTimer(int32_t timer);
// The timer state block of the "MFP!" chunk (its own version word and the four timers).
bool MfpSaveTimerState(SnapshotStream& file);
bool MfpLoadTimerState(SnapshotStream& file);

// ---- YM2149 -------------------------------------------------------------------------------

// Registers 0-15 as the CPU last wrote them. Register 14 is port A, the floppy's drive and side
// select (bit 0 low: side 1; bits 1 and 2 low: drive A, drive B): never logged, read by the
// drive from here, and each write is handed to FdcPortAWrite.
extern uint8_t g_YmRegs[16];
constexpr int32_t kYmPortA = 14;

uint32_t YmPageReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t YmPageReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void YmPageWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void YmPageWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// CYm2149::Reset and CYm2149::Render of g_Ym.
void YmReset();
void YmRender(const RegWriteRecord* records, int32_t* out, int32_t count);
// CYm2149::SaveState and CYm2149::LoadState of g_Ym: the body inside the "SND!" chunk.
bool YmSaveState(SnapshotStream& file);
bool YmLoadState(SnapshotStream& file);

// ---- STE DMA sound and Microwire ----------------------------------------------------------

uint32_t DmaSoundPageReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t DmaSoundPageReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void DmaSoundPageWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void DmaSoundPageWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void DmaSoundReset();
void DmaSoundEndFrame();
void DmaSoundNewFrame();
void DmaSoundMix(int32_t* stereo, int32_t count);
bool SaveDacChunk(SnapshotStream& file);
bool LoadDacChunk(SnapshotStream& file);

// ---- blitter (STE) ------------------------------------------------------------------------

// The register page $FF8A00-$FF8AFF in ST byte order (chips/blitter).
extern uint8_t g_BlitterRegs[256];
// After every store into the page: on an STE with BUSY set, the whole blit runs now and its
// cycles are taken from g_CpuCyclesLeft.
void BlitterRun();
void BlitterReset();
// The "BLT!" body; a load that returns false changes nothing.
bool SaveBlitterChunk(SnapshotStream& file);
bool LoadBlitterChunk(SnapshotStream& file);

// ---- keyboard processor, ACIAs and the host input feed ------------------------------------

// g_IkbdTime, g_KeybChunkState, IkbdCatchUp, IkbdReset, PollIkbdInput, IsKeyDown.
#include "chips/ikbd/ikbd.h"

// The I/O page's forms of the ACIA handlers (machine/ikbd_wiring.cpp).
uint32_t AciaReadHandler(uint32_t address, const MemRegion* region, int32_t cycle);
void AciaWriteHandler(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Start-up: connects the keyboard processor to the machine and the host input, then creates it.
bool KeyboardInit();

// ---- floppy controller and drive ----------------------------------------------------------

extern int32_t g_PastiIrqPending;

uint32_t FdcReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t FdcReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void FdcWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void FdcWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void FdcReset();
void FdcHbl();
// From the YM2149's data write when register 14 (port A: drive and side select) is written.
void FdcPortAWrite(uint32_t ignored, uint32_t value);
// g_Drive holds an STX image (image present, image type 4).
bool DriveHasStxImage();
// CDiskDrive::Update of g_Drive with the frame cycle position.
void DriveUpdate(int32_t cycle);
// True when g_Drive has nothing counting down and its update would only note the position: the
// position is noted, and nothing else is due (also true without a drive).
bool DriveIdleAt(int32_t cycle);
// CDiskDrive::SaveState and CDiskDrive::LoadState of g_Drive: the "FDC!" chunk's body.
bool DriveSaveState(SnapshotStream& file);
bool DriveLoadState(SnapshotStream& file);
// Start-up, once the memory block exists: connects the drive to the machine and creates g_Drive,
// calling its Init: the real floppy drive over the driver when one is given and it starts (false
// when it does not: the caller falls back), else the file-image drive (false when it does not start).
class RawDriverPort;
bool DriveCreate(RawDriverPort* realDrive = nullptr);
// CDiskDrive::InsertDisk of g_Drive (start-up, the "MAIN" chunk): ejects the present disk,
// writing back its changes, then inserts the image; true when an image is now present.
bool DriveInsertDisk(const std::string& path);
// Why the drive takes no image from the file (it does not exist, is no regular file, cannot be
// read, holds no image), for the user; empty when it holds one (a refused insert was then told
// by the drive itself).
std::string DriveImageRefusal(const std::string& path);
// When nothing is at the image's path (for a zip member: at the archive's), a disk that was moved
// or never made, the user is told so on the message line (no box) and the result is true.
bool DriveTellIfMissing(const std::string& path);
// CDiskDrive::EjectDisk of g_Drive: unwritten changes are written back first; a disk whose
// changes cannot be written stays in the drive (the user told).
void DriveEjectDisk();
// Shutdown: CDiskDrive::Shutdown of g_Drive, which writes unwritten changes back (a failure is
// shown to the user, and the changes saved under a new name). False when changes did not reach
// the image's own file.
bool DriveShutdown();

// ---- drive noise and mix helpers ----------------------------------------------------------

// One recorded drive noise (16-bit mono at 44.1 kHz) and what plays after its last sample:
// another noise, itself (a loop) or nothing.
struct DriveNoiseSample {
    const int16_t* samples;
    uint32_t count;
    uint32_t position;  // the next sample to play
    DriveNoiseSample* next;
};

extern DriveNoiseSample g_DriveNoiseMotorOn;    // then the running motor
extern DriveNoiseSample g_DriveNoiseMotorRun;   // loops
extern DriveNoiseSample g_DriveNoiseSeekShort;  // then the running motor
extern DriveNoiseSample g_DriveNoiseSeekLong;   // then the running motor
extern DriveNoiseSample g_DriveNoiseMotorOff;   // then silence
extern DriveNoiseSample* g_DriveNoiseCurrent;   // null: nothing plays

// Starts the noise from its first sample, cutting off whatever played.
void PlayDriveNoise(DriveNoiseSample* noise);
// Adds the next count samples of the playing chain into the mono sum.
void MixDriveNoise(int32_t* mono, int32_t count);
void MonoToStereo(const int32_t* mono, int32_t* stereo, int32_t count);
void ClampToStereo16(const int32_t* stereo, int16_t* out, int32_t count);
// Both channels, or the mono result, := (left + right) >> 1.
void StereoToMonoInPlace(int16_t* pairs, int32_t count);
void StereoToMono16(const int16_t* pairs, int16_t* mono, int32_t count);
