// The twelve source operand kinds of a move, in handler order (a byte move has no SrcAn), and
// the kit's addressing mode that takes each of them.
#pragma once

#include "cpu/kit/mode.h"

enum class SourceKind : int {
    SrcDn,
    SrcAn,
    SrcInd,
    SrcPostInc,
    SrcPreDec,
    SrcDisp,
    SrcIndex,
    SrcAbsW,
    SrcAbsL,
    SrcPcDisp,
    SrcPcIndex,
    SrcImm,
};
constexpr int kSourceKinds = 12;

// The kit lists its modes in the same order.
constexpr kit::Mode SourceMode(SourceKind k) { return kit::kAllModes[static_cast<int>(k)]; }

static_assert(SourceMode(SourceKind::SrcDn) == kit::Mode::Dn);
static_assert(SourceMode(SourceKind::SrcDisp) == kit::Mode::Disp16);
static_assert(SourceMode(SourceKind::SrcPcIndex) == kit::Mode::PcIndex);
static_assert(SourceMode(SourceKind::SrcImm) == kit::Mode::Imm);
