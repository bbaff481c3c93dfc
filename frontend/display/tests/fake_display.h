// A fake of the display port: adapters, modes and checks from plain tables, and a device that
// answers from scripts and records every call in order ("Present", "Reset", "Lock texture
// whole"...), so that the tests see the sequence the display output makes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/display/display_port.h"

// Answers for one adapter, read straight from these fields by FakeSystem. Untouched, they describe
// a working adapter with a 1280x1024 desktop, four X8R8G8B8 modes and three R5G6B5 modes, so a
// test changes only the field it is about.
struct FakeAdapter {
    bool identifierOk = true;
    bool desktopOk = true;
    DisplayMode desktop = {1280, 1024, 60, kFormatX8R8G8B8};
    std::vector<DisplayMode> modes = {{1280, 1024, 60, kFormatX8R8G8B8}, {1280, 1024, 75, kFormatX8R8G8B8},
                                      {800, 600, 60, kFormatR5G6B5},     {800, 600, 85, kFormatR5G6B5},
                                      {1024, 768, 70, kFormatR5G6B5},    {800, 600, 60, kFormatX8R8G8B8},
                                      {1024, 768, 60, kFormatX8R8G8B8}};
    bool hal = true;  // the device-type checks of every format succeed for HAL
    bool ref = true;
    // CheckDeviceType needs both the type's flag above and the format in this set: with hal false
    // and ref true, R5G6B5 still passes for the reference type.
    std::set<uint32_t> deviceFormats = {kFormatR5G6B5, kFormatX8R8G8B8};  // formats either type presents in
    bool textureFormatOk = true;
    uint32_t maxTextureWidth = 4096, maxTextureHeight = 4096;
};

// One log is shared by reference among the shell, its systems, devices, textures and surfaces,
// which gives a single order across them. It must outlive them all, since several destructors
// still write to it.
struct FakeLog {
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
    // The calls recorded since the last Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class FakeTexture : public IDisplayTexture {
public:
    // Two bytes a texel, so 800x300 gets 480000 zeroed bytes. The size_t makes the product wide
    // before it is multiplied.
    FakeTexture(FakeLog& log, uint32_t width, uint32_t height)
        : log_(log), width_(width), height_(height), pixels_(size_t{width} * height * 2) {}
    ~FakeTexture() override { log_.Add("Release texture"); }
    bool Lock(bool wholeWithDiscard, LockedRect* out) override {
        // Logged before the failure check, so a refused lock shows in the sequence too. The text
        // for a partial lock is fixed and does not follow the texture's size.
        log_.Add(wholeWithDiscard ? "Lock texture whole, discard" : "Lock texture 800x274");
        if (failLock) return false;
        *out = {pixels_.data(), pitch ? pitch : static_cast<int32_t>(width_ * 2)};
        return true;
    }
    void Unlock() override { log_.Add("Unlock texture"); }
    uint32_t Width() const { return width_; }
    bool failLock = false;
    // Changes only what Lock reports, not the size of pixels_: the rows written times this pitch
    // must fit in width * height * 2 bytes.
    int32_t pitch = 0;  // 0: two bytes a texel

private:
    FakeLog& log_;
    uint32_t width_, height_;
    std::vector<uint8_t> pixels_;
};

// Belongs to the device and not to the surface, so a test can still read the pixels after the
// surface is released. The fields are independent: a test that changes the size, pitch or format
// also resizes pixels to match, by default 800 * 4 * 548 = 1753600 bytes.
struct FakeBackBuffer {
    uint32_t width = 800, height = 548;
    int32_t pitch = 800 * 4;
    uint32_t format = kFormatX8R8G8B8;
    bool getFails = false, lockFails = false;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 4 * 548);
};

// A view of the device's FakeBackBuffer that owns no pixels. It reads the fields at each call, so
// changes made after its creation show at once, and the device must outlive it.
class FakeSurface : public IDisplaySurface {
public:
    FakeSurface(FakeLog& log, FakeBackBuffer& buffer) : log_(log), buffer_(buffer) {}
    ~FakeSurface() override { log_.Add("Release back buffer"); }
    uint32_t Width() const override { return buffer_.width; }
    uint32_t Height() const override { return buffer_.height; }
    uint32_t Format() const override { return buffer_.format; }
    bool Lock(LockedRect* out) override {
        log_.Add("Lock back buffer");
        if (buffer_.lockFails) return false;
        *out = {buffer_.pixels.data(), buffer_.pitch};
        return true;
    }
    void Unlock() override { log_.Add("Unlock back buffer"); }

private:
    FakeLog& log_;
    FakeBackBuffer& buffer_;
};

class FakeDevice : public IDisplayDevice {
public:
    explicit FakeDevice(FakeLog& log) : log_(log) {}
    ~FakeDevice() override { log_.Add("Release device"); }

    std::unique_ptr<IDisplayTexture> CreateTexture(uint32_t width, uint32_t height) override {
        log_.Add("CreateTexture " + std::to_string(width) + "x" + std::to_string(height));
        // Only the sizes listed in textureSizes can be made. With the defaults 800x274 succeeds,
        // while 1024x256 is logged and then gives null.
        if (!textureSizes.count({width, height})) return nullptr;
        auto texture = std::make_unique<FakeTexture>(log_, width, height);
        // Not owned: the caller holds the texture, and this pointer dangles once the caller
        // releases it.
        lastTexture = texture.get();
        return texture;
    }
    std::unique_ptr<IDisplaySurface> BackBuffer() override {
        log_.Add("Get back buffer");
        if (backBuffer.getFails) return nullptr;
        return std::make_unique<FakeSurface>(log_, backBuffer);
    }
    void DrawQuad(IDisplayTexture& texture, const QuadVertex (&vertices)[4], const uint16_t (&)[6],
                  TextureFilter filter) override {
        log_.Add(std::string("DrawQuad ") + (filter == TextureFilter::kLinear ? "linear" : "point"));
        drawnTexture = &texture;
        // The vertices are copied because the caller's array need not live past the call; of the
        // texture only the address is kept.
        for (int i = 0; i < 4; ++i) quad[i] = vertices[i];
    }
    void Clear() override { log_.Add("Clear"); }
    DeviceStatus Present() override {
        log_.Add("Present");
        return Next(presents);
    }
    DeviceStatus TestCooperativeLevel() override {
        log_.Add("TestCooperativeLevel");
        return Next(cooperativeLevels);
    }
    bool Reset(const PresentParams& params) override {
        log_.Add("Reset");
        // Kept even when the script makes the reset fail, so a test can check what was asked for.
        resetParams = params;
        if (resets.empty()) return true;
        const bool ok = resets.front();
        resets.pop_front();
        return ok;
    }
    // Not logged, only counted in rasterReads. An empty script means the raster cannot be read:
    // the result is false and inBlank is left as it was.
    bool InVerticalBlank(bool* inBlank) override {
        ++rasterReads;
        if (raster.empty()) return false;
        *inBlank = raster.front();
        // With the script {false, true}, the reads give false, true and then failure; with
        // rasterStays they give false, true, true and so on, because the last entry is not
        // removed.
        if (raster.size() > 1 || !rasterStays) raster.pop_front();
        return true;
    }

    // Scripts: each call takes the front answer; kOk (or success) once a script is empty.
    std::deque<DeviceStatus> presents, cooperativeLevels;
    std::deque<bool> resets;
    std::deque<bool> raster;   // the raster's vertical-blank flag, read after read
    bool rasterStays = false;  // the last flag of the script stays for every further read
    int32_t rasterReads = 0;
    std::set<std::pair<uint32_t, uint32_t>> textureSizes = {{800, 274}, {800, 300}, {1024, 512}, {1024, 1024}};
    FakeBackBuffer backBuffer;
    FakeTexture* lastTexture = nullptr;
    IDisplayTexture* drawnTexture = nullptr;
    QuadVertex quad[4] = {};
    PresentParams resetParams = {};

private:
    // Uses up one answer a call. A script of two answers decides the first two calls, and the
    // third gets kOk, so a retry loop comes to an end after the scripted failures.
    static DeviceStatus Next(std::deque<DeviceStatus>& script) {
        if (script.empty()) return DeviceStatus::kOk;
        const DeviceStatus s = script.front();
        script.pop_front();
        return s;
    }
    FakeLog& log_;
};

// Works on its own copy of the adapters. Adapter numbers index that copy unchecked, so callers
// must keep them below AdapterCount().
class FakeSystem : public IDisplaySystem {
public:
    FakeSystem(FakeLog& log, std::vector<FakeAdapter> adapters) : log_(log), adapters_(std::move(adapters)) {}
    ~FakeSystem() override { log_.Add("Release Direct3D"); }

    uint32_t AdapterCount() override { return static_cast<uint32_t>(adapters_.size()); }
    bool Identifier(uint32_t a, AdapterIdentifier* out) override {
        if (!adapters_[a].identifierOk) return false;
        *out = {};
        const std::string name = "adapter " + std::to_string(a);
        // std::string::copy adds no terminator. The structure was zeroed just before and the last
        // byte is left out, so the description always ends in a zero.
        name.copy(out->description, sizeof out->description - 1);
        return true;
    }
    bool CurrentMode(uint32_t a, DisplayMode* out) override {
        if (!adapters_[a].desktopOk) return false;
        *out = adapters_[a].desktop;
        return true;
    }
    uint32_t ModeCount(uint32_t a, uint32_t format) override { return static_cast<uint32_t>(Modes(a, format).size()); }
    // The index counts only the modes of the given format, in table order. With the default
    // adapter and R5G6B5, index 2 is 1024x768 at 70 Hz and index 3 gives false.
    bool ModeAt(uint32_t a, uint32_t format, uint32_t i, DisplayMode* out) override {
        const std::vector<DisplayMode> modes = Modes(a, format);
        if (i >= modes.size()) return false;
        *out = modes[i];
        return true;
    }
    bool CheckDeviceType(uint32_t a, DisplayDeviceType type, uint32_t format, bool) override {
        const FakeAdapter& adapter = adapters_[a];
        return (type == DisplayDeviceType::kHal ? adapter.hal : adapter.ref) && adapter.deviceFormats.count(format);
    }
    bool CheckR5G6B5Texture(uint32_t a, uint32_t) override { return adapters_[a].textureFormatOk; }
    bool MaxTextureSize(uint32_t a, uint32_t* width, uint32_t* height) override {
        *width = adapters_[a].maxTextureWidth;
        *height = adapters_[a].maxTextureHeight;
        return true;
    }
    std::unique_ptr<IDisplayDevice> CreateDevice(uint32_t a, DisplayDeviceType type,
                                                 const PresentParams& params) override {
        log_.Add("CreateDevice " + std::to_string(a) + (type == DisplayDeviceType::kHal ? " HAL" : " REF") +
                 (params.windowed ? "" : " full screen"));
        // Call and parameters are recorded before any failure, so a refused attempt can be checked
        // as well. A later attempt overwrites the parameters, while the log keeps both.
        createdParams = params;
        // failFullScreenDevice refuses only full-screen requests, so a second, windowed attempt on
        // the same system can still succeed.
        if (failCreateDevice || (failFullScreenDevice && !params.windowed)) return nullptr;
        auto device = std::make_unique<FakeDevice>(log_);
        // Runs before the caller receives the device, so scripts and sizes set here already apply
        // to its first call.
        if (prepareDevice) prepareDevice(*device);
        createdDevice = device.get();
        return device;
    }

    bool failCreateDevice = false;
    bool failFullScreenDevice = false;
    std::function<void(FakeDevice&)> prepareDevice;  // before the start goes on with the device
    // Not owned: valid only while the caller keeps the device that CreateDevice returned.
    FakeDevice* createdDevice = nullptr;
    PresentParams createdParams = {};

private:
    std::vector<DisplayMode> Modes(uint32_t a, uint32_t format) const {
        std::vector<DisplayMode> modes;
        for (const DisplayMode& m : adapters_[a].modes)
            if (m.format == format) modes.push_back(m);
        return modes;
    }
    FakeLog& log_;
    std::vector<FakeAdapter> adapters_;
};

// The windows and a fresh fake Direct3D object for each start, all of the same adapters and
// answers; records "UseWindow" and "CoverMode WxH" in the log.
class FakeShell : public IDisplayShell {
public:
    explicit FakeShell(FakeLog& log) : log_(log) {}
    // Copies the shell's present settings into a new system. Changing them later affects only
    // systems created afterwards, and each system starts with the full adapter tables again.
    std::unique_ptr<IDisplaySystem> CreateSystem() override {
        if (noDirect3d) return nullptr;
        auto system = std::make_unique<FakeSystem>(log_, adapters);
        system->failCreateDevice = failCreateDevice;
        system->failFullScreenDevice = failFullScreenDevice;
        system->prepareDevice = prepareDevice;
        return system;
    }
    void CoverMode(uint32_t width, uint32_t height) override {
        log_.Add("CoverMode " + std::to_string(width) + "x" + std::to_string(height));
    }
    void UseWindow() override { log_.Add("UseWindow"); }

    std::vector<FakeAdapter> adapters = {FakeAdapter{}};
    bool noDirect3d = false;
    bool failCreateDevice = false, failFullScreenDevice = false;
    std::function<void(FakeDevice&)> prepareDevice;

private:
    FakeLog& log_;
};
