// The LMC1992 behind the Microwire, measured on the frame's output: the volumes in decibels from
// commands sent under either mask, mono and stereo alike; the YM's mix; bass and treble on a low
// and a high tone; a command taking effect from its own cycle.
#include <cmath>
#include <string>

#include "chips/sound/tests/sound_fixture.h"

namespace {

constexpr uint32_t kStart = 0x10000;
constexpr uint32_t kMono = 0x80, kPlayRepeat = 3;
constexpr int32_t kCount = 882;
constexpr double kPi = 3.14159265358979323846;

class Lmc1992Test : public DmaSoundTest {
protected:
    // Commands sent as a program sends them: the mask, then each data word once the one before
    // has shifted out.
    static void Send(uint32_t mask, std::initializer_list<uint32_t> words, int32_t cycle = 10) {
        WriteWord(0x24, mask, cycle);
        for (uint32_t w : words) {
            WriteWord(0x22, w, cycle);
            cycle += 200;
        }
    }

    // The frame's output through the LMC1992, the given YM sum beside the DMA sound.
    static std::vector<int32_t> Frame(const std::vector<int32_t>& ym = std::vector<int32_t>(kCount, 0)) {
        DmaSoundEndFrame();
        std::vector<int32_t> dma(2 * kCount, 0), out(2 * kCount, 0);
        DmaSoundMix(dma.data(), kCount);
        Lmc1992Mix(ym.data(), dma.data(), out.data(), kCount);
        DmaSoundNewFrame();
        return out;
    }

    static int32_t Peak(const std::vector<int32_t>& out, int32_t channel, int32_t from, int32_t to) {
        int32_t peak = 0;
        for (int32_t i = from; i < to; ++i) peak = std::max(peak, std::abs(out[2 * static_cast<size_t>(i) + channel]));
        return peak;
    }

    static std::vector<int32_t> Sine(double hz, double amplitude, int32_t frame) {
        std::vector<int32_t> v(kCount);
        for (int32_t i = 0; i < kCount; ++i) {
            const double t = static_cast<double>(frame * kCount + i) / kSampleRate;
            v[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(amplitude * std::sin(2 * kPi * hz * t)));
        }
        return v;
    }

    static double Rms(const std::vector<int32_t>& v, size_t stride, size_t first) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = first; i < v.size(); i += stride, ++n) sum += static_cast<double>(v[i]) * v[i];
        return std::sqrt(sum / static_cast<double>(n));
    }
};

// A square of +-127 (16,256 in the mix) played at 50 kHz; each case's levels in dB, left and right.
TEST_F(Lmc1992Test, CommandsSetTheVolumesInDecibelsMonoAndStereo) {
    const struct {
        const char* what;
        uint32_t mask;
        std::initializer_list<uint32_t> words;
        double left, right;
    } kCases[] = {
        {"master 0 dB", 0x07FF, {0x04E8}, 0, 0},
        {"master -20 dB: a tenth", 0x07FF, {0x04DE}, -20, -20},
        {"master -80 dB", 0x07FF, {0x04C0}, -80, -80},
        {"master data past 40 is 0 dB", 0x07FF, {0x04C0, 0x04FF}, 0, 0},
        {"left -40 dB, right as it was", 0x07FF, {0x0540}, -40, 0},
        {"right -10 dB", 0x07FF, {0x050F}, 0, -10},
        {"left data past 20 is 0 dB", 0x07FF, {0x0540, 0x055F}, 0, 0},
        {"master and left add up", 0x07FF, {0x04DE, 0x054A}, -40, -20},
        {"left-aligned under $7FF0: master -20 dB", 0x7FF0, {0x4DE0}, -20, -20},
        {"left-aligned under $7FF0: left -4 dB", 0x7FF0, {0x5520}, -4, 0},
        {"under $7FF0 the low bits are not the command", 0x7FF0, {0x04DE}, 0, 0},
        {"fewer than 11 bits under the mask send nothing", 0x03FF, {0x04DE}, 0, 0},
        {"more than 11: the last 11 make the command", 0xFFFF, {0xF4DE}, -20, -20},
        {"another address is no command", 0x07FF, {0x00DE}, 0, 0},
        {"mix, bass and treble change no volume", 0x07FF, {0x0400, 0x0446, 0x0486}, 0, 0},
    };
    const std::vector<int8_t> kMonoSquare = {127, 127, -127, -127};
    const std::vector<int8_t> kStereoSquare = {127, 127, 127, 127, -127, -127, -127, -127};
    for (const auto& c : kCases)
        for (bool mono : {true, false}) {
            SetUp();
            const std::string what = std::string(c.what) + (mono ? ", mono" : ", stereo");
            Play(kStart, mono ? kMonoSquare : kStereoSquare, (mono ? kMono : 0) | 3, kPlayRepeat, 0);
            Send(c.mask, c.words);
            const std::vector<int32_t> out = Frame();
            const double levels[2] = {c.left, c.right};
            for (int32_t channel = 0; channel < 2; ++channel) {
                const double expected = 16256 * std::pow(10.0, levels[channel] / 20);
                EXPECT_NEAR(Peak(out, channel, kCount / 2, kCount), expected, 0.5 + expected * 1e-4)
                    << what << (channel ? ", right" : ", left");
            }
        }
}

TEST_F(Lmc1992Test, ACommandTakesEffectFromItsCycle) {
    Play(kStart, {100, 100, -100, -100}, kMono | 3, kPlayRepeat, 0);
    Send(0x07FF, {0x04DE}, kFrameCycles / 2);
    const std::vector<int32_t> out = Frame();
    EXPECT_EQ(Peak(out, 0, 0, kCount / 2), 12800);
    EXPECT_EQ(Peak(out, 0, kCount / 2, kCount), 1280);
    EXPECT_EQ(Peak(Frame(), 1, 0, kCount), 1280) << "and stays";
}

// A 1 kHz YM tone beside a DMA square: mixed (the default), 12 dB down, or not mixed at all.
TEST_F(Lmc1992Test, TheMixWeighsTheYm) {
    const struct {
        uint32_t word;
        double ymGain;
    } kMixes[] = {{0x0401, 1.0}, {0x0400, 0.25119}, {0x0402, 0.0}, {0x0403, 1.0}};  // 3 selects nothing
    const std::vector<int32_t> ym = Sine(1000, 8000, 0);
    for (const auto& m : kMixes) {
        SetUp();
        Play(kStart, {64, 64, -64, -64}, kMono | 3, kPlayRepeat, 0);
        Send(0x07FF, {m.word}, 0);
        const std::vector<int32_t> out = Frame(ym);
        for (int32_t i = 0; i < kCount; ++i) {
            const size_t n = static_cast<size_t>(i);
            const int32_t dma = (((static_cast<int64_t>(i) * (1001 * 65536 / kCount)) >> 16) & 2) ? -8192 : 8192;
            ASSERT_NEAR(out[2 * n], m.ymGain * ym[n] + dma, 1.0) << std::hex << m.word << " sample " << std::dec << i;
            ASSERT_EQ(out[2 * n + 1], out[2 * n]);
        }
    }
}

// Bass and treble from -12 to +12 dB: the low tone (50 Hz) takes the bass and keeps the treble,
// the high tone (15 kHz) the other way round.
TEST_F(Lmc1992Test, BassAndTrebleShelveTheLowAndTheHighTone) {
    const struct {
        uint32_t bass, treble;
        double lowDb, highDb;
    } kCases[] = {
        {12, 6, 12, 0}, {0, 6, -12, 0}, {6, 12, 0, 12}, {6, 0, 0, -12}, {9, 6, 6, 0}, {12, 0, 12, -12},
    };
    for (const auto& c : kCases)
        for (double hz : {50.0, 15000.0}) {
            SetUp();
            Send(0x07FF, {0x0440 | c.bass, 0x0480 | c.treble});
            double in = 0, out = 0;
            for (int32_t frame = 0; frame < 4; ++frame) {  // the last one measured, the filters settled
                const std::vector<int32_t> ym = Sine(hz, 4000, frame);
                const std::vector<int32_t> mixed = Frame(ym);
                in = Rms(ym, 1, 0);
                out = Rms(mixed, 2, 0);
            }
            const double expected = hz < 1000 ? c.lowDb : c.highDb;
            const double tolerance = expected == 0 ? 0.3 : 1.0;  // a first-order shelf nears its full gain
            EXPECT_NEAR(20 * std::log10(out / in), expected, tolerance)
                << "bass " << c.bass << " treble " << c.treble << " at " << hz << " Hz";
        }
}

}  // namespace
