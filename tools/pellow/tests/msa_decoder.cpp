/*
 * Decodes an MSA file strictly, from a header of five words through one record for each side of
 * each track. Reader hands out bytes and reports the end of the input, and DecodeMsa appends the
 * decoded tracks to the disk in file order. A short read, a bad field or bytes left over give an
 * empty result, so a caller never sees half a disk.
 */
#include "tools/pellow/tests/msa_decoder.h"

namespace {

class Reader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool Byte(std::uint8_t& value) {
        if (at_ >= bytes_.size()) return false;
        value = bytes_[at_++];
        return true;
    }
    bool Word(unsigned& value) {
        std::uint8_t high, low;
        if (!Byte(high) || !Byte(low)) return false;
        // Words are stored high byte first: 0x14 0x00 is 5120.
        value = high << 8 | low;
        return true;
    }
    std::size_t Position() const { return at_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<DecodedMsa> DecodeMsa(const std::vector<std::uint8_t>& file) {
    Reader in(file);
    unsigned magic, sectors, sidesMinusOne, firstTrack, lastTrack;
    if (!in.Word(magic) || !in.Word(sectors) || !in.Word(sidesMinusOne) || !in.Word(firstTrack) || !in.Word(lastTrack))
        return std::nullopt;
    if (magic != 0x0E0F || firstTrack != 0 || sectors == 0 || lastTrack < firstTrack) return std::nullopt;

    DecodedMsa result;
    result.sectorsPerTrack = static_cast<int>(sectors);
    result.sides = static_cast<int>(sidesMinusOne) + 1;
    result.tracks = static_cast<int>(lastTrack) + 1;
    const std::size_t trackBytes = sectors * 512;
    for (int record = 0; record < result.sides * result.tracks; ++record) {
        unsigned length;
        if (!in.Word(length)) return std::nullopt;
        const std::size_t start = in.Position();
        std::size_t produced = 0;
        while (produced < trackBytes) {
            std::uint8_t byte;
            if (!in.Byte(byte)) return std::nullopt;
            // A record as long as the track is raw, and 0xE5 is then plain data. In a shorter or
            // longer one it opens a run of value and count: E5 00 14 00 stands for 5,120 zeros.
            if (length != trackBytes && byte == 0xE5) {
                std::uint8_t value;
                unsigned count;
                // A run may not be empty or cross the end of its track; the check comes before the
                // insert, so a bad count adds nothing.
                if (!in.Byte(value) || !in.Word(count) || count == 0 || produced + count > trackBytes)
                    return std::nullopt;
                result.disk.insert(result.disk.end(), count, value);
                produced += count;
            } else {
                result.disk.push_back(byte);
                ++produced;
            }
        }
        // The record must be exactly as long as it says.
        if (in.Position() - start != length) return std::nullopt;
    }
    // Bytes after the last record make the file malformed too.
    if (!in.AtEnd()) return std::nullopt;
    return result;
}
