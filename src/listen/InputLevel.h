// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How loud the input is: the RMS of a block in dB full scale, and the fill of the listening mark.

#include <span>

namespace lirabel::listen {

inline constexpr double silenceDb = -120.0;

// RMS level of `samples` (full scale = 1.0) in dB; silenceDb for an empty or all-zero block.
double levelDbfs(std::span<const float> samples);

// How full the listening mark is drawn, 0 to 1: -60 dB full scale and below is empty, 0 dB full,
// linear in dB between, so a soft note still shows and a loud one does not pin it.
double listeningMark(double levelDb);

} // namespace lirabel::listen
