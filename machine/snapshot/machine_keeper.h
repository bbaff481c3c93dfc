// What a snapshot load may change in the machine core beyond what the chunks it replaced can
// put back exactly: the whole RAM and ROM areas (RAM above the RAM size too), the memory maps,
// the CPU block with its map pointers, the breakpoints, the ROM list and the loaded files.
#pragma once

class MachineKeeper {
public:
    void Keep();
    // Puts back what Keep took; nothing when Keep was not called.
    void Restore();

private:
    bool m_kept = false;
};
