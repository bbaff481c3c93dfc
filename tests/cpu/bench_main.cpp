// cpu_bench FILE --load ADDR --entry ADDR --cycles N
// Runs a raw 68000 binary on the flat-RAM machine from the entry, in supervisor mode with
// SR $2700, until N emulated cycles have passed or the program stops (STOP), and prints
// instructions executed, emulated cycles, host seconds and MIPS.
//
// The engine keeps no instruction counter, and counting in its hot path would slow what is
// measured. So the program runs twice from the same start: once in slices as the machine
// core runs it (timed), once an instruction at a time (counted). Both take the same path,
// since a slice ends only at an instruction boundary once its budget is spent.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cpu/flat_ram_machine.h"

namespace {

using cputest::CpuRegisters;
using cputest::FlatRamMachine;

constexpr int32_t kSliceCycles = 160256;  // one PAL frame of the machine
constexpr uint32_t kStackTop = FlatRamMachine::kRamSize;

struct Options {
    std::string file;
    uint32_t load = 0;
    uint32_t entry = 0;
    uint64_t cycles = 0;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: cpu_bench FILE --load ADDR --entry ADDR --cycles N\n"
                 "  ADDR and N in decimal, or hex with a $ or 0x prefix\n");
}

bool ParseNumber(const char* text, uint64_t limit, uint64_t& value) {
    int base = 10;
    if (*text == '$') ++text, base = 16;
    else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2, base = 16;
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, base);
    if (*end || errno || *text == '-' || v > limit) return false;
    value = v;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    bool haveLoad = false, haveEntry = false, haveCycles = false;
    for (int i = 1; i < argc; ++i) {
        uint64_t v = 0;
        auto value = [&](uint64_t limit) { return i + 1 < argc && ParseNumber(argv[++i], limit, v); };
        if (std::strcmp(argv[i], "--load") == 0) {
            if (!value(FlatRamMachine::kRamSize - 2)) return false;
            options.load = static_cast<uint32_t>(v), haveLoad = true;
        } else if (std::strcmp(argv[i], "--entry") == 0) {
            if (!value(0xFFFFFFFF)) return false;
            options.entry = static_cast<uint32_t>(v), haveEntry = true;
        } else if (std::strcmp(argv[i], "--cycles") == 0) {
            if (!value(UINT64_MAX / 2)) return false;
            options.cycles = v, haveCycles = true;
        } else if (argv[i][0] == '-' || !options.file.empty()) {
            return false;
        } else {
            options.file = argv[i];
        }
    }
    return haveLoad && haveEntry && haveCycles && !options.file.empty();
}

struct RunFigures {
    uint64_t instructions = 0;  // counted run only
    uint64_t cycles = 0;
    double seconds = 0;
    const char* endedBy = "cycle count";
    bool halted = false;
};

void StartProgram(FlatRamMachine& machine, const Options& options) {
    CpuRegisters regs;
    regs.sr = 0x2700;
    regs.ssp = kStackTop;
    regs.pc = options.entry;
    machine.Start(regs);
}

// One run from a fresh machine. The elapsed-cycle counter is 32 bits: it is taken back to 0
// after every slice, as the machine core does at every frame end.
RunFigures RunProgram(const std::vector<uint8_t>& image, const Options& options, bool counted) {
    FlatRamMachine machine;
    machine.LoadImage(image.data(), image.size(), options.load);
    StartProgram(machine, options);
    RunFigures f;
    const auto start = std::chrono::steady_clock::now();
    uint32_t result = kCpuRunNormal;
    while (f.cycles < options.cycles && !machine.Stopped() && result == kCpuRunNormal) {
        const uint64_t left = options.cycles - f.cycles;
        const int32_t slice = counted ? 0 : left < uint64_t(kSliceCycles) ? int32_t(left) : kSliceCycles;
        result = machine.Run(slice);
        f.cycles += static_cast<uint32_t>(g_Cpu.elapsedCycles);
        g_Cpu.elapsedCycles = 0;
        if (counted && result == kCpuRunNormal) ++f.instructions;
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.halted = result != kCpuRunNormal;  // RESET does not end a run here: the machine has a reset callback
    if (f.halted) f.endedBy = "halt (double fault)";
    else if (machine.Stopped()) f.endedBy = "STOP";
    return f;
}

bool ReadImage(const std::string& path, std::vector<uint8_t>& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    std::vector<uint8_t> image;
    if (!ReadImage(options.file, image)) {
        std::fprintf(stderr, "cpu_bench: cannot read %s\n", options.file.c_str());
        return 1;
    }
    if ((options.load & 1) || image.size() > FlatRamMachine::kRamSize - options.load) {
        std::fprintf(stderr, "cpu_bench: %zu bytes do not fit in RAM at $%06X (even address, 16 MB)\n", image.size(),
                     options.load);
        return 1;
    }
    const RunFigures timed = RunProgram(image, options, false);
    const RunFigures counted = RunProgram(image, options, true);

    std::printf("instructions executed: %llu\n", static_cast<unsigned long long>(counted.instructions));
    // The counting run's cycles: a slice that ends in STOP consumes its rest, which is no work.
    std::printf("emulated cycles:       %llu\n", static_cast<unsigned long long>(counted.cycles));
    std::printf("host seconds:          %.6f\n", timed.seconds);
    std::printf("MIPS:                  %.2f\n", timed.seconds > 0 ? counted.instructions / timed.seconds / 1e6 : 0.0);
    std::printf("emulated MHz:          %.2f\n", timed.seconds > 0 ? counted.cycles / timed.seconds / 1e6 : 0.0);
    std::printf("ended by:              %s\n", timed.endedBy);
    std::printf("counting run:          %.6f host seconds, one instruction per CpuRun, %llu cycles\n", counted.seconds,
                static_cast<unsigned long long>(counted.cycles));
    if (timed.halted) return 1;
    return 0;
}
