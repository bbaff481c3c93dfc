#pragma once

// A drive session of the image fuzzer: the image file inserted into the file-image drive on a
// machine of its own (RAM, the MFP's registers, port A), controller and DMA registers written and
// read as a script says, commands run to their end, then the disk ejected, which writes a changed
// image back to its file. The file must then load as the sectors the drive held.
//
// Input: a byte n, n script steps of 3 bytes (drive_session.cpp), then the image file. With n = 0
// a script of every kind of command runs, so that each image seed starts a whole session.

#include <cstddef>
#include <cstdint>
#include <string>

void RunDriveSession(const uint8_t* data, size_t size, const std::string& imagePath);
