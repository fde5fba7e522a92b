// One-shot effects. Each is built from short enveloped partials, filtered
// noise and chirps, then faded at both ends and brought to its peak level.
#include "Synth.h"

namespace synth {
namespace {

// Renders sound effects as buffers of float samples at SampleRate. An effect starts from a zeroed
// buffer of fixed length, adds layers into it at start times given in seconds, and passes the sum
// to Finish, which sets the level and fades the edges. Layer gains therefore matter only relative
// to each other. The layer helpers stop at the end of the buffer, so a long decay is cut there and
// closed by the final fade. Effects with noise or random placement seed their own Rng with a
// constant, and their layers share its sequence, so adding, removing or reordering draws changes
// what comes after them.
double Time(size_t i) { return static_cast<double>(i) / SampleRate; }

// 1 until the last 5 ms of `n` samples, then down to 0: no part stops dead.
double Tail(size_t i, size_t n) {
    // The fade spans 220.5 samples, and a part shorter than that starts below full level: 0.003 s
    // is 132 samples, so its first factor is about 0.6. Callers must keep i below n, because the
    // subtraction is unsigned and would wrap to a huge value.
    const double fade = SampleRate * 0.005;
    return std::min(1.0, static_cast<double>(n - i) / fade);
}

// A decaying sine partial added at `start`.
void Partial(Buffer& out, double start, double hz, double decay, double gain, double attack = 0.002) {
    // Seven decay times bring the envelope down to about 0.0009, low enough to stop without Tail.
    size_t from = Samples(start), n = Samples(decay * 7 + attack);
    double phase = 0;
    for (size_t i = 0; i < n && from + i < out.size(); ++i) {
        double t = Time(i);
        out[from + i] += static_cast<float>(gain * Pluck(t, attack, decay) * std::sin(TwoPi * phase));
        phase += hz / SampleRate;
    }
}

// A tone with a gliding pitch: hz(t) and env(t) over `length` seconds.
template <class Pitch, class Env>
void Glide(Buffer& out, double start, double length, const Wavetable& wave, Pitch hz, Env env, double gain) {
    // The envelope is multiplied by Tail, so env need not reach zero by itself at the end of
    // length.
    size_t from = Samples(start), n = Samples(length);
    double phase = 0;
    for (size_t i = 0; i < n && from + i < out.size(); ++i) {
        double t = Time(i);
        out[from + i] += static_cast<float>(gain * env(t) * Tail(i, n) * wave.At(phase));
        // Summing cycles sample by sample keeps the wave continuous while the pitch moves;
        // computing hz(t) * t instead would give wrong pitches during a glide. The phase may grow
        // freely because Wavetable::At uses only its fraction.
        phase += hz(t) / SampleRate;
    }
}

// Filtered noise with an envelope.
template <class Env>
void Noise(Buffer& out, double start, double length, Biquad filter, Env env, double gain, Rng& rng) {
    // The filter arrives by value, so its state ends with this call, while rng is a reference and
    // moves on by one draw per sample written. A burst cut short by the end of the buffer draws
    // fewer numbers, so changing the buffer length can alter later layers.
    size_t from = Samples(start), n = Samples(length);
    for (size_t i = 0; i < n && from + i < out.size(); ++i)
        out[from + i] += static_cast<float>(gain * env(Time(i)) * Tail(i, n) * filter.Process(rng.Noise()));
}

Buffer Finish(Buffer b, float peak, double fadeIn = 0.002, double fadeOut = 0.02) {
    // The level is set before the fades, so a loudest sample lying inside a fade ends up below
    // peak. A silent buffer stays silent, as Normalize skips a zero peak.
    Normalize(b, peak);
    FadeEdges(b, fadeIn, fadeOut);
    return b;
}

}  // namespace

// Two bright notes, the second ringing out: the classic pick-up chime.
Buffer Coin() {
    Buffer out(Samples(0.5), 0.0f);
    // For picks the table by pitch: 16 * 988 = 15808 is below 18000 but 32 * 988 is not, so this
    // one holds 16 harmonics. The reference stays valid because the tables are static.
    const Wavetable& body = SquareWave().For(988);
    // Rises in 2 ms, holds until 0.07 s and reaches zero at 0.08 s, the length of the glides using
    // it. The second note enters at 0.07 s, so the two overlap for 10 ms.
    auto first = [](double t) { return t < 0.002 ? t / 0.002 : t < 0.07 ? 1.0 : std::max(0.0, 1 - (t - 0.07) / 0.01); };
    Glide(out, 0.0, 0.08, body, [](double) { return 988.0; }, first, 0.35);
    Glide(out, 0.0, 0.08, SineTable(), [](double) { return 988.0; }, first, 0.5);
    Glide(out, 0.07, 0.43, SquareWave().For(1319), [](double) { return 1319.0; },
          [](double t) { return Pluck(t, 0.002, 0.07); }, 0.3);
    Partial(out, 0.07, 1319, 0.12, 0.55);
    Partial(out, 0.07, 1319 * 2.0, 0.05, 0.15);  // shimmer
    return Finish(out, 0.7f);
}

// A metal clank, three rising glugs and a short bright arpeggio.
Buffer FuelCan() {
    Buffer out(Samples(0.8), 0.0f);
    Rng rng(21);
    // The ratios are not whole multiples, which makes the sum sound like struck metal rather than
    // a note. Higher partials are weaker and die sooner.
    const double clank[] = {1.0, 2.32, 4.25, 6.63}, decay[] = {0.12, 0.08, 0.05, 0.03}, level[] = {0.6, 0.4, 0.3, 0.2};
    for (int k = 0; k < 4; ++k) Partial(out, 0.0, 420 * clank[k], decay[k], level[k], 0.001);
    Noise(out, 0.0, 0.06, Biquad::BandPass(2500, 1.0), [](double t) { return std::exp(-t / 0.012); }, 0.8, rng);
    const double glug[] = {350, 450, 560};
    for (int k = 0; k < 3; ++k) {
        double f0 = glug[k];
        // Each glug rises by 80 percent, the first from 350 to 630 Hz, and the Hann envelope is
        // zero at both ends. Starts are 0.09 s apart for 0.06 s of sound, leaving gaps of 0.03 s.
        Glide(out, 0.08 + 0.09 * k, 0.06, SineTable(), [f0](double t) { return f0 * (1 + 0.8 * t / 0.06); },
              [](double t) { return Hann(t / 0.06); }, 0.6);
    }
    const double arp[] = {1047, 1319, 1568, 2093};
    for (int k = 0; k < 4; ++k) {
        Partial(out, 0.34 + 0.06 * k, arp[k], 0.12, 0.3);
        Partial(out, 0.34 + 0.06 * k, arp[k] * 3, 0.04, 0.05);
    }
    return Finish(out, 0.8f);
}

// Two alarm beeps, high then low.
Buffer FuelWarning() {
    Buffer out(Samples(0.45), 0.0f);
    auto beep = [&](double start, double hz) {
        // Each beep gets its own buffer so that the low-pass runs over that beep alone, with fresh
        // state, before it is mixed in.
        Buffer tone(Samples(0.16), 0.0f);
        // Asking for the table of three times the pitch gives fewer harmonics and a duller tone:
        // 988 Hz gets a 4-harmonic table and 740 Hz an 8-harmonic one, while the phase still
        // advances at hz.
        Glide(tone, 0, 0.16, SquareWave().For(hz * 3), [hz](double) { return hz; },
              [](double t) { return std::min({1.0, t / 0.004, std::max(0.0, (0.16 - t) / 0.02)}); }, 1.0);
        Biquad soft = Biquad::LowPass(3200, 0.7);
        for (auto& v : tone) v = soft.Process(v);
        Mix(out, tone, Samples(start));
    };
    beep(0.0, 988);
    beep(0.22, 740);
    return Finish(out, 0.45f, 0.002, 0.005);
}

// A low thump, a crunch, a hollow knock and some crackle.
Buffer HeadSmash() {
    Buffer out(Samples(0.7), 0.0f);
    Rng rng(31);
    // The pitch drops from 155 Hz towards 45 Hz, with most of the fall in the first 0.1 s.
    Glide(out, 0, 0.5, SineTable(), [](double t) { return 45 + 110 * std::exp(-t / 0.04); },
          [](double t) { return std::exp(-t / 0.16); }, 1.0);
    Noise(out, 0, 0.3, Biquad::BandPass(1200, 0.8), [](double t) { return std::exp(-t / 0.05); }, 1.2, rng);
    Noise(out, 0, 0.5, Biquad::LowPass(450, 0.7), [](double t) { return std::exp(-t / 0.12); }, 1.6, rng);
    Partial(out, 0.005, 320, 0.09, 0.45, 0.001);
    Partial(out, 0.005, 870, 0.05, 0.25, 0.001);
    for (int k = 0; k < 40; ++k) {
        double at = rng.Range(0.0, 0.25);
        // Later crackles are quieter: one at 0.25 s is scaled by exp(-2.5), about 0.08, before the
        // random factor.
        Noise(out, at, 0.004, Biquad::HighPass(2000, 0.7), [](double t) { return Hann(t / 0.004); },
              0.7 * std::exp(-at / 0.1) * rng.Range(0.3, 1.0), rng);
    }
    return Finish(out, 0.9f, 0.001, 0.05);
}

// A crowd: many voices shouting vowels that rise and fall, hand claps and
// a murmur underneath; it swells in and dies away.
Buffer Cheering() {
    const double length = 3.2;
    Buffer out(Samples(length), 0.0f);
    Rng rng(41);
    const double formants[][2] = {{800, 1200}, {550, 1800}, {450, 900}, {700, 1100}, {350, 2000}};
    for (int v = 0; v < 36; ++v) {
        // The latest start plus the longest duration is 3.1 s, so every voice finishes inside the
        // 3.2 s buffer.
        double start = rng.Range(0.0, 0.7), dur = rng.Range(1.2, 2.4);
        // Every third voice takes the higher pitch range, 12 of the 36.
        double f0 = v % 3 == 0 ? rng.Range(220, 380) : rng.Range(130, 230);
        double rise = rng.Range(0.15, 0.35), vib = rng.Range(4.5, 7.0), gain = rng.Range(0.4, 1.0);
        const double* f = formants[rng.Next() % 5];
        Biquad f1 = Biquad::BandPass(f[0] * rng.Range(0.9, 1.1), 4);
        Biquad f2 = Biquad::BandPass(f[1] * rng.Range(0.9, 1.1), 5);
        double attack = rng.Range(0.06, 0.2), release = rng.Range(0.3, 0.6);
        // The table is chosen for the highest pitch of the glide, f0 * (1 + rise), because it
        // stays fixed for the whole voice. The 2 percent vibrato is left out, and the 18 kHz limit
        // in For leaves room for it.
        const Wavetable& buzz = SawWave().For(f0 * (1 + rise));
        size_t from = Samples(start), n = Samples(dur);
        double phase = 0;
        for (size_t i = 0; i < n && from + i < out.size(); ++i) {
            double t = Time(i), u = t / dur;
            // The pitch climbs to its highest point halfway through the shout and returns to f0 at
            // the end, with vibrato on top.
            double hz = f0 * (1 + rise * std::sin(Pi * u)) * (1 + 0.02 * std::sin(TwoPi * vib * t));
            double env = std::min({1.0, t / attack, (dur - t) / release});
            float x = buzz.At(phase);
            // Both band-passes get the same input and run side by side, each forming one resonance
            // of the vowel.
            out[from + i] += static_cast<float>(gain * env * (f1.Process(x) + 0.6 * f2.Process(x)));
            phase += hz / SampleRate;
        }
    }
    for (int c = 0; c < 140; ++c) {
        double at = rng.Range(0.1, 2.6);
        Noise(out, at, 0.03, Biquad::BandPass(rng.Range(1100, 1900), 1.2), [](double t) { return std::exp(-t / 0.007); },
              rng.Range(0.4, 1.2), rng);
    }
    Noise(out, 0, length, Biquad::BandPass(700, 0.5), [](double) { return 1.0; }, 0.12, rng);
    // The swell is applied after all layers are summed, so voices, claps and murmur move together.
    // From 2.1 s the gain falls in a straight line, reaching 0.5 at 2.65 s and zero at 3.2 s.
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Time(i);
        out[i] *= static_cast<float>(std::min(1.0, t / 0.25) * (t < 2.1 ? 1.0 : std::max(0.0, (length - t) / (length - 2.1))));
    }
    return Finish(out, 0.7f);
}

// Three rockets: a rising whistle, a bang and a shower of crackles each.
Buffer Fireworks() {
    const double length = 3.4;
    Buffer out(Samples(length), 0.0f);
    Rng rng(51);
    struct Rocket {
        double launch, whistle, size;
    };
    // The last burst comes at 1.1 + 0.6 = 1.7 s and its latest crackle near 3.12 s, which fits in
    // 3.4 s. Longer launches or whistles need a longer buffer.
    const Rocket rockets[] = {{0.0, 0.45, 0.8}, {0.55, 0.5, 0.7}, {1.1, 0.6, 1.0}};
    for (const Rocket& r : rockets) {
        double w = r.whistle;
        Glide(out, r.launch, w, SineTable(), [w](double t) { return 900 + 1700 * (t / w) * (t / w); },
              [w](double t) { return std::min(1.0, t / 0.1) * std::min(1.0, (w - t) / 0.01); }, 0.25);
        Noise(out, r.launch, w, Biquad::BandPass(3000, 0.7), [w](double t) { return 0.5 * std::min(1.0, (w - t) / 0.01); },
              0.15, rng);
        double burst = r.launch + w;
        Glide(out, burst, 0.6, SineTable(), [](double t) { return 40 + 50 * std::exp(-t / 0.05); },
              [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.15); }, 0.9 * r.size);
        Biquad body = Biquad::LowPass(3000, 0.7);
        size_t from = Samples(burst), n = Samples(0.9);
        for (size_t i = 0; i < n && from + i < out.size(); ++i) {
            double t = Time(i);
            // Retuning every 32 samples, about 0.7 ms, avoids computing the coefficients for each
            // sample. Set keeps the filter's past samples, so the sweep runs on without a restart.
            if (i % 32 == 0) body.Set(300 + 2700 * std::exp(-t / 0.08), 0.7, 0);
            out[from + i] += static_cast<float>(r.size * std::min(1.0, t / 0.002) * std::exp(-t / 0.22) * Tail(i, n) *
                                                body.Process(rng.Noise()));
        }
        for (int k = 0; k < 90; ++k) {
            // The power crowds crackles towards the burst: a draw of 0.5 gives about 0.55 s, where
            // a plain linear spread would give 0.77 s.
            double dt = 0.12 + 1.3 * std::pow(rng.Uniform(), 1.6);
            Noise(out, burst + dt, 0.003, Biquad::HighPass(2500, 0.7), [](double t) { return Hann(t / 0.003); },
                  r.size * 0.8 * std::exp(-dt / 0.6) * rng.Range(0.3, 1.0), rng);
        }
    }
    return Finish(out, 0.85f, 0.002, 0.1);
}

// A plop, a burst of water noise closing down and droplets falling back.
Buffer Splash() {
    Buffer out(Samples(1.0), 0.0f);
    Rng rng(61);
    Glide(out, 0, 0.12, SineTable(), [](double t) { return 70 + 130 * std::exp(-t / 0.03); },
          [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.05); }, 0.8);
    Biquad body = Biquad::LowPass(6000, 0.6);
    size_t n = Samples(0.9);
    // This loop has no check against out.size(); it relies on 0.9 s being shorter than the 1.0 s
    // buffer, so change the two together.
    for (size_t i = 0; i < n; ++i) {
        double t = Time(i);
        if (i % 32 == 0) body.Set(700 + 5300 * std::exp(-t / 0.15), 0.6, 0);
        out[i] += static_cast<float>(std::min(1.0, t / 0.01) * std::exp(-t / 0.2) * Tail(i, n) * body.Process(rng.Noise()));
    }
    for (int k = 0; k < 26; ++k) {
        double at = rng.Range(0.05, 0.75), f0 = rng.Range(900, 2100), d = rng.Range(0.015, 0.03);
        Glide(out, at, d, SineTable(), [f0, d](double t) { return f0 * (1 + 0.6 * t / d); },
              [d](double t) { return Hann(t / d); }, 0.35 * std::exp(-at / 0.35) * rng.Range(0.4, 1.0));
    }
    return Finish(out, 0.8f, 0.001, 0.1);
}

// A short, soft tick for buttons.
Buffer Click() {
    Buffer out(Samples(0.06), 0.0f);
    Rng rng(71);
    // This partial would run for 0.085 s, so the 0.06 s buffer cuts it, at a level already below
    // one percent.
    Partial(out, 0, 1500, 0.012, 1.0, 0.001);
    Partial(out, 0, 3000, 0.006, 0.3, 0.001);
    Noise(out, 0, 0.004, Biquad::HighPass(3000, 0.7), [](double t) { return Hann(t / 0.004); }, 0.5, rng);
    return Finish(out, 0.5f, 0.0005, 0.01);
}

namespace {

// A brass-like voice: a saw whose filter opens with the attack.
void Brass(Buffer& out, double start, double length, double hz, double gain) {
    const Wavetable& saw = SawWave().For(hz);
    Biquad filter = Biquad::LowPass(500, 0.8);
    // The extra 0.15 s equals the release time given to Adsr below; with less, the note would be
    // cut before its release ends.
    size_t from = Samples(start), n = Samples(length + 0.15);
    double phase = 0;
    for (size_t i = 0; i < n && from + i < out.size(); ++i) {
        double t = Time(i);
        double env = Adsr(t, 0.03, 0.1, 0.75, length, 0.15);
        // The cutoff follows the envelope: a 392 Hz note moves from 588 Hz at silence to 4088 Hz
        // at full level. It is set at i = 0, so the constructor's 500 Hz is never heard.
        if (i % 32 == 0) filter.Set(hz * 1.5 + 3500 * env, 0.8, 0);
        double vibrato = 1 + 0.004 * std::sin(TwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        out[from + i] += static_cast<float>(gain * env * filter.Process(saw.At(phase)));
        phase += hz * vibrato / SampleRate;
    }
}

}  // namespace

// A short rising fanfare ending on a held major chord with bell sparkle.
Buffer Win() {
    Buffer out(Samples(2.4), 0.0f);
    struct Note {
        double at, length, midi;
    };
    // The last note starts at 0.88 s together with the chord and the low thump, and those three
    // starts must move together. Its release ends at 2.13 s, inside the buffer.
    const Note tune[] = {{0.0, 0.11, 67}, {0.13, 0.11, 72}, {0.26, 0.11, 76}, {0.39, 0.3, 79}, {0.75, 0.11, 76}, {0.88, 1.1, 79}};
    for (auto& n : tune) Brass(out, n.at, n.length, MidiToHz(n.midi), 0.5);
    for (double m : {60.0, 64.0, 67.0, 72.0}) Brass(out, 0.88, 1.1, MidiToHz(m), 0.22);
    Glide(out, 0.88, 0.5, SineTable(), [](double t) { return 50 + 40 * std::exp(-t / 0.05); },
          [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.12); }, 0.5);
    const double sparkle[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) {
        double hz = MidiToHz(sparkle[k]);
        Partial(out, 0.9 + 0.07 * k, hz, 0.25, 0.12);
        Partial(out, 0.9 + 0.07 * k, hz * 2.76, 0.06, 0.04);
    }
    return Finish(out, 0.8f, 0.002, 0.1);
}

// Four falling muted-trombone notes, the last one long and wobbling.
Buffer Lose() {
    Buffer out(Samples(2.4), 0.0f);
    struct Note {
        double at, length, midi;
    };
    const Note tune[] = {{0.0, 0.34, 67}, {0.4, 0.34, 66}, {0.8, 0.34, 65}, {1.2, 1.0, 64}};
    for (auto& n : tune) {
        double hz = MidiToHz(n.midi), length = n.length;
        // Compares addresses, so the loop must take n by reference, and the index must follow if
        // notes are added or removed.
        bool last = &n == &tune[3];
        const Wavetable& saw = SawWave().For(hz);
        Biquad wah = Biquad::LowPass(400, 2.0);
        size_t from = Samples(n.at), count = Samples(length + 0.12);
        double phase = 0;
        for (size_t i = 0; i < count && from + i < out.size(); ++i) {
            // The loop runs 0.12 s past length for the release, so u is held at 1 there to keep
            // the filter and bend from moving on.
            double t = Time(i), u = std::min(1.0, t / length);
            double env = Adsr(t, 0.03, 0.08, 0.8, length, 0.12);
            // Short notes open and close the filter once, 350 to 1850 Hz and back. The last note
            // opens quickly, then settles after 0.25 s at 0.5, which is 1100 Hz.
            double open = last ? 0.5 + 0.5 * std::sin(Pi * std::min(1.0, t / 0.25)) * (1 - 0.5 * u) : std::sin(Pi * u);
            if (i % 32 == 0) wah.Set(350 + 1500 * open, 2.0, 0);
            double vibrato = last ? 1 + 0.02 * std::sin(TwoPi * 6 * t) * std::min(1.0, t / 0.3) : 1.0;
            // The held note sags by 3 percent, about half a semitone, slowly at first and faster
            // towards its end.
            double bend = last ? 1 - 0.03 * u * u : 1.0;
            out[from + i] += static_cast<float>(0.5 * env * wah.Process(saw.At(phase)));
            phase += hz * vibrato * bend / SampleRate;
        }
    }
    return Finish(out, 0.7f, 0.002, 0.1);
}

// An earned star popping in: a sparkling bell, a step higher for each of
// the three stars (C6, E6, G6), with a quick upward glint before it.
Buffer Star(int index) {
    Buffer out(Samples(0.7), 0.0f);
    const double notes[3] = {1047, 1319, 1568};
    // An index outside 0 to 2 takes the nearest note, so -1 sounds like 0 and 5 like 2.
    const double f = notes[std::clamp(index, 0, 2)];
    // The glint slides from 1.5 to 2 times the bell's pitch and overlaps the bell, which enters at
    // 0.03 s.
    Glide(out, 0.0, 0.05, SineTable(), [f](double t) { return f * (1.5 + 0.5 * t / 0.05); },
          [](double t) { return Hann(t / 0.05); }, 0.25);
    Partial(out, 0.03, f, 0.28, 0.6);
    Partial(out, 0.03, f * 2.0, 0.14, 0.22);
    // This ratio and the next lie slightly above whole multiples, which gives the bell its
    // shimmer.
    Partial(out, 0.03, f * 3.02, 0.07, 0.12);
    Partial(out, 0.03, f * 4.1, 0.04, 0.08);
    return Finish(out, 0.7f);
}

}  // namespace synth
