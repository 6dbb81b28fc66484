// SPDX-License-Identifier: GPL-3.0-or-later
#include "AttackMatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lirabel::bench {
namespace {

constexpr std::size_t guard = 48; // a millisecond at 48 kHz

// Solves a small symmetric system by Gaussian elimination with partial pivoting; a column
// without weight (a note that is silent over the fit) gets a gain of 0.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        if (std::fabs(a[c][c]) < 1e-12) continue;
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t c = n; c-- > 0;) {
        if (std::fabs(a[c][c]) < 1e-12) continue;
        double s = b[c];
        for (std::size_t k = c + 1; k < n; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return x;
}

double sampleOf(const Sounding& s, std::size_t i) {
    return i >= s.at && i - s.at < s.wave.size() ? s.wave[i - s.at] : 0.0;
}

} // namespace

std::optional<AttackFound> findAttack(std::span<const float> recording, std::span<const float> attack,
                                      std::size_t from, std::size_t to, double least) {
    const std::size_t n = attack.size();
    if (n == 0 || recording.size() < n + guard) return std::nullopt;
    from = std::max(from, guard);
    to = std::min(to, recording.size() - n + 1);
    double energy = 0.0;
    for (float a : attack) energy += static_cast<double>(a) * a;
    if (from >= to || energy <= 0.0) return std::nullopt;

    // The energy over the guard and the attack's length, kept as a running sum.
    double window = 0.0;
    for (std::size_t k = from - guard; k < from + n; ++k)
        window += static_cast<double>(recording[k]) * recording[k];
    AttackFound best;
    for (std::size_t lag = from; lag < to; ++lag) {
        if (lag > from) {
            const double gone = recording[lag - 1 - guard], come = recording[lag + n - 1];
            window = std::max(0.0, window - gone * gone + come * come);
        }
        double dot = 0.0;
        const float* x = recording.data() + lag;
        for (std::size_t k = 0; k < n; ++k) dot += static_cast<double>(x[k]) * attack[k];
        // Normalised, so that a louder stretch is no better a fit; a lag a period late pays for
        // the new note's own first period, which then falls in the guard.
        const double match = window > 0.0 ? dot / std::sqrt(energy * window) : 0.0;
        if (match > best.match) {
            best.match = match;
            best.at = lag;
            best.gain = dot / energy;
        }
    }
    if (best.match < least) return std::nullopt;
    return best;
}

std::optional<AttackFound> findAttackOver(std::span<const float> recording, std::span<const float> attack,
                                          std::span<const Sounding> sounding, std::size_t fitFrom,
                                          std::size_t from, std::size_t to, double least, bool orAsItIs) {
    const std::size_t end = std::min(recording.size(), to + attack.size());
    fitFrom = std::min(fitFrom, from);
    if (from < guard || end <= from) return std::nullopt;
    const std::size_t start = std::min(fitFrom, from - guard);
    const std::size_t m = sounding.size();
    std::vector<std::vector<double>> gram(m, std::vector<double>(m, 0.0));
    std::vector<double> rhs(m, 0.0);
    for (std::size_t i = fitFrom; i < from; ++i)
        for (std::size_t a = 0; a < m; ++a) {
            const double sa = sampleOf(sounding[a], i);
            rhs[a] += sa * recording[i];
            for (std::size_t b = 0; b < m; ++b) gram[a][b] += sa * sampleOf(sounding[b], i);
        }
    const std::vector<double> gain = solve(gram, rhs);
    std::vector<float> left(recording.begin() + static_cast<std::ptrdiff_t>(start),
                            recording.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t i = start; i < end; ++i)
        for (std::size_t a = 0; a < m; ++a)
            left[i - start] -= static_cast<float>(gain[a] * sampleOf(sounding[a], i));
    auto found = findAttack(left, attack, from - start, to - start, least);
    if (found) found->at += start;
    // Where what sounded before is not heard as rendered from its start (a stream that dropped
    // its queued blocks for the new note skips part of the held one), taking it away leaves more
    // than it removes, and the recording as it is matches better.
    if (!orAsItIs) return found;
    const auto plain = findAttack(recording, attack, from, to, least);
    if (plain && (!found || plain->match > found->match)) return plain;
    return found;
}

} // namespace lirabel::bench
