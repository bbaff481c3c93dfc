#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FloppyImage;

// How many bytes from `at` in a row equal `value`, at most `limit`.
std::size_t CountRun(const std::uint8_t* at, std::uint8_t value, std::size_t limit);

// Appends one MSA track record: a big-endian length and the track, run-length coded with the
// escape $E5 (E5 value count-high count-low) when that makes it shorter, else unchanged.
void AppendTrackRecord(const std::uint8_t* track, std::size_t size, std::vector<std::uint8_t>& out);

// The whole MSA file of the disk: header, then one record per track and side in disk order.
std::vector<std::uint8_t> EncodeMsa(const FloppyImage& image);
