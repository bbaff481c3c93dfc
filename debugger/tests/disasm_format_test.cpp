// Exact texts and lengths of the disassembler, its operand formatters and the MOVEM list helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "debugger/disasm.h"
#include "debugger/disasm_internal.h"
#include "debugger/flat_memory.h"

namespace {

// Splits each word high byte first, the 68000's order, and maps the bytes from the address on, so
// the tables below can be written as opcode and extension words.
void MapWords(std::uint32_t address, const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        bytes.push_back(static_cast<std::uint8_t>(w));
    }
    FlatMemoryMap(address, std::move(bytes));
}

// One instruction with the exact line expected for it. The address matters for branches, whose
// displacement counts from the opcode's address plus 2: $6000 $0010 at $1000 gives $1002 + $10 =
// $1012. Results wrap at 32 bits, so $60FC at 0 gives 2 - 4 = $FFFFFFFE.
struct InstructionCase {
    std::uint32_t address;
    // The opcode, then its extension words in memory order. A byte immediate uses only the low
    // half of its word: $AB12 after an ORI.B shows as #$12.
    std::vector<std::uint16_t> words;
    const char* text;
    // Bytes taken by the opcode and all its extension words, so MOVE.W #$1234,$FF8240 counts 2 + 2
    // + 4 = 8.
    unsigned length;
};

// Columns matter: every mnemonic is padded so that its operands start at column 8, except the
// CCR/SR/no-operand immediate forms, whose "#" stands at column 9.
const InstructionCase kInstructions[] = {
    // Branches and loops.
    {0x1000, {0x6000, 0x0010}, "bra     $1012", 4},
    {0x1000, {0x60FE}, "bra.s   $1000", 2},
    {0x2000, {0x6104}, "bsr     $2006", 2},
    {0x2000, {0x6100, 0xFFFE}, "bsr     $2000", 4},
    {0x0000, {0x60FC}, "bra.s   $FFFFFFFE", 2},
    {0x1000, {0x66FF}, "bne.s   $1001", 2},
    {0x10000, {0x6700, 0x8000}, "beq     $8002", 4},
    {0x3000, {0x51C8, 0xFFFC}, "dbra    d0,$2FFE", 4},
    {0x0500, {0x50C9, 0x0004}, "dbt     d1,$506", 4},
    {0x1000, {0x57C0}, "seq     d0", 2},
    {0x1000, {0x50C0}, "st      d0", 2},
    // Immediate operations.
    {0x1000, {0x003C, 0x0012}, "ori.b    #$12,ccr", 4},
    {0x1000, {0x0000, 0xAB12}, "ori.b   #$12,d0", 4},
    {0x1000, {0x007C, 0x2700}, "ori.w    #$2700,sr", 4},
    {0x1000, {0x0A7C, 0x0700}, "eori.w   #$700,sr", 4},
    {0x1000, {0x023C, 0x00FE}, "andi.b   #$FE,ccr", 4},
    {0x1000, {0x06BC, 0x1234, 0x5678}, "addi.l   #$12345678,", 6},
    {0x1000, {0x0C7C, 0x0001}, "cmpi.w   #$1,", 4},
    {0x1000, {0x0280, 0x00FF, 0xFFFF}, "andi.l  #$FFFFFF,d0", 6},
    // Bit operations and MOVEP.
    {0x1000, {0x0800, 0x0105}, "btst    #$5,d0", 4},
    {0x1000, {0x08C0, 0x0023}, "bset    #$23,d0", 4},
    {0x1000, {0x083C, 0x0003, 0x12A5}, "btst    #$3,#$A5", 6},
    {0x1000, {0x0100}, "btst    d0,d0", 2},
    {0x1000, {0x03C0}, "bset    d1,d0", 2},
    {0x1000, {0x0550}, "bchg    d2,(a0)", 2},
    {0x1000, {0x0188, 0xFFFE}, "movep   d0,-$2(a0)", 4},
    {0x1000, {0x0148, 0x0000}, "movep.l (a0),d0", 4},
    {0x1000, {0x01C9, 0x0010}, "movep.l d0,+$10(a1)", 4},
    {0x1000, {0x0308, 0x8000}, "movep   -$8000(a0),d1", 4},
    // Single-operand instructions.
    {0x1000, {0x4AFC}, "illegal", 2},
    {0x1000, {0x4AC0}, "tas     d0", 2},
    {0x1000, {0x4840}, "swap    d0", 2},
    {0x1000, {0x4848}, "swap    d0", 2},
    {0x1000, {0x4850}, "pea     (a0)", 2},
    {0x1000, {0x41D0}, "lea     (a0),a0", 2},
    {0x1000, {0x47D1}, "lea     (a1),a3", 2},
    {0x1000, {0x4ED0}, "jmp     (a0)", 2},
    {0x1000, {0x4E90}, "jsr     (a0)", 2},
    {0x1000, {0x4200}, "clr.b   d0", 2},
    {0x1000, {0x4A80}, "tst.l   d0", 2},
    {0x1000, {0x4080}, "negx.l  d0", 2},
    {0x1000, {0x4208}, "clr.b   a0", 2},
    {0x1000, {0x443D}, "neg.b   ????", 2},
    // Data words.
    {0x1000, {0x00C0}, "dc.w    $C0", 2},
    {0x1000, {0x4E78}, "dc.w    $4E78", 2},
    {0x1000, {0xA000}, "dc.w    $A000", 2},
    {0x1000, {0xF000}, "dc.w    $F000", 2},
    {0x1000, {0xFFFF}, "dc.w    $FFFF", 2},
    {0x1000, {0x7100}, "dc.w    $7100", 2},
    {0x1000, {0xE8C0}, "dc.w    $E8C0", 2},
    {0x1000, {0x4101}, "dc.w    $4101", 2},
    {0x1000, {0x4E7C}, "dc.w    $4E7C", 2},
    // Two-operand instructions and their register forms.
    {0x1000, {0xD041}, "add.w   d1,d0", 2},
    {0x1000, {0xD0C9}, "adda.w  a1,a0", 2},
    {0x1000, {0xB141}, "eor.w   d0,d1", 2},
    {0x1000, {0xB300}, "eor.b   d1,d0", 2},
    {0x1000, {0xD300}, "addx.b  d0,d1", 2},
    {0x1000, {0xD308}, "addx.b  -(a0),-(a1)", 2},
    {0x1000, {0x9308}, "subx.b  -(a0),-(a1)", 2},
    {0x1000, {0xB308}, "cmpm.b  (a0)+,(a1)+", 2},
    {0x1000, {0xC300}, "abcd    d0,d1", 2},
    {0x1000, {0x8308}, "sbcd    -(a0),-(a1)", 2},
    {0x1000, {0xC340}, "exg     d1,d0", 2},
    {0x1000, {0xC348}, "exg     a1,a0", 2},
    {0x1000, {0xC188}, "exg     d0,a0", 2},
    {0x1000, {0xC180}, "and.l   d0,d0", 2},
    {0x1000, {0x8140}, "????", 2},
    {0x1000, {0x8148}, "????", 2},
    {0x1000, {0x8180}, "????", 2},
    {0x1000, {0xD008}, "add.b   a0,d0", 2},
    {0x1000, {0x80C1}, "divu    d1,d0", 2},
    {0x1000, {0x81C1}, "divs    d1,d0", 2},
    {0x1000, {0xC0C1}, "mulu    d1,d0", 2},
    {0x1000, {0xC1C1}, "muls    d1,d0", 2},
    {0x1000, {0x4181}, "chk     d1,d0", 2},
    {0x1000, {0x4800}, "nbcd.b  d0", 2},
    {0x1000, {0x4808}, "nbcd.b  a0", 2},
    // Quick forms and MOVE.
    {0x1000, {0x5048}, "addq.w  #8,a0", 2},
    {0x1000, {0x5E40}, "addq.w  #7,d0", 2},
    {0x1000, {0x5148}, "subq.w  #8,a0", 2},
    {0x1000, {0x70FF}, "moveq   #$FF,d0", 2},
    {0x1000, {0x7001}, "moveq   #$1,d0", 2},
    {0x1000, {0x3241}, "move.w  d1,a1", 2},
    {0x1000, {0x1209}, "move.b  a1,d1", 2},
    {0x1000, {0x1048}, "move.b  a0,a0", 2},
    {0x1000, {0x2E80}, "move.l  d0,(a7)", 2},
    {0x1000, {0x203C, 0x0001, 0x0000}, "move.l  #$10000,d0", 6},
    {0x1000, {0x33FC, 0x1234, 0x00FF, 0x8240}, "move.w  #$1234,$FF8240", 8},
    {0x1000, {0x11FC, 0xAB12, 0x0420}, "move.b  #$12,$420.W", 6},
    // MOVEM, EXT and the status register moves.
    {0x1000, {0x4880}, "ext.w   d0", 2},
    {0x1000, {0x48C0}, "ext.l   d0", 2},
    {0x1000, {0x48E7, 0xC0C0}, "movem.l d0-d1/a0-a1,-(a7)", 4},
    {0x1000, {0x4CDF, 0x0303}, "movem.l (a7)+,d0-d1/a0-a1", 4},
    {0x1000, {0x4CA0, 0x0001}, "movem.w -(a0),d0", 4},
    {0x1000, {0x4890, 0x0101}, "movem.w d0/a0,(a0)", 4},
    {0x1000, {0x4890, 0x0000}, "movem.w ,(a0)", 4},
    {0x1000, {0x48A8, 0x0003, 0xFFFC}, "movem.w d0-d1,-$4(a0)", 6},
    {0x1000, {0x42C0}, "move.b  ccr,d0", 2},
    {0x1000, {0x44C0}, "move.b  d0,ccr", 2},
    {0x1000, {0x44FC, 0x1234}, "move.b  #$34,ccr", 4},
    {0x1000, {0x46C0}, "move.w  d0,sr", 2},
    {0x1000, {0x40C0}, "move.w  sr,d0", 2},
    // Shifts and rotates.
    {0x1000, {0xE348}, "lsl.w   #$1,d0", 2},
    {0x1000, {0xE148}, "lsl.w   #$8,d0", 2},
    {0x1000, {0xE000}, "asr.b   #$8,d0", 2},
    {0x1000, {0xE26A}, "lsr.w   d1,d2", 2},
    {0x1000, {0xE1A1}, "asl.l   d0,d1", 2},
    {0x1000, {0xE4B0}, "roxr.l  d2,d0", 2},
    {0x1000, {0xE0D0}, "asr     (a0)", 2},
    {0x1000, {0xE7D8}, "rol     (a0)+", 2},
    {0x1000, {0xE4D0}, "roxr    (a0)", 2},
    // System group.
    {0x1000, {0x4E56, 0xFFF8}, "link    a6,-#$8", 4},
    {0x1000, {0x4E56, 0x0010}, "link    a6,+#$10", 4},
    {0x1000, {0x4E56, 0x8000}, "link    a6,-#$8000", 4},
    {0x1000, {0x4E56, 0x0000}, "link    a6,+#$0", 4},
    {0x1000, {0x4E74, 0xFFFC}, "rtd     -#$4", 4},
    {0x1000, {0x4E74, 0x0004}, "rtd     +#$4", 4},
    {0x1000, {0x4E72, 0x2700}, "stop    #$2700", 4},
    {0x1000, {0x4E72, 0x0300}, "stop    #$ 300", 4},
    {0x1000, {0x4E7A, 0x0801}, "movec   vbr,d0", 4},
    {0x1000, {0x4E7B, 0x8801}, "movec   a0,vbr", 4},
    {0x1000, {0x4E7B, 0x1000}, "movec   d1,sfc", 4},
    {0x1000, {0x4E7A, 0x0002}, "movec   ???,d0", 4},
    {0x1000, {0x4E40}, "trap    #0", 2},
    {0x1000, {0x4E4F}, "trap    #15", 2},
    {0x1000, {0x4E67}, "move.l  a7,usp", 2},
    {0x1000, {0x4E6F}, "move.l  usp,a7", 2},
    {0x1000, {0x4E5E}, "unlk    a6", 2},
    {0x1000, {0x4E70}, "reset", 2},
    {0x1000, {0x4E71}, "nop", 2},
    {0x1000, {0x4E73}, "rte", 2},
    {0x1000, {0x4E75}, "rts", 2},
    {0x1000, {0x4E76}, "trapv", 2},
    {0x1000, {0x4E77}, "rtr", 2},
};

TEST(DisasmFormat, InstructionTextsAndLengths) {
    for (const InstructionCase& c : kInstructions) {
        MapWords(c.address, c.words);
        // The returned address is that of the next instruction, so its distance from the start is
        // the length. A wrong length would shift every later row of a listing, even where this
        // row's text is right.
        const std::uint32_t next = DisassembleAt(c.address);
        // Compares the whole string, blanks included, so a change in the padding before the
        // operands fails here too.
        EXPECT_STREQ(g_DisasmLine, c.text) << "opcode $" << std::hex << c.words[0];
        EXPECT_EQ(next - c.address, c.length) << "opcode $" << std::hex << c.words[0];
        // After a complete instruction both buffers must hold the same text.
        EXPECT_STREQ(g_DisasmLine, g_DisasmText);
    }
}

struct OperandCase {
    std::uint16_t opcode;  // selects the immediate size through its row
    unsigned index;        // mode * 8 + register
    // Where the operand's extension words begin, not where the opcode lies. PC-relative operands
    // count from here: with $FFFE at $1002 the target is $1002 - 2 = $1000.
    std::uint32_t address;
    std::vector<std::uint16_t> words;
    const char* text;
    // Counts extension bytes only, so register and plain indirect operands, which need none, have
    // length 0.
    unsigned length;
};

const OperandCase kOperands[] = {
    {0x4A40, 5 * 8 + 3, 0x1000, {0x0010}, "+$10(a3)", 2},
    {0x4A40, 5 * 8 + 3, 0x1000, {0xFFFC}, "-$4(a3)", 2},
    {0x4A40, 5 * 8 + 3, 0x1000, {0x0000}, "+$0(a3)", 2},
    {0x4A40, 5 * 8 + 3, 0x1000, {0x8000}, "-$8000(a3)", 2},
    {0x4A40, 6 * 8 + 0, 0x1000, {0x1004}, "+$4(a0,d1.w)", 2},
    {0x4A40, 6 * 8 + 0, 0x1000, {0x90FC}, "-$4(a0,a1.w)", 2},
    {0x4A40, 6 * 8 + 0, 0x1000, {0xF880}, "-$80(a0,a7.l)", 2},
    {0x4A40, 6 * 8 + 5, 0x1000, {0x3F7F}, "+$7F(a5,d3.l)", 2},  // bits 10-8 are not looked at
    {0x4A40, 7 * 8 + 0, 0x1000, {0x8240}, "$FFFF8240.W", 2},
    {0x4A40, 7 * 8 + 0, 0x1000, {0x0420}, "$420.W", 2},
    {0x4A40, 7 * 8 + 1, 0x1000, {0x00FF, 0x8240}, "$FF8240", 4},
    {0x4A40, 7 * 8 + 2, 0x1002, {0xFFFE}, "$1000(pc)", 2},
    {0x4A40, 7 * 8 + 2, 0x0002, {0xFFF0}, "$FFFFFFF2(pc)", 2},
    {0x4A40, 7 * 8 + 3, 0x2004, {0xA0F0}, "$1FF4(pc,a2)", 2},
    {0x4A40, 7 * 8 + 3, 0x2004, {0x2808}, "$200C(pc,d2)", 2},
    {0x4A00, 7 * 8 + 4, 0x1000, {0x12AB}, "#$AB", 2},
    {0x4A40, 7 * 8 + 4, 0x1000, {0x12AB}, "#$12AB", 2},
    {0x4A80, 7 * 8 + 4, 0x1000, {0x0001, 0x0002}, "#$10002", 4},
    {0x6000, 7 * 8 + 4, 0x1000, {0x0001, 0x0002}, "#$10002", 4},  // a row without size reads two words
    {0x4A40, 7 * 8 + 5, 0x1000, {0x1234}, "????", 0},
    {0x4A40, 7 * 8 + 6, 0x1000, {0x1234}, "????", 0},
    {0x4A40, 7 * 8 + 7, 0x1000, {0x1234}, "????", 0},
    {0x4A40, 0 * 8 + 7, 0x1000, {}, "d7", 0},
    {0x4A40, 1 * 8 + 6, 0x1000, {}, "a6", 0},
    {0x4A40, 2 * 8 + 5, 0x1000, {}, "(a5)", 0},
    {0x4A40, 3 * 8 + 4, 0x1000, {}, "(a4)+", 0},
    {0x4A40, 4 * 8 + 3, 0x1000, {}, "-(a3)", 0},
};

TEST(DisasmFormat, OperandTextsAndLengths) {
    for (const OperandCase& c : kOperands) {
        MapWords(c.address, c.words);
        // The operand formatter is called without Disassemble, so the opcode must be set by hand:
        // it decides how much an immediate reads. $4A00 shows the low byte of one word, $4A40 the
        // whole word and $4A80 two words.
        g_DisasmOpcode = c.opcode;
        DisasmSetAddress(c.address);
        DisasmFormatEa(c.index);
        EXPECT_STREQ(g_DisasmOperand, c.text) << "index " << c.index;
        // The formatter moves the shared cursor past the words it reads, which is how Disassemble
        // finds where the next operand or instruction starts. The unassigned modes 7.5 to 7.7 must
        // leave it in place.
        EXPECT_EQ(DisasmGetAddress() - c.address, c.length) << "index " << c.index;
    }
}

// Bit 0 stands for d0 and bit 15 for a7. Neighbouring bits join into a range, even across the two
// register kinds: $0180 sets bits 7 and 8 and gives d7-a0. A lone bit gives a single name and an
// empty mask an empty string.
TEST(DisasmFormat, RegisterLists) {
    const struct {
        std::uint16_t mask;
        const char* text;
    } cases[] = {{0x00FF, "d0-d7"},
                 {0x0F0F, "d0-d3/a0-a3"},
                 {0x8001, "d0/a7"},
                 {0xFFFF, "d0-a7"},
                 {0x0180, "d7-a0"},
                 {0x0000, ""},
                 {0x0001, "d0"},
                 {0x8000, "a7"},
                 {0x5555, "d0/d2/d4/d6/a0/a2/a4/a6"},
                 {0xB6DB, "d0-d1/d3-d4/d6-d7/a1-a2/a4-a5/a7"}};
    for (const auto& c : cases) {
        // The longest list is 32 characters, five pairs and a single register as for $B6DB, so 33
        // bytes hold it with its terminator.
        char out[33];
        // Filled with a visible character, so a missing terminator shows up as extra text. This
        // matters most for mask 0, where the terminator is all that has to be written.
        std::memset(out, 'x', sizeof out);
        DisasmRegisterList(c.mask, out);
        EXPECT_STREQ(out, c.text) << std::hex << c.mask;
    }
}

// MOVEM to -(An) stores its mask with a7 in bit 0, the opposite of the other modes, so it is
// reversed before being listed: $C0C0 becomes $0303, d0-d1/a0-a1. $C0F0 turning into $0F03 shows
// the direction, which the symmetric masks 0 and $FFFF cannot.
TEST(DisasmFormat, ReverseMask) {
    EXPECT_EQ(DisasmReverseMask(0x0001), 0x8000);
    EXPECT_EQ(DisasmReverseMask(0xC0F0), 0x0F03);
    EXPECT_EQ(DisasmReverseMask(0x0000), 0x0000);
    EXPECT_EQ(DisasmReverseMask(0xFFFF), 0xFFFF);
}

// Pins how many rows of the two dispatch tables fall back to a data word. Giving such a row a
// formatter, or losing one, changes the count even when no text case covers that opcode.
TEST(DisasmTables, DataWordRows) {
    const auto dataRows = [](const auto& table) {
        unsigned n = 0;
        // Adds 1 for each row whose function pointer is the data word formatter. The table comes
        // in by reference, so it is still an array the loop can walk.
        for (DisasmFormatter f : table) n += f == &DisasmDataWord;
        return n;
    };
    EXPECT_EQ(dataRows(g_DisasmMainTable), 197u);
    EXPECT_EQ(dataRows(g_DisasmGroup4E4Table), 6u);
}

TEST(DisasmListing, ConsecutiveLinesAndAddresses) {
    // nop; move.l #imm,d0; bra.s; movem.l with mask; add.w (d16,a3),d1; ... sixteen lines
    MapWords(0x4000,
             {0x4E71, 0x203C, 0x0001, 0x0000, 0x6002, 0x48E7, 0xC0C0, 0xD26B, 0x0010, 0x4E75, 0xA000, 0x23F9, 0x0001,
              0x0002, 0x0003, 0x0004, 0x4E71, 0x7001, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x4E71});
    // The gaps are the instruction lengths: 6 for the MOVE.L immediate at $4002, and 10 for the
    // one at $4016 with two long addresses. The short branch at $4008 is not followed, as the
    // listing runs straight through memory.
    const std::uint32_t expected[16] = {0x4000, 0x4002, 0x4008, 0x400A, 0x400E, 0x4012, 0x4014, 0x4016,
                                        0x4020, 0x4022, 0x4024, 0x4026, 0x4028, 0x402A, 0x402C, 0x402E};
    // Set once, before the loop. From there every address has to come from the cursor the previous
    // line left behind, just as the listing pane relies on it.
    DisasmSetAddress(0x4000);
    for (std::uint32_t address : expected) {
        EXPECT_EQ(DisasmGetAddress(), address);
        Disassemble();
    }
    // The sixteenth line is the 2-byte NOP at $402E. One more word is mapped after it, so the
    // listing ends inside mapped memory.
    EXPECT_EQ(DisasmGetAddress(), 0x4030u);
}

TEST(DisasmListing, UnmappedMemoryListsDataWords) {
    MapWords(0x1000, {0x4E71});
    DisasmSetAddress(0x80000);
    // Reads outside the mapping give $FFFF, which is listed as a data word. Each line still
    // advances by 2, so a listing of empty memory moves on and three lines end at $80006.
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(Disassemble(), "dc.w    $FFFF");
    EXPECT_EQ(DisasmGetAddress(), 0x80006u);
}

TEST(DisasmListing, AddressAboveTwentyFourBitsKeepsCounting) {
    MapWords(0x1000, {0x4E71, 0x6000, 0x0010});
    // The read finds the word mapped at $1000, so the fetch drops the top byte while the cursor
    // keeps it. The branch target likewise counts from the full address: $7F001004 + $10.
    EXPECT_EQ(DisassembleAt(0x7F001000), 0x7F001002u);
    EXPECT_STREQ(g_DisasmLine, "nop");
    EXPECT_EQ(DisassembleAt(0x7F001002), 0x7F001006u);
    EXPECT_STREQ(g_DisasmLine, "bra     $7F001014");  // targets are not masked to 24 bits
}

TEST(DisasmListing, OddAddressReadsTheWordItLiesIn) {
    MapWords(0x1000, {0x4E71, 0x4E75});
    // The word is read from the even address below, so $1001 shows the NOP at $1000. The cursor
    // itself is not rounded: it stays odd and steps from $1001 to $1003.
    EXPECT_EQ(DisassembleAt(0x1001), 0x1003u);
    EXPECT_STREQ(g_DisasmLine, "nop");
    EXPECT_EQ(DisassembleAt(0x1003), 0x1005u);
    EXPECT_STREQ(g_DisasmLine, "rts");
}

TEST(DisasmListing, CallerMayOverwriteTheReturnedLine) {
    MapWords(0x1000, {0x4E71, 0x4E75});
    DisasmSetAddress(0x1000);
    char* line = Disassemble();
    // Overwrites the whole buffer, terminator of the text included, and spares just the last byte.
    // The next call must then write its text with a terminator of its own, or the blanks left here
    // would follow "rts".
    std::memset(line, ' ', sizeof g_DisasmLine - 1);  // padded past its end, as the pane does
    EXPECT_STREQ(Disassemble(), "rts");
}

}  // namespace
