// The two music loops. A small sequencer renders notes of a few instruments
// into a stereo loop; every tail that runs past the end continues at the
// start and the reverb runs round the loop twice, so the loop has no seam.
#include <functional>

#include "Synth.h"

namespace synth {
namespace {

// Turns a sample index into seconds, so the voices below can state their timings without knowing
// the sample rate.
double Time(size_t i) { return static_cast<double>(i) / SampleRate; }

// A loop being written: notes are placed by beat and wrap around the end.
class Track {
public:
    // Sets the loop length from the tempo: 16 bars at 100 beats a minute are 64 beats, or 38.4
    // seconds. Seconds reads bpm_, which the initialiser list has already set when the body runs.
    Track(double bpm, int bars) : bpm_(bpm), beats_(bars * 4) {
        size_t n = Samples(Seconds(beats_));
        left.assign(n, 0.0f);
        right.assign(n, 0.0f);
        send.assign(n, 0.0f);
    }
    double Seconds(double beats) const { return beats * 60.0 / bpm_; }
    int beats() const { return beats_; }

    // Adds one rendered sound to the loop, scaled and panned into left and right. The send gets it
    // unpanned at gain times reverb, so the reverb is fed in mono. A beat past the end folds back
    // to the start, which keeps a late offset in the last bar inside the loop.
    void Place(const Buffer& sound, double beat, double gain, double pan, double reverb) {
        float l, r;
        PanGains(pan, l, r);
        size_t at = Samples(Seconds(beat)) % left.size();
        Mix(left, sound, at, static_cast<float>(gain) * l, true);
        Mix(right, sound, at, static_cast<float>(gain) * r, true);
        if (reverb > 0) Mix(send, sound, at, static_cast<float>(gain * reverb), true);
    }

    // A plate-like reverb on the send, run round the loop twice so its tail
    // at the end flows into the start.
    void Reverb(float wet) {
        // Delay lengths in samples: four combs side by side, then two all-passes in a row. The
        // lengths differ so that the echoes do not pile up at one spacing.
        const size_t combs[] = {1116, 1188, 1277, 1356};
        const size_t passes[] = {556, 441};
        // Each call builds its own filters, so the two sides share no state. The spread lengthens
        // every delay by the same few samples, which makes left and right differ although both
        // hear the same mono send.
        auto run = [&](Buffer& out, size_t spread) {
            std::vector<Comb> c;
            for (size_t d : combs) c.emplace_back(d + spread, 0.82f, 0.3f);
            std::vector<AllPass> a;
            for (size_t d : passes) a.emplace_back(d + spread);
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0; i < send.size(); ++i) {
                    // The quarter makes up for summing four combs.
                    float x = send[i] * 0.25f, y = 0;
                    for (auto& comb : c) y += comb.Process(x);
                    for (auto& ap : a) y = ap.Process(y);
                    // The first pass only charges the filters, so sounds from the end of the loop
                    // are still ringing when the second pass reaches sample 0. Adding the output
                    // in both passes would count the reverb twice.
                    if (pass == 1) out[i] += wet * y;
                }
        };
        run(left, 0);
        run(right, 23);
    }

    // Brings the loop to about -18 dBFS RMS with peaks softly held under 0.85.
    Stereo Master() {
        // Measures both channels as one signal, so a single gain serves both and the stereo
        // balance stays as it was mixed.
        Buffer both(left);
        both.insert(both.end(), right.begin(), right.end());
        // The floor keeps a silent track from dividing by zero.
        float gain = 0.125f / std::max(Rms(both), 1e-6f);
        Stereo out{left, right};
        // tanh is nearly straight for small values and levels off at 1. A scaled sample of 0.1
        // stays about 0.1, one of 0.85 comes out near 0.65, and nothing passes 0.85.
        for (Buffer* b : {&out.left, &out.right})
            for (auto& v : *b) v = 0.85f * std::tanh(v * gain / 0.85f);
        return out;
    }

    // All three start with the same length, and Place and Reverb use one index or offset across
    // them, so they must stay equally long.
    Buffer left, right, send;

private:
    double bpm_;
    int beats_;
};

// Renders `seconds` of a voice given per-sample by `voice(t)`.
Buffer Render(double seconds, const std::function<double(double)>& voice) {
    Buffer b(Samples(seconds));
    // Calls the voice once per sample in rising order, which lets voices keep phases, envelopes
    // and filter state in captured variables. The buffer is full before Render returns, so
    // capturing an instrument's locals by reference is fine.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(voice(Time(i)));
    return b;
}

// Release ramp after a held note ends.
double Release(double t, double length, double release) {
    // Full level while held, then a straight line to zero. With length 0.5 and release 0.15, t =
    // 0.575 is halfway down and gives 0.5.
    if (t < length) return 1.0;
    return std::max(0.0, 1.0 - (t - length) / release);
}

// ---- Instruments. Each returns one note, peak around 1.

Buffer EPiano(double hz, double length) {
    // Four partials, each with its frequency ratio, starting level and decay time in seconds. The
    // 7.1 partial is off the harmonic series and gone within a fraction of a second, so it colours
    // just the strike.
    const double ratio[] = {1, 2, 3, 7.1}, level[] = {1.0, 0.3, 0.1, 0.08}, decay[] = {1.4, 0.7, 0.35, 0.05};
    double phase[4] = {}, env[4], fall[4];
    for (int k = 0; k < 4; ++k) {
        env[k] = level[k];
        // A per-sample factor that takes the envelope to 1/e after decay[k] seconds, which avoids
        // an exp call for each partial and sample.
        fall[k] = std::exp(-1.0 / (decay[k] * SampleRate));
    }
    const double attack = 0.003;
    // The extra 0.15 seconds must match the release time given to Release below; a shorter buffer
    // would cut the note off with a click.
    return Render(length + 0.15, [&, hz](double t) {
        double x = 0, rise = std::min(1.0, t / attack);
        for (int k = 0; k < 4; ++k) {
            x += rise * env[k] * SineTable().At(phase[k]);
            // Decay waits until the attack is over, so each partial reaches its full level first.
            if (t >= attack) env[k] *= fall[k];
            phase[k] += hz * ratio[k] / SampleRate;
        }
        // A slow tremolo gives the electric-piano wobble.
        return x * Release(t, length, 0.15) * (1 + 0.12 * SineTable().At(4.5 * t)) * 0.8;
    });
}

// A filtered saw with a sine at the same phase underneath. The sine bypasses the filter, so the
// fundamental stays firm while the cutoff closes.
Buffer Bass(double hz, double length, double bright) {
    const Wavetable& saw = SawWave().For(hz);
    Biquad filter = Biquad::LowPass(400, 1.1);
    double phase = 0;
    size_t i = 0;
    return Render(length + 0.06, [&, hz, length, bright](double t) {
        // The cutoff falls towards twice the note's frequency: at 100 Hz with bright 0.4 it starts
        // at 760 Hz and settles near 200. Updating it every 32 samples saves work, and the first
        // sample already triggers an update, so the 400 Hz starting value is replaced before use.
        if (i++ % 32 == 0) filter.Set(hz * 2 + bright * 1400 * std::exp(-t / 0.09), 1.1, 0);
        double env = Adsr(t, 0.004, 0.2, 0.75, length, 0.06);
        double x = filter.Process(saw.At(phase)) * 0.8 + 0.45 * SineTable().At(phase);
        phase += hz / SampleRate;
        return env * x;
    });
}

// Mixes a triangle and a square at one shared phase; bright raises both the square's share and the
// filter cutoff. The 0.1 second tail matches the release handed to Adsr.
Buffer Lead(double hz, double length, bool bright) {
    const Wavetable& tri = TriangleWave().For(hz);
    const Wavetable& sq = SquareWave().For(hz);
    Biquad filter = Biquad::LowPass(bright ? 4500 : 2600, 0.7);
    double phase = 0;
    return Render(length + 0.1, [&, hz, length, bright](double t) {
        double env = Adsr(t, 0.012, 0.12, 0.7, length, 0.1);
        // Vibrato of half a percent at 5.5 Hz, absent for the first 0.18 seconds and at full depth
        // from 0.38, so quick notes stay steady and long ones start to sing.
        double vibrato = 1 + 0.005 * SineTable().At(5.5 * t) * std::clamp((t - 0.18) / 0.2, 0.0, 1.0);
        double x = tri.At(phase) * (bright ? 0.55 : 0.8) + sq.At(phase) * (bright ? 0.45 : 0.2);
        phase += hz * vibrato / SampleRate;
        return env * filter.Process(static_cast<float>(x));
    });
}

// A short plucked square. Pluck shapes the sound and Release closes it after length, so a note
// ends on time even if the pluck is still ringing.
Buffer Arp(double hz, double length) {
    const Wavetable& sq = SquareWave().For(hz);
    Biquad filter = Biquad::LowPass(3000, 1.0);
    double phase = 0;
    size_t i = 0;
    return Render(length + 0.05, [&, hz, length](double t) {
        // Cutoff drops from 4200 Hz towards 700 with a 40 millisecond time constant, giving each
        // note a bright tip. It is refreshed every 32 samples, as in Bass.
        if (i++ % 32 == 0) filter.Set(700 + 3500 * std::exp(-t / 0.04), 1.0, 0);
        double x = filter.Process(sq.At(phase));
        phase += hz / SampleRate;
        return x * Pluck(t, 0.002, 0.1) * Release(t, length, 0.05);
    });
}

// Two saws tuned slightly above and below the note beat slowly against each other. At 220 Hz with
// detune 0.004 they run at 220.88 and 219.12 Hz, about 1.8 beats a second.
Buffer Pad(double hz, double length, double detune) {
    const Wavetable& saw = SawWave().For(hz);
    Biquad filter = Biquad::LowPass(1400, 0.6);
    double a = 0, b = 0;
    // The half-second release runs past the held length, so a pad placed for nearly a whole bar
    // overlaps the next chord and hides the change.
    return Render(length + 0.5, [&, hz, length, detune](double t) {
        double env = Adsr(t, 0.35, 0.3, 0.8, length, 0.5);
        double x = saw.At(a) + saw.At(b);
        a += hz * (1 + detune) / SampleRate;
        b += hz * (1 - detune) / SampleRate;
        return 0.5 * env * filter.Process(static_cast<float>(x));
    });
}

// Three sines, the upper two at 2.76 and 5.4 times the note. These ratios are not whole numbers,
// which gives the metallic ring, and the higher partials die sooner.
Buffer Bell(double hz) {
    double p1 = 0, p2 = 0, p3 = 0;
    return Render(1.2, [&, hz](double t) {
        double x = Pluck(t, 0.002, 0.45) * SineTable().At(p1) + 0.35 * Pluck(t, 0.002, 0.15) * SineTable().At(p2) +
                   0.12 * Pluck(t, 0.001, 0.05) * SineTable().At(p3);
        p1 += hz / SampleRate;
        p2 += hz * 2.76 / SampleRate;
        p3 += hz * 5.4 / SampleRate;
        // The slowest partial may still sound at 1.2 seconds, so the last tenth of a second fades
        // to zero.
        return x * std::min(1.0, (1.2 - t) / 0.1);
    });
}

// Takes the generator like the other drums but draws nothing from it, so adding or removing a kick
// leaves the noise of later drums unchanged.
Buffer Kick(Rng&) {
    double phase = 0;
    return Render(0.4, [&](double t) {
        // Pitch drops from 158 Hz towards 48 with a 35 millisecond time constant; this fall is the
        // thump.
        double hz = 48 + 110 * std::exp(-t / 0.035);
        double x = SineTable().At(phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
        phase += hz / SampleRate;
        return std::tanh(1.5 * x) * std::min(1.0, (0.4 - t) / 0.05);
    });
}

// A short 190 Hz tone under high-passed noise that lasts longer than the tone. The noise comes
// from the caller's generator, so hits differ, and adding one shifts every later random draw in
// the tune.
Buffer Snare(Rng& rng) {
    Biquad noise = Biquad::HighPass(1400, 0.7);
    double phase = 0;
    return Render(0.3, [&](double t) {
        double tone = SineTable().At(phase) * std::exp(-t / 0.05);
        phase += 190.0 / SampleRate;
        double x = 0.5 * tone + noise.Process(rng.Noise()) * std::exp(-t / 0.09);
        return x * std::min(1.0, t / 0.001) * std::min(1.0, (0.3 - t) / 0.03);
    });
}

// Three quick bursts 11 milliseconds apart, like several hands, then a longer tail from the last
// one.
Buffer Clap(Rng& rng) {
    Biquad band = Biquad::BandPass(1300, 1.1);
    return Render(0.3, [&](double t) {
        // Taking the largest envelope instead of the sum keeps the level at 1 or below. When the
        // second burst starts, the first has fallen to about 0.16, so the gap is heard.
        double env = 0;
        for (double at : {0.0, 0.011, 0.022})
            if (t >= at) env = std::max(env, std::exp(-(t - at) / 0.006));
        if (t >= 0.022) env = std::max(env, 0.7 * std::exp(-(t - 0.022) / 0.08));
        return 2.5 * env * band.Process(rng.Noise()) * std::min(1.0, (0.3 - t) / 0.03);
    });
}

Buffer Hat(Rng& rng, double decay) {
    Biquad high = Biquad::HighPass(7000, 0.7);
    // Six time constants bring the noise down to about 0.25 percent, and the final fifth fades out
    // the rest. A decay of 0.03 gives 0.18 seconds.
    double length = decay * 6;
    return Render(length, [&, decay, length](double t) {
        return high.Process(rng.Noise()) * std::exp(-t / decay) * std::min(1.0, t / 0.0005) *
               std::min(1.0, (length - t) / (length * 0.2));
    });
}

// Uses a window that swells and falls instead of a sharp attack, so it brushes rather than clicks.
Buffer Shaker(Rng& rng) {
    Biquad band = Biquad::BandPass(6500, 1.2);
    return Render(0.06, [&](double t) { return 1.6 * band.Process(rng.Noise()) * Hann(t / 0.06); });
}

// Long high-passed noise; at 1.4 seconds it is still near 4 percent, so the last 0.2 seconds are
// faded to avoid a step.
Buffer Crash(Rng& rng) {
    Biquad high = Biquad::HighPass(3500, 0.6);
    return Render(1.6, [&](double t) {
        return high.Process(rng.Noise()) * std::exp(-t / 0.45) * std::min(1.0, t / 0.001) * std::min(1.0, (1.6 - t) / 0.2);
    });
}

// Beat and length are in beats, the beat counted from the start of the bar or of the loop
// depending on the table.
struct Note {
    double beat, length, midi;
};

// The arpeggio and the walking bass read notes by position, so a chord needs at least three of
// them, lowest first.
struct Chord {
    std::vector<double> notes;  // voiced, MIDI
    double bass;                // MIDI
};

}  // namespace

// Menu: an easy-going tune in F major at 100 beats a minute, electric piano
// chords, a round bass, soft drums and a bell answering the melody.
Stereo MenuMusic() {
    // The tempo and bar count fix the loop at 38.4 seconds; the loop over bars and the melody
    // table must both fill the same 64 beats.
    Track track(100, 16);
    Rng rng(81);
    const Chord F{{57, 60, 64, 65}, 41}, Dm{{57, 62, 65}, 38}, Bb{{58, 62, 65, 69}, 34}, C{{55, 60, 64}, 36},
        Am{{57, 60, 64}, 45}, Gm{{58, 62, 67}, 43}, C7{{58, 60, 64}, 36};
    const Chord* bars[16] = {&F, &Dm, &Bb, &C, &F, &Am, &Bb, &C, &Dm, &Bb, &F, &C, &Gm, &Bb, &C, &C7};
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = *bars[bar];
        double b0 = bar * 4.0;
        // Lilting chord rhythm: on one, on the and of two, on the and of three.
        const double hits[][2] = {{0, 1.4}, {1.5, 0.9}, {2.5, 1.4}};
        // Each hit is a start and a length in beats. Chord notes enter 0.01 beats apart, 6
        // milliseconds at this tempo, as a light strum, and spread from left to right as they
        // rise.
        for (auto& h : hits)
            for (size_t k = 0; k < c.notes.size(); ++k)
                track.Place(EPiano(MidiToHz(c.notes[k]), track.Seconds(h[1])), b0 + h[0] + 0.01 * static_cast<double>(k),
                            0.16 * (h[0] == 0 ? 1.0 : 0.8), -0.3 + 0.2 * static_cast<double>(k), 0.35);
        // Bass: root, fifth, root, approach.
        double root = c.bass, fifth = c.bass + 7;
        // The last note is the root an octave up, which leads into the next bar.
        const Note bass[] = {{0, 1.4, root}, {1.5, 0.45, fifth}, {2, 1.4, root}, {3.5, 0.45, root + 12}};
        for (auto& n : bass) track.Place(Bass(MidiToHz(n.midi), track.Seconds(n.length), 0.4), b0 + n.beat, 0.42, 0, 0.05);
        // Drums.
        track.Place(Kick(rng), b0, 0.65, 0, 0);
        track.Place(Kick(rng), b0 + 2.5, 0.5, 0, 0);
        track.Place(Clap(rng), b0 + 1, 0.22, 0.1, 0.4);
        track.Place(Clap(rng), b0 + 3, 0.22, 0.1, 0.4);
        // The off-beat hats are the louder ones.
        for (int e = 0; e < 8; ++e) track.Place(Hat(rng, 0.03), b0 + e * 0.5, e % 2 ? 0.09 : 0.05, 0.35, 0.1);
        // In the first eight bars the shaker rests on each beat; from bar 8 it plays all sixteen
        // steps, which lifts the second half.
        for (int s = 0; s < 16; ++s)
            if (bar >= 8 || s % 4 != 0) track.Place(Shaker(rng), b0 + s * 0.25, (s % 2 ? 0.05 : 0.03) * rng.Range(0.8, 1.2), -0.4, 0.1);
        // Bars 7 and 15 end with four snares on the last beat, rising from 0.12 to 0.15, to
        // announce the next half or the loop's restart.
        if (bar % 8 == 7)
            for (double f : {3.0, 3.25, 3.5, 3.75}) track.Place(Snare(rng), b0 + f, 0.12 + 0.04 * (f - 3), 0.05, 0.3);
    }
    // Beats count from the start of the loop. The second part begins at beat 32, and the bell test
    // below depends on that number.
    const Note melody[] = {
        // A
        {0, 1, 72}, {1, 0.5, 69}, {1.5, 0.5, 72}, {2, 1.5, 77}, {3.5, 0.5, 76},
        {4, 1.5, 74}, {5.5, 0.5, 72}, {6, 2, 69},
        {8, 1, 70}, {9, 1, 74}, {10, 1, 77}, {11, 0.5, 76}, {11.5, 0.5, 74},
        {12, 1.5, 72}, {13.5, 0.5, 67}, {14, 1, 72}, {15, 1, 76},
        {16, 1, 77}, {17, 0.5, 76}, {17.5, 0.5, 77}, {18, 1.5, 81}, {19.5, 0.5, 79},
        {20, 1.5, 76}, {21.5, 0.5, 72}, {22, 1, 76}, {23, 1, 69},
        {24, 1, 74}, {25, 0.5, 72}, {25.5, 0.5, 70}, {26, 1, 74}, {27, 1, 77},
        {28, 1.5, 76}, {29.5, 0.5, 74}, {30, 2, 72},
        // B
        {32, 1.5, 81}, {33.5, 0.5, 79}, {34, 1, 77}, {35, 1, 74},
        {36, 1.5, 77}, {37.5, 0.5, 76}, {38, 2, 74},
        {40, 1, 72}, {41, 1, 77}, {42, 1, 81}, {43, 0.5, 79}, {43.5, 0.5, 77},
        {44, 3, 79}, {47, 1, 76},
        {48, 1, 74}, {49, 0.5, 70}, {49.5, 0.5, 74}, {50, 1.5, 79}, {51.5, 0.5, 77},
        {52, 1, 77}, {53, 1, 74}, {54, 1, 70}, {55, 1, 72},
        {56, 1.5, 76}, {57.5, 0.5, 79}, {58, 1, 76}, {59, 1, 72},
        {60, 1, 74}, {61, 1, 76}, {62, 1, 79}, {63, 1, 76},
    };
    for (auto& n : melody) {
        double hz = MidiToHz(n.midi);
        // Holding 92 percent of the written length leaves a small gap: half a beat is 0.3 seconds
        // here and is held for 0.276.
        track.Place(Lead(hz, track.Seconds(n.length) * 0.92, false), n.beat, 0.3, 0.1, 0.3);
        // The bell doubles the second half an octave up.
        if (n.beat >= 32) track.Place(Bell(hz * 2), n.beat, 0.07, 0.45, 0.5);
    }
    // Must follow every Place, since it reads the finished send, and come before Master, which
    // measures the mix with the reverb in it.
    track.Reverb(0.35f);
    return track.Master();
}

// Forest: a bright, driving tune in A minor at 128 beats a minute, with a
// pumping octave bass, a sixteenth-note arpeggio, a pad and a four-on-the-
// floor beat.
Stereo ForestTheme() {
    // 64 beats at 128 a minute make a loop of exactly 30 seconds.
    Track track(128, 16);
    Rng rng(91);
    const Chord Am{{57, 60, 64}, 45}, F{{57, 60, 65}, 41}, C{{55, 60, 64}, 48}, G{{55, 59, 62}, 43},
        Em{{55, 59, 64}, 40}, E{{56, 59, 64}, 40};
    // The closing E major holds a G sharp, which pulls back to the A minor of bar 0 when the loop
    // restarts.
    const Chord* bars[16] = {&Am, &F, &C, &G, &Am, &F, &C, &G, &F, &G, &Em, &Am, &F, &G, &C, &E};
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = *bars[bar];
        double b0 = bar * 4.0;
        for (size_t k = 0; k < c.notes.size(); ++k)
            track.Place(Pad(MidiToHz(c.notes[k]), track.Seconds(3.9), 0.004), b0, 0.07, k == 1 ? 0.0 : (k == 0 ? -0.5 : 0.5),
                        0.5);
        // Octave bass in eighths.
        for (int e = 0; e < 8; ++e) {
            // Steps 2 and 6 jump an octave and step 7 a fifth. Over Am the eighths are 45, 45, 57,
            // 45, 45, 45, 57, 52.
            double midi = c.bass + (e % 4 == 2 ? 12 : 0) + (e == 7 ? 7 : 0);
            track.Place(Bass(MidiToHz(midi), track.Seconds(0.42), 0.8), b0 + e * 0.5, e % 2 ? 0.34 : 0.42, 0, 0.03);
        }
        // Arpeggio: up and down the chord an octave up, in sixteenths.
        const int order[] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int s = 0; s < 16; ++s) {
            int idx = order[s % 8];
            // Index 3 stands for the lowest chord note two octaves up, the top of the run. Am
            // gives 69, 72, 76, 81, 76, 72, 69, 72.
            double midi = idx < 3 ? c.notes[static_cast<size_t>(idx) % c.notes.size()] + 12 : c.notes[0] + 24;
            track.Place(Arp(MidiToHz(midi), track.Seconds(0.22)), b0 + s * 0.25, s % 4 == 0 ? 0.11 : 0.08,
                        s % 2 ? 0.45 : -0.45, 0.3);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) track.Place(Kick(rng), b0 + q, 0.8, 0, 0);
        // An extra kick on the last eighth of every fourth bar pushes into the next group.
        if (bar % 4 == 3) track.Place(Kick(rng), b0 + 3.5, 0.5, 0, 0);
        track.Place(Snare(rng), b0 + 1, 0.42, 0.05, 0.25);
        track.Place(Clap(rng), b0 + 1, 0.18, -0.1, 0.3);
        track.Place(Snare(rng), b0 + 3, 0.42, 0.05, 0.25);
        track.Place(Clap(rng), b0 + 3, 0.18, -0.1, 0.3);
        for (int s = 0; s < 16; ++s) {
            // The long hat comes on the last off-beat eighth of every second bar.
            bool open = s == 14 && bar % 2 == 1;
            // Off-beat eighths are loudest and the sixteenths between them quietest; the random
            // factor then varies each hit by up to 15 percent.
            double gain = open ? 0.12 : (s % 4 == 2 ? 0.12 : (s % 2 ? 0.04 : 0.07));
            track.Place(Hat(rng, open ? 0.18 : 0.025), b0 + s * 0.25, gain * rng.Range(0.85, 1.15), 0.3, 0.1);
        }
        if (bar == 0 || bar == 8) track.Place(Crash(rng), b0, 0.16, -0.3, 0.3);
        // The fill grows from 0.2 to 0.38. Its first hit lands on top of the regular snare on beat
        // four.
        if (bar == 15)
            for (int f = 0; f < 4; ++f) track.Place(Snare(rng), b0 + 3 + f * 0.25, 0.2 + 0.06 * f, 0.05, 0.25);
    }
    const Note melody[] = {
        // A
        {0, 0.5, 76}, {0.5, 0.5, 81}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 72}, {3, 0.5, 74}, {3.5, 0.5, 76},
        {4, 1, 77}, {5, 0.5, 76}, {5.5, 0.5, 72}, {6, 1.5, 69},
        {8, 0.5, 67}, {8.5, 0.5, 72}, {9, 0.5, 76}, {9.5, 0.5, 79}, {10, 1, 76}, {11, 0.5, 72}, {11.5, 0.5, 74},
        {12, 1.5, 74}, {13.5, 0.5, 71}, {14, 1, 67}, {15, 0.5, 71}, {15.5, 0.5, 74},
        {16, 0.5, 76}, {16.5, 0.5, 81}, {17, 0.5, 79}, {17.5, 0.5, 76}, {18, 1, 72}, {19, 0.5, 76}, {19.5, 0.5, 79},
        {20, 1, 81}, {21, 0.5, 79}, {21.5, 0.5, 77}, {22, 1, 76}, {23, 1, 72},
        {24, 0.5, 76}, {24.5, 0.5, 79}, {25, 1, 84}, {26, 0.5, 83}, {26.5, 0.5, 79}, {27, 1, 76},
        {28, 1, 74}, {29, 0.5, 76}, {29.5, 0.5, 74}, {30, 2, 71},
        // B
        {32, 0.5, 72}, {32.5, 0.5, 77}, {33, 1, 81}, {34, 0.5, 79}, {34.5, 0.5, 77}, {35, 1, 76},
        {36, 0.5, 74}, {36.5, 0.5, 79}, {37, 1, 83}, {38, 0.5, 81}, {38.5, 0.5, 79}, {39, 1, 74},
        {40, 1, 76}, {41, 0.5, 79}, {41.5, 0.5, 83}, {42, 1.5, 88}, {43.5, 0.5, 86},
        {44, 1, 84}, {45, 0.5, 83}, {45.5, 0.5, 81}, {46, 2, 76},
        {48, 0.5, 77}, {48.5, 0.5, 81}, {49, 1, 84}, {50, 0.5, 81}, {50.5, 0.5, 77}, {51, 1, 72},
        {52, 0.5, 74}, {52.5, 0.5, 79}, {53, 1, 83}, {54, 0.5, 79}, {54.5, 0.5, 74}, {55, 1, 71},
        {56, 0.5, 72}, {56.5, 0.5, 76}, {57, 0.5, 79}, {57.5, 0.5, 84}, {58, 1, 83}, {59, 1, 79},
        {60, 1, 80}, {61, 0.5, 83}, {61.5, 0.5, 80}, {62, 1, 76}, {63, 1, 71},
    };
    // Notes are held for 85 percent of their length, shorter than in the menu tune, for a crisper
    // line.
    for (auto& n : melody)
        track.Place(Lead(MidiToHz(n.midi), track.Seconds(n.length) * 0.85, true), n.beat, 0.26, 0.05, 0.3);
    track.Reverb(0.25f);
    return track.Master();
}

// Intro: a bouncy first-ride tune in D major at 116 beats a minute: plucked
// chords on the off-beats, a walking bass, light drums and a whistled lead
// that a bell answers at the end of each phrase.
Stereo IntroTheme() {
    Track track(116, 16);
    Rng rng(71);
    const Chord D{{62, 66, 69}, 38}, A{{61, 64, 69}, 45}, Bm{{62, 66, 71}, 47}, G{{62, 67, 71}, 43},
        Em{{59, 64, 67}, 40}, A7{{61, 64, 67}, 45};
    // The list is read one bar ahead by the bass, so its order shapes the bass line as well as the
    // harmony.
    const Chord* bars[16] = {&D, &A, &Bm, &G, &D, &A, &G, &A, &Bm, &G, &D, &A, &Em, &G, &A, &A7};
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = *bars[bar];
        double b0 = bar * 4.0;
        // Off-beat chord plucks, a skank that keeps the tune light.
        for (int e = 1; e < 8; e += 2)
            for (size_t k = 0; k < c.notes.size(); ++k)
                track.Place(Arp(MidiToHz(c.notes[k] + 12), track.Seconds(0.3)), b0 + e * 0.5 + 0.006 * static_cast<double>(k),
                            0.07, -0.35 + 0.35 * static_cast<double>(k), 0.3);
        // A soft sustained chord under the plucks, panned in the opposite direction so the two do
        // not stack up.
        for (size_t k = 0; k < c.notes.size(); ++k)
            track.Place(EPiano(MidiToHz(c.notes[k]), track.Seconds(1.8)), b0, 0.1, 0.3 - 0.3 * static_cast<double>(k), 0.3);
        // Walking bass: root, third, fifth, a step toward the next bar.
        const Chord& n = *bars[(bar + 1) % 16];
        // The approach is a semitone from the next bar's root, on the side the line comes from: 38
        // going to 45 plays 44. The index wraps, so bar 15 goes from 45 to 39, ready for the 38 of
        // bar 0.
        double root = c.bass, next = n.bass, approach = next + (next > root ? -1 : 1);
        const double walk[4] = {root, root + (c.notes[1] - c.notes[0] > 3 ? 4 : 3), root + 7, approach};
        for (int q = 0; q < 4; ++q)
            track.Place(Bass(MidiToHz(walk[q]), track.Seconds(0.8), 0.5), b0 + q, q == 0 ? 0.46 : 0.38, 0, 0.05);
        // Drums: kick on one and three, snare on two and four, shuffled hats.
        track.Place(Kick(rng), b0, 0.7, 0, 0);
        track.Place(Kick(rng), b0 + 2, 0.6, 0, 0);
        if (bar % 2 == 1) track.Place(Kick(rng), b0 + 3.5, 0.4, 0, 0);
        track.Place(Snare(rng), b0 + 1, 0.3, 0.05, 0.3);
        track.Place(Snare(rng), b0 + 3, 0.3, 0.05, 0.3);
        // Odd eighths come 0.08 beats late, about 41 milliseconds at this tempo, which gives the
        // swing.
        for (int e = 0; e < 8; ++e)
            track.Place(Hat(rng, 0.03), b0 + e * 0.5 + (e % 2 ? 0.08 : 0), (e % 2 ? 0.06 : 0.09) * rng.Range(0.85, 1.15), 0.35, 0.1);
        if (bar == 0 || bar == 8) track.Place(Crash(rng), b0, 0.12, -0.3, 0.3);
        if (bar == 15)
            for (int f = 0; f < 4; ++f) track.Place(Snare(rng), b0 + 3 + f * 0.25, 0.14 + 0.05 * f, 0.05, 0.3);
    }
    const Note melody[] = {
        // A: a rising call and its answer
        {0, 0.5, 69}, {0.5, 0.5, 74}, {1, 1, 78}, {2, 0.5, 76}, {2.5, 0.5, 74}, {3, 1, 73},
        {4, 1.5, 76}, {5.5, 0.5, 73}, {6, 2, 69},
        {8, 0.5, 71}, {8.5, 0.5, 74}, {9, 1, 78}, {10, 0.5, 79}, {10.5, 0.5, 78}, {11, 1, 74},
        {12, 1, 74}, {13, 0.5, 71}, {13.5, 0.5, 74}, {14, 2, 79},
        {16, 0.5, 69}, {16.5, 0.5, 74}, {17, 1, 78}, {18, 0.5, 81}, {18.5, 0.5, 78}, {19, 1, 76},
        {20, 1.5, 76}, {21.5, 0.5, 73}, {22, 1, 69}, {23, 1, 73},
        {24, 1, 74}, {25, 0.5, 71}, {25.5, 0.5, 74}, {26, 1, 79}, {27, 1, 78},
        {28, 1.5, 76}, {29.5, 0.5, 78}, {30, 2, 76},
        // B: higher, then home
        {32, 1, 78}, {33, 0.5, 81}, {33.5, 0.5, 83}, {34, 1, 81}, {35, 1, 78},
        {36, 1, 79}, {37, 0.5, 78}, {37.5, 0.5, 76}, {38, 2, 74},
        {40, 0.5, 74}, {40.5, 0.5, 78}, {41, 1, 81}, {42, 1, 86}, {43, 0.5, 85}, {43.5, 0.5, 83},
        {44, 2, 81}, {46, 1, 78}, {47, 1, 76},
        {48, 1, 76}, {49, 0.5, 79}, {49.5, 0.5, 83}, {50, 1, 79}, {51, 1, 76},
        {52, 1, 79}, {53, 0.5, 78}, {53.5, 0.5, 79}, {54, 1, 83}, {55, 1, 81},
        {56, 1.5, 81}, {57.5, 0.5, 78}, {58, 1, 76}, {59, 1, 73},
        {60, 1, 76}, {61, 1, 73}, {62, 1, 69}, {63, 1, 73},
    };
    // A bell follows half a beat later, an octave up, for notes that start within beats 6 to 6.5
    // of each eight. Beat 14 leaves 6, so its bell sounds at 14.5.
    for (auto& n : melody) {
        double hz = MidiToHz(n.midi);
        track.Place(Lead(hz, track.Seconds(n.length) * 0.88, false), n.beat, 0.28, 0.05, 0.3);
        // The bell answers the last note of every two-bar phrase.
        if (std::fmod(n.beat, 8.0) >= 6.0 && std::fmod(n.beat, 8.0) < 6.5) track.Place(Bell(hz * 2), n.beat + 0.5, 0.08, 0.45, 0.5);
    }
    track.Reverb(0.3f);
    return track.Master();
}

// Any other world: a tune made from the world's name. The name picks the
// key, the tempo, a four-bar progression from a set of common ones and a
// melody of chord tones on a repeating rhythm, phrased A A' B A.
Stereo GeneratedTheme(const std::string& world) {
    uint64_t seed = 1469598103934665603ull;
    // Mixes in each byte by xor and multiply, wrapping at 64 bits, so the same name gives the same
    // seed. Changing either constant would change every generated tune.
    for (unsigned char ch : world) seed = (seed ^ ch) * 1099511628211ull;
    Rng rng(seed);
    // From here the order of the draws is part of the result: tempo, key, progression, rhythm,
    // phrases, then drum noise. A new draw in between would alter the tunes of all generated
    // worlds.
    const double bpm = 108 + std::floor(rng.Range(0, 28));
    Track track(bpm, 16);
    const int key = 55 + static_cast<int>(std::floor(rng.Range(0, 7)));  // G to C#
    // Progressions as scale degrees of a major key (0 = I, 5 = vi ...).
    const int progressions[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {0, 3, 4, 3}, {0, 2, 3, 4}};
    // The modulo keeps the index inside the table even if the draw came out at its upper bound.
    const int* prog = progressions[static_cast<size_t>(std::floor(rng.Range(0, 5))) % 5];
    const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    // Maps a scale degree to a MIDI note, going up an octave every seven degrees. With key 55,
    // degree 9 is scale[2] plus 12, or 71. Degrees must not be negative, as they index the scale.
    auto degree = [&](int d) { return key + scale[d % 7] + 12 * (d / 7); };
    // Stacks every other degree, so the scale decides major or minor: with key 55, root 5 gives
    // 64, 67, 71, a minor chord.
    auto triad = [&](int root) { return std::vector<double>{double(degree(root)), double(degree(root + 2)), double(degree(root + 4))}; };
    // A one-bar rhythm for the melody (beats, lengths), reused through the tune.
    const double rhythms[][8] = {{0, 1, 1.5, 2, 3, -1}, {0, 0.5, 1, 2, 2.5, 3, -1}, {0, 1.5, 2, 3, 3.5, -1}};
    const double* rhythm = rhythms[static_cast<size_t>(std::floor(rng.Range(0, 3))) % 3];
    std::vector<std::vector<int>> phrases(3);  // A, A', B: melody degrees per note
    for (auto& p : phrases)
        for (int i = 0; i < 24; ++i) p.push_back(static_cast<int>(std::floor(rng.Range(0, 3))) * 2);
    const int form[4] = {0, 1, 2, 0};
    for (int bar = 0; bar < 16; ++bar) {
        const int root = prog[bar % 4];
        const auto chord = triad(root);
        double b0 = bar * 4.0;
        for (size_t k = 0; k < chord.size(); ++k)
            track.Place(Pad(MidiToHz(chord[k]), track.Seconds(3.9), 0.004), b0, 0.06, -0.4 + 0.4 * static_cast<double>(k), 0.5);
        // The bass sits two octaves below the chord root and jumps a fifth on the fourth and
        // eighth steps.
        for (int e = 0; e < 8; ++e)
            track.Place(Bass(MidiToHz(degree(root) - 24 + (e % 4 == 3 ? 7 : 0)), track.Seconds(0.42), 0.6), b0 + e * 0.5,
                        e % 2 ? 0.32 : 0.42, 0, 0.03);
        // These notes fall between the eighths, and cycling three chord tones over eight steps
        // keeps the pattern shifting against the beat.
        for (int s = 0; s < 8; ++s)
            track.Place(Arp(MidiToHz(chord[static_cast<size_t>(s % 3)] + 12), track.Seconds(0.2)), b0 + s * 0.5 + 0.25, 0.07,
                        s % 2 ? 0.4 : -0.4, 0.3);
        track.Place(Kick(rng), b0, 0.75, 0, 0);
        track.Place(Kick(rng), b0 + 2, 0.65, 0, 0);
        track.Place(Snare(rng), b0 + 1, 0.34, 0.05, 0.25);
        track.Place(Snare(rng), b0 + 3, 0.34, 0.05, 0.25);
        for (int e = 0; e < 8; ++e) track.Place(Hat(rng, 0.03), b0 + e * 0.5, e % 2 ? 0.06 : 0.09, 0.3, 0.1);
        // Melody: the phrase's degrees on the bar's rhythm, on the chord's tones.
        const auto& phrase = phrases[static_cast<size_t>(form[bar / 4])];
        for (int i = 0; rhythm[i] >= 0 && i < 8; ++i) {
            // A note lasts until the next one starts, or to the end of the bar: starting at 3 with
            // -1 after it, it gets one beat.
            double end = rhythm[i + 1] >= 0 ? rhythm[i + 1] : 4.0;
            // Six entries are set aside per bar, so bar 2 of a phrase reads from 12 on, even when
            // the rhythm has five notes.
            int d = root + phrase[static_cast<size_t>((bar % 4) * 6 + i) % phrase.size()];
            // The final note of every fourth bar becomes degree 7, the key note an octave up, so
            // each phrase ends at home whatever the chord.
            bool last = bar % 4 == 3 && rhythm[i + 1] < 0;
            track.Place(Lead(MidiToHz(degree(last ? 7 : d) + 12), track.Seconds(end - rhythm[i]) * 0.85, true),
                        b0 + rhythm[i], 0.26, 0.05, 0.3);
        }
    }
    track.Reverb(0.28f);
    return track.Master();
}

// The match is exact and case-sensitive; any other name, even an empty one, gets a generated tune,
// so there is no failure to handle.
Stereo WorldTheme(const std::string& world) {
    if (world == "forest") return ForestTheme();
    if (world == "intro") return IntroTheme();
    return GeneratedTheme(world);
}

}  // namespace synth
