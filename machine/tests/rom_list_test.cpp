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
    std::vector<uint8_t> bytes(size, 0x4E);
    const uint8_t header[12] = {uint8_t(first >> 8), uint8_t(first), 1, 0, uint8_t(base >> 24), uint8_t(base >> 16),
                                uint8_t(base >> 8), uint8_t(base + 0x30), uint8_t(base >> 24), uint8_t(base >> 16),
                                uint8_t(base >> 8), uint8_t(base)};
    if (size) std::memcpy(bytes.data(), header, std::min<size_t>(size, sizeof header));
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
    return path;
}

// A 64-byte file beginning with the given bytes.
std::string MakeHeaderFile(const std::string& name, std::vector<uint8_t> first) {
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

struct TosCase {
    const char* name;
    uint32_t size;
    uint16_t first;
    uint32_t base;
    bool loads;
};

class TosCases : public MachineTest, public ::testing::WithParamInterface<TosCase> {};

TEST_P(TosCases, LoadOrRefuse) {
    const TosCase& c = GetParam();
    ASSERT_TRUE(LoadTosImage(MakeImage("good.img", 0x30000, 0x602E, 0xFC0000).c_str()));
    const std::string path = MakeImage(std::string(c.name) + ".img", c.size, c.first, c.base);
    EXPECT_EQ(LoadTosImage(path.c_str()), c.loads) << c.name;
    EXPECT_EQ(g_TosLoaded, c.loads);
    if (!c.loads) {
        EXPECT_TRUE(RomAreaAllOnes()) << "no stale bytes";
        return;
    }
    EXPECT_EQ(g_RomBase, c.base);
    EXPECT_EQ(g_FetchMap[1].low, c.base);
    EXPECT_EQ(g_FetchMap[1].high, c.base + c.size - 1);
    EXPECT_EQ(FindMapEntry(g_UserReadWordMap, g_StRomHost)->high, c.base + c.size - 1);
    EXPECT_EQ(StRamReadLong(4), c.base + 0x30) << "the reset PC copied to RAM";
    EXPECT_EQ(g_TosPath, path);
}

const TosCase kTosCases[] = {
    {"tos192", 0x30000, 0x602E, 0xFC0000, true},
    {"tos256", 0x40000, 0x601E, 0xE00000, true},
    {"too_long", 0x40002, 0x602E, 0xE00000, false},
    {"not_a_tos", 0x30000, 0x4E71, 0xFC0000, false},
    {"odd_base", 0x30000, 0x602E, 0xFC0001, false},
    {"base_in_ram", 0x30000, 0x602E, 0x100000, false},
    {"over_the_cartridge", 0x30000, 0x602E, 0xF90000, false},
    {"into_the_io_page", 0x30000, 0x602E, 0xFD0000, false},
    {"empty", 0, 0x602E, 0xFC0000, false},
};
INSTANTIATE_TEST_SUITE_P(Tos, TosCases, ::testing::ValuesIn(kTosCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MachineTest, CartridgeLoadsOrLeavesAllOnes) {
    const std::string good = MakeImage("cart.img", 0x20000, 0xABCD, 0xEF420000);
    EXPECT_TRUE(LoadCartridgeImage(good.c_str()));
    EXPECT_EQ(g_StCartHost[1], 0xAB);
    EXPECT_FALSE(LoadCartridgeImage(MakeImage("bigcart.img", 0x20002, 0xABCD, 0).c_str()));
    for (uint32_t i = 0; i < kStCartBytes; ++i) ASSERT_EQ(g_StCartHost[i], 0xFF);
}

TEST_F(MachineTest, RomListKindsIdsAndActiveFlags) {
    CRomList list;
    const std::string tos = MakeHeaderFile("list_tos.img", {0x60, 0x2E});
    const std::string diag = MakeHeaderFile("list_diag.img", {0xFA, 0x52, 0x23, 0x5F});
    const std::string app = MakeHeaderFile("list_app.img", {0xAB, 0xCD, 0xEF, 0x42});
    const std::string junk = MakeHeaderFile("list_junk.img", {0x12, 0x34});
    const int32_t t = list.Add(tos.c_str());
    const int32_t d = list.Add(diag.c_str());
    const int32_t a = list.Add(app.c_str());
    EXPECT_EQ(list.Add(junk.c_str()), -1);
    std::string upper = tos;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(list.Add(upper.c_str()), -1) << "the same path in other case";
    EXPECT_EQ(list.Add(std::string(300, 'a').c_str()), -1) << "too long a path";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IdAt(0), a) << "newest first";
    EXPECT_EQ(list.IdAt(3), -1);
    EXPECT_EQ(list.GetKind(t), kRomTos);
    EXPECT_EQ(list.GetKind(d), kRomDiagnosticCart);
    EXPECT_EQ(list.GetKind(a), kRomApplicationCart);
    list.SetActive(t);
    list.SetActive(d);
    list.SetActive(a);
    EXPECT_EQ(list.FindActive(1), a) << "one cartridge at a time";
    EXPECT_FALSE(list.IsActive(d));
    list.SetActive(a);
    EXPECT_EQ(list.FindActive(1), -1) << "activating the active one deactivates it";
    EXPECT_EQ(list.FindActive(0), t);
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
