// The display output against the fake device: the start with its fall-backs and errors, the
// two lock paths, the present / lost / reset cycle, the vertical-blank wait, clear, the buffer
// sync and the release.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chips/shifter/shifter_interface.h"
#include "frontend/display/display_output.h"
#include "frontend/display/tests/fake_display.h"
#include "frontend/display/tests/host_stand_ins.h"
#include "machine/host.h"
#include "machine/settings.h"

namespace {

using Calls = std::vector<std::string>;

// The renderer draws a frame whose picture differs from the one before.
void NewPicture() { ++GetFrameBuffer()[kFrameWidth * kFrameHeight / 2]; }

// One frame as the frame end shows it: lock, copy (left to the tests), unlock, present.
void ShowFrame() {
    // A lock without a pointer means there is nothing to copy, because the device is lost or the
    // window already shows this picture, so the unlock is skipped. The present is called in both
    // cases: it decides for itself whether to present, to test a lost device or to do nothing.
    if (DisplayLockScreen().bits) DisplayUnlockScreen();
    DisplayPresent();
}

// Runs the display output on a fake shell and device that write each call into one log. The tests
// compare that log as a whole, so they check the order of the calls and the absence of extra ones
// as well as their results.
class DisplayOutputTest : public ::testing::Test {
protected:
    // The tests with a table of cases also call this by hand before each case, so it has to clean
    // up after a running display as well as prepare a fresh one. It leaves the shell's noDirect3d
    // and failFullScreenDevice as they are; a test that sets them has to put them back itself.
    void SetUp() override {
        // The release comes first, while the device of the previous case still exists. Its calls
        // land in the log, which is why the log is emptied further down and not before.
        DisplayRelease();
        g_Adapter = nullptr;
        g_PresentParity = 0;
        g_bFullscreen = g_bForceDesktop = g_VideoAdapter = g_VideoRefresh = 0;
        g_bUseTexture = g_bUseTextureFiltering = g_ForceVBLSync = 0;
        // With frame skip 1 and the sync off, no present waits for the vertical blank, so the
        // tests about other things never read the raster.
        g_FrameSkip = 1;
        g_Host.Reset();
        log_.Take();
        device_ = nullptr;
    }
    // Releases the device while the log and the shell are still alive; the members of the fixture
    // are destroyed only after this has run.
    void TearDown() override { DisplayRelease(); }

    // Starts the display on the fake; textureSizes are the sizes the device creates.
    bool Start(std::vector<FakeAdapter> adapters = {FakeAdapter{}},
               std::set<std::pair<uint32_t, uint32_t>> textureSizes = {{800, 274}}, bool failDevice = false) {
        // Adapters and failure flag are written anew at each start, so a case cannot inherit them
        // from the one before.
        shell_.adapters = std::move(adapters);
        shell_.failCreateDevice = failDevice;
        // The hook is kept in the shell and runs when a device is created, so it holds its own
        // copy of the sizes. It also moves device_ to the newest device, which matters when a
        // failed full-screen device is replaced by a window's during a test.
        shell_.prepareDevice = [this, textureSizes](FakeDevice& device) {
            device.textureSizes = textureSizes;
            device_ = &device;
        };
        return DisplayStart(shell_);
    }

    // The log is declared before the shell because the shell is built with a reference to it, and
    // members are constructed in the order of their declaration.
    FakeLog log_;
    FakeShell shell_{log_};
    // Points at the fake that the display is using and does not own it. It is null until a device
    // has been created, and stale once the display has released that device.
    FakeDevice* device_ = nullptr;
};

TEST_F(DisplayOutputTest, StartCreatesTheDeviceAndTheTextureAndClearsBothBuffers) {
    ASSERT_TRUE(Start());
    // The Direct3D interface is given back as soon as the device exists, before the texture is
    // made. Clear and present come in two pairs so that both buffers of the swap chain start out
    // black, and two presents leave the parity at 0, which later tests count from.
    EXPECT_EQ(log_.Take(), (Calls{"CreateDevice 0 HAL", "Release Direct3D", "CreateTexture 800x274", "Clear", "Present",
                                  "Clear", "Present"}));
    EXPECT_TRUE(g_TextureReady);
    EXPECT_TRUE(g_TextureFilterOk);
    // SetUp has set this to 0, so a 1 here can only have been written by the start.
    EXPECT_EQ(g_bUseTexture, 1) << "a working texture turns the texture path on";
    EXPECT_EQ(g_Adapter, &g_Adapters[0]);
    EXPECT_TRUE(g_Host.messages.empty());
    const ScreenLock lock = DisplayLockScreen();
    EXPECT_NE(lock.bits, nullptr);
    EXPECT_EQ(lock.copy, ScreenCopyKind::kTexture);
    DisplayUnlockScreen();
}

TEST_F(DisplayOutputTest, TextureSizesAreTriedInOrderAndAFailureLeavesTheBackBufferPath) {
    struct Case {
        const char* name;
        std::set<std::pair<uint32_t, uint32_t>> sizes;
        uint32_t desktopFormat;
        bool started, textureReady;
        Calls tried;
        const char* message;
    };
    // The four sizes in the order they are tried; a case lists the front part of it up to the size
    // that succeeds. With 1024x512 as the one size the device creates, the first two attempts
    // fail, the third works and 1024x1024 is never asked for.
    const Calls all = {"CreateTexture 800x274", "CreateTexture 800x300", "CreateTexture 1024x512",
                       "CreateTexture 1024x1024"};
    // Without a texture the outcome hangs on the desktop format: with R5G6B5 the start succeeds on
    // the back buffer, while with format 20 it fails after all four attempts and shows the
    // message.
    const Case cases[] = {
        {"the first size", {{800, 274}, {1024, 512}}, kFormatX8R8G8B8, true, true, {all[0]}, nullptr},
        {"only a power of two", {{1024, 512}}, kFormatX8R8G8B8, true, true, {all[0], all[1], all[2]}, nullptr},
        {"none: the back buffer", {}, kFormatR5G6B5, true, false, all, nullptr},
        {"none, and no back-buffer format either",
         {},
         20,
         false,
         false,
         all,
         "Graphics Error: Your hardware does not support R5G6B5 textures.\n"
         "Please select a 16 or 32bits windowed screen mode."},
    };
    for (const Case& c : cases) {
        SetUp();
        // Turned on beforehand so that the 0 expected after the third case proves that the start
        // itself switched the texture path off.
        g_bUseTexture = 1;
        FakeAdapter adapter;
        adapter.desktop.format = c.desktopFormat;
        // The desktop's format is also given a listed mode and accepted as a device format. The
        // device can then be created in every case, and what differs between the cases comes from
        // the textures alone.
        adapter.modes.push_back({1280, 1024, 60, c.desktopFormat});
        adapter.deviceFormats.insert(c.desktopFormat);
        EXPECT_EQ(Start({adapter}, c.sizes), c.started) << c.name;
        Calls created;
        // Keeps the texture creations and drops the rest of the log, since the calls around them
        // differ between a start that succeeds and one that fails. Comparing rfind from position 0
        // with 0 is a test for a prefix.
        for (const std::string& call : log_.Take())
            if (call.rfind("CreateTexture", 0) == 0) created.push_back(call);
        EXPECT_EQ(created, c.tried) << c.name;
        EXPECT_EQ(g_TextureReady, c.textureReady) << c.name;
        EXPECT_EQ(g_bUseTexture, c.textureReady ? 1 : 0) << c.name;
        EXPECT_EQ(g_Host.messages, c.message ? Calls{c.message} : Calls{}) << c.name;
        EXPECT_EQ(g_D3dDevice != nullptr, c.started) << c.name << ": a failed start releases the device";
    }
}

// When the adapter reports no usable texture format, the start does not even try the sizes. It
// still succeeds, on the back buffer, and takes back the setting that asked for textures.
TEST_F(DisplayOutputTest, AnAdapterWithoutTexturesNeverCreatesOne) {
    FakeAdapter adapter;
    adapter.textureFormatOk = false;
    g_bUseTexture = 1;
    ASSERT_TRUE(Start({adapter}));
    for (const std::string& call : log_.Take()) EXPECT_NE(call.rfind("CreateTexture", 0), 0u) << call;
    EXPECT_EQ(g_bUseTexture, 0);
}

TEST_F(DisplayOutputTest, StartFailuresShowTheirMessageAndLeaveNoDevice) {
    struct Case {
        const char* name;
        std::vector<FakeAdapter> adapters;
        bool failDevice;
        const char* message;
    };
    // An adapter that offers neither the hardware nor the reference device counts as no adapter,
    // so it gives the same message as an empty list.
    FakeAdapter unusable;
    unusable.hal = unusable.ref = false;
    const Case cases[] = {
        {"no adapter", {}, false, "Graphics Error: Could not find any Video Adapter Kovra compatible."},
        {"no usable adapter", {unusable}, false, "Graphics Error: Could not find any Video Adapter Kovra compatible."},
        {"CreateDevice fails",
         {FakeAdapter{}},
         true,
         "Graphics Error: Unable to create a D3DDevice9.\n"
         "Check your DirectX8.1 install or your hardware video card support."},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_FALSE(Start(c.adapters, {{800, 274}}, c.failDevice)) << c.name;
        EXPECT_EQ(g_Host.messages, Calls{c.message}) << c.name;
        EXPECT_EQ(g_D3dDevice, nullptr) << c.name;
        EXPECT_EQ(DisplayLockScreen().bits, nullptr) << c.name;
        // Present and clear are called with no device at all. There is nothing to compare; the
        // check is that they return without touching a null device.
        DisplayPresent();
        DisplayClear(true);
    }
    // Both settings have to end in the same message and an empty log. In full screen that also
    // proves that no fall-back was begun, because the fall-back would have logged UseWindow.
    for (int32_t fullscreen : {0, 1}) {
        SetUp();
        g_bFullscreen = fullscreen;
        shell_.noDirect3d = true;
        EXPECT_FALSE(Start()) << "without Direct3D there is no window to fall back to";
        EXPECT_EQ(g_Host.messages,
                  Calls{"Graphics Error: Unable to create a DirectX9 Interface. (Maybe not installed)"});
        EXPECT_EQ(log_.Take(), Calls{});
        // SetUp does not clear this flag, so it is put back here for whatever starts next on this
        // shell.
        shell_.noDirect3d = false;
    }
}

// Full screen that cannot be had at the start goes on in the window, said once; the setting
// stays for the next start, which falls back the same way.
TEST_F(DisplayOutputTest, FullScreenWithoutItsModeStartsInTheWindow) {
    struct Case {
        const char* name;
        std::vector<FakeAdapter> adapters;
        bool failFullScreenDevice;
        Calls calls;
    };
    FakeAdapter oneMode;  // the desktop's mode only, as a virtual X screen lists it
    oneMode.modes = {{1280, 1024, 60, kFormatX8R8G8B8}};
    // The calls of an ordinary start in the window. A fall-back must run through all of them after
    // it has given up full screen, with nothing left out or done twice.
    const Calls window = {
        "CreateDevice 0 HAL", "Release Direct3D", "CreateTexture 800x274", "Clear", "Present", "Clear", "Present"};
    const auto after = [&window](Calls first) {
        first.insert(first.end(), window.begin(), window.end());
        return first;
    };
    // The two cases give up at different points. A missing mode is noticed before a device is
    // asked for, so the log shows just the interface's release; a refused device shows the
    // full-screen attempt first. Both then switch to the window and create the device there.
    const Case cases[] = {
        {"no full-screen mode", {oneMode}, false, after({"Release Direct3D", "UseWindow"})},
        {"the full-screen device is not created",
         {FakeAdapter{}},
         true,
         after({"CreateDevice 0 HAL full screen", "Release Direct3D", "UseWindow"})},
    };
    const std::string told = std::string("Graphics Error: ") +
                             "Kovra could not go full screen on this display, so it runs in its window.\n"
                             "On the options page, \"Use Desktop resolution\" takes the desktop's own mode for "
                             "full screen; without \"Run Kovra in fullscreen\" Kovra starts in its window.";
    for (const Case& c : cases) {
        // The second start repeats the first after a SetUp, to show that the fall-back leaves
        // nothing behind that would silence the message or change the calls the next time.
        for (int start = 1; start <= 2; ++start) {
            SetUp();
            g_bFullscreen = 1;
            shell_.failFullScreenDevice = c.failFullScreenDevice;
            ASSERT_TRUE(Start(c.adapters)) << c.name << ", start " << start;
            EXPECT_EQ(log_.Take(), c.calls) << c.name << ", start " << start;
            EXPECT_EQ(g_Host.messages, Calls{told}) << c.name << ", start " << start;
            EXPECT_FALSE(DisplayFullScreen()) << c.name;
            EXPECT_EQ(g_bFullscreen, 1) << c.name << ": the setting stays for the next start";
            EXPECT_TRUE(g_PresentParams.windowed) << c.name;
            ShowFrame();
            EXPECT_EQ(log_.Take(),
                      (Calls{"Lock texture whole, discard", "Unlock texture", "DrawQuad point", "Present"}))
                << c.name << ": the picture is drawn for the window";
            // The quad's far corner lies at the window's width, so the picture is measured for the
            // window and not for the full-screen mode that was given up.
            EXPECT_FLOAT_EQ(device_->quad[3].x, 800) << c.name;
        }
        shell_.failFullScreenDevice = false;
    }

    SetUp();
    g_bFullscreen = 1;
    // Here failDevice refuses the window's device as well. The start then fails, and the message
    // about going on in the window must not appear, since it would be untrue.
    EXPECT_FALSE(Start({oneMode}, {{800, 274}}, true)) << "the window fails too";
    EXPECT_EQ(g_Host.messages, (Calls{"Graphics Error: Unable to create a D3DDevice9.\n"
                                      "Check your DirectX8.1 install or your hardware video card support."}))
        << "only the window's error is shown";
    EXPECT_EQ(g_D3dDevice, nullptr);

    SetUp();
    g_bFullscreen = 1;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(DisplayFullScreen());
    EXPECT_EQ(log_.Take(), (Calls{"CreateDevice 0 HAL full screen", "Release Direct3D", "CreateTexture 800x274",
                                  "CoverMode 800x600", "Clear", "Present", "Clear", "Present"}))
        << "full screen that can be had covers its mode";
    EXPECT_TRUE(g_Host.messages.empty());
}

// A full-screen device whose reset fails (its mode is gone) gives way to the window, said once;
// the window's own failed resets stay as they were.
TEST_F(DisplayOutputTest, AFullScreenResetThatFailsGoesOnInTheWindow) {
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> lose;
        Calls calls;
    };
    // What follows a failed full-screen reset: the old device is dropped before the window is
    // used, and a complete start in the window comes after it, texture and both clears included.
    const Calls window = {"Release device",
                          "UseWindow",
                          "CreateDevice 0 HAL",
                          "Release Direct3D",
                          "CreateTexture 800x274",
                          "Clear",
                          "Present",
                          "Clear",
                          "Present"};
    const auto then = [](Calls first, const Calls& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // The two paths release the texture at different moments. The present releases it before the
    // reset, so it comes ahead of Reset in the log; the pump resets with the texture still held,
    // and the texture goes only when the device is given up.
    const Case cases[] = {
        {"a present's reset",
         [](FakeDevice& d) {
             d.presents = {DeviceStatus::kLost};
             d.cooperativeLevels = {DeviceStatus::kNotReset};
             d.resets = {false};
             // Two presents are needed. The first is answered with lost and merely marks the
             // device; the second finds the mark, tests the device, is told that it may be reset
             // and runs into the failing reset.
             DisplayPresent();
             DisplayPresent();
         },
         then({"Present", "TestCooperativeLevel", "Release texture", "Reset"}, window)},
        {"the pump's reset",
         [](FakeDevice& d) {
             d.cooperativeLevels = {DeviceStatus::kNotReset};
             d.resets = {false};
             DisplayResetIfResettable();
         },
         then({"TestCooperativeLevel", "Reset", "Release texture"}, window)},
    };
    for (const Case& c : cases) {
        SetUp();
        g_bFullscreen = 1;
        ASSERT_TRUE(Start()) << c.name;
        log_.Take();
        c.lose(*device_);
        EXPECT_EQ(log_.Take(), c.calls) << c.name;
        EXPECT_EQ(g_Host.messages.size(), 1u) << c.name;
        EXPECT_FALSE(DisplayFullScreen()) << c.name;
        EXPECT_FALSE(g_DeviceLost) << c.name;
        EXPECT_TRUE(g_PresentParams.windowed) << c.name;
        EXPECT_EQ(g_bFullscreen, 1) << c.name;

        // device_ is now the window's device, set by the hook in Start. Its reset is made to fail
        // too, which must cause neither another change of device nor a second message.
        device_->cooperativeLevels = {DeviceStatus::kNotReset};
        device_->resets = {false};
        DisplayResetIfResettable();
        EXPECT_EQ(log_.Take(), (Calls{"TestCooperativeLevel", "Reset"})) << c.name << ": the window stays";
        EXPECT_EQ(g_Host.messages.size(), 1u) << c.name << ": said once";
    }
}

TEST_F(DisplayOutputTest, TheSettingsAreCorrectedAndThePresentParametersFollowThem) {
    // Three settings that cannot all be met: adapter 7 of two and a rate of 100 that the mode does
    // not have. The start writes the corrected values back into the settings, and the present
    // parameters are built from those.
    g_VideoAdapter = 7;
    g_bFullscreen = 1;
    g_VideoRefresh = 100;
    FakeAdapter adapter;
    ASSERT_TRUE(Start({adapter, adapter}));
    EXPECT_EQ(g_VideoAdapter, 0) << "an adapter out of range becomes the first";
    EXPECT_EQ(g_VideoRefresh, 60) << "a rate the mode does not list becomes its first";
    EXPECT_FALSE(g_PresentParams.windowed);
    EXPECT_EQ(g_PresentParams.backBufferWidth, 800u);
    EXPECT_EQ(g_PresentParams.backBufferHeight, 600u);
    EXPECT_EQ(g_PresentParams.refresh, 60u);

    // The counter-check: values that are in range and listed must come through untouched, and the
    // second adapter's number must reach the device's creation.
    SetUp();
    g_VideoAdapter = 1;
    g_bFullscreen = 1;
    g_VideoRefresh = 85;
    ASSERT_TRUE(Start({adapter, adapter}));
    EXPECT_EQ(g_VideoAdapter, 1);
    EXPECT_EQ(g_VideoRefresh, 85);
    EXPECT_EQ(log_.Take()[0], "CreateDevice 1 HAL full screen");
}

// A texture of exactly 800x274 is overwritten completely by a frame, so it can be locked whole and
// its old content discarded. A larger one is locked just in the rectangle that the picture fills.
TEST_F(DisplayOutputTest, TheTextureIsLockedWholeOnlyAtItsExactSize) {
    struct Case {
        std::set<std::pair<uint32_t, uint32_t>> sizes;
        const char* lock;
    };
    for (const Case& c : {Case{{{800, 274}}, "Lock texture whole, discard"}, Case{{{800, 300}}, "Lock texture 800x274"},
                          Case{{{1024, 1024}}, "Lock texture 800x274"}}) {
        SetUp();
        ASSERT_TRUE(Start({FakeAdapter{}}, c.sizes));
        log_.Take();
        const ScreenLock lock = DisplayLockScreen();
        ASSERT_NE(lock.bits, nullptr) << c.lock;
        // The texture has two bytes a pixel, and the pitch follows the texture's width, not the
        // picture's: 1600 for a texture 800 wide, 2048 for one 1024 wide. A copy that stepped by
        // 1600 in the wider texture would shear the picture.
        EXPECT_EQ(lock.pitchBytes, static_cast<int32_t>(device_->lastTexture->Width() * 2)) << c.lock;
        EXPECT_EQ(lock.copy, ScreenCopyKind::kTexture) << c.lock;
        EXPECT_EQ(DisplayLockScreen().bits, nullptr) << "no second lock before the unlock";
        DisplayUnlockScreen();
        // The quad is drawn by the unlock, once the texture is no longer locked. The refused
        // second lock has left no trace in the log.
        EXPECT_EQ(log_.Take(), (Calls{c.lock, "Unlock texture", "DrawQuad point"})) << c.lock;
        EXPECT_EQ(device_->drawnTexture, device_->lastTexture);
    }
}

TEST_F(DisplayOutputTest, TheQuadIsFilteredWhenAskedAndStretchedOverTheBackBuffer) {
    struct Case {
        bool fullscreen, filtering;
        float width, height;
        const char* draw;
    };
    FakeAdapter adapter;
    // Erasing the entries at index 2 and 3 makes full screen settle on 1024x768, a size that
    // differs from the window's, so the two cases expect different corners.
    adapter.modes.erase(adapter.modes.begin() + 2, adapter.modes.begin() + 4);  // no 800x600 R5G6B5
    for (const Case& c :
         {Case{false, true, 800, 548, "DrawQuad linear"}, Case{true, false, 1024, 768, "DrawQuad point"}}) {
        SetUp();
        g_bFullscreen = c.fullscreen;
        g_bUseTextureFiltering = c.filtering;
        ASSERT_TRUE(Start({adapter}));
        log_.Take();
        ASSERT_NE(DisplayLockScreen().bits, nullptr);
        DisplayUnlockScreen();
        EXPECT_EQ(log_.Take().back(), c.draw);
        // The fourth corner has to equal the back buffer's size: 800x548 in the window, which
        // doubles the 274 lines, and 1024x768 in full screen, where the picture is stretched to
        // fill the mode.
        EXPECT_FLOAT_EQ(device_->quad[3].x, c.width);
        EXPECT_FLOAT_EQ(device_->quad[3].y, c.height);
    }
}

// On this path the caller writes straight into the back buffer, so the lock checks size, pitch and
// format before it hands out a pointer. Whatever has been obtained by the time a check fails is
// given back by the lock itself.
TEST_F(DisplayOutputTest, TheBackBufferIsLockedAtThePicturesPlaceInItsOwnFormatOrNotAtAll) {
    struct Case {
        const char* name;
        bool fullscreen;
        uint32_t width, height;
        int32_t pitch;
        uint32_t format;  // the back buffer's own; the mode's is R5G6B5
        bool getFails, lockFails;
        int64_t offset;  // -1: no pointer
        ScreenCopyKind copy;
        Calls calls;
    };
    const Calls locked = {"Get back buffer", "Lock back buffer"};
    // The calls when the back buffer could be locked but its description does not suit the copy:
    // it is unlocked and released within the same lock call, because the caller gets no pointer
    // and would not unlock it.
    const Calls refused = {"Get back buffer", "Lock back buffer", "Unlock back buffer", "Release back buffer"};
    constexpr uint32_t kOtherFormat = 21;  // A8R8G8B8
    // The offsets centre the 800x548 picture. In 1024x768 that leaves (768-548)/2 = 110 lines
    // above and (1024-800)/2 = 112 pixels on the left, which is 224 bytes at two bytes a pixel and
    // 448 at four. The short pitch is refused because 800 pixels of four bytes need 3200 bytes,
    // not 1600.
    const Case cases[] = {
        {"window", false, 800, 548, 1600, kFormatR5G6B5, false, false, 0, ScreenCopyKind::kRgb565Doubled, locked},
        {"full screen 1024x768 R5G6B5", true, 1024, 768, 2048, kFormatR5G6B5, false, false, 110 * 2048 + 224,
         ScreenCopyKind::kRgb565Doubled, locked},
        {"a 32-bit back buffer in a 16-bit mode", false, 800, 548, 3200, kFormatX8R8G8B8, false, false, 0,
         ScreenCopyKind::kRgb32Doubled, locked},
        {"full screen, a 32-bit back buffer centred by its own pixel size", true, 1024, 768, 4096, kFormatX8R8G8B8,
         false, false, 110 * 4096 + 448, ScreenCopyKind::kRgb32Doubled, locked},
        {"a pitch too short for the back buffer's own format", false, 800, 548, 1600, kFormatX8R8G8B8, false, false, -1,
         ScreenCopyKind::kNone, refused},
        {"a format the copy cannot write", false, 800, 548, 3200, kOtherFormat, false, false, -1, ScreenCopyKind::kNone,
         refused},
        {"full screen back buffer smaller than the picture", true, 640, 480, 1280, kFormatR5G6B5, false, false, -1,
         ScreenCopyKind::kNone, refused},
        {"no back buffer",
         false,
         800,
         548,
         1600,
         kFormatR5G6B5,
         true,
         false,
         -1,
         ScreenCopyKind::kNone,
         {"Get back buffer"}},
        {"the lock fails",
         false,
         800,
         548,
         1600,
         kFormatR5G6B5,
         false,
         true,
         -1,
         ScreenCopyKind::kNone,
         {"Get back buffer", "Lock back buffer", "Release back buffer"}},
    };
    FakeAdapter adapter;
    adapter.desktop.format = kFormatR5G6B5;
    adapter.modes.erase(adapter.modes.begin() + 2, adapter.modes.begin() + 4);  // full screen: 1024x768 R5G6B5
    adapter.modes.push_back({1280, 1024, 60, kFormatR5G6B5});
    for (const Case& c : cases) {
        SetUp();
        g_bFullscreen = c.fullscreen;
        ASSERT_TRUE(Start({adapter})) << c.name;
        // Set after the start, because a start that gets a texture turns the setting on again.
        g_bUseTexture = 0;  // the back-buffer path, though a texture exists
        // Replaces the fake's back buffer after the start, so its format can differ from the
        // mode's. The pixels cover pitch times height, which lets the returned pointer be measured
        // from their beginning.
        device_->backBuffer = {c.width,
                               c.height,
                               c.pitch,
                               c.format,
                               c.getFails,
                               c.lockFails,
                               std::vector<uint8_t>(size_t(c.pitch) * c.height)};
        log_.Take();
        const ScreenLock lock = DisplayLockScreen();
        if (c.offset < 0) {
            EXPECT_EQ(lock.bits, nullptr) << c.name;
        } else {
            ASSERT_NE(lock.bits, nullptr) << c.name;
            EXPECT_EQ(static_cast<uint8_t*>(lock.bits) - device_->backBuffer.pixels.data(), c.offset) << c.name;
            EXPECT_EQ(lock.pitchBytes, c.pitch) << c.name;
        }
        EXPECT_EQ(lock.copy, c.copy) << c.name;
        EXPECT_EQ(log_.Take(), c.calls) << c.name;
        DisplayUnlockScreen();
        // After a refused lock the unlock has to do nothing, as the lock has already cleaned up; a
        // second release here would be one too many.
        EXPECT_EQ(log_.Take(), c.offset < 0 ? Calls{} : (Calls{"Unlock back buffer", "Release back buffer"})) << c.name;
        EXPECT_EQ(g_BackBufferSurface, nullptr) << c.name;
    }
}

// The copy is what was locked: a setting changed between the lock and the unlock (the options
// page, or a test writing it from outside) changes the next frame only.
TEST_F(DisplayOutputTest, ASettingChangedWhileLockedTakesEffectAtTheNextLock) {
    ASSERT_TRUE(Start());
    log_.Take();
    const ScreenLock texture = DisplayLockScreen();
    // The unlock must go by the path the lock took. If it read the setting again, it would look
    // for a back buffer that was never obtained and leave the texture locked.
    g_bUseTexture = 0;
    EXPECT_EQ(texture.copy, ScreenCopyKind::kTexture);
    DisplayUnlockScreen();
    EXPECT_EQ(log_.Take(), (Calls{"Lock texture whole, discard", "Unlock texture", "DrawQuad point"}));
    const ScreenLock backBuffer = DisplayLockScreen();
    // The same in the other direction: the back buffer must still be unlocked and released, and no
    // quad drawn, although the setting now says texture.
    g_bUseTexture = 1;
    EXPECT_EQ(backBuffer.copy, ScreenCopyKind::kRgb32Doubled);
    DisplayUnlockScreen();
    EXPECT_EQ(log_.Take(), (Calls{"Get back buffer", "Lock back buffer", "Unlock back buffer", "Release back buffer"}));
}

TEST_F(DisplayOutputTest, ATexturePitchShorterThanALineGivesNoPointer) {
    ASSERT_TRUE(Start());
    // A line of the picture takes 800 * 2 = 1600 bytes. With a pitch of 800 the lines would
    // overlap and the last ones run past the locked memory, so the lock refuses.
    device_->lastTexture->pitch = 800;
    log_.Take();
    EXPECT_EQ(DisplayLockScreen().bits, nullptr);
    DisplayUnlockScreen();
    EXPECT_EQ(log_.Take(), (Calls{"Lock texture whole, discard", "Unlock texture"})) << "unlocked, no quad drawn";
    EXPECT_EQ(DisplayLockScreen().bits, nullptr) << "no lock is left held";
    log_.Take();
}

// One present after another, each with what the device answers and what must follow.
TEST_F(DisplayOutputTest, ALostDeviceIsTestedInsteadOfPresentedAndResetWhenItMayBe) {
    // One row for one present. The rows run in order on the same device, so each starts from the
    // state the previous one left, and a row cannot be moved or removed alone. The parity shows
    // this: it changes on a successful present and stays on a lost or failed one.
    struct Step {
        const char* name;
        std::vector<DeviceStatus> present, cooperative;
        std::vector<bool> reset;
        Calls calls;
        bool lostAfter, textureAfter;
        int32_t parityAfter;
        uint32_t slept;
    };
    using S = DeviceStatus;
    // A successful reset does not end the lost state; the device counts as usable only when the
    // next present's test says so. In that second reset row no texture is released, because the
    // failed reset before it has already let it go. Each present that finds the device marked as
    // lost sleeps 10 ms, so waiting does not take the whole processor.
    const Step steps[] = {
        {"a present", {S::kOk}, {}, {}, {"Present"}, false, true, 1, 0},
        {"the present finds the device lost", {S::kLost}, {}, {}, {"Present"}, true, true, 1, 0},
        {"still lost: only tested", {}, {S::kLost}, {}, {"TestCooperativeLevel"}, true, true, 1, 10},
        {"may be reset: a failing reset",
         {},
         {S::kNotReset},
         {false},
         {"TestCooperativeLevel", "Release texture", "Reset"},
         true,
         false,
         1,
         10},
        {"may be reset: reset and the texture again",
         {},
         {S::kNotReset},
         {true},
         {"TestCooperativeLevel", "Reset", "CreateTexture 800x274"},
         true,
         true,
         1,
         10},
        {"usable again", {}, {S::kOk}, {}, {"TestCooperativeLevel"}, false, true, 1, 10},
        {"presents again", {S::kOk}, {}, {}, {"Present"}, false, true, 0, 0},
        {"another failure is dropped", {S::kFailed}, {}, {}, {"Present"}, false, true, 0, 0},
        {"and the next present goes on", {S::kOk}, {}, {}, {"Present"}, false, true, 1, 0},
    };
    ASSERT_TRUE(Start());
    log_.Take();
    for (const Step& s : steps) {
        // The answers are replaced, not added to, so one left over from a row cannot be taken for
        // the next row's.
        device_->presents.assign(s.present.begin(), s.present.end());
        device_->cooperativeLevels.assign(s.cooperative.begin(), s.cooperative.end());
        device_->resets.assign(s.reset.begin(), s.reset.end());
        g_Host.sleptMs = 0;
        DisplayPresent();
        EXPECT_EQ(log_.Take(), s.calls) << s.name;
        EXPECT_EQ(g_DeviceLost, s.lostAfter) << s.name;
        // Without a change the window could refuse the lock because it already shows the picture.
        // A new picture leaves the lost device as the one reason for a null pointer.
        NewPicture();
        const ScreenLock lock = DisplayLockScreen();
        EXPECT_EQ(lock.bits == nullptr, s.lostAfter) << s.name << ": nothing is locked while the device is lost";
        if (lock.bits) DisplayUnlockScreen();
        log_.Take();
        EXPECT_EQ(g_TextureReady, s.textureAfter) << s.name;
        EXPECT_EQ(g_PresentParity, s.parityAfter) << s.name;
        EXPECT_EQ(g_Host.sleptMs, s.slept) << s.name;
    }
}

// In a window a frame whose picture the window shows already is neither copied nor presented;
// whatever may have changed the window or the way the picture is drawn presents again.
TEST_F(DisplayOutputTest, AWindowKeepsAnUnchangedPictureUntilSomethingMayHaveChangedIt) {
    struct Step {
        const char* name;
        std::function<void(FakeDevice&)> before;  // runs before the frame; its calls are logged with it
        Calls calls;
    };
    const auto nothing = [](FakeDevice&) {};
    // The calls of a frame that is kept: the lock asks the device whether it still works and then
    // gives no pointer, and the present that follows does nothing.
    const Calls kept = {"TestCooperativeLevel"};
    const Calls texture = {"Lock texture whole, discard", "Unlock texture", "DrawQuad point", "Present"};
    const Calls backBuffer = {"Get back buffer", "Lock back buffer", "Unlock back buffer", "Release back buffer",
                              "Present"};
    const auto then = [](Calls first, const Calls& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    using S = DeviceStatus;
    // The rows build on each other. After a reset, a clear or a failed present, the picture last
    // shown no longer counts, so the next frame is sent although no pixel has changed. A lost
    // answer to the test also prevents keeping the frame: it is copied and presented, and that
    // present is what discovers the loss.
    const Step steps[] = {
        {"the first frame", nothing, texture},
        {"the same picture", nothing, kept},
        {"and again", nothing, kept},
        {"a pixel changed", [](FakeDevice&) { NewPicture(); }, texture},
        {"the same picture", nothing, kept},
        {"the window drawn again", [](FakeDevice&) { DisplayForgetPicture(); }, texture},
        {"filtering turned on",
         [](FakeDevice&) { g_bUseTextureFiltering = 1; },
         {"Lock texture whole, discard", "Unlock texture", "DrawQuad linear", "Present"}},
        {"the back-buffer path", [](FakeDevice&) { g_bUseTexture = 0; }, backBuffer},
        {"the same picture", nothing, kept},
        {"a clear", [](FakeDevice&) { DisplayClear(false); }, then({"Clear", "Present"}, backBuffer)},
        {"a device that does not work is presented to",
         [](FakeDevice& d) { d.cooperativeLevels = {S::kLost}, d.presents = {S::kLost}; }, then(kept, backBuffer)},
        {"lost: reset",
         [](FakeDevice& d) { d.cooperativeLevels = {S::kNotReset}; },
         {"TestCooperativeLevel", "Release texture", "Reset", "CreateTexture 800x274"}},
        {"usable again", [](FakeDevice& d) { d.cooperativeLevels = {S::kOk}; }, {"TestCooperativeLevel"}},
        {"after the reset the picture is presented", nothing, backBuffer},
        {"the same picture", nothing, kept},
        {"a failed present", [](FakeDevice& d) { NewPicture(), d.presents = {S::kFailed}; }, backBuffer},
        {"the same picture after a failed present", nothing, backBuffer},
        {"the pump's reset", [](FakeDevice& d) { d.cooperativeLevels = {S::kNotReset}, DisplayResetIfResettable(); },
         then({"TestCooperativeLevel", "Reset"}, backBuffer)},
        {"the same picture", nothing, kept},
    };
    ASSERT_TRUE(Start());
    log_.Take();
    for (const Step& s : steps) {
        const int32_t parity = g_PresentParity;
        s.before(*device_);
        ShowFrame();
        const Calls calls = log_.Take();
        EXPECT_EQ(calls, s.calls) << s.name;
        // This also catches the row in which a lost device becomes usable again, whose calls are
        // the same. Nothing is presented there either, so the parity must stand still in it too.
        if (calls == kept) {
            EXPECT_EQ(g_PresentParity, parity) << s.name << ": nothing was presented";
        }
    }
}

// The picture is the same in all three frames, yet each is copied and presented. The log has no
// TestCooperativeLevel, so in full screen the shortcut for unchanged pictures is not even
// considered.
TEST_F(DisplayOutputTest, FullScreenPresentsEveryFrame) {
    g_bFullscreen = 1;
    ASSERT_TRUE(Start());
    log_.Take();
    for (int i = 0; i < 3; ++i) {
        ShowFrame();
        EXPECT_EQ(log_.Take(), (Calls{"Lock texture whole, discard", "Unlock texture", "DrawQuad point", "Present"}));
    }
}

TEST_F(DisplayOutputTest, TheResetTakesTheCreationsPresentParameters) {
    g_bFullscreen = 1;
    ASSERT_TRUE(Start());
    device_->presents = {DeviceStatus::kLost};
    device_->cooperativeLevels = {DeviceStatus::kNotReset};
    DisplayPresent();
    // The first present learns of the loss and the second does the reset, whose parameters the
    // fake has kept for the checks below.
    DisplayPresent();
    EXPECT_FALSE(device_->resetParams.windowed);
    EXPECT_EQ(device_->resetParams.backBufferWidth, 800u);
    EXPECT_EQ(device_->resetParams.backBufferFormat, kFormatR5G6B5);
}

// Direct3D 9 accepts a reset only once a lost device reports that it may be reset, so the pump
// asks first and leaves a working or still lost device alone.
TEST_F(DisplayOutputTest, ThePumpResetsADeviceOnlyWhenItMayBeReset) {
    ASSERT_TRUE(Start());
    struct Case {
        DeviceStatus status;
        Calls calls;
    };
    for (const Case& c :
         {Case{DeviceStatus::kOk, {"TestCooperativeLevel"}}, Case{DeviceStatus::kLost, {"TestCooperativeLevel"}},
          Case{DeviceStatus::kNotReset, {"TestCooperativeLevel", "Reset"}}}) {
        log_.Take();
        device_->cooperativeLevels = {c.status};
        DisplayResetIfResettable();
        EXPECT_EQ(log_.Take(), c.calls);
    }
}

// A blank counts once the raster has been seen in it and then out of it again, so the wait ends on
// the read after the last blank. The number of reads shows exactly where it stopped.
TEST_F(DisplayOutputTest, FullScreenWithVblSyncWaitsForFrameSkipBlanksWithinABound) {
    struct Case {
        const char* name;
        bool fullscreen, sync;
        int32_t frameSkip;
        std::vector<bool> raster;
        bool stays;
        int32_t reads;  // raster reads; -1: the wait ran into its bound
    };
    const std::vector<bool> threeBlanks = {false, false, true, false, true, true, false, false, false, true, false};
    // In threeBlanks the true runs are read 3, reads 5 and 6, and read 10; read 11 is false and
    // ends the wait. With frame skip 2 the sequence of five holds two blanks and is read to its
    // end. A raster status that cannot be read ends the wait at once, after one read.
    const Case cases[] = {
        {"three blanks", true, true, 3, threeBlanks, false, 11},
        {"a blank in progress counts", true, true, 3, {true, true, false, true, false, true, false}, false, 7},
        {"one blank", true, true, 2, {false, true, false, true, false}, false, 5},
        {"in a window no wait", false, true, 3, threeBlanks, false, 0},
        {"without the sync no wait", true, false, 3, threeBlanks, false, 0},
        {"frame skip 1 no wait", true, true, 1, threeBlanks, false, 0},
        {"an unreadable raster status", true, true, 3, {}, false, 1},
        {"a raster that never shows a blank", true, true, 3, {false}, true, -1},
        {"a raster that never leaves the blank", true, true, 3, {true}, true, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        g_bFullscreen = c.fullscreen;
        ASSERT_TRUE(Start()) << c.name;
        // Sync and frame skip are set after the start, so that the start's own two presents
        // neither wait nor use up the prepared raster answers.
        g_ForceVBLSync = c.sync;
        g_FrameSkip = c.frameSkip;
        device_->raster.assign(c.raster.begin(), c.raster.end());
        // Makes the fake repeat its last answer for ever. Such a raster would hold the present in
        // its loop, so here the clock has to end the wait.
        device_->rasterStays = c.stays;
        device_->rasterReads = 0;
        g_Host.nowMs = 0;
        DisplayPresent();
        if (c.reads >= 0) {
            EXPECT_EQ(device_->rasterReads, c.reads) << c.name;
        } else {
            // The bound is 50 ms for each of the three blanks, with 2 ms of tolerance: 152 ms on
            // the fake clock. The check for more than 10 reads makes sure that the wait really
            // polled and did not give up at once.
            EXPECT_LE(g_Host.nowMs, 3 * 50 + 2u) << c.name << ": the wait outlived its bound";
            EXPECT_GT(device_->rasterReads, 10) << c.name;
        }
    }
}

// The parity tells which of the two buffers is next. The start leaves it at 0, a single clear
// makes it 1, and the sync presents once to bring it back to 0. A second sync finds it even and
// does nothing.
TEST_F(DisplayOutputTest, ClearPresentsOnceOrTwiceAndSyncEvensTheParity) {
    ASSERT_TRUE(Start());
    log_.Take();
    DisplayClear(false);
    EXPECT_EQ(log_.Take(), (Calls{"Clear", "Present"}));
    EXPECT_EQ(g_PresentParity, 1);
    DisplaySyncBuffers();
    EXPECT_EQ(log_.Take(), Calls{"Present"});
    EXPECT_EQ(g_PresentParity, 0);
    DisplaySyncBuffers();
    EXPECT_EQ(log_.Take(), Calls{});
    DisplayClear(true);
    EXPECT_EQ(log_.Take(), (Calls{"Clear", "Present", "Clear", "Present"}));
}

TEST_F(DisplayOutputTest, AfterTheReleaseEveryOperationReturnsAtOnce) {
    ASSERT_TRUE(Start());
    log_.Take();
    DisplayRelease();
    // The texture goes before the device that made it, and the pointers and the ready flag are
    // cleared with them; the calls below depend on that to see that there is no display.
    EXPECT_EQ(log_.Take(), (Calls{"Release texture", "Release device"}));
    EXPECT_EQ(g_D3dDevice, nullptr);
    EXPECT_EQ(g_DisplayTexture, nullptr);
    EXPECT_FALSE(g_TextureReady);
    EXPECT_EQ(DisplayLockScreen().bits, nullptr);
    DisplayUnlockScreen();
    DisplayPresent();
    DisplayClear(true);
    DisplaySyncBuffers();
    DisplayResetIfResettable();
    // A second release must be harmless, since SetUp and TearDown both release without asking
    // whether a display is running.
    DisplayRelease();
    EXPECT_EQ(log_.Take(), Calls{});
}

}  // namespace
