// Runs bench/workload.bin (the cpu_bench workload) to its STOP and compares what it stored
// with the same work done here: the CRC-32 of its words, the words sorted, every match of
// every pattern in its text. The constants and the result block are those of workload.s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cpu/flat_ram_machine.h"

namespace {

using cputest::CpuRegisters;
using cputest::FlatRamMachine;

// Loads the workload image into a flat RAM machine, runs it to its STOP and reads the results from
// low memory. They are checked twice: the program's own check longs must be zero, and its CRC,
// sum, sorted words and match lists must equal those computed here from the same seed and text.
// The run has to come first and end without an exception, since the result block means nothing
// otherwise.
constexpr uint32_t kLoad = 0x1000;
constexpr uint32_t kPassesOffset = 4;
constexpr uint32_t kPasses = 2;
constexpr int kWords = 3000;
constexpr uint16_t kSeed = 0x2B1D;
// A record is a long count and up to 14 word positions: 4 + 14 * 2 = 32 bytes, the size of
// kPatternRecord.
constexpr uint32_t kMaxPositions = 14;
constexpr uint32_t kBuffer = 0x10000;

// The result block lies below kLoad, so loading the image does not touch it; seven pattern records
// from 0x430 end at 0x510.
constexpr uint32_t kResPasses = 0x400;
constexpr uint32_t kResFault = 0x404;
constexpr uint32_t kResFaultPc = 0x408;
constexpr uint32_t kResCrc = 0x40C;
constexpr uint32_t kResCrcCheck = 0x410;
constexpr uint32_t kResSortSum = 0x414;
constexpr uint32_t kResSortCheck = 0x418;
constexpr uint32_t kResSearchCheck = 0x41C;
constexpr uint32_t kResText = 0x420;
constexpr uint32_t kResTextLength = 0x424;
constexpr uint32_t kResPatternCount = 0x428;
constexpr uint32_t kResPatterns = 0x430;
constexpr uint32_t kPatternRecord = 32;

// The order matters: pattern p is compared with record p of the result block.
const std::vector<std::string> kPatterns = {"the ", "cycle", "e", "ss", "sssss", "(end)\n.", "blitterzq"};

// Each word is the previous one times 25173 plus 13849, cut to 16 bits. The seed itself is not
// stored: 0x2B1D gives 0xA0BA as the first word.
std::vector<uint16_t> Words() {
    std::vector<uint16_t> words(kWords);
    uint16_t x = kSeed;
    for (auto& w : words) w = x = static_cast<uint16_t>(x * 25173u + 13849u);
    return words;
}

// The reflected CRC-32 taken bit by bit, starting from all ones and inverted at the end; no bytes
// at all give 0.
uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
    }
    return ~crc;
}

// The search resumes one character after each match, not behind it, so overlapping matches count:
// "sssss" is found in "ssssss" at 0 and 1.
std::vector<uint32_t> MatchPositions(const std::string& text, const std::string& pattern) {
    std::vector<uint32_t> positions;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
        positions.push_back(static_cast<uint32_t>(at));
    return positions;
}

class WorkloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(KOVRA_BENCH_WORKLOAD, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << KOVRA_BENCH_WORKLOAD;
        image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The pass count is poked over the four bytes at offset 4, so the image has to reach
        // beyond them.
        ASSERT_GT(image_.size(), kPassesOffset + 4);
    }

    // Runs from the entry as cpu_bench does, until STOP; false when the budget ran out first.
    bool RunToStop(FlatRamMachine& machine, uint32_t passes) {
        machine.LoadImage(image_.data(), image_.size(), kLoad);
        // Has to follow the load, which would overwrite the count with the image's own.
        machine.PokeLong(kLoad + kPassesOffset, passes);
        CpuRegisters regs;
        // Supervisor mode with the interrupt mask at 7; the stack starts at the end of RAM and
        // grows down.
        regs.sr = 0x2700;
        regs.ssp = FlatRamMachine::kRamSize;
        regs.pc = kLoad;
        machine.Start(regs);
        // Runs in slices and adds up the cycles each one used, clearing the counter so that none
        // is counted twice. A halt or an abnormal return gives up at once instead of using the
        // rest of the budget.
        for (uint64_t cycles = 0; cycles < 400000000 && !machine.Stopped();) {
            if (machine.Run(160256) != kCpuRunNormal || machine.Halted()) return false;
            cycles += static_cast<uint32_t>(g_Cpu.elapsedCycles);
            g_Cpu.elapsedCycles = 0;
        }
        return machine.Stopped();
    }

    std::vector<uint8_t> image_;
};

TEST_F(WorkloadTest, StoresTheResultsComputedHere) {
    FlatRamMachine machine;
    ASSERT_TRUE(RunToStop(machine, kPasses));
    // Asserted before the results, as an exception would make every later comparison fail without
    // telling why.
    ASSERT_EQ(machine.PeekLong(kResFault), 0u)
        << "exception, stacked PC $" << std::hex << machine.PeekLong(kResFaultPc);
    EXPECT_EQ(machine.PeekLong(kResPasses), kPasses);
    EXPECT_EQ(machine.PeekLong(kResCrcCheck), 0u);
    EXPECT_EQ(machine.PeekLong(kResSortCheck), 0u);
    EXPECT_EQ(machine.PeekLong(kResSearchCheck), 0u);

    std::vector<uint16_t> words = Words();
    std::vector<uint8_t> bytes;
    uint32_t sum = 0;
    for (uint16_t w : words) {
        // High byte first, as the 68000 holds words in memory: 0xA0BA enters the CRC as A0, then
        // BA.
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w));
        sum += w;
    }
    EXPECT_EQ(machine.PeekLong(kResCrc), Crc32(bytes));
    EXPECT_EQ(machine.PeekLong(kResSortSum), sum);
    // Sorted only now, because the CRC depends on the generated order.
    std::sort(words.begin(), words.end());
    std::vector<uint16_t> sorted(kWords);
    for (int i = 0; i < kWords; ++i) sorted[i] = machine.PeekWord(kBuffer + 2 * i);
    EXPECT_EQ(sorted, words);

    const uint32_t textAddress = machine.PeekLong(kResText);
    const uint32_t textLength = machine.PeekLong(kResTextLength);
    // The text is cut from the file's bytes at its address minus kLoad, so it must lie within the
    // loaded image: address 0x1800 would be offset 0x800.
    ASSERT_GE(textAddress, kLoad);
    ASSERT_LE(textAddress + textLength, kLoad + image_.size());
    const std::string text(image_.begin() + (textAddress - kLoad), image_.begin() + (textAddress - kLoad + textLength));
    // The text holds every kind of case: more matches than are recorded, one at the very
    // end, overlapping ones, none.
    EXPECT_GT(MatchPositions(text, "the ").size(), kMaxPositions);
    // The pattern is seven characters long, so its last match must start seven before the end of
    // the text.
    EXPECT_EQ(MatchPositions(text, "(end)\n.").back() + 7, text.size());
    EXPECT_GT(MatchPositions(text, "sssss").size(), 2u);
    EXPECT_TRUE(MatchPositions(text, "blitterzq").empty());
    ASSERT_EQ(machine.PeekLong(kResPatternCount), kPatterns.size());
    for (size_t p = 0; p < kPatterns.size(); ++p) {
        SCOPED_TRACE("pattern \"" + kPatterns[p] + "\"");
        const std::vector<uint32_t> expected = MatchPositions(text, kPatterns[p]);
        const uint32_t record = kResPatterns + static_cast<uint32_t>(p) * kPatternRecord;
        // The count covers all matches, even those not recorded: with 20 matches the record says
        // 20 and holds the first 14 positions.
        ASSERT_EQ(machine.PeekLong(record), expected.size());
        for (size_t i = 0; i < std::min<size_t>(expected.size(), kMaxPositions); ++i)
            EXPECT_EQ(machine.PeekWord(record + 4 + 2 * static_cast<uint32_t>(i)), expected[i]) << "match " << i;
    }
}

}  // namespace
