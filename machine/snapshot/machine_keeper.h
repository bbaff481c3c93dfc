// What a snapshot load may change in the machine core beyond what the chunks it replaced can
// put back exactly: the whole RAM and ROM areas (RAM above the RAM size too), the memory maps,
// the CPU block with its map pointers, the breakpoints, and what "MAIN" changes but the disk (the
// machine type, the ROM list, the loaded TOS), which is not kept as a chunk; the line palette; and
// the shifter's page and shown palette: "SHFT" cuts an ST's colours to its bits, so it cannot put
// back those of an ST that still holds the STE's (until its reset), nor an STE's while the file's
// machine type, an ST, is still set; the frame's video log, which a load starts again ("SHFT"'s
// shown palette holds the log's colours, not its other records). The disk goes
// back through the drive's hold on it (floppy_wiring.h).
#pragma once

class MachineKeeper {
public:
    void Keep();
    // Puts back what Keep took; nothing when Keep was not called.
    void Restore();

private:
    bool m_kept = false;
};
