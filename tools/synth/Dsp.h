#pragma once
// Small deterministic building blocks for the sound generator: a seeded
// random source, wavetable oscillators, envelopes and filters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

using Buffer = std::vector<float>;

// xorshift64*: the same numbers on every machine for a given seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }  // [-1, 1)

private:
    uint64_t state_;
};

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline size_t Samples(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * SampleRate + 0.5); }

// One cycle of a waveform made of harmonics, read with linear interpolation.
class Wavetable {
public:
    static constexpr size_t Size = 2048;
    // amplitudes[k] is the level of harmonic k + 1.
    explicit Wavetable(const std::vector<double>& amplitudes) {
        double peak = 0;
        for (size_t i = 0; i < Size; ++i) {
            double x = 0;
            for (size_t k = 0; k < amplitudes.size(); ++k)
                x += amplitudes[k] * std::sin(TwoPi * static_cast<double>((k + 1) * i) / Size);
            table_[i] = static_cast<float>(x);
            peak = std::max(peak, std::abs(x));
        }
        for (auto& v : table_) v = static_cast<float>(v / (peak > 0 ? peak : 1));
        table_[Size] = table_[0];
    }
    // phase in cycles, any value.
    float At(double phase) const {
        double p = (phase - std::floor(phase)) * Size;
        size_t i = static_cast<size_t>(p);
        float f = static_cast<float>(p - static_cast<double>(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::array<float, Size + 1> table_{};
};

inline const Wavetable& SineTable() {
    static const Wavetable t({1.0});
    return t;
}

// Harmonic recipes for the instruments.
inline std::vector<double> SawHarmonics(int n, double tilt = 1.0) {
    std::vector<double> a;
    for (int k = 1; k <= n; ++k) a.push_back(1.0 / std::pow(k, tilt));
    return a;
}
inline std::vector<double> SquareHarmonics(int n, double tilt = 1.0) {
    std::vector<double> a;
    for (int k = 1; k <= n; ++k) a.push_back(k % 2 ? 1.0 / std::pow(k, tilt) : 0.0);
    return a;
}

// Attack, decay to sustain, release after `hold` seconds.
inline float Adsr(double t, double attack, double decay, double sustain, double hold, double release) {
    if (t < 0) return 0;
    double level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else level = sustain;
    if (t > hold) {
        double r = (t - hold) / release;
        if (r >= 1) return 0;
        double atHold = hold < attack ? hold / attack
                        : hold < attack + decay ? 1.0 - (1.0 - sustain) * (hold - attack) / decay
                                                : sustain;
        level = atHold * (1.0 - r);
    }
    return static_cast<float>(level);
}

// Quick attack, exponential decay: plucks and hits.
inline float Pluck(double t, double attack, double decaySeconds) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decaySeconds));
}

// RBJ biquad.
class Biquad {
public:
    static Biquad LowPass(double hz, double q) { return Make(hz, q, 0); }
    static Biquad HighPass(double hz, double q) { return Make(hz, q, 1); }
    static Biquad BandPass(double hz, double q) { return Make(hz, q, 2); }
    float Process(float x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }
    // Retunes without clearing the state (sweeps).
    void Set(double hz, double q, int kind) { *this = Make(hz, q, kind, this); }

private:
    static Biquad Make(double hz, double q, int kind, const Biquad* keep = nullptr) {
        Biquad f;
        if (keep) {
            f.x1_ = keep->x1_;
            f.x2_ = keep->x2_;
            f.y1_ = keep->y1_;
            f.y2_ = keep->y2_;
        }
        hz = std::clamp(hz, 10.0, SampleRate * 0.45);
        double w = TwoPi * hz / SampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        double b0, b1, b2;
        if (kind == 0) { b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; }
        else if (kind == 1) { b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; }
        else { b0 = alpha; b1 = 0; b2 = -alpha; }
        f.b0_ = b0 / a0; f.b1_ = b1 / a0; f.b2_ = b2 / a0;
        f.a1_ = -2 * c / a0; f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Adds `src` into `dst` at `offset`; with `wrap` the tail continues at the
// start, which keeps loops seamless.
inline void Mix(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f, bool wrap = false) {
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = offset + i;
        if (j >= dst.size()) {
            if (!wrap || dst.empty()) break;
            j %= dst.size();
        }
        dst[j] += src[i] * gain;
    }
}

inline float Peak(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::abs(v));
    return p;
}

inline void Scale(Buffer& b, float gain) {
    for (auto& v : b) v *= gain;
}

inline void Normalize(Buffer& b, float peak) {
    float p = Peak(b);
    if (p > 0) Scale(b, peak / p);
}

// Short fades so one-shots neither start nor end with a click.
inline void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    size_t in = std::min(b.size(), Samples(inSeconds)), out = std::min(b.size(), Samples(outSeconds));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Soft saturation keeping small signals linear.
inline float SoftClip(float x) { return std::tanh(x); }

// A waveform kept as several wavetables with fewer harmonics for higher
// notes, so bright tones do not alias.
class BandLimited {
public:
    // harmonics(n) gives the amplitudes of the first n harmonics.
    template <class Recipe>
    explicit BandLimited(Recipe harmonics) {
        for (int n = 1; n <= MaxHarmonics; n *= 2) tables_.emplace_back(harmonics(n));
    }
    // The table for a tone at `hz`: harmonics stay below 18 kHz.
    const Wavetable& For(double hz) const {
        size_t level = 0;
        while (level + 1 < tables_.size() && (1 << (level + 1)) * hz < 18000.0) ++level;
        return tables_[level];
    }

private:
    static constexpr int MaxHarmonics = 128;
    std::vector<Wavetable> tables_;
};

inline const BandLimited& SawWave() {
    static const BandLimited w([](int n) { return SawHarmonics(n); });
    return w;
}
inline const BandLimited& SquareWave() {
    static const BandLimited w([](int n) { return SquareHarmonics(n); });
    return w;
}
// A triangle: odd harmonics falling with the square of their number.
inline const BandLimited& TriangleWave() {
    static const BandLimited w([](int n) {
        std::vector<double> a;
        for (int k = 1; k <= n; ++k) a.push_back(k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / (k * k) : 0.0);
        return a;
    });
    return w;
}

// A raised-cosine window over [0, 1]: smooth bumps for droplets and bubbles.
inline float Hann(double u) {
    if (u <= 0 || u >= 1) return 0;
    return static_cast<float>(0.5 - 0.5 * std::cos(TwoPi * u));
}

// Feedback comb with a damped loop and a Schroeder all-pass: the parts of
// the reverb.
class Comb {
public:
    Comb(size_t delay, float feedback, float damping) : line_(delay, 0.0f), feedback_(feedback), damping_(damping) {}
    float Process(float x) {
        float y = line_[pos_];
        low_ = y * (1 - damping_) + low_ * damping_;
        line_[pos_] = x + low_ * feedback_;
        if (++pos_ == line_.size()) pos_ = 0;
        return y;
    }

private:
    std::vector<float> line_;
    size_t pos_ = 0;
    float feedback_, damping_, low_ = 0;
};

class AllPass {
public:
    explicit AllPass(size_t delay, float gain = 0.5f) : line_(delay, 0.0f), gain_(gain) {}
    float Process(float x) {
        float d = line_[pos_];
        float y = d - gain_ * x;
        line_[pos_] = x + gain_ * y;
        if (++pos_ == line_.size()) pos_ = 0;
        return y;
    }

private:
    std::vector<float> line_;
    size_t pos_ = 0;
    float gain_;
};

// Equal-power pan: -1 left, 0 centre, 1 right.
inline void PanGains(double pan, float& left, float& right) {
    double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
    left = static_cast<float>(std::cos(a));
    right = static_cast<float>(std::sin(a));
}

inline float Rms(const Buffer& b) {
    if (b.empty()) return 0;
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
}

}  // namespace synth
