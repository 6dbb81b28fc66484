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
    aubio_pitch_t* shortPitch = nullptr; // over the latest shortBufferSize samples; null for none
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    fvec_t* shortOut = nullptr;
    ~Aubio() {
        if (pitch) api.del_aubio_pitch(pitch);
        if (shortPitch) api.del_aubio_pitch(shortPitch);
        if (in) api.del_fvec(in);
        if (out) api.del_fvec(out);
        if (shortOut) api.del_fvec(shortOut);
    }
    aubio_pitch_t* yin(int buffer, int hop, int rate) const {
        aubio_pitch_t* p = api.new_aubio_pitch("yinfast", static_cast<uint_t>(buffer),
                                               static_cast<uint_t>(hop), static_cast<uint_t>(rate));
        if (!p) return nullptr;
        api.aubio_pitch_set_unit(p, "Hz");
        // The level gate is the listener's own (it follows the room's noise floor); aubio's fixed
        // silence threshold would blank quiet notes in a quiet room.
        api.aubio_pitch_set_silence(p, -120.0f);
        return p;
    }
    // Slides both buffers on by the hop in `in`.
    void take() const {
        api.aubio_pitch_do(pitch, in, out);
        if (shortPitch) api.aubio_pitch_do(shortPitch, in, shortOut);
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
    const bool shortOne = setup_.shortBufferSize > 0;
    if (setup_.sampleRate <= 0 || setup_.hopSize <= 0 || setup_.bufferSize < setup_.hopSize ||
        setup_.bufferSize % setup_.hopSize != 0 ||
        (shortOne && (setup_.shortBufferSize < setup_.hopSize || setup_.shortBufferSize > setup_.bufferSize)))
        throw std::invalid_argument("pitch detector: bad buffer, hop or rate");
    Aubio& a = *aubio_;
    a.pitch = a.yin(setup_.bufferSize, setup_.hopSize, setup_.sampleRate);
    a.in = a.api.new_fvec(static_cast<uint_t>(setup_.hopSize));
    a.out = a.api.new_fvec(1);
    if (shortOne) {
        a.shortPitch = a.yin(setup_.shortBufferSize, setup_.hopSize, setup_.sampleRate);
        a.shortOut = a.api.new_fvec(1);
    }
    if (!a.pitch || !a.in || !a.out || (shortOne && (!a.shortPitch || !a.shortOut)))
        throw std::runtime_error("pitch detector: aubio failed");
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

double PitchDetector::deeperDipAbove(std::span<const float> x, double hz) const {
    // YIN takes the first dip under its threshold. The stretched partials of a low piano string
    // make an early one there, a semitone or so short of the period, while the true period's dip
    // just after it is far deeper. Between one and 1.3 periods no multiple of the period lies, so
    // a true note's difference only rises there and its pitch never moves.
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

double PitchDetector::correctOctave(std::span<const float> x, double hz) const {
    // A strong second harmonic (a trumpet's upper register) lets YIN's first dip fall at half the
    // period. The signal then repeats far better over twice the lag YIN chose: take that octave.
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
        aubio_->take();
    }
    // window_ is now the buffer as the last hop left it: which range its estimate lay in, as it
    // would have been worked out had the pitch been wanted all along.
    if (missed > 0 && aubio_->shortPitch) lastAbove_ = estimate(false).hz >= setup_.shortFromHz;
    hopsAubioMissed_ = 0;
}

PitchDetector::Estimate PitchDetector::estimate(bool shortBuffer) const {
    const Aubio& a = *aubio_;
    const fvec_t* out = shortBuffer ? a.shortOut : a.out;
    Estimate e;
    e.hz = std::max(0.0, static_cast<double>(out->data[0]));
    e.confidence = std::clamp(
        static_cast<double>(a.api.aubio_pitch_get_confidence(shortBuffer ? a.shortPitch : a.pitch)), 0.0,
        1.0);
    const auto size = static_cast<std::size_t>(shortBuffer ? setup_.shortBufferSize : setup_.bufferSize);
    const std::span<const float> x = std::span<const float>(window_).last(size);
    // A dip deep enough for this confidence leaves no far deeper one to find; nor is an estimate
    // this unsure worth the search (it costs a difference per lag).
    if (e.hz > 0.0 && e.confidence >= setup_.searchAboveConfidence.first &&
        e.confidence < setup_.searchAboveConfidence.second)
        e.hz = deeperDipAbove(x, e.hz);
    if (e.hz > 0.0) e.hz = correctOctave(x, e.hz);
    return e;
}

void PitchDetector::analyseHop() {
    PitchFrame f;
    f.hz = 0.0;
    f.confidence = 0.0;
    if (pitchWanted_) {
        catchUpAubio();
        std::copy(hop_.begin(), hop_.end(), aubio_->in->data);
        aubio_->take();
    } else {
        ++hopsAubioMissed_;
        lastAbove_.reset();
    }
    std::shift_left(window_.begin(), window_.end(), static_cast<std::ptrdiff_t>(hop_.size()));
    std::copy(hop_.begin(), hop_.end(), window_.end() - static_cast<std::ptrdiff_t>(hop_.size()));
    ++hopsDone_;
    f.timeMs = 1000.0 * static_cast<double>(hopsDone_ * hop_.size()) / setup_.sampleRate;
    if (pitchWanted_) {
        const Estimate heard = estimate(false);
        f.hz = heard.hz;
        f.confidence = heard.confidence;
        if (aubio_->shortPitch) {
            const bool above = heard.hz >= setup_.shortFromHz;
            if (lastAbove_ && *lastAbove_ != above) {
                f.confidence = 0.0; // the estimate would jump between the buffers' moments
            } else if (above) {
                const Estimate recent = estimate(true);
                if (recent.hz > 0.0 &&
                    std::abs(12.0 * std::log2(recent.hz / heard.hz)) <= setup_.agreeSemitones) {
                    f.hz = recent.hz;
                    f.confidence = recent.confidence;
                } else {
                    f.confidence = 0.0; // the pitch has moved since the long buffer's part of it
                }
            }
            lastAbove_ = above;
        }
    }
    f.levelDb = levelDbfs(hop_);
    frames_.push_back(f);
}

} // namespace lirabel::listen
