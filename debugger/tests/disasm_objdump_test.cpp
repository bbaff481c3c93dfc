// Every opcode word, followed by fixed extension words, disassembled here and by GNU objdump
// (m68k-linux-gnu-objdump, 68000; 68010 for MOVE from CCR, RTD and MOVEC). objdump's MIT syntax is
// normalised into this disassembler's; outside a short whitelist, text and length must agree.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "debugger/disasm.h"
#include "debugger/flat_memory.h"

namespace {

// A one-word instruction without operands, so a decoder that reaches any of these words at its
// start is in step from there on.
constexpr std::uint16_t kNop = 0x4E71;
// Opcode, four extension words, then NOPs: whatever objdump makes of the extension words of a
// word it declines, it is in step again well before the next slot.
constexpr unsigned kSlotWords = 12;
// Case n starts at byte n * 24. The size is even, so slot starts stay on word boundaries, as
// Compare's address / 2 index expects.
constexpr unsigned kSlotBytes = kSlotWords * 2;

// In the "positive" set the top bit of each word and of its low byte is clear, in the "negative"
// set both are set. The same opcode is thus tried with positive and with negative 16-bit and 8-bit
// displacements, for instance 0x2010 and 0xF8FC, whose low bytes are +16 and -4.
struct ExtensionSet {
    const char* name;
    std::array<std::uint16_t, 4> words;
};

// Brief-extension bits 10-8 stay zero in every word: later processors give them a meaning.
const ExtensionSet kExtensionSets[] = {
    {"positive", {0x2010, 0x0804, 0x3048, 0x1038}},
    {"negative", {0xF8FC, 0x8880, 0xA8F0, 0xF0DC}},
};

// The 68010 control registers, in MOVEC control words.
const std::uint16_t kMovecControlWords[] = {0x0000, 0x1001, 0x2800, 0x8801, 0xF000, 0x0002, 0x0FFF};

// The mask keeps the upper ten bits, so all 64 effective-address forms of MOVE from CCR (0x42C0 to
// 0x42FF) match. With RTD and the two MOVEC opcodes that makes 67 opcodes, which go only into the
// 68010 run.
bool Is68010Opcode(unsigned opcode) {
    return (opcode & 0xFFC0) == 0x42C0 || opcode == 0x4E74 || opcode == 0x4E7A || opcode == 0x4E7B;
}

// The contents of one slot of the image. setName serves only to label a mismatch.
struct Case {
    std::uint16_t opcode;
    std::array<std::uint16_t, 4> extension;
    const char* setName;
};

// Lays the cases out in order, one slot each, so that a case's index alone gives its address.
// Words are stored high byte first, as the 68000 reads them: 0x4E71 becomes 4E 71.
std::vector<std::uint8_t> BuildImage(const std::vector<Case>& cases) {
    std::vector<std::uint8_t> image;
    image.reserve((cases.size() + 1) * kSlotBytes);
    auto put = [&image](std::uint16_t w) {
        image.push_back(static_cast<std::uint8_t>(w >> 8));
        image.push_back(static_cast<std::uint8_t>(w));
    };
    for (const Case& c : cases) {
        put(c.opcode);
        for (std::uint16_t w : c.extension) put(w);
        // Words 0 to 4 are the opcode and its four extension words, so seven NOPs fill the slot to
        // twelve.
        for (unsigned i = 5; i < kSlotWords; ++i) put(kNop);
    }
    // The extra slot also gives the last case a following line, which Compare needs to work out
    // its length.
    for (unsigned i = 0; i < kSlotWords; ++i)  // objdump never runs off the end inside a case
        put(kNop);
    return image;
}

// A raw binary is listed from address 0, so the address is also the byte offset in the image.
struct ObjdumpLine {
    std::uint32_t address;
    std::string text;
};

// Runs objdump once over the image; returns the lines that carry an instruction text, in order.
std::vector<ObjdumpLine> RunObjdump(const std::vector<std::uint8_t>& image, const char* machine, const char* path) {
    {
        // The inner block ends the stream's life, which flushes and closes the file before objdump
        // opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    // A raw binary has no section marked as code, hence -D and an explicit machine. Error output
    // is merged into the pipe and has to pass the same line filter below.
    const std::string command =
        std::string("\"") + KOVRA_M68K_OBJDUMP + "\" -D -b binary -m " + machine + " \"" + path + "\" 2>&1";
    std::vector<ObjdumpLine> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // The empty result makes Compare's first assertion fail instead of passing with nothing
    // compared.
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // "  addr:\thex words\ttext"; continuation lines of long instructions have no text.
        unsigned address = 0;
        char* p = buffer;
        // sscanf counts conversions, not the colon after them. A heading that begins with a hex
        // digit, such as the "d" of the image's file name, therefore gets past this test and is
        // dropped below for want of two tabs.
        if (std::sscanf(p, " %x:", &address) != 1) continue;
        char* tab1 = std::strchr(p, '\t');
        char* tab2 = tab1 ? std::strchr(tab1 + 1, '\t') : nullptr;
        if (tab2 == nullptr) continue;
        std::string text(tab2 + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        lines.push_back({address, text});
    }
    pclose(pipe);
    std::remove(path);
    return lines;
}

// ---- Shared canonical form: "mnemonic op1,op2" with single blanks and numbers as "$HEX". ----

std::vector<std::string> SplitOperands(const std::string& text) {
    // Only commas outside parentheses separate operands: "d0,(a1,d2.w)" gives "d0" and
    // "(a1,d2.w)". Empty text gives no operands, while a leading or trailing comma gives an empty
    // one, which is how an empty MOVEM list survives.
    std::vector<std::string> operands;
    if (text.empty()) return operands;
    std::string current;
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            operands.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    operands.push_back(current);
    return operands;
}

// Upper case and without leading zeros, so both sides print equal values alike; 0 gives "0".
std::string Hex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%" PRIX64, value);
    return buffer;
}

std::uint64_t Mask(std::int64_t value, unsigned bits) {
    // Shifting a 64-bit value by 64 is undefined, so full width is handled apart. With 16 bits, -8
    // becomes 0xFFF8.
    return bits >= 64 ? static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value) & ((1ull << bits) - 1);
}

// d0-d7 give 0 to 7 and a0-a7 give 8 to 15, the bit numbers of the canonical MOVEM mask. Anything
// else gives -1, which callers use to tell registers from other operands.
int RegisterIndex(const std::string& name) {
    if (name.size() == 2 && (name[0] == 'd' || name[0] == 'a') && name[1] >= '0' && name[1] <= '7')
        return (name[0] == 'a' ? 8 : 0) + (name[1] - '0');
    return -1;
}

// A MOVEM register list ("d0-d1/a7", one register, or empty) as "{mask}"; other operands unchanged.
std::string CanonicalRegisterList(const std::string& operand) {
    // Both spellings of an empty list get one fixed form. All other masks come from Hex without
    // padding.
    if (operand == "#0" || operand.empty()) return "{0000}";
    unsigned mask = 0;
    // With slashes turned into commas SplitOperands can cut the list. "d0-d1/a7" yields bits 0, 1
    // and 15, so "{8003}".
    for (const std::string& part : SplitOperands([&] {
             std::string s = operand;
             for (char& c : s)
                 if (c == '/') c = ',';
             return s;
         }())) {
        const std::size_t dash = part.find('-');
        const int first = RegisterIndex(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : RegisterIndex(part.substr(dash + 1));
        // One test covers a second name that is no register (-1) and a range that runs backwards.
        // An operand such as "-(a7)" also ends here: the text before its dash is empty, so it is
        // returned unchanged.
        if (first < 0 || last < first) return operand;
        for (int r = first; r <= last; ++r) mask |= 1u << r;
    }
    return "{" + Hex(mask) + "}";
}

std::string Join(const std::string& mnemonic, const std::vector<std::string>& operands) {
    std::string text = mnemonic;
    for (std::size_t i = 0; i < operands.size(); ++i) text += (i == 0 ? " " : ",") + operands[i];
    return text;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// ---- This disassembler's text into the canonical form. ----

std::string CanonicalOurs(const std::string& line) {
    // Everything up to the first blank is the mnemonic with its size. The rest loses its padding,
    // is split into operands, and each operand is rewritten on its own before Join puts the line
    // together again.
    const std::size_t blank = line.find(' ');
    const std::string mnemonic = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank);
    std::string packed;
    for (char c : rest)
        if (c != ' ') packed += c;  // operand padding ("#$ 300") and the column padding
    std::vector<std::string> operands = SplitOperands(packed);
    // A line with a blank but nothing after it keeps one empty operand, so that it does not look
    // like an instruction without operands.
    if (blank != std::string::npos && operands.empty()) operands.push_back("");
    for (std::string& op : operands) {
        // The tests are exclusive and look at the start of the operand. "$1234.W" becomes "$1234"
        // and the decimal count "#10" becomes "#$A".
        if (StartsWith(op, "$") && op.size() > 2 && op.compare(op.size() - 2, 2, ".W") == 0)
            op.erase(op.size() - 2);  // absolute short: the length tells it from absolute long
        else if (op.size() > 1 && op[0] == '#' && op[1] >= '0' && op[1] <= '9')
            op = "#$" + Hex(std::strtoull(op.c_str() + 1, nullptr, 10));  // quick counts, TRAP vectors
        else if (StartsWith(op, "+#$") || StartsWith(op, "-#$")) {        // LINK and RTD displacements
            // The sign stands before the "#", so the digits start at the fourth character. "-#$8"
            // becomes "#$FFF8", the same 16-bit form that NormaliseObjdump gives a displacement of
            // -8.
            const std::int64_t magnitude = static_cast<std::int64_t>(std::strtoull(op.c_str() + 3, nullptr, 16));
            op = "#$" + Hex(Mask(op[0] == '-' ? -magnitude : magnitude, 16));
        }
        // The prefix test covers both sizes of MOVEM. Its other operand, an address, contains no
        // plain register list and comes back as it was.
        if (StartsWith(mnemonic, "movem")) op = CanonicalRegisterList(op);
    }
    return Join(mnemonic, operands);
}

// ---- objdump's MIT syntax into the canonical form. ----

std::string RegisterName(const std::string& name) {
    // objdump prints aliases for two address registers. They must be resolved before RegisterIndex
    // or the text comparison sees them.
    if (name == "%sp") return "a7";
    if (name == "%fp") return "a6";
    return name[0] == '%' ? name.substr(1) : name;
}

// Every %register in a text renamed (register lists, index registers).
std::string RenameRegisters(const std::string& text) {
    // A name runs from the "%" over letters and digits, so any punctuation ends it: "%d0-%d1/%fp"
    // becomes "d0-d1/a6", and "%d2:w" keeps its colon for IndexRegister.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
        out += RegisterName(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The sign is always written, also for zero: 8 gives "+$8", -4 gives "-$4" and 0 gives "+$0".
std::string SignedHex(std::int64_t value) {
    return std::string(value < 0 ? "-$" : "+$") + Hex(static_cast<std::uint64_t>(value < 0 ? -value : value));
}

// "%d2:w" to "d2.w"; the PC-relative form shows no index size.
std::string IndexRegister(const std::string& index, bool withSize) {
    std::string r = RenameRegisters(index);
    const std::size_t colon = r.find(':');
    if (colon == std::string::npos) return r;
    return withSize ? r.substr(0, colon) + "." + r.substr(colon + 1) : r.substr(0, colon);
}

// objdump writes immediates in signed decimal. Cutting them to the operation's width gives the
// bits that were encoded, so "#-1" in a byte operation becomes "#$FF".
std::string ObjdumpOperand(const std::string& op, unsigned immediateBits) {
    if (op[0] == '#') return "#$" + Hex(Mask(std::strtoll(op.c_str() + 1, nullptr, 10), immediateBits));
    if (StartsWith(op, "0x"))  // absolute address or branch target
        return "$" + Hex(std::strtoull(op.c_str() + 2, nullptr, 16) & 0xFFFFFFFFu);
    // In MIT syntax "@" separates the base register from what is done with it: "%a0@+" has base
    // "a0" and tail "+". Without it the operand is a plain register.
    const std::size_t at = op.find('@');
    if (at == std::string::npos) return RenameRegisters(op);
    const std::string base = RegisterName(op.substr(0, at));
    const std::string tail = op.substr(at + 1);
    if (tail.empty()) return "(" + base + ")";
    if (tail == "+") return "(" + base + ")+";
    if (tail == "-") return "-(" + base + ")";
    const std::vector<std::string> args = SplitOperands(tail.substr(1, tail.size() - 2));  // inside "( )"
    // For the PC-relative forms objdump prints the target address instead of the displacement. It
    // is cut to 32 bits, and the first two characters skipped are its "0x".
    if (base == "pc") {
        const std::string target = Hex(std::strtoull(args[0].c_str() + 2, nullptr, 16) & 0xFFFFFFFFu);
        return "$" + target + (args.size() == 1 ? "(pc)" : "(pc," + IndexRegister(args[1], false) + ")");
    }
    if (args.size() == 1)  // d16(An), in decimal
        return SignedHex(std::strtoll(args[0].c_str(), nullptr, 10)) + "(" + base + ")";
    // d8(An,Xn): hexadecimal without prefix, negative values as 64-bit two's complement
    const std::int64_t d = static_cast<std::int64_t>(std::strtoull(args[0].c_str(), nullptr, 16));
    return SignedHex(d) + "(" + base + "," + IndexRegister(args[1], true) + ")";
}

bool IsBranch(const std::string& base) {
    // Names without a size letter. DBcc is not among them, so its mnemonics are never stripped or
    // resized as branches.
    static const char* const kNames[] = {"bra", "bsr", "bhi", "bls", "bcc", "bcs", "bne", "beq",
                                         "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"};
    for (const char* name : kNames)
        if (base == name) return true;
    return false;
}

bool IsShift(const std::string& base) {
    static const char* const kNames[] = {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"};
    for (const char* name : kNames)
        if (base == name) return true;
    return false;
}

// objdump glues the size letter to the mnemonic ("movel"); these bases take one.
bool TakesSizeLetter(const std::string& base) {
    // The list keeps mnemonics whole that merely end in b, w, l or s. "subl" is split because
    // "sub" is listed, but "lsl" stays as it is because "ls" is not.
    static const char* const kNames[] = {"ori",  "andi", "subi", "addi",  "eori",  "cmpi",  "negx", "clr",  "neg",
                                         "not",  "tst",  "move", "movea", "movem", "movep", "add",  "adda", "addx",
                                         "addq", "sub",  "suba", "subx",  "subq",  "cmp",   "cmpa", "cmpm", "and",
                                         "or",   "eor",  "ext",  "mulu",  "muls",  "divu",  "divs", "chk",  "link"};
    for (const char* name : kNames)
        if (base == name) return true;
    return IsBranch(base) || IsShift(base);
}

bool Is68010MovecOperand(const std::string& op) {
    return RegisterIndex(op) >= 0 || op == "sfc" || op == "dfc" || op == "usp" || op == "vbr";
}

// Works in a fixed order: split off the size letter, derive the immediate width from it, rewrite
// the operands with that width, and only then rename the mnemonic and drop sizes this disassembler
// does not print. Dropping a size earlier would give immediates the wrong width.
std::string NormaliseObjdump(const std::string& text) {
    const std::size_t blank = text.find(' ');
    std::string mnemonic = text.substr(0, blank);
    std::vector<std::string> operands = SplitOperands(blank == std::string::npos ? "" : text.substr(blank + 1));
    if (mnemonic == ".short") return "dc.w $" + Hex(std::strtoull(operands[0].c_str() + 2, nullptr, 16));

    std::string base = mnemonic;
    char size = 0;
    const char last = mnemonic.back();
    if ((last == 'b' || last == 'w' || last == 'l' || last == 's') &&
        TakesSizeLetter(mnemonic.substr(0, mnemonic.size() - 1))) {
        base = mnemonic.substr(0, mnemonic.size() - 1);
        size = last;
    }
    // Without a size letter the width is 32 bits. The two lines below correct this for
    // instructions whose immediate is narrower than that, so "rtd #-4" gives "#$FFFC".
    unsigned bits = size == 'b' ? 8 : size == 'w' ? 16 : 32;
    if (base == "btst" || base == "bchg" || base == "bclr" || base == "bset" || base == "moveq") bits = 8;
    if (base == "rtd" || base == "stop") bits = 16;

    // MOVE to and from CCR: objdump names the word the 68000 moves, this disassembler the CCR's byte
    // (with a byte immediate).
    bool ccr = false;
    // Any operand may be the CCR, so all are checked before the first is rewritten. "movew
    // #8208,%ccr" then becomes "move.b #$10,ccr", as 8208 is 0x2010.
    for (const std::string& op : operands) ccr = ccr || op == "%ccr";
    if (ccr && base == "move") {
        size = 'b';
        bits = 8;
    }
    for (std::string& op : operands) {
        // MOVEM lists are tried first, while "#0" still has objdump's spelling. A result without
        // "{" means the operand is an address and goes on to ObjdumpOperand.
        const std::string list = StartsWith(base, "movem") ? CanonicalRegisterList(RenameRegisters(op)) : "";
        if (StartsWith(list, "{")) op = list;
        else if (base == "movec" && !Is68010MovecOperand(RenameRegisters(op)))
            op = "???";  // a control register of later processors, or a code none has
        else op = ObjdumpOperand(op, bits);
    }

    if (base == "dbf") base = "dbra";
    else if (base == "nbcd") size = 'b';
    else if (base == "movea") base = "move";
    // Only a short branch other than BSR keeps its suffix: "bras" becomes "bra.s", while "braw"
    // becomes "bra" and "bsrs" becomes "bsr".
    if (IsBranch(base)) size = (size == 's' && base != "bsr") ? 's' : 0;
    else if (base == "mulu" || base == "muls" || base == "divu" || base == "divs" || base == "chk" || base == "link" ||
             (base == "movep" && size == 'w') || (IsShift(base) && operands.size() == 1))
        size = 0;
    return Join(size ? base + "." + size : base, operands);
}

// ---- The whitelist: forms that only this disassembler decodes. ----

struct WhitelistEntry {
    // The form and the reason appear in the printed report; the form also names an entry that no
    // case used.
    const char* form;
    const char* reason;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It sees both
    // canonical texts but not the lengths.
    bool (*applies)(unsigned opcode, const std::string& ours, const std::string& objdump);
    // Raised by Compare over both processor runs. The test fails if it is still 0 at the end,
    // which keeps dead exceptions out of the table.
    unsigned count;
};

// Order matters, because the first entry that applies takes the case. The last one accepts nearly
// any instruction text against "dc.w", so placed earlier it would take the cases of the narrower
// entries and leave their counts at 0.
WhitelistEntry g_Whitelist[] = {
    {"undefined mode forms printed as ????",
     "addressing modes 7.5-7.7 and the register forms of OR.W/OR.L to memory; objdump declines them "
     "(or shows its SVR4 swbeg pseudo-op for $4AFD)",
     [](unsigned, const std::string& ours, const std::string& objdump) {
         return ours.find("????") != std::string::npos &&
                (StartsWith(objdump, "dc.w ") || StartsWith(objdump, "swbeg"));
     },
     0},
    {"$083C btst #n,#imm", "executed by the CPU as a 6-byte instruction; objdump declines it",
     [](unsigned opcode, const std::string&, const std::string&) { return opcode == 0x083C; }, 0},
    {"row instruction with an operand the 68000 forbids",
     "printed as its row's instruction without a mode check (An in byte operations, non-alterable "
     "destinations, non-control operands of LEA/PEA/JMP/JSR/MOVEM, SWAP with mode 1, CCR/SR forms of "
     "SUBI/ADDI/CMPI and the long forms); objdump declines the word",
     [](unsigned, const std::string& ours, const std::string& objdump) {
         return StartsWith(objdump, "dc.w ") && !StartsWith(ours, "dc.w ");
     },
     0},
};

// Each case compared ends in exactly one of the three. The same object is passed to both runs, so
// the totals cover both processors.
struct Comparison {
    unsigned agreed = 0;
    unsigned whitelisted = 0;
    std::vector<std::string> mismatches;
};

// A failed ASSERT returns from the function it stands in, which gtest allows only where the return
// type is void; the outcome is therefore passed back through a reference.
void Compare(const std::vector<Case>& cases, const char* machine, const char* path, Comparison& result) {
    const std::vector<std::uint8_t> image = BuildImage(cases);
    const std::vector<ObjdumpLine> lines = RunObjdump(image, machine, path);
    ASSERT_FALSE(lines.empty()) << "no output from " << KOVRA_M68K_OBJDUMP;
    // Maps each word address to its line in the listing, with -1 where no line starts.
    // Instructions start on even addresses, so half the address is enough.
    std::vector<int> lineAt(image.size() / 2 + 1, -1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].address / 2 < lineAt.size()) lineAt[lines[i].address / 2] = static_cast<int>(i);

    // Address 0 is also where objdump starts a raw binary, so branch and PC-relative targets can
    // be compared as absolute addresses.
    FlatMemoryMap(0, image);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const std::uint32_t address = static_cast<std::uint32_t>(n * kSlotBytes);
        // The return value is the address after the instruction, and the text is left in
        // g_DisasmLine, which has to be read before the next call.
        const unsigned ourLength = DisassembleAt(address) - address;
        const std::string ours = CanonicalOurs(g_DisasmLine);

        std::string objdump;
        unsigned objdumpLength = 0;
        const int index = lineAt[address / 2];
        // The length comes from the next line's address, so a last line without a successor cannot
        // be used either.
        if (index < 0 || static_cast<std::size_t>(index) + 1 >= lines.size()) {
            objdump = "<no line>";
        } else if ((c.opcode >> 12) == 0xF) {
            objdump = "dc.w $" + Hex(c.opcode);  // line F is data here; objdump knows coprocessors
            objdumpLength = 2;
        } else {
            objdump = NormaliseObjdump(lines[index].text);
            // RunObjdump has dropped the continuation lines, so the next entry is the next
            // instruction. A line at 0x18 followed by one at 0x1E means 6 bytes.
            objdumpLength = lines[index + 1].address - address;
        }

        // Equal text is not enough: a wrong length would put the rest of a listing out of step.
        if (ours == objdump && ourLength == objdumpLength) {
            ++result.agreed;
            continue;
        }
        bool listed = false;
        for (WhitelistEntry& entry : g_Whitelist)
            if (entry.applies(c.opcode, ours, objdump)) {
                ++entry.count;
                listed = true;
                break;
            }
        if (listed) {
            ++result.whitelisted;
            continue;
        }
        char words[40];
        std::snprintf(words, sizeof words, "%04X %04X %04X %04X %04X", c.opcode, c.extension[0], c.extension[1],
                      c.extension[2], c.extension[3]);
        // The raw objdump text stands beside the normalised one, to show whether a difference
        // comes from the normaliser or from the disassembler.
        result.mismatches.push_back(std::string(machine) + " " + c.setName + " " + words + ": ours \"" + ours + "\" (" +
                                    std::to_string(ourLength) + ") objdump \"" + objdump + "\" (" +
                                    std::to_string(objdumpLength) + ") raw \"" + (index >= 0 ? lines[index].text : "") +
                                    "\"");
    }
}

// Two extension sets over 65536 opcodes and 14 MOVEC cases make 131086 cases, and objdump is
// started only once per processor.
TEST(DisasmObjdump, EveryOpcodeAgreesOutsideTheWhitelist) {
    std::vector<Case> cases68000;
    std::vector<Case> cases68010;
    for (const ExtensionSet& set : kExtensionSets)
        for (unsigned opcode = 0; opcode < 0x10000; ++opcode)
            (Is68010Opcode(opcode) ? cases68010 : cases68000)
                .push_back({static_cast<std::uint16_t>(opcode), set.words, set.name});
    // The low 12 bits of MOVEC's extension word select the control register. The common sets hold
    // 0x010 and 0x8FC there, neither of which the 68010 has, so its real registers are reached
    // only by these extra cases.
    for (std::uint16_t control : kMovecControlWords)
        for (std::uint16_t opcode : {0x4E7A, 0x4E7B})
            cases68010.push_back({opcode, {control, kNop, kNop, kNop}, "movec"});

    Comparison result;
    Compare(cases68000, "m68k:68000", "disasm_objdump_68000.bin", result);
    Compare(cases68010, "m68k:68010", "disasm_objdump_68010.bin", result);

    std::printf("objdump comparison: %zu cases, %u agree, %u whitelisted, %zu differ\n",
                cases68000.size() + cases68010.size(), result.agreed, result.whitelisted, result.mismatches.size());
    for (const WhitelistEntry& entry : g_Whitelist)
        std::printf("  whitelisted %6u  %s: %s\n", entry.count, entry.form, entry.reason);
    // The printout stops after 60 differences, but the expectation below still looks at the whole
    // list.
    for (std::size_t i = 0; i < result.mismatches.size() && i < 60; ++i)
        std::printf("  %s\n", result.mismatches[i].c_str());
    EXPECT_TRUE(result.mismatches.empty());
    for (const WhitelistEntry& entry : g_Whitelist)
        EXPECT_GT(entry.count, 0u) << "stale whitelist entry: " << entry.form;
}

}  // namespace
