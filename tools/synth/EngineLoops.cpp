// Engine loops: a firing pulse train through body resonances, with a small
// per-cylinder unevenness and exhaust hiss. Everything repeats a whole number
// of times per loop and the filters run around the loop twice, so the end
// flows into the start. The high-rev loop fires at twice the idle rate, so
// the two stay an octave apart under the same pitch and cross-fade smoothly.
#include "Synth.h"

namespace synth {
namespace {

struct EngineRecipe {
    int firingHz;          // firings per second; a whole number keeps the loop seamless
    double bodyHz, midHz, highHz;
    double bodyQ, midQ, highQ;
    double bodyLevel, midLevel, highLevel;
    double hiss;           // exhaust noise after each firing
    double unevenness;     // random variation of each firing
    double rumble;         // half-order throb
    double tone;           // level of the firing tone's harmonics (what makes the pitch heard)
    uint64_t seed;
};

Buffer Circular(const Buffer& in, Biquad f) {
    Buffer out(in.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < in.size(); ++i) out[i] = f.Process(in[i]);
    return out;
}

Buffer MakeEngine(const EngineRecipe& r) {
    const int seconds = 2;  // long enough that the random variation does not repeat audibly
    const size_t n = static_cast<size_t>(seconds * SampleRate);
    const int firings = seconds * r.firingHz;
    Rng rng(r.seed);
    Buffer excitation(n, 0.0f);
    const double cylinder[4] = {1.0, 0.84, 0.95, 0.8};
    size_t burst = Samples(0.6 / r.firingHz);
    for (int c = 0; c < firings; ++c) {
        size_t at = static_cast<size_t>(static_cast<double>(c) * static_cast<double>(n) / firings);
        double amp = cylinder[c % 4] * (1.0 + r.unevenness * rng.Noise());
        excitation[at] += static_cast<float>(amp);
        for (size_t k = 1; k < burst; ++k) {
            double env = std::exp(-static_cast<double>(k) / (burst * 0.3));
            excitation[(at + k) % n] += static_cast<float>(amp * r.hiss * env * rng.Noise());
        }
    }
    Buffer body = Circular(excitation, Biquad::BandPass(r.bodyHz, r.bodyQ));
    Buffer mid = Circular(excitation, Biquad::BandPass(r.midHz, r.midQ));
    Buffer high = Circular(excitation, Biquad::BandPass(r.highHz, r.highQ));
    Buffer out(n);
    const double bodyRms = std::max(static_cast<double>(Rms(body)), 1e-6);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double throb = 1.0 + r.rumble * std::sin(TwoPi * (r.firingHz / 2) * t);
        // The firing note and its first overtones, falling off like a buzzy
        // exhaust; whole multiples of the firing rate keep the loop seamless.
        double note = 0;
        for (int k = 1; k <= 8; ++k) note += std::sin(TwoPi * r.firingHz * k * t + 0.7 * k) / (k * (k > 2 ? 1.6 : 1.0));
        out[i] = static_cast<float>((body[i] * r.bodyLevel + mid[i] * r.midLevel + high[i] * r.highLevel) * throb +
                                    r.tone * bodyRms * note * throb);
    }
    // Muffler, then a little grit.
    out = Circular(out, Biquad::LowPass(2600, 0.7));
    Normalize(out, 1.0f);
    for (auto& v : out) v = SoftClip(1.6f * v);
    // Same loudness for both loops: RMS of -17 dBFS, which keeps peaks under 0.85.
    double sum = 0;
    for (float v : out) sum += static_cast<double>(v) * v;
    float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
    Scale(out, 0.141f / rms);
    if (Peak(out) > 0.85f) Normalize(out, 0.85f);
    StartAtZeroCrossing(out);
    return out;
}

}  // namespace

Buffer EngineIdle() {
    return MakeEngine({30, 85, 260, 900, 1.5, 2.5, 1.5, 1.0, 0.55, 0.12, 0.2, 0.10, 0.25, 0.9, 11});
}

Buffer EngineHigh() {
    return MakeEngine({60, 140, 520, 1700, 1.5, 2.0, 1.2, 0.9, 0.6, 0.2, 0.22, 0.06, 0.12, 0.9, 12});
}

}  // namespace synth
