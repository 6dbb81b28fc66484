// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/PitchDetector.h"

#include "AubioApi.h"
#include "listen/InputLevel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lirabel::listen {

struct PitchDetector::Aubio {
    explicit Aubio(const AubioApi& loaded) : api(loaded) {}
    const AubioApi& api;
    aubio_pitch_t* pitch = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    ~Aubio() {
        if (pitch) api.del_aubio_pitch(pitch);
        if (in) api.del_fvec(in);
        if (out) api.del_fvec(out);
    }
};

namespace {

const AubioApi& loadedAubio() {
    const AubioApi* api = aubioApi();
    if (!api) throw std::runtime_error("pitch detector: libaubio is not installed");
    return *api;
}

} // namespace

PitchDetector::PitchDetector(DetectorSetup setup)
    : setup_(setup), aubio_(std::make_unique<Aubio>(loadedAubio())),
      hop_(static_cast<std::size_t>(setup.hopSize)),
      window_(static_cast<std::size_t>(setup.bufferSize), 0.0f) {
    if (setup_.sampleRate <= 0 || setup_.hopSize <= 0 || setup_.bufferSize < setup_.hopSize ||
        setup_.bufferSize % setup_.hopSize != 0)
        throw std::invalid_argument("pitch detector: bad buffer, hop or rate");
    const auto buffer = static_cast<uint_t>(setup_.bufferSize);
    const auto hop = static_cast<uint_t>(setup_.hopSize);
    aubio_->pitch =
        aubio_->api.new_aubio_pitch("yinfast", buffer, hop, static_cast<uint_t>(setup_.sampleRate));
    aubio_->in = aubio_->api.new_fvec(hop);
    aubio_->out = aubio_->api.new_fvec(1);
    if (!aubio_->pitch || !aubio_->in || !aubio_->out)
        throw std::runtime_error("pitch detector: aubio failed");
    aubio_->api.aubio_pitch_set_unit(aubio_->pitch, "Hz");
    // The level gate is the listener's own (it follows the room's noise floor); aubio's fixed
    // silence threshold would blank quiet notes in a quiet room.
    aubio_->api.aubio_pitch_set_silence(aubio_->pitch, -120.0f);
}

PitchDetector::~PitchDetector() = default;

std::span<const PitchFrame> PitchDetector::feed(std::span<const float> samples) {
    frames_.clear();
    while (!samples.empty()) {
        const std::size_t take = std::min(samples.size(), hop_.size() - filled_);
        std::copy_n(samples.begin(), take, hop_.begin() + static_cast<std::ptrdiff_t>(filled_));
        filled_ += take;
        samples = samples.subspan(take);
        if (filled_ == hop_.size()) {
            analyseHop();
            filled_ = 0;
        }
    }
    return frames_;
}

namespace {

// YIN's difference at `lag`, scaled by the energy of both stretches: 0 for a perfect repeat, about 2
// for a stretch that repeats inverted, independent of loudness.
double normalisedDifference(std::span<const float> x, std::size_t window, std::size_t lag) {
    double diff = 0.0, energy = 0.0;
    for (std::size_t j = 0; j < window; ++j) {
        const double a = x[j], b = x[j + lag];
        diff += (a - b) * (a - b);
        energy += a * a + b * b;
    }
    return energy > 0.0 ? diff / energy : 2.0;
}

struct Dip {
    double lag;        // to a fraction of a sample
    double difference; // at the best whole lag
};

// The deepest difference within `spread` samples of `lag`, placed between samples by a parabola.
Dip dipNear(std::span<const float> x, std::size_t window, double lag, int spread) {
    const long maxLag = static_cast<long>(x.size() - window) - 1;
    const long centre = std::lround(lag);
    long best = -1;
    double bestDiff = 2.0;
    for (long l = std::max(1L, centre - spread); l <= std::min(maxLag, centre + spread); ++l) {
        const double d = normalisedDifference(x, window, static_cast<std::size_t>(l));
        if (d < bestDiff) bestDiff = d, best = l;
    }
    if (best < 0) return {lag, 2.0};
    double refined = static_cast<double>(best);
    if (best > 1 && best < maxLag) {
        const double a = normalisedDifference(x, window, static_cast<std::size_t>(best - 1));
        const double c = normalisedDifference(x, window, static_cast<std::size_t>(best + 1));
        const double curve = a - 2.0 * bestDiff + c;
        if (curve > 0.0) refined += 0.5 * (a - c) / curve;
    }
    return {refined, bestDiff};
}

} // namespace

double PitchDetector::deeperDipAbove(double hz) const {
    // YIN takes the first dip under its threshold. The stretched partials of a low piano string
    // make an early one there, a semitone or so short of the period, while the true period's dip
    // just after it is far deeper. Between one and 1.3 periods no multiple of the period lies, so
    // a true note's difference only rises there and its pitch never moves.
    const std::span<const float> x(window_);
    const std::size_t window = x.size() / 2;
    const double lag = setup_.sampleRate / hz;
    const auto from = static_cast<std::size_t>(std::ceil(lag)) + 1;
    const auto to = std::min(static_cast<std::size_t>(setup_.nearbyDipRange * lag), x.size() - window - 2);
    if (from >= to) return hz;
    std::size_t best = 0;
    double bestDiff = 2.0;
    for (std::size_t l = from; l <= to; ++l) {
        const double d = normalisedDifference(x, window, l);
        if (d < bestDiff) bestDiff = d, best = l;
    }
    const Dip atLag = dipNear(x, window, lag, 1);
    if (best == 0 || bestDiff >= setup_.octaveRatio * atLag.difference ||
        atLag.difference - bestDiff <= setup_.octaveMargin)
        return hz;
    return setup_.sampleRate / dipNear(x, window, static_cast<double>(best), 1).lag;
}

double PitchDetector::correctOctave(double hz) const {
    // A strong second harmonic (a trumpet's upper register) lets YIN's first dip fall at half the
    // period. The signal then repeats far better over twice the lag YIN chose: take that octave.
    const std::span<const float> x(window_);
    const std::size_t window = x.size() / 2;
    const double lag = setup_.sampleRate / hz;
    if (2.0 * lag + 2.0 > static_cast<double>(x.size() - window)) return hz;
    const Dip atLag = dipNear(x, window, lag, 1);
    const Dip atDouble = dipNear(x, window, 2.0 * lag, 3);
    // Taken from the dip itself: YIN's estimate at a false half period is off by several cents.
    if (atDouble.difference < setup_.octaveRatio * atLag.difference &&
        atLag.difference - atDouble.difference > setup_.octaveMargin)
        return setup_.sampleRate / atDouble.lag;
    return hz;
}

void PitchDetector::catchUpAubio() {
    // aubio slides its own buffer one hop per call. Hand it the hops it missed, at most a buffer's
    // worth, so that its buffer is again the same as window_; their pitches are not wanted.
    const std::size_t hop = hop_.size();
    const std::size_t missed = std::min(hopsAubioMissed_, window_.size() / hop);
    for (std::size_t i = missed; i > 0; --i) {
        std::copy_n(window_.end() - static_cast<std::ptrdiff_t>(i * hop), hop, aubio_->in->data);
        aubio_->api.aubio_pitch_do(aubio_->pitch, aubio_->in, aubio_->out);
    }
    hopsAubioMissed_ = 0;
}

void PitchDetector::analyseHop() {
    PitchFrame f;
    f.hz = 0.0;
    f.confidence = 0.0;
    if (pitchWanted_) {
        catchUpAubio();
        std::copy(hop_.begin(), hop_.end(), aubio_->in->data);
        aubio_->api.aubio_pitch_do(aubio_->pitch, aubio_->in, aubio_->out);
    } else {
        ++hopsAubioMissed_;
    }
    std::shift_left(window_.begin(), window_.end(), static_cast<std::ptrdiff_t>(hop_.size()));
    std::copy(hop_.begin(), hop_.end(), window_.end() - static_cast<std::ptrdiff_t>(hop_.size()));
    ++hopsDone_;
    f.timeMs = 1000.0 * static_cast<double>(hopsDone_ * hop_.size()) / setup_.sampleRate;
    if (pitchWanted_) {
        f.hz = std::max(0.0, static_cast<double>(aubio_->out->data[0]));
        f.confidence =
            std::clamp(static_cast<double>(aubio_->api.aubio_pitch_get_confidence(aubio_->pitch)), 0.0, 1.0);
        // A dip deep enough for this confidence leaves no far deeper one to find; nor is an
        // estimate this unsure worth the search (it costs a difference per lag).
        if (f.hz > 0.0 && f.confidence >= setup_.searchAboveConfidence.first &&
            f.confidence < setup_.searchAboveConfidence.second)
            f.hz = deeperDipAbove(f.hz);
        if (f.hz > 0.0) f.hz = correctOctave(f.hz);
    }
    f.levelDb = levelDbfs(hop_);
    frames_.push_back(f);
}

} // namespace lirabel::listen
