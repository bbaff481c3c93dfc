// The MFP 68901's registers as every part that reaches them names them: their offsets in the
// chip's 256-byte register image (the low byte of the address $FFFAxx), the bits of the inputs
// and interrupt channels the keyboard's ACIAs, the floppy controller and the timers drive, and
// the vector register's end-of-interrupt bit.
#pragma once

#include <cstdint>

constexpr int32_t kMfpGpip = 0x01, kMfpAer = 0x03, kMfpDdr = 0x05, kMfpIera = 0x07, kMfpIerb = 0x09, kMfpIpra = 0x0B,
                  kMfpIprb = 0x0D, kMfpIsra = 0x0F, kMfpIsrb = 0x11, kMfpImra = 0x13, kMfpImrb = 0x15, kMfpVr = 0x17,
                  kMfpTacr = 0x19, kMfpTbcr = 0x1B, kMfpTcdcr = 0x1D, kMfpTadr = 0x1F, kMfpTbdr = 0x21, kMfpTcdr = 0x23,
                  kMfpTddr = 0x25, kMfpScr = 0x27, kMfpUcr = 0x29, kMfpRsr = 0x2B, kMfpTsr = 0x2D, kMfpUdr = 0x2F;

// GPIP inputs; an interrupt line reads 0 while it is pulled.
constexpr uint8_t kGpipAcia = 0x10;        // the two ACIAs' shared interrupt line
constexpr uint8_t kGpipFdc = 0x20;         // the floppy controller's interrupt line
constexpr uint8_t kGpipMonochrome = 0x80;  // the monochrome-monitor input (the STE XORs "DMA sound active" in)

// Interrupt channels by their bit in the A registers (IERA, IPRA, ISRA, IMRA).
constexpr uint8_t kChannelTimerB = 0x01;  // channel 8
constexpr uint8_t kChannelTimerA = 0x20;  // channel 13
constexpr uint8_t kChannelGpip7 = 0x80;   // channel 15
// Interrupt channels by their bit in the B registers (IERB, IPRB, ISRB, IMRB).
constexpr uint8_t kChannelTimerD = 0x10;  // channel 4
constexpr uint8_t kChannelTimerC = 0x20;  // channel 5
constexpr uint8_t kChannelAcia = 0x40;    // channel 6
constexpr uint8_t kChannelFdc = 0x80;     // channel 7

// VR bit 3, software end of interrupt: an acknowledged channel's in-service bit is set and kept
// until the program clears it.
constexpr uint8_t kMfpVrSoftwareEoi = 0x08;
