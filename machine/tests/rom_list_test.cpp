// The ROM list and loading TOS and cartridge images from untrusted files.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "machine/rom_list.h"
#include "machine/tests/machine_fixture.h"

namespace {

std::string TempPath(const std::string& name) { return ::testing::TempDir() + name; }

// A TOS-like file: the short branch, a reset PC and the base at offset 8.
std::string MakeImage(const std::string& name, uint32_t size, uint16_t first, uint32_t base) {
    // The filler after the header is 0x4E in every byte, so the contents past offset 12 say
    // nothing about the base.
    std::vector<uint8_t> bytes(size, 0x4E);
    // The words are laid out high byte first, as the 68000 reads them: first word, 0x0100, the
    // reset PC at offset 4 and the base at 8. The 0x30 is added to the low byte alone, with no
    // carry, which holds while that byte of the base is below 0xD0: 0xFC0000 gives a reset PC of
    // 0xFC0030.
    const uint8_t header[12] = {uint8_t(first >> 8),
                                uint8_t(first),
                                1,
                                0,
                                uint8_t(base >> 24),
                                uint8_t(base >> 16),
                                uint8_t(base >> 8),
                                uint8_t(base + 0x30),
                                uint8_t(base >> 24),
                                uint8_t(base >> 16),
                                uint8_t(base >> 8),
                                uint8_t(base)};
    // A size of 0 gives an empty vector, whose data() may be null, so the copy is skipped; a size
    // under 12 would take only the part of the header that fits.
    if (size) std::memcpy(bytes.data(), header, std::min<size_t>(size, sizeof header));
    const std::string path = TempPath(name);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the path is handed to a loader.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
    return path;
}

// A 64-byte file beginning with the given bytes.
std::string MakeHeaderFile(const std::string& name, std::vector<uint8_t> first) {
    // Zeros fill the rest, so only the given bytes can decide which kind the list sees.
    first.resize(64, 0);
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(first.data()), 64);
    return path;
}

bool RomAreaAllOnes() {
    for (uint32_t i = 0; i < kStRomBytes; ++i)
        if (g_StRomHost[i] != 0xFF) return false;
    return true;
}

// One image to build and the outcome expected of it. The refusal is only the middle of the
// message: the test puts the path before it and a full stop after it.
struct TosCase {
    const char* name;
    uint32_t size;
    uint16_t first;
    uint32_t base;
    const char* refusal;  // null: it loads
};

class TosCases : public MachineTest, public ::testing::WithParamInterface<TosCase> {};

// Everything is checked before the ROM area changes: a refused image leaves the running TOS.
TEST_P(TosCases, LoadOrRefuse) {
    const TosCase& c = GetParam();
    // A good 192 KB image is loaded first, so that each refusal has a running TOS to leave alone;
    // the copy of the ROM area is taken before the second load.
    const std::string running = MakeImage("good.img", 0x30000, 0x602E, 0xFC0000);
    ASSERT_TRUE(LoadTosImage(running.c_str()));
    const std::vector<uint8_t> rom(g_StRomHost, g_StRomHost + kStRomBytes);
    const std::string path = MakeImage(std::string(c.name) + ".img", c.size, c.first, c.base);
    std::string error;
    EXPECT_EQ(LoadTosImage(path.c_str(), &error), c.refusal == nullptr) << c.name;
    EXPECT_TRUE(g_TosLoaded);
    if (c.refusal) {
        EXPECT_EQ(error, "The TOS image " + path + " " + c.refusal + ".");
        EXPECT_TRUE(std::equal(rom.begin(), rom.end(), g_StRomHost)) << "the running TOS stays";
        EXPECT_EQ(g_TosPath, running);
        EXPECT_EQ(g_RomBase, 0xFC0000u);
        // The end of a range is inclusive: 0xFC0000 + 0x30000 - 1 = 0xFEFFFF, still the range of
        // the first image.
        EXPECT_EQ(g_FetchMap[1].high, 0xFEFFFFu);
        return;
    }
    EXPECT_EQ(g_RomBase, c.base);
    EXPECT_EQ(g_FetchMap[1].low, c.base);
    EXPECT_EQ(g_FetchMap[1].high, c.base + c.size - 1);
    EXPECT_EQ(FindMapEntry(g_UserReadWordMap, g_StRomHost)->high, c.base + c.size - 1);
    EXPECT_EQ(StRamReadLong(4), c.base + 0x30) << "the reset PC copied to RAM";
    EXPECT_EQ(g_TosPath, path);
}

// Each refused row is meant to fail on one point. A base of 0xFC0000 goes with 0x30000 bytes
// (196608), 0xE00000 with 0x40000 (262144), and 0x40002 is one word over the limit. The empty file
// is refused for its missing header, not for its size.
const TosCase kTosCases[] = {
    {"tos192", 0x30000, 0x602E, 0xFC0000, nullptr},
    {"tos256", 0x40000, 0x601E, 0xE00000, nullptr},
    {"too_long", 0x40002, 0x602E, 0xE00000, "is larger than 256 KB"},
    {"cut_short", 100000, 0x602E, 0xFC0000, "is 100000 bytes where a TOS image for its base is 196608"},
    {"192_kb_at_e00000", 0x30000, 0x602E, 0xE00000, "is 196608 bytes where a TOS image for its base is 262144"},
    {"256_kb_at_fc0000", 0x40000, 0x602E, 0xFC0000, "is 262144 bytes where a TOS image for its base is 196608"},
    {"not_a_tos", 0x30000, 0x4E71, 0xFC0000, "is not a TOS image"},
    {"odd_base", 0x40000, 0x602E, 0xE00001, "names a base address where no ROM can be"},
    {"base_in_ram", 0x40000, 0x602E, 0x100000, "names a base address where no ROM can be"},
    {"over_the_cartridge", 0x40000, 0x602E, 0xF90000, "names a base address where no ROM can be"},
    {"into_the_io_page", 0x40000, 0x602E, 0xFD0000, "names a base address where no ROM can be"},
    {"empty", 0, 0x602E, 0xFC0000, "is not a TOS image"},
};
// GoogleTest takes only letters, digits and underscores in these names and needs them unique; the
// same name also makes the image's file name.
INSTANTIATE_TEST_SUITE_P(Tos, TosCases, ::testing::ValuesIn(kTosCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MachineTest, TosThatIsNoRegularFileIsRefused) {
    const std::string running = MakeImage("good.img", 0x30000, 0x602E, 0xFC0000);
    ASSERT_TRUE(LoadTosImage(running.c_str()));
    std::string error;
    EXPECT_FALSE(LoadTosImage(TempPath("no such tos.img").c_str(), &error));
    EXPECT_EQ(error, "The TOS image " + TempPath("no such tos.img") + " does not exist.");
    // The temporary directory itself serves as a path that exists but is no regular file.
    EXPECT_FALSE(LoadTosImage(::testing::TempDir().c_str(), &error));
    EXPECT_EQ(error, "The TOS image " + ::testing::TempDir() + " is not a regular file.");
    EXPECT_FALSE(LoadTosImage(nullptr));
    EXPECT_EQ(g_TosPath, running);
    EXPECT_FALSE(RomAreaAllOnes());
}

TEST_F(MachineTest, CartridgeLoadsOrLeavesAllOnes) {
    const std::string good = MakeImage("cart.img", 0x20000, 0xABCD, 0xEF420000);
    EXPECT_TRUE(LoadCartridgeImage(good.c_str()));
    // File byte 0 (0xAB) is found at host index 1: the two bytes of each word are swapped in host
    // memory.
    EXPECT_EQ(g_StCartHost[1], 0xAB);
    // Unlike a refused TOS, a refused cartridge does not leave the earlier one in place: an image
    // one word over 0x20000 bytes turns the whole area to 0xFF.
    EXPECT_FALSE(LoadCartridgeImage(MakeImage("bigcart.img", 0x20002, 0xABCD, 0).c_str()));
    for (uint32_t i = 0; i < kStCartBytes; ++i) ASSERT_EQ(g_StCartHost[i], 0xFF);
}

TEST_F(MachineTest, RomListKindsIdsAndActiveFlags) {
    CRomList list;
    // The first bytes alone tell the kinds apart: 0x602E for a TOS, 0xFA52235F for a diagnostic
    // cartridge, 0xABCDEF42 for an application cartridge. Anything else is not added.
    const std::string tos = MakeHeaderFile("list_tos.img", {0x60, 0x2E});
    const std::string diag = MakeHeaderFile("list_diag.img", {0xFA, 0x52, 0x23, 0x5F});
    const std::string app = MakeHeaderFile("list_app.img", {0xAB, 0xCD, 0xEF, 0x42});
    const std::string junk = MakeHeaderFile("list_junk.img", {0x12, 0x34});
    const int32_t t = list.Add(tos.c_str());
    const int32_t d = list.Add(diag.c_str());
    const int32_t a = list.Add(app.c_str());
    EXPECT_EQ(list.Add(junk.c_str()), -1);
    std::string upper = tos;
    // The cast to unsigned char is needed because toupper is undefined for a negative char.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(list.Add(upper.c_str()), -1) << "the same path in other case";
    EXPECT_EQ(list.Add(std::string(300, 'a').c_str()), -1) << "too long a path";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IdAt(0), a) << "newest first";
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(list.IdAt(3), -1);
    EXPECT_EQ(list.GetKind(t), kRomTos);
    EXPECT_EQ(list.GetKind(d), kRomDiagnosticCart);
    EXPECT_EQ(list.GetKind(a), kRomApplicationCart);
    // The TOS and the cartridges have separate active slots, asked for with FindActive(0) and
    // FindActive(1): activating a cartridge replaces the other cartridge but not the TOS.
    list.SetActive(t);
    list.SetActive(d);
    list.SetActive(a);
    EXPECT_EQ(list.FindActive(1), a) << "one cartridge at a time";
    EXPECT_FALSE(list.IsActive(d));
    list.SetActive(a);
    EXPECT_EQ(list.FindActive(1), -1) << "activating the active one deactivates it";
    EXPECT_EQ(list.FindActive(0), t);
    // The diagnostic cartridge is made active first, so that the -1 below shows the unknown id 99
    // clearing the cartridge slot.
    list.SetActive(d);
    list.SetActive(99);
    EXPECT_EQ(list.FindActive(1), -1);
    EXPECT_EQ(list.FindActive(0), t) << "an unknown id leaves the TOS";
    list.Remove(t);
    EXPECT_EQ(list.GetPath(t), nullptr);
    list.Clear();
    EXPECT_EQ(list.Add(tos.c_str()), 0) << "ids restart after Clear";
}

}  // namespace
