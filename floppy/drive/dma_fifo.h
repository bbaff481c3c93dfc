#pragma once

// The floppy DMA's FIFO, which both drives deliver through: the controller's bytes reach ST memory
// 16 at a time, a burst at the DMA address; those that do not fill a burst wait in the drive's
// DmaFifo for the next command's.

#include "floppy/drive/disk_drive.h"
#include "floppy/drive/drive_link.h"

#include <cstdint>

// `count` bytes in ST memory's order (each pair swapped, as SectorBuffer holds them; an odd count's
// last byte last, DriveMemoryOrderIndex) follow those waiting: all of them, odd count or even, and
// nothing past them is read. Every full burst lands from the DMA address on, which does not move;
// `burstBytes` says how many landed. False when a burst lands nowhere in RAM.
bool DriveDmaThroughFifo(CDiskDrive& drive, const uint8_t* bytes, int count, int& burstBytes);
