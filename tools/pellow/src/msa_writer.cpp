/*
 * Turns a disk held in memory into MSA bytes and puts them on the host under the image's name.
 * WriteMsa finishes the disk, EncodeMsa writes the header and hands each track to
 * AppendTrackRecord, which measures runs with CountRun. All encoding is done before the new file
 * is begun, so stops have to wait only during the file work.
 */
#include "tools/pellow/src/msa_writer.h"

#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/src/stop_request.h"
#include "host_files/partial_file.h"

namespace {

constexpr std::uint8_t kEscape = 0xE5;
constexpr std::size_t kShortestCodedRun = 5;  // shorter runs cost no less than the plain bytes

// High byte first, low 16 bits only: 5120 ($1400) becomes 14 00.
void AppendBig16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::size_t CountRun(const std::uint8_t* at, std::uint8_t value, std::size_t limit) {
    std::size_t run = 0;
    while (run < limit && at[run] == value) ++run;
    return run;
}

void AppendTrackRecord(const std::uint8_t* track, std::size_t size, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> coded;
    coded.reserve(size);
    std::size_t position = 0;
    // Coding is given up once it is as long as the plain track, which is then stored instead.
    while (position < size && coded.size() < size) {
        const std::uint8_t value = track[position];
        const std::size_t run = CountRun(track + position, value, size - position);
        // Even a lone $E5 must be coded, or a reader would take it for the start of a run: it
        // becomes E5 E5 00 01.
        if (run >= kShortestCodedRun || value == kEscape) {
            coded.push_back(kEscape);
            coded.push_back(value);
            AppendBig16(coded, run);
            position += run;
        } else {
            coded.push_back(value);
            ++position;
        }
    }
    // A reader knows a plain record by its full length, so a coded one must be strictly shorter.
    if (coded.size() < size) {
        AppendBig16(out, coded.size());
        out.insert(out.end(), coded.begin(), coded.end());
    } else {
        AppendBig16(out, size);
        out.insert(out.end(), track, track + size);
    }
}

std::vector<std::uint8_t> EncodeMsa(const FloppyImage& image) {
    std::vector<std::uint8_t> file;
    AppendBig16(file, 0x0E0F);
    AppendBig16(file, static_cast<std::size_t>(image.sectorsPerTrack));
    AppendBig16(file, static_cast<std::size_t>(image.sides - 1));
    AppendBig16(file, 0);  // first track
    AppendBig16(file, static_cast<std::size_t>(image.tracks - 1));
    const std::size_t recordSize = static_cast<std::size_t>(image.TrackRecordSize());
    for (int record = 0; record < image.TrackRecordCount(); ++record)
        AppendTrackRecord(image.data.data() + record * recordSize, recordSize, file);
    return file;
}

bool FloppyImage::WriteMsa(const std::filesystem::path& path, std::string& error) {
    Finish();
    const std::vector<std::uint8_t> bytes = EncodeMsa(*this);
    // Declared before the file, so destroyed after it: stops still wait while an uncommitted file
    // is cleaned up.
    const StopsWaitForTheWriter stopsWait;
    PartialFile file;
    if (!file.Begin(path.string(), error)) return false;
    file.Write(bytes.data(), bytes.size());    // a failed write is Commit's error
    file.Release();                            // written to the disk: all that is left is the rename
    if (StopRequestCode() != 0) return false;  // the new file goes, the image stays as it was
    if (!file.Commit(error)) return false;
    NoteImageInPlace();  // a stop that came since the check above changes nothing now
    return true;
}
