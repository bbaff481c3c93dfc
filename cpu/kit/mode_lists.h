// The operand classes of the 68000 as compile-time mode lists for registration loops.
#pragma once

#include "cpu/kit/kit.h"

namespace modes {

using kit::Mode;

// Dn and every alterable memory mode: the single-operand instructions, Scc, MOVE from SR.
template <class F>
void ForDataAlterable(F&& f) {
    kit::ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>(
        f);
}

// The alterable memory modes alone.
template <class F>
void ForMemoryAlterable(F&& f) {
    kit::ForModes<Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL>(f);
}

// Every mode but An: MOVE to CCR and SR, CHK.
template <class F>
void ForData(F&& f) {
    kit::ForModes<Mode::Dn, Mode::Ind, Mode::PostInc, Mode::PreDec, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL,
                  Mode::PcDisp, Mode::PcIndex, Mode::Imm>(f);
}

// Control modes: JMP, JSR, LEA, PEA.
template <class F>
void ForControl(F&& f) {
    kit::ForModes<Mode::Ind, Mode::Disp16, Mode::Index, Mode::AbsW, Mode::AbsL, Mode::PcDisp, Mode::PcIndex>(f);
}

// Index of a mode into a per-mode cycle table.
constexpr int At(Mode m) { return static_cast<int>(m); }

}  // namespace modes
