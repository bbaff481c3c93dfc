/*
 * Converts between MSA files and plain sector data, with one record for each side of each track.
 * DecodeMsa checks the header, then fills a buffer track by track, copying raw records and
 * expanding coded ones through DecodeCodedTrack; the image is changed after the last record has
 * succeeded. EncodeMsa does the reverse and stores a track raw when coding does not shorten it.
 * The record's length field tells the two apart: a length equal to the track size means raw.
 */
#include "floppy/msa_codec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kRunMarker = 0xE5;
constexpr size_t kTrackWorkBytes = 32768;

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

void PutBe16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Decodes one coded track into `track`; `at` moves past the input used. False when the input ends
// before the track is full.
bool DecodeCodedTrack(const uint8_t* file, size_t fileSize, size_t& at, uint8_t* track, size_t trackSize) {
    size_t filled = 0;
    while (filled < trackSize) {
        if (at >= fileSize) return false;
        const uint8_t byte = file[at++];
        if (byte != kRunMarker) {
            track[filled++] = byte;
            continue;
        }
        // The marker is followed by a value and a 16-bit count, so three bytes must remain. `at`
        // does not pass fileSize, so the subtraction cannot wrap.
        if (fileSize - at < 3) return false;
        const uint8_t value = file[at];
        const size_t count = static_cast<size_t>(Be16(file + at + 1));
        // A run with a count of 0 stores nothing, but the input still moves on, so the loop comes
        // to an end.
        at += 3;
        // A run longer than the rest of the track still counts whole against it.
        const size_t stored = std::min(count, trackSize - filled);
        std::memset(track + filled, value, stored);
        filled += stored;
    }
    return true;
}

}  // namespace

bool DecodeMsa(const uint8_t* file, size_t fileSize, DiskImage& image, std::string& message) {
    if (fileSize < static_cast<size_t>(kMsaHeaderBytes) || file[0] != 0x0E || file[1] != 0x0F) {
        message = "The MSA image has no valid header.";
        return false;
    }
    const int sectorsPerTrack = Be16(file + 2);
    const int sidesField = Be16(file + 4);
    const int startTrack = Be16(file + 6);
    const int endTrack = Be16(file + 8);
    // The start track must be 0 because the number of tracks is taken as the end track plus 1.
    if (sidesField > 1 || startTrack != 0 || sectorsPerTrack < 1) {
        message = "The MSA image's header gives an impossible disk geometry.";
        return false;
    }
    if (sectorsPerTrack > kMaxMsaSectorsPerTrack) {
        message = "The MSA image has more than " + std::to_string(kMaxMsaSectorsPerTrack) +
                  " sectors a track, more than a track can hold.";
        return false;
    }
    const int sides = sidesField + 1;
    const int tracks = endTrack + 1;
    const size_t trackSize = static_cast<size_t>(sectorsPerTrack) * kSectorBytes;
    const size_t decodedSize = trackSize * static_cast<size_t>(sides) * static_cast<size_t>(tracks);
    // This limit also keeps the resizing for each record within the capacity reserved below.
    if (decodedSize > static_cast<size_t>(kImageBufferBytes)) {
        message = "The MSA image's header gives a disk larger than 1 MB.";
        return false;
    }

    // Filled a track at a time: a damaged file fails before the drive's whole buffer is written.
    std::vector<uint8_t> sectors;
    sectors.reserve(kImageBufferBytes);
    size_t at = kMsaHeaderBytes;
    for (int record = 0; record < sides * tracks; ++record) {
        sectors.resize(static_cast<size_t>(record + 1) * trackSize);
        uint8_t* track = sectors.data() + static_cast<size_t>(record) * trackSize;
        bool complete = fileSize - at >= 2;
        if (complete) {
            // The length just tells raw from coded; after a coded track the next record is read
            // from where DecodeCodedTrack stopped.
            const size_t length = static_cast<size_t>(Be16(file + at));
            at += 2;
            if (length == trackSize) {
                complete = fileSize - at >= trackSize;
                if (complete) {
                    std::memcpy(track, file + at, trackSize);
                    at += trackSize;
                }
            } else {
                complete = DecodeCodedTrack(file, fileSize, at, track, trackSize);
            }
        }
        if (!complete) {
            // Records alternate between the sides: on a two-sided disk record 5 is track 2, side
            // 1.
            message = "The MSA image is damaged: track " + std::to_string(record / sides) + " side " +
                      std::to_string(record % sides) + " reads past the end of the file.";
            return false;
        }
    }
    // The buffer gets its full size, with zeros behind the disk's data; image.size tells how much
    // of it the disk fills.
    sectors.resize(kImageBufferBytes, 0);
    image.data = std::move(sectors);
    image.size = static_cast<int>(decodedSize);
    image.sides = sides;
    image.tracks = tracks;
    image.sectorsPerTrack = sectorsPerTrack;
    return true;
}

// `sectors` must hold sides * tracks whole tracks, ordered by track and then by side.
std::vector<uint8_t> EncodeMsa(const uint8_t* sectors, int sides, int tracks, int sectorsPerTrack) {
    std::vector<uint8_t> out;
    PutBe16(out, 0x0E0F);
    PutBe16(out, sectorsPerTrack);
    PutBe16(out, sides - 1);
    PutBe16(out, 0);
    PutBe16(out, tracks - 1);

    const size_t trackSize = static_cast<size_t>(sectorsPerTrack) * kSectorBytes;
    std::vector<uint8_t> work;
    work.reserve(kTrackWorkBytes);
    for (int record = 0; record < sides * tracks; ++record) {
        const uint8_t* track = sectors + static_cast<size_t>(record) * trackSize;
        work.clear();
        for (size_t at = 0; at < trackSize && work.size() < trackSize;) {
            const uint8_t byte = track[at];
            size_t run = 1;
            while (at + run < trackSize && track[at + run] == byte) ++run;
            // A coded run takes four bytes, so four or fewer equal bytes gain nothing. A marker
            // byte is coded even when alone, as E5 E5 00 01, because the decoder would take a bare
            // one for the start of a run.
            if (run > 4 || byte == kRunMarker) {
                work.push_back(kRunMarker);
                work.push_back(byte);
                PutBe16(work, static_cast<int>(run));
                at += run;
            } else {
                work.push_back(byte);
                ++at;
            }
        }
        // The comparison must be strict: coded data exactly as long as the track would be read
        // back as raw.
        if (work.size() < trackSize) {
            PutBe16(out, static_cast<int>(work.size()));
            out.insert(out.end(), work.begin(), work.end());
        } else {
            PutBe16(out, static_cast<int>(trackSize));
            out.insert(out.end(), track, track + trackSize);
        }
    }
    return out;
}
