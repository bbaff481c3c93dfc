// The machine core's chunks on a whole native machine: round trips, the older layouts, the TOS
// found again by its path, the CPU's mode after a load, and damaged files that fail and leave
// the machine exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chips/shifter/shifter.h"
#include "chips/sound/drive_noise.h"
#include "chips/sound/ym2149.h"
#include "floppy/drive/disk_drive.h"
#include "floppy/drive/fdc_registers.h"
#include "floppy/tests/failing_writes.h"
#include "machine/debug_stops.h"
#include "machine/io_dispatch.h"
#include "machine/rom_list.h"
#include "machine/scheduler.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "machine/sound_mix.h"
#include "machine/tests/machine_fixture.h"
#include "machine/version.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const char* const kCoreTags[] = {"MAIN", "68K!", "MFP!", "IT! ", "FDC!", "SHFT",
                                 "KEYB", "SND!", "RAM!", "BLT!", "DAC!", "ACIA"};

Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Chunk(uint32_t tag, const Bytes& body) {
    SnapshotStream s;
    WriteChunkHeader(s, tag, uint32_t(body.size()));
    return s.bytes() + body;
}
Bytes Chunk(const char (&tag)[5], const Bytes& body) { return Chunk(SnapshotTag(tag), body); }
Bytes Body(ChunkSaveFn save) {
    SnapshotStream s;
    EXPECT_TRUE(save(s));
    return s.bytes();
}
Bytes StringElement(const std::string& text) {
    SnapshotStream s;
    SnapshotWriteString(s, text);
    return s.bytes();
}

// A file with one chunk's body replaced.
Bytes WithBody(const Bytes& file, const char (&tag)[5], const Bytes& body) {
    std::vector<ChunkSpan> chunks;
    std::string problem;
    EXPECT_TRUE(ParseChunkLayout(file, chunks, problem));
    Bytes out;
    for (const ChunkSpan& c : chunks) {
        const Bytes original(file.begin() + long(c.offset), file.begin() + long(c.offset + c.length));
        out = out + Chunk(c.tag, c.tag == SnapshotTag(tag) ? body : original);
    }
    return out;
}
Bytes BodyOf(const Bytes& file, const char (&tag)[5]) {
    std::vector<ChunkSpan> chunks;
    std::string problem;
    EXPECT_TRUE(ParseChunkLayout(file, chunks, problem));
    for (const ChunkSpan& c : chunks)
        if (c.tag == SnapshotTag(tag))
            return Bytes(file.begin() + long(c.offset), file.begin() + long(c.offset + c.length));
    ADD_FAILURE() << "no chunk " << tag;
    return {};
}

// "SND!"'s drive noise after its version, selected register and port B: the noise playing and
// the five positions.
constexpr size_t kSndDriveNoiseAt = 12;
constexpr size_t kSndDriveNoiseBytes = 24;

Bytes ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// The sector the tests' ST program writes: track 0, side 0, sector 2, from RAM at kSectorRam.
constexpr uint32_t kSectorRam = 0x60000;
constexpr size_t kSectorOnDisk = 512;
constexpr size_t kSectorBytes = 512;

void FillSectorRam(uint8_t value) {
    for (uint32_t a = kSectorRam; a < kSectorRam + kSectorBytes; ++a) StRamWriteByte(a, value);
}
// The ST writes the sector from RAM into the disk in the drive.
void WriteSectorFromRam() {
    g_YmRegs[kYmPortA] = 0x05;  // drive A, side 0
    g_Drive->TrackRegister = 0;
    g_Drive->SectorRegister = 2;
    g_Drive->DmaAddress = int(kSectorRam);
    g_Drive->DmaToDisk = 1;
    g_Drive->CmdWriteSector(0xA8);
}
bool SectorHolds(const Bytes& disk, uint8_t value) {
    if (disk.size() < kSectorOnDisk + kSectorBytes) return false;
    for (size_t i = kSectorOnDisk; i < kSectorOnDisk + kSectorBytes; ++i)
        if (disk[i] != value) return false;
    return true;
}

// The mixed sound of the next frames as the frame end makes it (the YM2149 alone).
std::vector<int16_t> MixFrames(int32_t frames) {
    const int32_t ym = g_YMSound, dac = g_bDACSound, disk = g_DiskSound;
    g_YMSound = 1, g_bDACSound = 0, g_DiskSound = 0;
    std::vector<int16_t> sound;
    for (int32_t i = 0; i < frames; ++i) {
        g_YmLog.next->delta = kYmLogEnd;
        MixFrameSound(882);
        RegWriteLogRestart(g_YmLog, g_YmLogBuffer);
        sound.insert(sound.end(), g_MixOutput, g_MixOutput + 2 * 882);
    }
    g_YMSound = ym, g_bDACSound = dac, g_DiskSound = disk;
    return sound;
}
// The same, then the generator, its filter and the frame's log put back as they were.
std::vector<int16_t> SoundOfNextFrames() {
    const CYm2149 ym = g_Ym;
    const CDcFilter dc = g_YmDcFilter;
    const RegWriteLog log = g_YmLog;
    const std::vector<RegWriteRecord> records(std::begin(g_YmLogBuffer), std::end(g_YmLogBuffer));
    std::vector<int16_t> sound = MixFrames(3);
    g_Ym = ym;
    g_YmDcFilter = dc;
    g_YmLog = log;
    std::copy(records.begin(), records.end(), g_YmLogBuffer);
    return sound;
}
// The YM2149 sounding a tone on channel A under a repeating envelope, noise on B, and the
// frame's writes logged up to its middle.
void SoundAnEnvelope() {
    const auto write = [](uint32_t reg, uint32_t value, int32_t cycle) {
        YmWriteByte(0xFF8800, reg, nullptr, cycle);
        YmWriteByte(0xFF8802, value, nullptr, cycle);
    };
    for (const auto& [reg, value] :
         {std::pair{0u, 0x40u}, {6u, 0x09u}, {7u, 0x2Eu}, {8u, 0x10u}, {9u, 0x08u}, {11u, 0x20u}, {13u, 0x0Eu}})
        write(reg, value, 100);
    MixFrames(2);  // the first after the reset is silent
    write(1, 0x11, 20000);
    write(10, 0x0C, 30000);
    write(13, 0x0A, 50000);
}
// A colour written in the middle of the frame: the frame's video log holds it.
void ColourTheFrame() { ShifterRegWriteWord(0xFF8240, 0x0123, nullptr, 40000); }
bool Sounds(const std::vector<int16_t>& sound) {
    return std::count(sound.begin(), sound.end(), sound.front()) < long(sound.size() / 2);
}

// The machine TOS booted with: its type (STE) and RAM bytes.
using BootedAs = std::pair<bool, uint32_t>;
BootedAs Booted() { return {g_BootedMachine.ste, g_BootedMachine.ramBytes}; }

// Everything a load may touch, to compare before and after.
struct MachineState {
    Bytes chunks, ram, rom;
    std::vector<uint32_t> cpu;  // every state field of g_Cpu
    CpuMaps current, supervisor, user;
    void (*resetCallback)();
    std::vector<uint32_t> maps;
    std::vector<uint32_t> breakpoints;
    std::vector<uint32_t> linePalette;
    int32_t activeTos;
    bool tosLoaded;
    std::string tosPath;
    uint32_t romBase, ramBytes;

    static MachineState Capture() {
        MachineState s;
        EXPECT_TRUE(g_Snapshot.SaveToBytes(s.chunks));
        s.ram.assign(g_StRamHost, g_StRamHost + kStRamBytes);
        s.rom.assign(g_StRomHost, g_StRomHost + kStRomBytes);
        s.cpu.assign(std::begin(g_Cpu.regs), std::end(g_Cpu.regs));
        s.cpu.insert(s.cpu.end(), {g_Cpu.otherSp, g_Cpu.pc, uint32_t(g_Cpu.elapsedCycles), g_Cpu.pendingIrq});
        s.cpu.insert(s.cpu.end(), std::begin(g_Cpu.irqVector), std::end(g_Cpu.irqVector));
        s.cpu.push_back(g_Cpu.sr);
        s.current = g_Cpu.current;
        s.supervisor = g_Cpu.supervisor;
        s.user = g_Cpu.user;
        s.resetCallback = g_Cpu.resetCallback;
        for (const MemRegion* map : {g_ReadByteMap, g_SuperReadWordMap, g_WriteByteMap, g_WriteWordMap})
            for (const MemRegion* r = map; r->low != kMapEnd; ++r) s.maps.insert(s.maps.end(), {r->low, r->high});
        for (const FetchRegion* f = g_FetchMap; f->low != kMapEnd; ++f) s.maps.insert(s.maps.end(), {f->low, f->high});
        s.breakpoints.assign(g_Breakpoints, g_Breakpoints + kMaxBreakpoints);
        s.linePalette.assign(g_LinePalette, g_LinePalette + 16);
        s.activeTos = g_RomList.FindActive(0);
        s.tosLoaded = g_TosLoaded;
        s.tosPath = g_TosPath;
        s.romBase = g_RomBase;
        s.ramBytes = g_RamBytes;
        return s;
    }
    void ExpectSame(const MachineState& o, const std::string& what) const {
        EXPECT_TRUE(chunks == o.chunks) << what << ": chunk state differs";
        EXPECT_TRUE(ram == o.ram) << what << ": RAM differs";
        EXPECT_TRUE(rom == o.rom) << what << ": ROM differs";
        EXPECT_TRUE(cpu == o.cpu) << what << ": CPU differs";
        EXPECT_TRUE(std::memcmp(&current, &o.current, sizeof current) == 0) << what << ": current maps differ";
        EXPECT_TRUE(std::memcmp(&supervisor, &o.supervisor, sizeof supervisor) == 0)
            << what << ": supervisor maps differ";
        EXPECT_TRUE(std::memcmp(&user, &o.user, sizeof user) == 0) << what << ": user maps differ";
        EXPECT_EQ(resetCallback, o.resetCallback) << what;
        EXPECT_EQ(maps, o.maps) << what;
        EXPECT_EQ(breakpoints, o.breakpoints) << what;
        EXPECT_EQ(linePalette, o.linePalette) << what;
        EXPECT_EQ(activeTos, o.activeTos) << what;
        EXPECT_EQ(tosLoaded, o.tosLoaded) << what;
        EXPECT_EQ(tosPath, o.tosPath) << what;
        EXPECT_EQ(romBase, o.romBase) << what;
        EXPECT_EQ(ramBytes, o.ramBytes) << what;
    }
};

class MachineChunksTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        static const bool driveCreated = DriveCreate();
        ASSERT_TRUE(driveCreated);
        RegisterSnapshotChunks();
        folder_ = fs::temp_directory_path() /
                  ("kovra_chunks_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
        tosA_ = WriteTos("tos_a.img", 0x11);
        tosB_ = WriteTos("tos_b.img", 0x22);
        g_RomList.Clear();
        g_RomList.Add(tosA_.c_str());
        g_RomList.Add(tosB_.c_str());
        g_BreakpointCount = 0;
        g_DriveA.clear();
        g_RAMSize = 2;
        g_ItReserved = 0;
    }
    void TearDown() override {
        g_RomList.Clear();
        g_TosPath.clear();
        DriveEjectDisk();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // A TOS image at $FC0000 whose words after the header are fill.
    std::string WriteTos(const char* name, uint8_t fill, size_t size = 0x30000) {
        Bytes image(size, fill);
        const uint8_t header[12] = {0x60, 0x2E, 0x01, 0x04, 0x00, 0xFC, 0x00, 0x30, 0x00, 0xFC, 0x00, 0x00};
        std::copy(std::begin(header), std::end(header), image.begin());
        image[4] = fill;  // the reset vectors, copied to RAM 0-7, differ between the images
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
        return path;
    }

    int32_t IdOf(const std::string& path) {
        for (int32_t i = 0; i < g_RomList.Count(); ++i)
            if (g_RomList.GetPath(g_RomList.IdAt(i)) == path) return g_RomList.IdAt(i);
        return -1;
    }

    // A machine state unlike the fixture's in every field the core saves.
    void MakeStateOne() {
        g_Machine = 1;
        g_DriveA = "C:\\ST\\GAMES\\DISK1.MSA";
        g_RomList.SetActive(IdOf(tosA_));
        ASSERT_TRUE(LoadTosImage(tosA_.c_str()));
        for (int n = 0; n < 8; ++n) {
            g_Cpu.d[n] = 0x10000000u + uint32_t(n);
            g_Cpu.a[n] = 0x20000000u + uint32_t(n) * 4;
        }
        g_Cpu.pendingIrq = 0x14;
        for (int i = 0; i < 7; ++i) g_Cpu.irqVector[i] = uint8_t(0x40 + i);
        g_Cpu.otherSp = 0x7F00;
        g_Cpu.pc = 0xFC0030;
        g_Cpu.elapsedCycles = 81234;
        g_Cpu.sr = 0x2315;
        g_BreakpointCount = 3;
        g_Breakpoints[0] = 0xFC0100, g_Breakpoints[1] = 0x1234, g_Breakpoints[2] = 0xE00000;
        g_EventKind = 5, g_IkbdNextCatchUp = 90000, g_NextVbl = 160336, g_Line = 158;
        g_NextHbl = 81424, g_LineStart = 80900, g_FrameCount = 12345;
        g_ItReserved = 0xDEADBEEF;
        for (int i = 0; i < 256; ++i) g_MfpRegs[i] = uint8_t(i * 3);
        for (int i = 0; i < 256; ++i) g_ShifterRegs[i] = uint8_t(255 - i);
        for (int i = 0; i < 16; ++i) g_HostPalette[i] = 0x00010001u * uint32_t(i * 100);
        g_FrameVideoBase = 0x78000, g_VideoBase = 0x1F8000, g_ShifterResolution = 1;
        for (uint32_t a = 8; a < g_RamBytes; a += 2) StRamWriteByte(a, uint8_t(a >> 9));
        PlayDriveNoise(&g_DriveNoiseSeekLong);
        g_DriveNoiseSeekLong.position = 5000, g_DriveNoiseMotorRun.position = 1234;
    }
    // A second state, different from the first everywhere.
    void MakeStateTwo() {
        g_Machine = 0;
        g_DriveA = "B.ST";
        g_RomList.SetActive(IdOf(tosB_));
        ASSERT_TRUE(LoadTosImage(tosB_.c_str()));
        for (int n = 0; n < 8; ++n) g_Cpu.d[n] = g_Cpu.a[n] = 0xCCCC0000u + uint32_t(n);
        g_Cpu.pendingIrq = 0;
        g_Cpu.otherSp = 0x1000;
        g_Cpu.pc = 0xFC0040;
        g_Cpu.elapsedCycles = 40;
        g_BreakpointCount = 1;
        g_Breakpoints[0] = 0x777;
        g_EventKind = 1, g_IkbdNextCatchUp = 6000, g_NextVbl = 80, g_Line = 3;
        g_NextHbl = 1552, g_LineStart = 1536, g_FrameCount = 400;
        std::memset(g_MfpRegs, 0x5A, sizeof g_MfpRegs);
        std::memset(g_ShifterRegs, 0xA5, sizeof g_ShifterRegs);
        std::memset(g_HostPalette, 0x33, sizeof g_HostPalette);
        std::memset(g_LinePalette, 0x44, sizeof g_LinePalette);
        g_FrameVideoBase = g_VideoBase = 0x8000, g_ShifterResolution = 0;
        g_RAMSize = 1;
        ApplyRamSize(1);
        for (uint32_t a = 8; a < kStRamBytes; a += 2) StRamWriteByte(a, 0x99);
        PlayDriveNoise(&g_DriveNoiseMotorRun);
        g_DriveNoiseMotorRun.position = 30000, g_DriveNoiseSeekLong.position = 17;
    }
    // The second state, running with `disk` in drive A and its sector changed by the ST ($BB),
    // not yet written back: true when the drive holds the change.
    bool MakeStateTwoWithChangedDisk(const std::string& disk) {
        MakeStateTwo();
        g_DriveA = disk;
        if (!DriveInsertDisk(disk)) return false;
        FillSectorRam(0xBB);
        WriteSectorFromRam();
        return g_Drive->Dirty;
    }
    // The shared blank disk copied into the test's folder, writable.
    std::string CopyBlankDisk(const char* name) {
        const std::string path = (folder_ / name).string();
        fs::copy_file(KOVRA_BLANK_DISK, path);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        return path;
    }
    Bytes Saved() {
        Bytes bytes;
        EXPECT_TRUE(g_Snapshot.SaveToBytes(bytes)) << g_Snapshot.LastError();
        return bytes;
    }

    fs::path folder_;
    std::string tosA_, tosB_;
};

TEST_F(MachineChunksTest, FileHoldsTheChunksInTheirOrderEachWithItsLength) {
    MakeStateOne();
    const Bytes file = Saved();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(file, chunks, problem)) << problem;  // every length fits, nothing left over
    ASSERT_EQ(chunks.size(), std::size(kCoreTags));
    for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(TagText(chunks[i].tag), '"' + std::string(kCoreTags[i]) + '"');
    EXPECT_EQ(chunks[1].length, 4u + 8 * 12 + 16 + 4 + 3 * 4 + 7 * 4);  // "68K!": three breakpoints, engine words
    EXPECT_EQ(chunks[3].length, 4u * 9);                                // "IT! "

    // The front end's preview chunk takes the second place when it is given.
    RegisterSnapshotChunks([](SnapshotStream& f) { return SnapshotReadU32(f), true; },
                           [](SnapshotStream& f) { return SnapshotWriteU32(f, 1), true; });
    ASSERT_TRUE(ParseChunkLayout(Saved(), chunks, problem));
    ASSERT_EQ(chunks.size(), std::size(kCoreTags) + 1);
    EXPECT_EQ(TagText(chunks[1].tag), "\"SHOT\"");
    EXPECT_EQ(TagText(chunks[2].tag), "\"68K!\"");
}

TEST_F(MachineChunksTest, WholeMachineRoundTrip) {
    MakeStateOne();
    const MachineState one = MachineState::Capture();
    const Bytes file = Saved();
    MakeStateTwo();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();

    EXPECT_EQ(Saved(), file);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(g_Cpu.d[n], 0x10000000u + uint32_t(n));
    EXPECT_EQ(g_Cpu.pc, 0xFC0030u);
    EXPECT_EQ(g_Cpu.elapsedCycles, 81234);
    EXPECT_EQ(g_Cpu.sr, 0x2315);
    EXPECT_EQ(g_Cpu.pendingIrq, 0x14);
    EXPECT_EQ(g_BreakpointCount, 3);
    EXPECT_EQ(g_Breakpoints[2], 0xE00000u);
    EXPECT_EQ(g_NextVbl, 160336);
    EXPECT_EQ(g_FrameCount, 12345);
    EXPECT_EQ(g_ItReserved, 0xDEADBEEFu);
    EXPECT_EQ(g_MfpRegs[0x17], uint8_t(0x17 * 3));
    EXPECT_EQ(g_VideoBase, 0x1F8000u);
    EXPECT_EQ(g_ShifterResolution, 1);
    EXPECT_EQ(g_LineOffsetBytes, 2 * (255 - 0x0F)) << "the words of $FF820F";
    EXPECT_EQ(g_HScroll, (255 - 0x65) & 15) << "the pixels of $FF8265";
    EXPECT_EQ(0, std::memcmp(g_LinePalette, g_HostPalette, sizeof g_LinePalette));
    EXPECT_EQ(g_RAMSize, 2);
    EXPECT_EQ(g_RamBytes, 0x200000u);
    EXPECT_EQ(g_Machine, 1);
    EXPECT_EQ(g_DriveA, "C:\\ST\\GAMES\\DISK1.MSA");
    EXPECT_EQ(g_TosPath, tosA_);
    EXPECT_EQ(g_RomList.FindActive(0), IdOf(tosA_));
    EXPECT_EQ(StRamReadByte(0x1FFFFE), uint8_t(0x1FFFFE >> 9));
    // RAM above the loaded size is not the snapshot's: only the saved 2 MB are compared.
    const MachineState back = MachineState::Capture();
    EXPECT_TRUE(std::equal(one.ram.begin(), one.ram.begin() + 0x200000, back.ram.begin()));
    EXPECT_EQ(back.rom, one.rom);
    EXPECT_EQ(back.cpu, one.cpu);
    EXPECT_TRUE(std::memcmp(&back.supervisor, &one.supervisor, sizeof one.supervisor) == 0) << "the maps are kept";
    EXPECT_TRUE(std::memcmp(&back.user, &one.user, sizeof one.user) == 0);
    EXPECT_EQ(back.resetCallback, one.resetCallback);
}

TEST_F(MachineChunksTest, SlotFileRoundTrip) {
    const fs::path previous = fs::current_path();
    fs::create_directories(folder_ / "MemoryShot");
    fs::current_path(folder_);
    MakeStateOne();
    const Bytes state = Saved();
    EXPECT_TRUE(g_Snapshot.SaveSlot(4)) << g_Snapshot.LastError();
    MakeStateTwo();
    EXPECT_TRUE(g_Snapshot.LoadSlot(4)) << g_Snapshot.LastError();
    EXPECT_EQ(Saved(), state);
    fs::current_path(previous);
}

TEST_F(MachineChunksTest, LoadedStatusRegisterChoosesTheMapsAndStacks) {
    MakeStateOne();
    g_Cpu.sr = 0x0010;  // user mode, X set
    g_Cpu.a[7] = 0x3000;
    g_Cpu.otherSp = 0x8000;  // the supervisor stack
    g_Cpu.current = g_Cpu.user;
    const Bytes userFile = Saved();
    g_Cpu.sr = 0x2700;
    g_Cpu.current = g_Cpu.supervisor;
    const Bytes superFile = Saved();
    // Stacks the files do not hold, before each load.
    const auto otherStacks = [] { g_Cpu.a[7] = 0x5550, g_Cpu.otherSp = 0x6660; };

    otherStacks();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(userFile)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Cpu.current.fetch, g_Cpu.user.fetch);
    EXPECT_EQ(g_Cpu.current.readWord, g_Cpu.user.readWord);
    EXPECT_EQ(g_Cpu.a[7], 0x3000u);
    EXPECT_EQ(g_Cpu.otherSp, 0x8000u);
    EXPECT_EQ(g_Cpu.sr, 0x0010);

    otherStacks();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(superFile)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Cpu.current.readWord, g_Cpu.supervisor.readWord);
    EXPECT_EQ(g_Cpu.current.writeByte, g_Cpu.supervisor.writeByte);
    EXPECT_EQ(g_Cpu.a[7], 0x3000u);
    EXPECT_EQ(g_Cpu.otherSp, 0x8000u);
    EXPECT_EQ(g_Cpu.sr, 0x2700);

    // And the loaded state runs: one slice from the user-mode file.
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(userFile));
    g_Cpu.pendingIrq = 0;
    StRamWriteByte(0x400, 0x4E), StRamWriteByte(0x401, 0x71);  // NOP
    g_Cpu.pc = 0x400;
    EXPECT_EQ(CpuRun(4), kCpuRunNormal);
    EXPECT_EQ(g_Cpu.pc, 0x402u);
}

// A file that lacks a part of the machine (empty, cut after a part, a part left out) would leave
// the machine a mix of the snapshot and the running state, and the running program writing into
// the snapshot's disk: it is refused with the part named, before anything changed. The machine,
// the drive, its disk and its changes stay as they were, and the program's next write lands in
// its own disk.
TEST_F(MachineChunksTest, AFileLackingAPartIsRefusedWithThePartNamed) {
    const std::string a = CopyBlankDisk("a.st"), b = CopyBlankDisk("b.st");
    const Bytes aBefore = ReadBytes(a);
    MakeStateOne();
    g_DriveA = a;
    const Bytes good = Saved();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(good, chunks, problem));
    ASSERT_EQ(chunks.size(), std::size(kCoreTags));
    const auto bytesOf = [&good](const ChunkSpan& c) {
        return Bytes(good.begin() + long(c.offset - 8), good.begin() + long(c.offset + c.length));
    };
    struct Case {
        std::string what;
        Bytes file;
        std::string error;
    };
    const auto noPart = [](const char* tag) {
        return "The snapshot has no \"" + std::string(tag) + "\" part; nothing was loaded.";
    };
    std::vector<Case> cases = {{"0 bytes", {}, "The snapshot is empty; nothing was loaded."}};
    Bytes cut;
    for (size_t i = 0; i + 1 < chunks.size(); ++i) {
        cut = cut + bytesOf(chunks[i]);
        cases.push_back({"cut after " + TagText(chunks[i].tag), cut, noPart(kCoreTags[i + 1])});
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        Bytes without;
        for (size_t j = 0; j < chunks.size(); ++j)
            if (j != i) without = without + bytesOf(chunks[j]);
        cases.push_back({"without " + TagText(chunks[i].tag), without, noPart(kCoreTags[i])});
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeStateTwoWithChangedDisk(b)) << c.what;
        const MachineState before = MachineState::Capture();
        g_HostFake.Reset();
        g_HostFake.recording = true;
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(c.file)) << c.what;
        EXPECT_EQ(g_Snapshot.LastError(), c.error) << c.what;
        EXPECT_TRUE(g_HostFake.CallsStartingWith("Host").empty()) << c.what << ": the host was called";
        MachineState::Capture().ExpectSame(before, c.what);
        EXPECT_EQ(g_DriveA, b) << c.what;
        EXPECT_EQ(DriveImagePath(), b) << c.what;
        EXPECT_TRUE(g_Drive->Dirty && SectorHolds(g_Drive->ImageData, 0xBB)) << c.what << ": its changes are lost";

        FillSectorRam(0xCC);
        WriteSectorFromRam();
        DriveEjectDisk();
        EXPECT_TRUE(SectorHolds(ReadBytes(b), 0xCC)) << c.what << ": the program's write is not in its disk";
        EXPECT_TRUE(ReadBytes(a) == aBefore) << c.what << ": the snapshot's disk changed";
    }
    EXPECT_TRUE(g_Snapshot.LoadFromBytes(good)) << g_Snapshot.LastError();
    EXPECT_EQ(DriveImagePath(), a);
}

// Every file this system wrote holds every part of the machine, whatever the machine type; the
// screen preview, which is the host's, may be missing, as from a host that registers none. The
// oldest "MAIN" layout in such a file loads too.
TEST_F(MachineChunksTest, AFileWithoutThePreviewLoads) {
    RegisterSnapshotChunks([](SnapshotStream& f) { return SnapshotReadU32(f), true; },
                           [](SnapshotStream& f) { return SnapshotWriteU32(f, 1), true; });
    MakeStateOne();
    g_Machine = 0;  // an ST's file holds the STE's parts too
    Bytes withoutShot;
    const Bytes saved = Saved();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(saved, chunks, problem));
    for (const ChunkSpan& c : chunks)
        if (c.tag != SnapshotTag("SHOT"))
            withoutShot = withoutShot + Chunk(c.tag, Bytes(saved.begin() + long(c.offset),
                                                           saved.begin() + long(c.offset + c.length)));
    ASSERT_EQ(chunks.size(), std::size(kCoreTags) + 1);
    MakeStateTwo();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(withoutShot)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Cpu.pc, 0xFC0030u);
    MakeStateTwo();
    const Bytes v1 = U32(1) + U32(1) + StringElement(kVersionText) + StringElement("");
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(withoutShot, "MAIN", v1))) << g_Snapshot.LastError();
    EXPECT_EQ(g_Machine, 1);
    EXPECT_EQ(g_FrameCount, 12345);
}

// The id saved is that of the saving run; in this run the same id is another image.
TEST_F(MachineChunksTest, MainFindsTheTosByItsPath) {
    MakeStateOne();  // TOS A active, id 0
    const Bytes file = Saved();
    g_RomList.Clear();
    g_RomList.Add(tosB_.c_str());  // id 0 is now B
    g_RomList.Add(tosA_.c_str());
    g_RomList.SetActive(IdOf(tosB_));
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_RomList.FindActive(0), IdOf(tosA_));
    EXPECT_EQ(g_TosPath, tosA_);

    g_RomList.Clear();  // a path the list does not hold: loaded, the list left alone
    g_RomList.Add(tosB_.c_str());
    g_RomList.SetActive(IdOf(tosB_));
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file));
    EXPECT_EQ(g_RomList.FindActive(0), IdOf(tosB_));
    EXPECT_EQ(g_TosPath, tosA_);
    EXPECT_TRUE(g_TosLoaded);
}

TEST_F(MachineChunksTest, MainVersionOneLeavesTheTos) {
    MakeStateTwo();
    const Bytes v1 = U32(1) + U32(1) + StringElement(kVersionText) + StringElement("A.MSA");
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(Saved(), "MAIN", v1))) << g_Snapshot.LastError();
    EXPECT_EQ(g_Machine, 1);
    EXPECT_EQ(g_DriveA, "A.MSA");
    EXPECT_EQ(g_TosPath, tosB_);
    EXPECT_EQ(g_RomList.FindActive(0), IdOf(tosB_));
}

// A snapshot is outside input: the disk it names goes through the user's probe, so a host file
// of a disk-like size that is not named ".st" is never taken for a writable raw image (nor does
// the snapshot load).
TEST_F(MachineChunksTest, MainNeverTakesAnotherFileForARawDisk) {
    MakeStateTwo();
    const Bytes good = Saved();
    const Bytes thesis(9216, 0x5A);
    const struct {
        const char* name;
        bool inserted;
    } cases[] = {{"thesis.dat", false}, {"THESIS.ST", true}};
    for (const auto& c : cases) {
        const std::string path = (folder_ / c.name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(thesis.data()), long(thesis.size()));
        const Bytes v1 = U32(1) + U32(0) + StringElement(kVersionText) + StringElement(path);
        g_HostFake.Reset();
        g_HostFake.recording = true;
        EXPECT_EQ(g_Snapshot.LoadFromBytes(WithBody(good, "MAIN", v1)), c.inserted) << g_Snapshot.LastError();
        EXPECT_EQ(g_Drive->ImagePresent, c.inserted) << c.name;
        EXPECT_EQ(g_HostFake
                      .CallsStartingWith("HostMessageBox Kovra Floppy: The snapshot's disk could not be inserted: " +
                                         path + " is not a disk image")
                      .size(),
                  c.inserted ? 0u : 1u)
            << c.name;
        DriveEjectDisk();
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(file), {}), thesis) << c.name;
    }
}

// A disk that is simply not there (the default name, a file moved away, an archive gone) is told
// on the message line, never in a box; the machine goes on without it.
TEST_F(MachineChunksTest, MainTellsOfAMissingDiskWithoutABox) {
    MakeStateTwo();
    const Bytes good = Saved();
    const struct {
        std::string path, name;
    } cases[] = {{"KovraDefault.MSA", "KovraDefault.MSA"},
                 {(folder_ / "moved.msa").string(), "moved.msa"},
                 {(folder_ / "gone.zip").string() + "\\game.st", "game.st"}};
    for (const auto& c : cases) {
        const Bytes v1 = U32(1) + U32(0) + StringElement(kVersionText) + StringElement(c.path);
        g_HostFake.Reset();
        g_HostFake.recording = true;
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(good, "MAIN", v1))) << g_Snapshot.LastError();
        EXPECT_FALSE(g_Drive->ImagePresent) << c.path;
        EXPECT_EQ(g_DriveA, c.path);
        EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox").empty()) << c.path;
        EXPECT_EQ(g_HostFake.CallsStartingWith("HostNotice"),
                  std::vector<std::string>{"HostNotice Drive A is empty: " + c.name + " was not found"})
            << c.path;
    }
}

// The snapshot's program writes into the disk the snapshot names, or into none: a snapshot whose
// disk cannot go in (the disk in the drive keeps changes it cannot write back, or the named file
// is refused) does not load, says why, and leaves the machine, the drive and the disk's name as
// they were. What the ST then writes is the running program's, into its own disk.
TEST_F(MachineChunksTest, ASnapshotWhoseDiskCannotGoInDoesNotLoad) {
    const std::string a = CopyBlankDisk("a.st"), b = CopyBlankDisk("b.st");
    const std::string thesis = (folder_ / "thesis.dat").string();
    std::ofstream(thesis, std::ios::binary) << std::string(9216, 'T');
    // An MSA header of one track whose data the file does not hold: the probe takes it, the loader not.
    const std::string damaged = (folder_ / "damaged.msa").string();
    std::ofstream(damaged, std::ios::binary)
        << std::string("\x0E\x0F\x00\x09\x00\x00\x00\x00\x00\x00\x12\x00", 12) << std::string(100, 'M');
    const Bytes aBefore = ReadBytes(a);
    Bytes bChanged = ReadBytes(b);
    std::fill_n(bChanged.begin() + long(kSectorOnDisk), kSectorBytes, 0xBB);
    const std::string notLoaded = " The snapshot was not loaded; the machine was left as it was.";
    const std::string writeBack = "Unable to write the disk image back to " + b + " (";
    // The image that does not load is found so only once b.st is out, its changes written back.
    const std::string writtenBack =
        " Its disk is back in drive A; its changes were written back to " + b + " when the snapshot's disk went in.";
    const struct {
        std::string what, disk;
        bool writesFail;
        std::string reasonStart, end;
    } cases[] = {
        {"a.st while b.st cannot be written", a, true, "The snapshot's disk could not be inserted: " + writeBack,
         notLoaded},
        {"no disk while b.st cannot be written", "", true,
         "The snapshot has no disk, and the one in the drive could not be taken out: " + writeBack, notLoaded},
        {"a file that is no disk", thesis, false,
         "The snapshot's disk could not be inserted: " + thesis + " is not a disk image", notLoaded},
        {"an image that does not load", damaged, false, "The snapshot's disk could not be inserted: The MSA image",
         notLoaded + writtenBack},
    };
    for (const auto& c : cases) {
        MakeStateOne();
        g_DriveA = c.disk;
        FillSectorRam(0xAA);
        const Bytes snapshot = Saved();

        ASSERT_TRUE(MakeStateTwoWithChangedDisk(b));
        const MachineState before = MachineState::Capture();
        g_HostFake.Reset();
        g_HostFake.recording = true;
        {
            std::optional<FailingWrites> failing;
            if (c.writesFail) failing.emplace(b);
            EXPECT_FALSE(g_Snapshot.LoadFromBytes(snapshot)) << c.what;
        }
        const std::string error = g_Snapshot.LastError();
        EXPECT_EQ(error.rfind(c.reasonStart, 0), 0u) << c.what << ": " << error;
        EXPECT_TRUE(error.size() > c.end.size() && error.substr(error.size() - c.end.size()) == c.end)
            << c.what << ": " << error;
        if (c.writesFail) {
            EXPECT_NE(error.find(FailingWrites::kReason), std::string::npos) << error;
            EXPECT_NE(error.find("The disk stays in the drive with its changes."), std::string::npos) << error;
        }
        EXPECT_EQ(g_HostFake.CallsStartingWith("HostMessageBox").size(), 1u) << c.what;
        MachineState::Capture().ExpectSame(before, c.what);
        EXPECT_EQ(g_DriveA, b) << c.what;
        EXPECT_EQ(DriveImagePath(), b) << c.what;
        EXPECT_TRUE(SectorHolds(g_Drive->ImageData, 0xBB)) << c.what;

        // The machine's own program writes its sector again, into its own disk.
        WriteSectorFromRam();
        DriveEjectDisk();
        EXPECT_FALSE(g_Drive->ImagePresent) << c.what;
        EXPECT_TRUE(ReadBytes(b) == bChanged) << c.what << ": b.st holds more than its own sector";
        EXPECT_TRUE(ReadBytes(a) == aBefore) << c.what << ": a.st changed";
    }
}

// A snapshot of the disk in the drive keeps it as it is, changes and all, even when they cannot
// be written back now.
TEST_F(MachineChunksTest, ASnapshotOfTheDiskInTheDriveKeepsItWithItsChanges) {
    const std::string b = CopyBlankDisk("b.st");
    const Bytes bBefore = ReadBytes(b);
    MakeStateOne();
    g_DriveA = b;
    const Bytes snapshot = Saved();
    ASSERT_TRUE(MakeStateTwoWithChangedDisk(b));
    g_HostFake.Reset();
    g_HostFake.recording = true;
    {
        const FailingWrites failing(b);
        EXPECT_TRUE(g_Snapshot.LoadFromBytes(snapshot)) << g_Snapshot.LastError();
    }
    EXPECT_TRUE(g_HostFake.CallsStartingWith("HostMessageBox").empty());
    EXPECT_EQ(DriveImagePath(), b);
    EXPECT_TRUE(g_Drive->Dirty);
    EXPECT_TRUE(SectorHolds(g_Drive->ImageData, 0xBB));
    EXPECT_TRUE(ReadBytes(b) == bBefore) << "nothing was written yet";
}

// The sensor's disk-change pulse the file holds goes on where the snapshot's disk is the one in the
// drive or both are empty; a load that puts another disk in or takes one out shows the change as
// any insert or eject does.
TEST_F(MachineChunksTest, TheSensorsPulseGoesOnUnlessTheLoadChangedTheDisk) {
    const std::string a = CopyBlankDisk("a.st"), b = CopyBlankDisk("b.st");
    MakeStateOne();
    ASSERT_TRUE(DriveInsertDisk(a));
    g_Drive->DiskChangeCycles = 1234;
    const Bytes withA = Saved();
    DriveEjectDisk();
    g_Drive->DiskChangeCycles = 0;
    const Bytes empty = Saved();

    struct Case {
        const char* what;
        const Bytes& file;
        const std::string* inTheDrive;  // before the load
        int pulse;                      // after it
    };
    const Case cases[] = {
        {"the same disk stays in", withA, &a, 1234},
        {"another disk goes in for it", withA, &b, kDiskChangeCycles},
        {"a disk goes into the empty drive", withA, nullptr, kDiskChangeCycles},
        {"the disk in the drive comes out", empty, &a, kDiskChangeCycles},
        {"the drive stays empty", empty, nullptr, 0},
    };
    for (const Case& c : cases) {
        DriveEjectDisk();
        if (c.inTheDrive != nullptr) {
            ASSERT_TRUE(DriveInsertDisk(*c.inTheDrive)) << c.what;
        }
        g_Drive->DiskChangeCycles = 777;
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(c.file)) << c.what << ": " << g_Snapshot.LastError();
        EXPECT_EQ(DriveImagePath(), &c.file == &withA ? a : "") << c.what;
        EXPECT_EQ(g_Drive->DiskChangeCycles, c.pulse) << c.what;
    }
}

// A load that fails after "MAIN" took the disk out puts it back from memory, never by its path:
// the user may have put another file there meanwhile, which the disk's changes then went beside.
// The user's file stays exactly as the user left it; the disk comes back as the file that holds
// its changes, where the program goes on writing, and the message says where they are.
TEST_F(MachineChunksTest, AFailedLoadPutsTheDiskBackFromMemoryNeverByItsPath) {
    const std::string a = CopyBlankDisk("a.st");
    const std::string copy = (folder_ / "b-changed.st").string();
    const Bytes users(737280, 'U');
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;  // what the user does to b.st
        std::function<bool(const std::string&)> asLeft;  // b.st is as the user left it
    } cases[] = {
        {"left as it was", [](const std::string&) {},
         [](const std::string& b) { return SectorHolds(ReadBytes(b), 0xCC); }},
        {"replaced",
         [&](const std::string& b) {
             const std::string other = b + ".new";
             std::ofstream(other, std::ios::binary)
                 .write(reinterpret_cast<const char*>(users.data()), long(users.size()));
             fs::rename(other, b);
         },
         [&](const std::string& b) { return ReadBytes(b) == users; }},
        {"removed", [](const std::string& b) { fs::remove(b); },
         [](const std::string& b) { return !fs::exists(fs::symlink_status(b)); }},
        {"made a folder",
         [](const std::string& b) {
             fs::remove(b);
             fs::create_directory(b);
         },
         [](const std::string& b) { return fs::is_directory(b) && fs::is_empty(b); }},
    };
    for (const auto& c : cases) {
        const std::string b = CopyBlankDisk("b.st");
        MakeStateOne();
        g_DriveA = a;
        Bytes snapshot = Saved();
        snapshot = WithBody(snapshot, "ACIA", BodyOf(snapshot, "ACIA") + U32(0));  // loaded after "MAIN"

        ASSERT_TRUE(MakeStateTwoWithChangedDisk(b)) << c.what;
        const MachineState before = MachineState::Capture();
        c.change(b);
        const bool replaced = std::string(c.what) != "left as it was";
        g_HostFake.Reset();
        g_HostFake.recording = true;
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(snapshot)) << c.what;
        // The copy as the drive names it (its folder's separator is the host's).
        const std::string held = DriveImagePath();
        std::error_code error;
        EXPECT_TRUE(replaced ? fs::equivalent(held, copy, error) : held == b) << c.what << ": " << held;
        const size_t acia = BodyOf(snapshot, "ACIA").size();
        EXPECT_EQ(g_Snapshot.LastError(),
                  "The snapshot's \"ACIA\" part holds 4 bytes after its last field (" + std::to_string(acia - 4) +
                      " of its " + std::to_string(acia) +
                      " bytes are read). The snapshot was not loaded; the machine was left as it was." +
                      (replaced ? " Its disk is back in drive A as " + held +
                                      ", where its changes were saved when the snapshot's disk went in; " + b +
                                      " is left as it is."
                                : " Its disk is back in drive A; its changes were written back to " + b +
                                      " when the snapshot's disk went in."))
            << c.what;
        EXPECT_EQ(g_HostFake.CallsStartingWith("HostMessageBox").size(), replaced ? 1u : 0u) << c.what;
        EXPECT_EQ(g_DriveA, held) << c.what;
        EXPECT_FALSE(g_Drive->Dirty) << c.what << ": its changes are in " << held;
        EXPECT_TRUE(SectorHolds(g_Drive->ImageData, 0xBB)) << c.what;
        EXPECT_TRUE(SectorHolds(ReadBytes(held), 0xBB)) << c.what;
        const MachineState after = MachineState::Capture();
        EXPECT_TRUE(after.ram == before.ram && after.cpu == before.cpu) << c.what;
        const char tags[][5] = {"68K!", "MFP!", "IT! ", "FDC!", "SHFT", "RAM!", "ACIA"};
        for (const auto& tag : tags)
            EXPECT_EQ(BodyOf(after.chunks, tag), BodyOf(before.chunks, tag)) << c.what << ": " << tag;

        // The program goes on writing; its next write-back goes into the disk that holds its
        // changes, never into the user's file.
        FillSectorRam(0xCC);
        WriteSectorFromRam();
        DriveEjectDisk();
        EXPECT_FALSE(g_Drive->ImagePresent) << c.what;
        EXPECT_TRUE(SectorHolds(ReadBytes(held), 0xCC)) << c.what;
        EXPECT_TRUE(c.asLeft(b)) << c.what << ": b.st is not as the user left it";
        EXPECT_EQ(fs::exists(copy), replaced) << c.what;
        EXPECT_TRUE(ReadBytes(a) == ReadBytes(KOVRA_BLANK_DISK)) << c.what << ": a.st changed";
        fs::remove_all(b, error);
        fs::remove(copy, error);
    }
}

// A snapshot whose TOS will not load fails as a whole, with the reason, before anything changed.
TEST_F(MachineChunksTest, MainWhoseTosWillNotLoadFailsWithItsReason) {
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    const MachineState before = MachineState::Capture();
    const std::string gone = (folder_ / "gone.img").string();
    const std::string cut = WriteTos("cut.img", 0x33, 100000);
    const struct {
        std::string tos, reason;
    } cases[] = {
        {gone, "The TOS image " + gone + " does not exist."},
        {cut, "The TOS image " + cut + " is 100000 bytes where a TOS image for its base is 196608."},
        {"", "The snapshot names no TOS image."},
    };
    for (const auto& c : cases) {
        const Bytes main =
            U32(2) + U32(1) + StringElement(kVersionText) + StringElement("") + U32(0) + StringElement(c.tos);
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(good, "MAIN", main))) << c.tos;
        EXPECT_EQ(g_Snapshot.LastError(), c.reason + " The snapshot was not loaded; the machine was left as it was.");
        MachineState::Capture().ExpectSame(before, c.tos);
    }
}

// A path longer than its field is refused with a message, never cut into another path; the
// title is no path and may be of any length.
TEST_F(MachineChunksTest, PathsLongerThanTheirFieldsAreRefusedNeverCut) {
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    const MachineState before = MachineState::Capture();
    const std::string tos = g_TosPath;
    const struct {
        std::string driveA, tos, reason;
    } cases[] = {
        {std::string(512, 'x'), tos, "The snapshot's drive A path has 512 characters, more than the 511 it may have."},
        {"", tos + std::string(260 - tos.size(), 'y'),
         "The snapshot's TOS image path has 260 characters, more than the 259 it may have."},
    };
    for (const auto& c : cases) {
        const Bytes main = U32(2) + U32(1) + StringElement(std::string(2000, 't')) + StringElement(c.driveA) + U32(0) +
                           StringElement(c.tos);
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(good, "MAIN", main)));
        EXPECT_EQ(g_Snapshot.LastError(), c.reason + " The snapshot was not loaded; the machine was left as it was.");
        MachineState::Capture().ExpectSame(before, c.reason);
    }
    // At the limit the path is read whole: no host can name a disk there, and the load's refusal
    // names all of it.
    const std::string driveA(511, 'x');
    ASSERT_LE(tos.size(), 259u);
    const auto mainNaming = [&](const std::string& disk) {
        return WithBody(good, "MAIN",
                        U32(2) + U32(1) + StringElement(std::string(2000, 't')) + StringElement(disk) + U32(0) +
                            StringElement(tos));
    };
    EXPECT_FALSE(g_Snapshot.LoadFromBytes(mainNaming(driveA)));
    EXPECT_EQ(g_Snapshot.LastError().rfind("The snapshot's disk could not be inserted: " + driveA + " ", 0), 0u)
        << g_Snapshot.LastError();
    // The long title loads, and the failure's text is gone after the success.
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(mainNaming(""))) << g_Snapshot.LastError();
    EXPECT_EQ(g_Snapshot.LastError(), "");
    // Nor is a snapshot saved that its load would refuse.
    g_DriveA = driveA + "x";
    Bytes refused;
    EXPECT_FALSE(g_Snapshot.SaveToBytes(refused));
    EXPECT_EQ(g_Snapshot.LastError(), "The drive A path has 512 characters, more than the 511 a snapshot may hold.");
}

TEST_F(MachineChunksTest, OlderMfpChunksSkipTheirOldTimerData) {
    MakeStateTwo();
    const Bytes good = Saved();
    Bytes page(256);
    for (int i = 0; i < 256; ++i) page[size_t(i)] = uint8_t(i ^ 0x3C);
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(good, "MFP!", U32(2) + page + Bytes(56, 0xEE))))
        << g_Snapshot.LastError();
    EXPECT_EQ(0, std::memcmp(g_MfpRegs, page.data(), 256));
    std::memset(g_MfpRegs, 0, 256);
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(good, "MFP!", U32(1) + page + Bytes(52, 0xEE))))
        << g_Snapshot.LastError();
    EXPECT_EQ(0, std::memcmp(g_MfpRegs, page.data(), 256));
    std::memset(g_MfpRegs, 0, 256);
    EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(good, "MFP!", U32(2) + page + Bytes(52, 0xEE))));
    EXPECT_EQ(g_MfpRegs[1], 0);
}

// "KEYB" holds values nothing uses: written as every file holds them, passed over on load.
TEST_F(MachineChunksTest, KeybIsWrittenAsEveryFileHoldsItAndPassedOverOnLoad) {
    Bytes record = U32(1);
    for (uint32_t v : {0u, 1u, 1u, 0u, 199u, 319u, 1u, 1u, 1u, 1u, 1u, 1u, 0u, 0u, 0u, 1u, 0u})
        record = record + U32(v);
    EXPECT_EQ(Body(SaveKeybChunk), record);
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(good, "KEYB", U32(1) + Bytes(68, 0xEE)))) << g_Snapshot.LastError();
    EXPECT_EQ(Saved(), good) << "other values change nothing";
    MakeStateTwo();
    const MachineState two = MachineState::Capture();
    for (const Bytes& body : {U32(1) + Bytes(64, 0xEE), U32(1) + Bytes(72, 0xEE)}) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(good, "KEYB", body))) << body.size() << " bytes";
        MachineState::Capture().ExpectSame(two, std::to_string(body.size()) + " bytes");
    }
}

// The scheduler's line is the one whose end comes next: in the frame's last cycles, once line
// 312 has ended, it is 313, and a snapshot saved there loads it.
TEST_F(MachineChunksTest, ASnapshotSavedAfterTheFramesLastLineEndedLoads) {
    g_RomList.SetActive(IdOf(tosA_));
    ASSERT_TRUE(LoadTosImage(tosA_.c_str()));
    StRamWriteByte(0x400, 0x60), StRamWriteByte(0x401, 0xFE);  // BRA.S to itself
    g_Cpu.pc = 0x400;
    g_Cpu.sr = 0x2700;
    while (g_Cpu.elapsedCycles < kFrameCycles - 90) {
        const int32_t n = ScheduleNextSlice();
        ASSERT_NE(n, -1);
        if (n == 0) continue;
        ASSERT_EQ(CpuRun(n), kCpuRunNormal);
        MfpSliceEnd(g_Cpu.elapsedCycles);
    }
    ASSERT_LT(g_Cpu.elapsedCycles, kFrameCycles);
    ASSERT_EQ(g_Line, kFrameLines);
    const Bytes file = Saved();
    g_Line = 100;
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Line, kFrameLines);
}

// The renderer's line offset and scroll are not saved: a load takes them from the register
// page, so snapshots of every version bring them back (older ones with the scroll byte they kept,
// 0 where nothing was written).
TEST_F(MachineChunksTest, ShifterChunkBringsBackTheLineOffsetAndTheScroll) {
    struct Case {
        uint32_t version;
        int32_t machine;
        uint8_t words, scroll;
        int32_t bytes, pixels;
    };
    MakeStateTwo();
    for (const Case& c : {Case{1, 1, 4, 0x05, 8, 5}, Case{1, 1, 0, 0, 0, 0}, Case{2, 1, 255, 0xF3, 510, 3},
                          Case{2, 1, 0, 0, 0, 0}, Case{2, 0, 4, 0x07, 0, 0}}) {
        g_Machine = c.machine;
        const Bytes good = Saved();
        g_LineOffsetBytes = 100;
        g_HScroll = 9;
        Bytes page(256, 0);
        page[0x0F] = c.words;
        page[0x65] = c.scroll;
        Bytes body = U32(c.version) + U32(0x10000) + U32(0x10000) + Bytes(64, 0) + page;
        if (c.version >= 2) body = body + U32(0);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(good, "SHFT", body))) << g_Snapshot.LastError();
        EXPECT_EQ(g_LineOffsetBytes, c.bytes) << "version " << c.version << " words " << int(c.words);
        EXPECT_EQ(g_HScroll, c.pixels) << "version " << c.version << " scroll " << int(c.scroll);
    }
}

// An ST keeps 3 bits a gun whatever the version of the "SHFT" it loads: an older one, whose palette
// kept all 16 bits and showed them at the STE's levels, and one of this version saved after an STE
// was set to an ST before the cold reset, which holds the STE's words, both load cut and shown at
// the ST's levels. An STE's loads as it was.
TEST_F(MachineChunksTest, ShifterChunkOnAnStCutsItsPaletteToTheStsBitsWhateverItsVersion) {
    struct Case {
        uint32_t version;
        int32_t machine;
        uint32_t colour1, colour2;
        uint32_t shown0, shown1, shown2;
    };
    const uint32_t oldWhite = 0x10001u * g_ColourTables[1][0xFFF];
    const uint32_t stWhite = 0x10001u * g_ColourTables[0][0x777];
    const uint32_t stColour2 = 0x10001u * g_ColourTables[0][0x712];
    const Case cases[] = {
        {1, 0, 0x0777, 0x0712, 0, stWhite, stColour2},        {2, 0, 0x0777, 0x0712, 0, stWhite, stColour2},
        {3, 0, 0x0777, 0x0712, 0, stWhite, stColour2},        {2, 1, 0xFFFF, 0x0F9A, oldWhite, oldWhite, oldWhite},
        {3, 1, 0xFFFF, 0x0F9A, oldWhite, oldWhite, oldWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << (c.machine ? " STE" : " ST"));
        MakeStateOne();
        g_Machine = c.machine;
        const Bytes file = Saved();
        Bytes page(256, 0);
        page[0x42] = page[0x43] = 0xFF;
        page[0x44] = 0x0F;
        page[0x45] = 0x9A;
        Bytes palette;
        for (int n = 0; n < 16; ++n) palette = palette + U32(oldWhite);
        Bytes body = U32(c.version) + U32(0x10000) + U32(0x10000) + palette + page;
        if (c.version >= 2) body = body + U32(0);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "SHFT", body))) << g_Snapshot.LastError();
        EXPECT_EQ(uint32_t(g_ShifterRegs[0x42] << 8 | g_ShifterRegs[0x43]), c.colour1);
        EXPECT_EQ(uint32_t(g_ShifterRegs[0x44] << 8 | g_ShifterRegs[0x45]), c.colour2);
        EXPECT_EQ(g_HostPalette[0], c.shown0);
        EXPECT_EQ(g_HostPalette[1], c.shown1);
        EXPECT_EQ(g_HostPalette[2], c.shown2);
        EXPECT_EQ(0, std::memcmp(g_LinePalette, g_HostPalette, sizeof g_LinePalette));
    }
}

// The engine's words a run leaves to the next load as they were saved; a "68K!" of version 2, which
// has none, loads them as after power-on, and one of version 3 no rounding's idle cycles. Before
// each load the machine holds other words than the load gives, each of them.
TEST_F(MachineChunksTest, CpuChunkCarriesTheEngineWordsAndAnOlderOneLoadsThemAsAtPowerOn) {
    const CpuCarriedWords saved = {4, 0xFC0040, 0x4E71, 0x6002, 2, 0xABCDEF, 2};
    MakeStateOne();
    CpuPutCarriedWords(saved);
    const Bytes file = Saved();
    Bytes version3 = BodyOf(file, "68K!");
    version3.resize(version3.size() - 4);
    version3[0] = 3;
    Bytes version2 = BodyOf(file, "68K!");
    version2.resize(version2.size() - 7 * 4);
    version2[0] = 2;
    const struct {
        const char* what;
        Bytes body;
        CpuCarriedWords before, loaded;
    } cases[] = {
        {"version 4", BodyOf(file, "68K!"), {0, 0x1234, 1, 2, 1, 5, 0}, saved},
        {"version 3", version3, {0, 0x1234, 1, 2, 1, 5, 2}, {4, 0xFC0040, 0x4E71, 0x6002, 2, 0xABCDEF, 0}},
        {"version 2", version2, {4, 0x1234, 1, 2, 1, 5, 2}, {0, 1, 0, 0, 0, 0, 0}},  // the latch at 1: not armed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CpuPutCarriedWords(c.before);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "68K!", c.body))) << g_Snapshot.LastError();
        const CpuCarriedWords w = CpuTakeCarriedWords();
        EXPECT_EQ(w.pairingCredit, c.loaded.pairingCredit);
        EXPECT_EQ(w.latchPos, c.loaded.latchPos);
        EXPECT_EQ(w.latchOpcode, c.loaded.latchOpcode);
        EXPECT_EQ(w.latchExt, c.loaded.latchExt);
        EXPECT_EQ(w.busErrorPending, c.loaded.busErrorPending);
        EXPECT_EQ(w.fetchFaultAddress, c.loaded.fetchFaultAddress);
        EXPECT_EQ(w.roundingIdle, c.loaded.roundingIdle);
    }
}

// "SND!" of version 2 holds the register $FF8802 reaches and port B; version 1 leaves them.
// "RAM!" of version 2 holds the memory configuration latch; version 1 leaves it.
TEST_F(MachineChunksTest, RamChunkHoldsTheMemoryConfiguration) {
    MakeStateOne();
    g_MmuConfig = 0x0A;
    const Bytes file = Saved();
    g_MmuConfig = 0x05;
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_MmuConfig, 0x0A);

    Bytes older = BodyOf(file, "RAM!");
    older.erase(older.begin() + 8, older.begin() + 12);
    older[0] = 1;
    g_MmuConfig = 0x05;
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "RAM!", older))) << g_Snapshot.LastError();
    EXPECT_EQ(g_MmuConfig, 0x05);
}

TEST_F(MachineChunksTest, SoundChunkHoldsTheSelectedRegisterAndPortB) {
    MakeStateOne();
    g_YmSelect = 11;
    g_YmRegs[kYmPortB] = 0x5A;
    const Bytes file = Saved();
    g_YmSelect = 3;
    g_YmRegs[kYmPortB] = 0;
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_YmSelect, 11u);
    EXPECT_EQ(g_YmRegs[kYmPortB], 0x5A);

    Bytes older = BodyOf(file, "SND!");
    older.erase(older.begin() + 4, older.begin() + kSndDriveNoiseAt + kSndDriveNoiseBytes);
    older[0] = 1;
    g_YmSelect = 3;
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "SND!", older))) << g_Snapshot.LastError();
    EXPECT_EQ(g_YmSelect, 3u);
}

// "SND!" of version 3 holds the drive noise playing and each noise's position, so the mix goes on
// with the noise the machine played; version 2 leaves the noise playing on as it is.
TEST_F(MachineChunksTest, SoundChunkHoldsTheDriveNoise) {
    DriveNoiseSample* const noises[] = {&g_DriveNoiseMotorOn, &g_DriveNoiseMotorRun, &g_DriveNoiseSeekShort,
                                        &g_DriveNoiseSeekLong, &g_DriveNoiseMotorOff};
    const auto positions = [&] {
        std::vector<uint32_t> all;
        for (const DriveNoiseSample* noise : noises) all.push_back(noise->position);
        return all;
    };
    // The noise playing at its end, the last position a body may hold.
    const auto set = [&](DriveNoiseSample* playing, uint32_t from) {
        for (DriveNoiseSample* noise : noises) noise->position = from++;
        if (playing) playing->position = playing->count;
        g_DriveNoiseCurrent = playing;
    };
    MakeStateOne();
    std::vector<DriveNoiseSample*> playings(std::begin(noises), std::end(noises));
    playings.push_back(nullptr);
    for (DriveNoiseSample* playing : playings) {
        set(playing, 2000);
        const std::vector<uint32_t> saved = positions();
        const Bytes file = Saved();
        set(playing == noises[1] ? noises[4] : noises[1], 9);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
        EXPECT_EQ(g_DriveNoiseCurrent, playing);
        EXPECT_EQ(positions(), saved);
    }

    const Bytes file = Saved();
    Bytes older = BodyOf(file, "SND!");
    older.erase(older.begin() + kSndDriveNoiseAt, older.begin() + kSndDriveNoiseAt + kSndDriveNoiseBytes);
    older[0] = 2;
    set(noises[3], 77);
    const std::vector<uint32_t> standing = positions();
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "SND!", older))) << g_Snapshot.LastError();
    EXPECT_EQ(g_DriveNoiseCurrent, noises[3]);
    EXPECT_EQ(positions(), standing);
}

// A drive noise past the five, a position past its noise's end and a body cut in the noise are
// refused, naming the field and its value, and the machine and its noise stay as they were.
TEST_F(MachineChunksTest, DriveNoiseOutsideItsNoisesIsRefused) {
    MakeStateOne();
    const Bytes file = Saved();
    MakeStateTwo();
    const MachineState before = MachineState::Capture();
    const DriveNoiseSample* const playing = g_DriveNoiseCurrent;
    const uint32_t position = g_DriveNoiseMotorRun.position;
    struct Case {
        size_t at;  // after the drive noise's start
        uint32_t value;
        const char* refusal;
    };
    const Case cases[] = {
        {0, 6, "holds the drive noise playing 6, outside 0 to 5."},
        {0, 0xFFFFFFFF, "holds the drive noise playing 4294967295, outside 0 to 5."},
        {4, 17421, "holds the motor start noise's position 17421, outside 0 to 17420."},
        {8, 43253, "holds the running motor noise's position 43253, outside 0 to 43252."},
        {12, 0x80000000, "holds the short seek noise's position 2147483648, outside 0 to 2211."},
        {16, 13540, "holds the long seek noise's position 13540, outside 0 to 13539."},
        {20, 13183, "holds the motor stop noise's position 13183, outside 0 to 13182."},
    };
    std::vector<std::pair<Bytes, std::string>> refused;
    for (const Case& c : cases) {
        Bytes body = BodyOf(file, "SND!");
        const Bytes value = U32(c.value);
        std::copy(value.begin(), value.end(), body.begin() + long(kSndDriveNoiseAt + c.at));
        refused.push_back({WithBody(file, "SND!", body), c.refusal});
    }
    for (const size_t cut : {kSndDriveNoiseAt + 2, kSndDriveNoiseAt + kSndDriveNoiseBytes - 1}) {
        Bytes body = BodyOf(file, "SND!");
        body.resize(cut);
        refused.push_back(
            {WithBody(file, "SND!", body), cut == kSndDriveNoiseAt + 2
                                               ? "ends in its drive noise playing (2 of its 4 bytes)."
                                               : "ends in its motor stop noise's position (3 of its 4 bytes)."});
    }
    for (const auto& [bytes, refusal] : refused) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(bytes)) << refusal;
        EXPECT_EQ(g_Snapshot.LastError(), "The snapshot's \"SND!\" part " + refusal +
                                              " The snapshot was not loaded; the machine was left as it was.");
        EXPECT_EQ(g_DriveNoiseCurrent, playing) << refusal;
        EXPECT_EQ(g_DriveNoiseMotorRun.position, position) << refusal;
    }
    MachineState::Capture().ExpectSame(before, "after the refusals");
}

// The new fields of "68K!" and "SND!" outside what a machine can hold: each refusal names
// the field and its value, and the machine stays as it was.
TEST_F(MachineChunksTest, EngineWordsAndSelectedRegisterOutOfRangeAreRefused) {
    MakeStateOne();
    CpuPutCarriedWords({0, 1, 0, 0, 0, 0, 0});
    const Bytes file = Saved();
    struct Case {
        const char tag[5];
        size_t fromEnd;  // the u32 this far from the body's end (0: the first after the version)
        uint32_t value;
        const char* refusal;
    };
    const Case cases[] = {
        {"68K!", 28, 5, "holds the pairing credit 5, where a 68000 leaves 0 or 4 cycles."},
        {"68K!", 24, 0xFC0031, "holds the prefetch latch at $00FC0031, an odd address no instruction is fetched from."},
        {"68K!", 20, 0x10000, "holds the prefetch latch's opcode 65536, outside 0 to 65535."},
        {"68K!", 12, 3, "holds the waiting bus error 3, outside 0 to 2."},
        {"68K!", 4, 4, "holds the rounding's idle cycles 4, outside 0 to 3."},
        {"SND!", 0, 256, "holds the selected register 256, outside 0 to 255."},
    };
    const MachineState before = MachineState::Capture();
    for (const Case& c : cases) {
        Bytes body = BodyOf(file, c.tag);
        const size_t at = c.fromEnd ? body.size() - c.fromEnd : 4;
        const Bytes value = U32(c.value);
        std::copy(value.begin(), value.end(), body.begin() + long(at));
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(file, c.tag, body))) << c.refusal;
        EXPECT_EQ(g_Snapshot.LastError(), "The snapshot's \"" + std::string(c.tag) + "\" part " + c.refusal +
                                              " The snapshot was not loaded; the machine was left as it was.");
    }
    MachineState::Capture().ExpectSame(before, "after the refusals");
}

// The logged-write window and the screen copy follow the snapshot's machine at once, not only at
// the next frame end: with the window over the vectors a write to $000000-$000007 lands, without
// it that write is a bus error.
TEST_F(MachineChunksTest, TheLoggedWriteWindowAndTheScreenCopyFollowTheLoad) {
    MakeStateOne();
    for (uint32_t a = 0x30000; a < 0x40000; ++a) StRamWriteByte(a, uint8_t(a * 7));
    TakeScreenCopy(0x30000);
    const Bytes file = Saved();
    TakeScreenCopy(0);
    std::memset(g_ScreenCopy, 0, kScreenCopyBytes);
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_WriteByteMap[0].low, 0x30000u);
    EXPECT_EQ(g_WriteWordMap[0].high, 0x3FFFFu);
    EXPECT_EQ(g_ScreenCopyBase, 0x30000u);
    EXPECT_EQ(0, std::memcmp(g_ScreenCopy, g_StRamHost + 0x30000, kScreenCopyBytes));
    EXPECT_TRUE(Bus(Op::kWriteByte, 0x000004, 0x12).busError) << "no window over the vectors";
}

TEST_F(MachineChunksTest, CpuChunkVersionOneClearsTheBreakpoints) {
    MakeStateOne();
    Bytes body = Body(Save68kChunk);
    body.resize(body.size() - 4 * 4 - 7 * 4);  // without the count, the three breakpoints and the engine words
    body[0] = 1;
    const Bytes file = WithBody(Saved(), "68K!", body);
    MakeStateTwo();  // another PC and other breakpoints than the file's
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_BreakpointCount, 0);
    EXPECT_EQ(g_Cpu.pc, 0xFC0030u);
}

TEST_F(MachineChunksTest, CpuChunkSavesADamagedBreakpointCountHeldToTheTable) {
    MakeStateOne();
    struct Case {
        int32_t count;
        uint32_t saved;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{256, 256}, Case{1000, 256}}) {
        for (int32_t i = 0; i < kMaxBreakpoints; ++i) g_Breakpoints[i] = 0xAB000000u | uint32_t(i * 2);
        g_BreakpointCount = c.count;
        const Bytes body = Body(Save68kChunk);
        ASSERT_EQ(body.size(), 4u + 4 * 28 + 4 + 4 * c.saved + 7 * 4) << c.count;
        g_BreakpointCount = 7;
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(Saved(), "68K!", body)))
            << c.count << ": " << g_Snapshot.LastError();
        EXPECT_EQ(g_BreakpointCount, int32_t(c.saved)) << c.count;
        if (c.saved) {
            EXPECT_EQ(g_Breakpoints[c.saved - 1], (c.saved - 1) * 2) << "24 bits: " << c.count;
        }
    }
}

TEST_F(MachineChunksTest, RamOfASmallerMachineSetsItsSize) {
    MakeStateOne();
    g_RAMSize = 0;
    ApplyRamSize(0);
    const Bytes file = Saved();
    g_RAMSize = 2;
    ApplyRamSize(2);
    std::memset(g_StRamHost, 0, 8);
    for (uint32_t a = 0x80000; a < 0x200000; ++a) StRamWriteByte(a, 0x5A);  // the bigger machine's own
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_RAMSize, 0);
    EXPECT_EQ(g_RamBytes, 0x80000u);
    EXPECT_EQ(g_FetchMap[0].high, 0x7FFFFu);
    EXPECT_EQ(0, std::memcmp(g_StRamHost, g_StRomHost, 8));
    EXPECT_EQ(StRamReadByte(0x7FFFE), uint8_t(0x7FFFE >> 9));
    for (uint32_t a = 0x80000; a < kStRamBytes; ++a)
        ASSERT_EQ(StRamReadByte(a), 0xFF) << "nothing of the bigger machine is left above the RAM: " << a;
}

// Damaged files fail cleanly, with a message, and leave the machine exactly as it was, even
// when the damage comes after chunks that loaded.
TEST_F(MachineChunksTest, DamagedFilesFailAndLeaveTheMachineAsItWas) {
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    // A disk in the drive: "MAIN" takes it out for its own, and a failed load puts it back.
    const std::string disk = CopyBlankDisk("disk.st");
    g_DriveA = disk;
    ASSERT_TRUE(DriveInsertDisk(disk));
    SoundAnEnvelope();
    ColourTheFrame();
    const MachineState before = MachineState::Capture();
    const std::vector<int16_t> sound = SoundOfNextFrames();  // a run that never tried a load
    ASSERT_TRUE(Sounds(sound));

    struct Case {
        std::string what;
        Bytes file;
    };
    std::vector<Case> cases;
    auto patched = [&](const char(&tag)[5], size_t offset, const Bytes& value) {
        Bytes body = BodyOf(good, tag);
        std::copy(value.begin(), value.end(), body.begin() + long(offset));
        return WithBody(good, tag, body);
    };
    // 68K!: field n at 4 + 4n; the breakpoint count after 8 x 3 + 4 values.
    const size_t cpuCount = 4 + 4 * 28;
    cases.push_back({"breakpoint count 1000", patched("68K!", cpuCount, U32(1000))});
    cases.push_back({"breakpoint count 257", patched("68K!", cpuCount, U32(257))});
    cases.push_back({"breakpoint count -1", patched("68K!", cpuCount, U32(0xFFFFFFFF))});
    cases.push_back({"SR with bits no 68000 has", patched("68K!", 4 + 4 * 27, U32(0x12700))});
    cases.push_back({"cycle counter far past the frame", patched("68K!", 4 + 4 * 26, U32(0x7FFFFFFF))});
    cases.push_back({"pending byte over 255", patched("68K!", 4 + 4 * 2, U32(0x100))});
    cases.push_back({"event kind 9", patched("IT! ", 4, U32(9))});
    cases.push_back({"line 314", patched("IT! ", 16, U32(314))});
    cases.push_back({"line -1", patched("IT! ", 16, U32(0xFFFFFFFF))});
    cases.push_back({"VBL time out of range", patched("IT! ", 12, U32(0x7FFFFFF0))});
    cases.push_back({"HBL time out of range", patched("IT! ", 24, U32(0x80000000))});
    cases.push_back({"frame count negative", patched("IT! ", 32, U32(0xFFFFFFF0))});
    cases.push_back({"RAM size code 4", patched("RAM!", 4, U32(4))});
    cases.push_back({"RAM raw size not that of its code", patched("RAM!", 4, U32(1))});
    cases.push_back({"RAM raw size 4 GB", patched("RAM!", 12, U32(0xFFFFFFFF))});
    {
        Bytes body = BodyOf(good, "RAM!");
        for (size_t i = 20; i < body.size(); i += 7) body[i] ^= 0xA5;
        cases.push_back({"corrupt packed RAM", WithBody(good, "RAM!", body)});
    }
    cases.push_back({"resolution 4", patched("SHFT", 4 + 8 + 64 + 256, U32(4))});
    cases.push_back({"video base beyond 24 bits", patched("SHFT", 8, U32(0x1000000))});
    cases.push_back({"MAIN version 4", patched("MAIN", 0, U32(4))});
    cases.push_back({"machine type 2", patched("MAIN", 4, U32(2))});
    // After "RAM!" has loaded: the RAM (above the old size too) must come back.
    cases.push_back({"ACIA input block too large", patched("ACIA", 4, U32(29))});
    cases.push_back({"body longer than its length", WithBody(good, "IT! ", BodyOf(good, "IT! ") + U32(0))});
    {
        Bytes body = BodyOf(good, "IT! ");
        body.resize(body.size() - 4);
        cases.push_back({"body shorter than its length", WithBody(good, "IT! ", body)});
    }
    {
        Bytes body = BodyOf(good, "SHFT");
        body.resize(body.size() - 4);
        cases.push_back({"SHFT body without line 312's window end", WithBody(good, "SHFT", body)});
        body.resize(4 + 8 + 64 + 256);
        body[0] = 2;
        cases.push_back({"SHFT body of version 2 without its resolution", WithBody(good, "SHFT", body)});
    }
    cases.push_back({"unknown tag at the end", good + Chunk("XYZ!", U32(1))});
    cases.push_back({"unknown tag first", Chunk("xyz ", {}) + good});
    cases.push_back({"huge chunk length", good + Bytes{'M', 'A', 'I', 'N', 0xF0, 0xFF, 0xFF, 0xFF}});
    // Truncated at every chunk boundary (except the file's end), inside headers and inside bodies.
    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(good, chunks, problem));
    for (const ChunkSpan& c : chunks) {
        for (size_t cut :
             {c.offset - 8 + 2, c.offset - 1, c.offset, c.offset + c.length / 2, c.offset + c.length - 1}) {
            if (cut == c.offset && c.length == 0) continue;
            if (cut > 0 && cut < good.size())
                cases.push_back({"cut at " + std::to_string(cut) + " in " + TagText(c.tag),
                                 Bytes(good.begin(), good.begin() + long(cut))});
        }
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        const size_t boundary = chunks[i].offset + chunks[i].length;
        if (boundary >= good.size()) continue;
        // A shortened file that ends at a chunk boundary lacks the parts after it; give the last
        // complete chunk a length one too long, a damage of its own.
        Bytes file(good.begin(), good.begin() + long(boundary));
        const size_t lengthAt = chunks[i].offset - 4;
        file[lengthAt] = uint8_t(file[lengthAt] + 1);
        cases.push_back({"boundary " + std::to_string(boundary) + " with a length past the end", file});
    }

    for (const Case& c : cases) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(c.file)) << c.what;
        EXPECT_FALSE(g_Snapshot.LastError().empty()) << c.what;
        MachineState::Capture().ExpectSame(before, c.what);
        EXPECT_TRUE(SoundOfNextFrames() == sound) << c.what << ": the sound differs";
    }
    // The good file loads after all of them.
    EXPECT_TRUE(g_Snapshot.LoadFromBytes(good)) << g_Snapshot.LastError();
}

// Each part's refusal names the field it refuses and the value it holds (or the field its body
// ends in), and the machine stays as it was.
TEST_F(MachineChunksTest, EachPartsRefusalNamesItsFieldAndValue) {
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    SoundAnEnvelope();
    ColourTheFrame();
    const MachineState before = MachineState::Capture();
    const std::vector<int16_t> sound = SoundOfNextFrames();  // a run that never tried a load
    ASSERT_TRUE(Sounds(sound));
    const auto patched = [&](const char(&tag)[5], size_t offset, const Bytes& value) {
        Bytes body = BodyOf(good, tag);
        std::copy(value.begin(), value.end(), body.begin() + long(offset));
        return WithBody(good, tag, body);
    };
    const auto fromEnd = [&](const char(&tag)[5], size_t back, const Bytes& value) {
        return patched(tag, BodyOf(good, tag).size() - back, value);
    };
    const auto cut = [&](const char(&tag)[5], size_t bytes) {
        Bytes body = BodyOf(good, tag);
        body.resize(body.size() - bytes);
        return WithBody(good, tag, body);
    };
    const auto packed = [](uint32_t bytes) {
        const Bytes data(bytes, 0x5A);
        SnapshotStream s;
        SnapshotWritePackedBlock(s, data.data(), bytes);
        return s.bytes();
    };
    const size_t ram = BodyOf(good, "RAM!").size();
    const struct {
        const char* what;
        Bytes file;
        std::string refusal;  // after "The snapshot's "
    } cases[] = {
        {"machine type 2", patched("MAIN", 4, U32(2)), "\"MAIN\" part holds the machine type 2, outside 0 to 1."},
        {"title of length 0", patched("MAIN", 8, U32(0)),
         "\"MAIN\" part holds its title with a length of 0, which leaves no room for its end."},
        {"booted machine type 2", fromEnd("MAIN", 8, U32(2)),
         "\"MAIN\" part holds the booted machine type 2, outside 0 to 1."},
        {"booted RAM of no size", fromEnd("MAIN", 4, U32(12345)),
         "\"MAIN\" part holds a booted RAM of 12345 bytes, a size no machine has."},
        {"MAIN cut", cut("MAIN", 4), "\"MAIN\" part ends in its booted machine (4 of its 8 bytes)."},
        {"ACIA cut in its version word", WithBody(good, "ACIA", Bytes{1, 0}),
         "\"ACIA\" part ends in its version word (2 of its 4 bytes)."},
        {"IT! cut in its version word", WithBody(good, "IT! ", Bytes{1}),
         "\"IT! \" part ends in its version word (1 of its 4 bytes)."},
        {"68K! with its version alone", WithBody(good, "68K!", U32(2)),
         "\"68K!\" part ends in its registers (0 of its 96 bytes)."},
        {"pending byte over 255", patched("68K!", 4 + 8, U32(0x100)),
         "\"68K!\" part holds the pending interrupt byte 256, outside 0 to 255."},
        {"vector over 255", patched("68K!", 4 + 3 * 12 + 8, U32(0x1FF)),
         "\"68K!\" part holds level 3's vector 511, outside 0 to 255."},
        {"cycle counter far past the frame", patched("68K!", 4 + 4 * 26, U32(0x7FFFFFFF)),
         "\"68K!\" part holds the cycle counter 2147483647, outside 0 to 320512."},
        {"SR with a bit no 68000 has", patched("68K!", 4 + 4 * 27, U32(0x2800)),
         "\"68K!\" part holds the status register $2800, whose bits $0800 no 68000 has."},
        {"SR past 16 bits", patched("68K!", 4 + 4 * 27, U32(0x12700)),
         "\"68K!\" part holds the status register $12700, whose bits $10000 no 68000 has."},
        {"breakpoint count 257", patched("68K!", 4 + 4 * 28, U32(257)),
         "\"68K!\" part holds the breakpoint count 257, outside 0 to 256."},
        {"68K! cut in its breakpoints", cut("68K!", 4 + 7 * 4),
         "\"68K!\" part ends in its breakpoints (8 of its 12 bytes)."},
        {"68K! cut in its engine words", cut("68K!", 8),
         "\"68K!\" part ends in its engine words (20 of its 24 bytes)."},
        {"68K! cut in its rounding's idle cycles", cut("68K!", 1),
         "\"68K!\" part ends in its rounding's idle cycles (3 of its 4 bytes)."},
        {"MFP! cut in its page", WithBody(good, "MFP!", U32(3) + Bytes(100)),
         "\"MFP!\" part ends in its register page (100 of its 256 bytes)."},
        {"timer state of version 2", patched("MFP!", 4 + 256, U32(2)),
         "\"MFP!\" part holds timer state of version 2, newer than the version 1 this version of Kovra reads."},
        {"Timer B's control 16", patched("MFP!", 4 + 256 + 4 + 20, U32(16)),
         "\"MFP!\" part holds Timer B's control 16, outside 0 to 15."},
        {"Timer C's counter 0", patched("MFP!", 4 + 256 + 4 + 40 + 4, U32(0)),
         "\"MFP!\" part holds Timer C's counter 0, outside 1 to 256."},
        {"Timer D's data 257", patched("MFP!", 4 + 256 + 4 + 60 + 8, U32(257)),
         "\"MFP!\" part holds Timer D's data 257, outside 1 to 256."},
        {"Timer A's remainder a tick", patched("MFP!", 4 + 256 + 4 + 16, U32(6266600)),
         "\"MFP!\" part holds Timer A's remainder 6266600, outside 0 to 6266599."},
        {"MFP! cut in Timer D", cut("MFP!", 4), "\"MFP!\" part ends in its state of Timer D (16 of its 20 bytes)."},
        {"MFP! version 2 cut in its old timer data", WithBody(good, "MFP!", U32(2) + Bytes(256) + Bytes(52)),
         "\"MFP!\" part ends in its old timer data (52 of its 56 bytes)."},
        {"event kind 9", patched("IT! ", 4, U32(9)), "\"IT! \" part holds the event kind 9, outside 0 to 8."},
        {"next VBL out of range", patched("IT! ", 12, U32(0x7FFFFFF0)),
         "\"IT! \" part holds the next VBL 2147483632, outside -641024 to 641024."},
        {"line 314", patched("IT! ", 16, U32(314)),
         "\"IT! \" part holds the line 314, where a frame's lines are 0 to 312 and 313 follows the last one's end."},
        {"line -1", patched("IT! ", 16, U32(0xFFFFFFFF)),
         "\"IT! \" part holds the line 4294967295, where a frame's lines are 0 to 312 and 313 follows the last one's "
         "end."},
        {"frame count negative", patched("IT! ", 32, U32(0xFFFFFFF0)),
         "\"IT! \" part holds the frame count 4294967280, outside 0 to 1073741823."},
        {"event kind -1", patched("IT! ", 4, U32(0xFFFFFFFF)),
         "\"IT! \" part holds the event kind 4294967295, outside 0 to 8."},
        {"IT! a byte longer than it reads", WithBody(good, "IT! ", BodyOf(good, "IT! ") + Bytes{0}),
         "\"IT! \" part holds 1 byte after its last field (36 of its 37 bytes are read)."},
        {"IT! longer than it reads", WithBody(good, "IT! ", BodyOf(good, "IT! ") + U32(0)),
         "\"IT! \" part holds 4 bytes after its last field (36 of its 40 bytes are read)."},
        {"IT! cut", cut("IT! ", 4), "\"IT! \" part ends in its frame count (0 of its 4 bytes)."},
        {"KEYB cut", WithBody(good, "KEYB", U32(1) + Bytes(64)),
         "\"KEYB\" part ends in its keyboard values (64 of its 68 bytes)."},
        {"SHFT without line 312's window end", cut("SHFT", 4),
         "\"SHFT\" part ends in its line 312's display window end (0 of its 4 bytes)."},
        {"SHFT of version 2 without its resolution", WithBody(good, "SHFT", U32(2) + Bytes(4 + 8 + 64 + 256 - 4, 0)),
         "\"SHFT\" part ends in its resolution (0 of its 4 bytes)."},
        {"SND! with a later YM2149 state", WithBody(good, "SND!", U32(1) + U32(3) + Bytes(14)),
         "\"SND!\" part holds YM2149 state of version 3, newer than the version 2 this version of Kovra reads."},
        {"SND! cut in its registers", WithBody(good, "SND!", U32(1) + U32(2) + Bytes(10)),
         "\"SND!\" part ends in its YM2149's registers (10 of its 14 bytes)."},
        {"SND! cut", cut("SND!", 4), "\"SND!\" part ends in its DC filter's samples (2044 of its 2048 bytes)."},
        {"SND! with a generator's register beyond its bits",
         patched("SND!", kSndDriveNoiseAt + kSndDriveNoiseBytes + 4 + 13, Bytes{0x1E}),
         "\"SND!\" part holds the generator's register 13 $1E, beyond its bits $0F."},
        {"RAM size code 4", patched("RAM!", 4, U32(4)), "\"RAM!\" part holds the RAM size code 4, outside 0 to 3."},
        {"memory configuration over a byte", patched("RAM!", 8, U32(0x100)),
         "\"RAM!\" part holds the memory configuration 256, outside 0 to 255."},
        {"RAM larger than its code's", patched("RAM!", 4, U32(1)),
         "\"RAM!\" part holds its RAM of 2097152 bytes, more than the 1048576 it can take."},
        {"RAM smaller than its code's", WithBody(good, "RAM!", U32(1) + U32(2) + packed(1000)),
         "\"RAM!\" part holds its RAM of 1000 bytes, where its size code 2 has 2097152."},
        {"RAM packed past its body", patched("RAM!", 16, U32(0x7FFFFFFF)),
         "\"RAM!\" part ends in its packed RAM (" + std::to_string(ram - 20) + " of its 2147483647 bytes)."},
        {"RAM packed in bytes that do not unpack", patched("RAM!", 20, Bytes(16, 0xFF)),
         "\"RAM!\" part holds packed bytes of its RAM that do not unpack (LZO error -6)."},
        {"DAC! mix 3", patched("DAC!", 296, U32(3)), "\"DAC!\" part holds the LMC1992's mix 3, outside 0 to 2."},
        {"DAC! treble 13", patched("DAC!", 304, U32(13)),
         "\"DAC!\" part holds the LMC1992's treble 13, outside 0 to 12."},
        {"DAC! master 41", patched("DAC!", 292, U32(41)), "\"DAC!\" part holds the master volume 41, outside 0 to 40."},
        {"DAC! right 256", patched("DAC!", 276, U32(256)),
         "\"DAC!\" part holds the right volume 256, outside 0 to 20."},
        {"DAC! no cycles a sample", patched("DAC!", 288, U32(0)),
         "\"DAC!\" part holds the cycles per sample 0, outside 1 to 160256."},
        {"DAC! shift start before idle", patched("DAC!", 308, U32(uint32_t(-200))),
         "\"DAC!\" part holds the Microwire's shift start -200, outside -128 to 160256."},
        {"DAC! version 2 left volume",
         WithBody(
             good, "DAC!",
             U32(2) + Bytes(256) + U32(0) + U32(0) + U32(0) + U32(300) + U32(0) + U32(0) + U32(0) + U32(4) + U32(256)),
         "\"DAC!\" part holds the left volume 300, outside 0 to 256."},
        {"DAC! cut", cut("DAC!", 2), "\"DAC!\" part ends in its count of writes waiting (2 of its 4 bytes)."},
        {"ACIA input block too large", patched("ACIA", 4, U32(29)),
         "\"ACIA\" part holds an input block of 29 bytes, more than the 28 this version of Kovra reads."},
        {"ACIA RAM too large", patched("ACIA", 4 + 4 + 28 + 4, U32(300)),
         "\"ACIA\" part holds its keyboard processor's RAM of 300 bytes, more than the 256 it can take."},
        {"ACIA cut", cut("ACIA", 2), "\"ACIA\" part ends in its count of waiting key changes (2 of its 4 bytes)."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(c.file)) << c.what;
        EXPECT_EQ(g_Snapshot.LastError(),
                  "The snapshot's " + c.refusal + " The snapshot was not loaded; the machine was left as it was.")
            << c.what;
        MachineState::Capture().ExpectSame(before, c.what);
        EXPECT_TRUE(SoundOfNextFrames() == sound) << c.what << ": the sound differs";
    }
}

// A part of a version this Kovra does not read (a later Kovra's layout, or one none wrote) is
// refused with the reason, and the machine stays as it was.
TEST_F(MachineChunksTest, APartOfAVersionThisKovraDoesNotReadIsRefusedWithTheReason) {
    MakeStateOne();
    const Bytes good = Saved();
    MakeStateTwo();
    const MachineState before = MachineState::Capture();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    ASSERT_TRUE(ParseChunkLayout(good, chunks, problem));
    ASSERT_EQ(chunks.size(), std::size(kCoreTags));
    for (const ChunkSpan& chunk : chunks) {
        uint32_t written;
        std::memcpy(&written, &good[chunk.offset], 4);
        // The one after the version written, the highest, and 0 where the first version is 1.
        std::vector<uint32_t> versions = {written + 1, 0xFFFFFFFF};
        const std::string tag = TagText(chunk.tag);
        if (tag == "\"ACIA\"" || tag == "\"FDC!\"" || tag == "\"BLT!\"") versions.push_back(0);
        for (const uint32_t version : versions) {
            const std::string what = tag + " version " + std::to_string(version);
            Bytes file = good;
            const Bytes stored = U32(version);
            std::copy(stored.begin(), stored.end(), file.begin() + long(chunk.offset));
            EXPECT_FALSE(g_Snapshot.LoadFromBytes(file)) << what;
            const std::string& error = g_Snapshot.LastError();
            EXPECT_EQ(error.find("The snapshot's " + tag + " part is of version " + std::to_string(version) +
                                 (version ? ", newer than the version" : ", older than the version")),
                      0u)
                << error;
            EXPECT_NE(
                error.find(" this version of Kovra reads. The snapshot was not loaded; the machine was left as it "
                           "was."),
                std::string::npos)
                << error;
            MachineState::Capture().ExpectSame(before, what);
        }
    }
    EXPECT_TRUE(g_Snapshot.LoadFromBytes(good)) << g_Snapshot.LastError();
}

// A refused "FDC!" says which field holds what, or where its body should have ended, and the
// machine stays as it was, the DMA mode's select with it.
TEST_F(MachineChunksTest, ARefusedDrivePartNamesItsFieldAndValue) {
    MakeStateOne();
    FdcWriteWord(0xFF8606, 0x90, nullptr, 0);
    const Bytes good = Saved();
    MakeStateTwo();
    FdcWriteWord(0xFF8606, 0x88, nullptr, 0);
    const MachineState before = MachineState::Capture();
    const Bytes body = BodyOf(good, "FDC!");
    auto with = [&](size_t index, uint32_t value) {
        Bytes spoilt = body;
        const Bytes word = U32(value);
        std::copy(word.begin(), word.end(), spoilt.begin() + long(4 * index));
        return spoilt;
    };
    const std::string size = std::to_string(body.size()), rest = std::to_string(body.size() - 16 * 4);
    const std::pair<Bytes, std::string> cases[] = {
        {with(4, 300), "holds the track register 300, outside -1 to 255."},
        {with(0, 1), "holds " + rest + " bytes after its last field (64 of its " + size + " bytes are read)."},
    };
    for (const auto& [spoilt, reason] : cases) {
        EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(good, "FDC!", spoilt)));
        EXPECT_EQ(g_Snapshot.LastError(), "The snapshot's \"FDC!\" part " + reason +
                                              " The snapshot was not loaded; the machine was left as it was.");
        MachineState::Capture().ExpectSame(before, reason);
        EXPECT_EQ(g_FdcRegSelect, 0);
        EXPECT_EQ(g_FdcNotSelected, 1);
    }
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(good)) << g_Snapshot.LastError();
    EXPECT_EQ(g_FdcRegSelect, 4);
    EXPECT_EQ(g_FdcNotSelected, 0);
}

// A snapshot of a machine whose TOS booted on its machine type and RAM size: a run from the
// pages goes on from the loaded state. A load that fails leaves what TOS booted with as it was.
TEST_F(MachineChunksTest, TheLoadedMachineIsTheOneItsTosBootedWith) {
    MakeStateOne();  // STE, 2 MB
    ResetMachine(true);
    const Bytes file = Saved();
    MakeStateTwo();  // ST, 1 MB
    ResetMachine(true);
    Bytes acia = BodyOf(file, "ACIA");  // loaded after "MAIN" and "RAM!"
    const Bytes tooLarge = U32(29);     // its input block
    std::copy(tooLarge.begin(), tooLarge.end(), acia.begin() + 4);
    EXPECT_FALSE(g_Snapshot.LoadFromBytes(WithBody(file, "ACIA", acia)));
    EXPECT_FALSE(MachineChangedSinceBoot());
    ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << g_Snapshot.LastError();
    EXPECT_EQ(g_Machine, 1);
    EXPECT_FALSE(MachineChangedSinceBoot());
    const Bytes loaded = Saved();
    g_RunState = kRunStopped;
    RunFromPages();
    EXPECT_EQ(Saved(), loaded) << "no reset";
}

// A snapshot saved between a change of machine and the next run holds RAM that TOS booted on the
// old machine: loaded into another machine, the run from the pages still starts cold.
TEST_F(MachineChunksTest, ASnapshotKeepsTheMachineItsTosBootedWith) {
    const struct {
        const char* what;
        void (*change)();
        bool cold;
    } cases[] = {
        {"nothing", [] {}, false},
        {"STE", [] { g_Machine = 1; }, true},
        {"RAM 512 KB", [] { g_RAMSize = 0, ApplyRamSize(0); }, true},
    };
    constexpr uint32_t kMark = 0x1000;
    g_RomList.SetActive(IdOf(tosA_));
    ASSERT_TRUE(LoadTosImage(tosA_.c_str()));
    for (const auto& c : cases) {
        g_Machine = 0;
        g_RAMSize = 2;
        ApplyRamSize(2);
        ResetMachine(true);
        c.change();
        const Bytes file = Saved();
        MakeStateTwo();  // ST, 1 MB: booted on neither machine
        ResetMachine(true);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(file)) << c.what << ": " << g_Snapshot.LastError();
        EXPECT_EQ(Booted(), (BootedAs{false, 0x200000u})) << c.what;
        EXPECT_EQ(Saved(), file) << c.what;
        StRamWriteByte(kMark, 0x5A);
        g_RunState = kRunStopped;
        RunFromPages();
        EXPECT_EQ(StRamReadByte(kMark), c.cold ? 0 : 0x5A) << c.what;
        EXPECT_FALSE(MachineChangedSinceBoot()) << c.what;
    }
}

// A "MAIN" chunk of an older version does not say which machine its TOS booted on: that is the
// machine the snapshot holds, as when it was saved.
TEST_F(MachineChunksTest, OlderMainChunksBootedOnTheMachineTheyHold) {
    MakeStateOne();  // STE, TOS A, 2 MB, booted on the ST
    const Bytes file = Saved();
    const struct {
        const char* what;
        Bytes main;
        BootedAs booted;
        bool cold;
    } cases[] = {
        {"version 3", BodyOf(file, "MAIN"), {false, 0x200000}, true},
        {"version 2",
         U32(2) + U32(1) + StringElement(kVersionText) + StringElement("") + U32(0) + StringElement(tosA_),
         {true, 0x200000},
         false},
        {"version 1", U32(1) + U32(1) + StringElement(kVersionText) + StringElement(""), {true, 0x200000}, false},
    };
    for (const auto& c : cases) {
        MakeStateTwo();  // ST, 1 MB
        ResetMachine(true);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(WithBody(file, "MAIN", c.main)))
            << c.what << ": " << g_Snapshot.LastError();
        EXPECT_EQ(g_Machine, 1) << c.what;
        EXPECT_EQ(Booted(), c.booted) << c.what;
        EXPECT_EQ(MachineChangedSinceBoot(), c.cold) << c.what;
    }
}

// The machine TOS booted with is outside input like the rest: only a machine type and a RAM size
// the machine runs with are taken; anything else refuses the snapshot and changes nothing.
TEST_F(MachineChunksTest, TheBootedMachineOfASnapshotIsChecked) {
    MakeStateOne();
    const Bytes good = Saved();
    Bytes main = BodyOf(good, "MAIN");
    const size_t recordAt = main.size() - 8;
    // 4 MB is no size in force: its code runs as 2 MB.
    const struct {
        uint32_t ste, ramBytes;
        bool taken;
    } cases[] = {
        {0, 0x80000, true}, {1, 0x100000, true}, {1, 0x200000, true}, {2, 0x200000, false}, {~0u, 0x80000, false},
        {0, 0, false},      {1, 0x80001, false}, {1, ~0u, false},     {0, 0x400000, false},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.ste) + ", " + std::to_string(c.ramBytes) + " bytes";
        MakeStateTwo();
        ResetMachine(true);
        const MachineState before = MachineState::Capture();
        const BootedAs booted = Booted();
        const Bytes record = U32(c.ste) + U32(c.ramBytes);
        std::copy(record.begin(), record.end(), main.begin() + long(recordAt));
        EXPECT_EQ(g_Snapshot.LoadFromBytes(WithBody(good, "MAIN", main)), c.taken) << what;
        if (c.taken) {
            EXPECT_EQ(Booted(), (BootedAs{c.ste == 1, c.ramBytes})) << what;
        } else {
            EXPECT_EQ(Booted(), booted) << what;
            MachineState::Capture().ExpectSame(before, what);
        }
    }
    // Nor is a machine whose TOS never booted saved with a record its load would refuse.
    g_BootedMachine = {false, 0};
    Bytes refused;
    EXPECT_FALSE(g_Snapshot.SaveToBytes(refused));
    EXPECT_EQ(g_Snapshot.LastError(),
              "TOS has not booted on this machine yet, so a snapshot could not say which machine it booted on.");
}

}  // namespace
