// The "SHOT" snapshot chunk: the screen preview of a memory snapshot.
#include <cstddef>
#include <cstring>
#include <vector>

#include "board/snapshot_stream.h"
#include "host_io/capture/screen_shot.h"

namespace {

constexpr uint32_t kShotVersion = 2;
// Before version 2 the block held a 400 × 300 picture whose lines 26-299 are the preview.
constexpr uint32_t kOldPictureBytes = kPreviewWidth * 300 * 2;
constexpr uint32_t kOldPreviewOffset = kPreviewWidth * 26 * 2;

// Decodes the packed block at the stream's position into exactly `size` bytes of `out`. A block
// whose data is damaged or of another size is skipped (false) without failing the stream; a
// block that runs past the chunk fails it.
bool ReadPictureBlock(SnapshotStream& file, uint8_t* out, uint32_t size) {
    const size_t start = file.position();
    if (!SnapshotHolds(file, 8, "preview's sizes")) return false;
    SnapshotReadU32(file);  // the raw size, checked by the decoder
    const uint32_t packed = SnapshotReadU32(file);
    if (!SnapshotHolds(file, packed, "packed preview")) return false;
    const auto first = file.bytes().begin() + static_cast<std::ptrdiff_t>(start);
    SnapshotStream block(std::vector<uint8_t>(first, first + 8 + packed));
    file.seek(start + 8 + packed);
    uint32_t stored = 0;
    return SnapshotReadPackedBlock(block, out, size, &stored) && stored == size;
}

}  // namespace

bool SaveShotChunk(SnapshotStream& file) {
    SnapshotWriteU32(file, kShotVersion);
    g_ScreenShot.CopyPreview(g_PreviewBuffer);
    SnapshotWritePackedBlock(file, g_PreviewBuffer, kPreviewBytes);
    return true;
}

bool LoadShotChunk(SnapshotStream& file) {
    const uint32_t version = SnapshotReadVersion(file, 0, kShotVersion);
    if (file.failed()) return false;
    const uint32_t size = version >= kShotVersion ? kPreviewBytes : kOldPictureBytes;
    std::vector<uint8_t> picture(size);
    const bool decoded = ReadPictureBlock(file, picture.data(), size);
    if (file.failed()) return false;
    if (!decoded) {
        std::memset(g_PreviewBuffer, 0, kPreviewBytes);  // a damaged preview shows black
        return true;
    }
    const uint32_t offset = version >= kShotVersion ? 0 : kOldPreviewOffset;
    std::memcpy(g_PreviewBuffer, picture.data() + offset, kPreviewBytes);
    return true;
}
