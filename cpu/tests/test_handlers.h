// Stand-in instructions for engine tests, installed over illegal opcodes of line 4. They use the
// kit like real handlers, so each exercises one engine mechanism.
#pragma once

#include <cstdint>

namespace test_ops {

constexpr uint16_t kSix = 0x4E78;        // charges 6 (nominal 6, base credit rule)
constexpr uint16_t kStoreWord = 0x4E79;  // MOVE.W D0,(A0)-like: capturing word write, 8 cycles
constexpr uint16_t kIoRead = 0x4E7A;     // 4 cycles, word read at (A1) into D1, 4 cycles
constexpr uint16_t kJumpA0 = 0x4E7B;     // JMP (A0)-like: PC := A0, 8 cycles
constexpr uint16_t kStop = 0x4E7C;       // STOP #imm
constexpr uint16_t kMoveToSr = 0x4E7D;   // SR := D0, 12 cycles, then the SR-write continuation
constexpr uint16_t kRte = 0x4E7E;        // RTE
constexpr uint16_t kTen = 0x4E7F;        // charges 10 (nominal 10, base credit rule)

void InstallAll();

}  // namespace test_ops
