// The game's sounds: a small synthesiser (oscillators, envelopes, noise, a
// soft echo) renders every effect and tune, and LAME encodes them to MP3.
// Tunes meant to loop are rendered on a ring, so the tails of the last notes
// fold into the start and the loop has no seam.
#include "Extras.h"
#include "Image.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace assetgen {

namespace {

// Samples per second, for rendering and for both LAME rates, so the encoder does no resampling.
constexpr int kRate = 44100;

enum Wave { Sine, Triangle, Square, Saw, Noise, Bell };

// A note is heard for length + release seconds: the release follows the length and is not part of
// it.
struct Note {
    double start, length;   // seconds
    double freq, freqEnd;   // Hz; a sweep when they differ
    Wave wave;
    double volume;
    double attack = 0.005, release = 0.08;
    double vibrato = 0;      // depth in semitones
};

// A mono mixing buffer. Notes are summed into it first, echo then works on what is there, and pcm
// comes last. Sums may go beyond 1 until pcm scales them.
class Track {
public:
    Track(double seconds, bool ring) : samples_(size_t(seconds * kRate), 0.0), ring_(ring) {}

    // Renders the note at once, so changes to a Note, such as its vibrato, have to be made before
    // this call.
    void add(const Note& n) {
        // Xorshift would stay at 0 for ever, so the lowest bit is forced on. The seed comes from
        // the note itself, which makes the noise the same on each run.
        uint32_t noise = uint32_t(n.freq * 131 + n.start * 7919) | 1u;
        double phase = 0;
        size_t begin = size_t(n.start * kRate);
        size_t count = size_t((n.length + n.release) * kRate);
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / kRate;
            double k = std::min(1.0, t / std::max(n.length, 1e-4));
            // The sweep moves by equal ratios, not equal steps in Hz: from 300 to 1200 it passes
            // 600 halfway. Both frequencies must be above 0. As k stops at 1, the release stays at
            // freqEnd.
            double f = n.freq * std::pow(n.freqEnd / n.freq, k);
            // The pitch sways 5.5 times a second; dividing by 12 turns semitones into octaves for
            // the power of two.
            if (n.vibrato > 0) f *= std::pow(2.0, n.vibrato * std::sin(2 * M_PI * 5.5 * t) / 12);
            // Phase is summed sample by sample, in cycles, so the wave stays continuous while f
            // changes.
            phase += f / kRate;
            phase -= std::floor(phase);
            double v = 0;
            switch (n.wave) {
            case Sine: v = std::sin(2 * M_PI * phase); break;
            // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, and back up.
            case Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
            // tanh flattens a steep sine into a square with rounded edges, which sounds softer
            // than hard steps.
            case Square: v = std::tanh(4 * std::sin(2 * M_PI * phase)) * 0.7; break;
            case Saw: v = (2 * phase - 1) * 0.6; break;
            case Noise:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                v = (noise / 4294967295.0) * 2 - 1;
                break;
            case Bell:
                v = std::sin(2 * M_PI * phase) + 0.5 * std::sin(2 * M_PI * phase * 2.76) * std::exp(-t * 6) +
                    0.25 * std::sin(2 * M_PI * phase * 5.4) * std::exp(-t * 10);
                v *= 0.6;
                break;
            }
            double env;
            // A linear rise, a steady hold, then an exponential fall. At the end of the release
            // the level is exp(-4), about 0.02, so stopping there is hardly heard.
            if (t < n.attack) env = t / n.attack;
            else if (t < n.length) env = 1.0;
            else env = std::exp(-(t - n.length) / std::max(n.release, 1e-3) * 4);
            // A bell fades from the strike on, even within its length: after 0.5 s this factor is
            // about 0.29.
            if (n.wave == Bell) env *= std::exp(-t * 2.5);
            put(begin + i, v * env * n.volume);
        }
    }

    // Works in place, so a repeat is itself repeated further on. Both passes add to the level:
    // with feedback 0.25 a single click of 1 is followed by 0.5 and then 0.1875. Notes added after
    // this call get no echo.
    void echo(double delay, double feedback) {
        size_t d = size_t(delay * kRate);
        size_t n = samples_.size();
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i) {
                size_t j = i + d;
                // In a one-shot sound the later samples would land past the end as well, so the
                // pass can stop.
                if (j >= n && !ring_) break;
                samples_[j % n] += samples_[i] * feedback;
            }
    }

    // Scales the loudest sample to 0.89 of full range, so note volumes count only relative to each
    // other within one sound. A peak of 1.78 gives a gain of 0.5.
    std::vector<int16_t> pcm() const {
        // Starting just above 0 keeps the gain finite for a silent track.
        double peak = 1e-9;
        for (double s : samples_) peak = std::max(peak, std::abs(s));
        double gain = 0.89 / peak;
        std::vector<int16_t> out(samples_.size());
        for (size_t i = 0; i < samples_.size(); ++i) {
            double s = samples_[i] * gain;
            // fade the very ends of one-shot sounds to avoid clicks
            if (!ring_) {
                // The ramp covers about 132 samples at each end, with the first and last at 0. A
                // ring skips it, since a dip there would be heard at each loop.
                double edge = std::min(1.0, std::min(i, samples_.size() - 1 - i) / (0.003 * kRate));
                s *= edge;
            }
            out[i] = int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
        }
        return out;
    }

    // The length after rounding down to whole samples, which can be slightly under the one asked
    // for.
    double seconds() const { return double(samples_.size()) / kRate; }

private:
    // Past the end, a one-shot sound drops the sample and a ring wraps it: in a 10 s loop, 10.2 s
    // lands at 0.2 s.
    void put(size_t i, double v) {
        if (i < samples_.size()) samples_[i] += v;
        else if (ring_) samples_[i % samples_.size()] += v;
    }
    std::vector<double> samples_;
    bool ring_;
};

// Note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// Takes a MIDI note number and holds its pitch; `sweep` below takes Hz.
Note tone(double start, double len, double note, Wave w, double vol, double release = 0.08) {
    Note n{start, len, midi(note), midi(note), w, vol};
    n.release = release;
    return n;
}

Note sweep(double start, double len, double f0, double f1, Wave w, double vol, double release = 0.05) {
    Note n{start, len, f0, f1, w, vol};
    n.release = release;
    return n;
}

// ----------------------------------------------------------------- effects
struct SoundDef {
    std::string name;
    // Notes of a one-shot sound that run beyond this are cut off.
    double seconds;
    // Makes the Track a ring.
    bool loop;
    int kbps;
    // Called later, on a worker thread, so it must own whatever it captures.
    std::function<void(Track&)> build;
};

// Notes overlap when len is more than step. The last needs (count - 1) * step + len + 0.15 s: for
// bomb_create.mp3 that is 0.28 + 0.12 + 0.15 = 0.55, its whole length.
void arpeggio(Track& t, double start, const std::vector<double>& notes, double step, Wave w, double vol,
              double len = 0.12) {
    for (size_t i = 0; i < notes.size(); ++i) t.add(tone(start + i * step, len, notes[i], w, vol, 0.15));
}

// A tune: melody notes as (beat, beats, midi note); chords per bar; bass per bar.
struct Tune {
    double bpm;
    // A bar has four beats.
    int bars;
    std::vector<std::array<double, 3>> melody;
    std::vector<std::array<double, 3>> chords;  // root notes of triads per bar (root, third, fifth)
    Wave lead;
};

void playTune(Track& t, const Tune& tune) {
    double beat = 60.0 / tune.bpm;
    for (const auto& m : tune.melody) {
        // Holding 0.9 of the written length parts repeated notes. At 150 bpm a beat is 0.4 s, so a
        // half-beat note is held for 0.18 s.
        Note n = tone(m[0] * beat, m[1] * beat * 0.9, m[2], tune.lead, 0.32, 0.12);
        n.vibrato = 0.08;
        t.add(n);
        // A faint sine an octave up brightens the lead.
        t.add(tone(m[0] * beat, m[1] * beat * 0.9, m[2] + 12, Sine, 0.06, 0.1));
    }
    for (int bar = 0; bar < tune.bars; ++bar) {
        // Chords start over when there are fewer than bars, so four chords serve 16 bars. The list
        // must not be empty.
        const auto& c = tune.chords[size_t(bar) % tune.chords.size()];
        double at = bar * 4 * beat;
        // bass on 1 and 3, off-beat chord stabs, a soft shaker
        t.add(tone(at, beat * 0.9, c[0] - 24, Triangle, 0.38, 0.1));
        // Seven semitones above the first bass note, a fifth: for a root of 60 the two are 36 and
        // 43.
        t.add(tone(at + 2 * beat, beat * 0.9, c[0] - 17, Triangle, 0.3, 0.1));
        for (int k = 0; k < 4; ++k) {
            for (double note : c) t.add(tone(at + (k + 0.5) * beat, beat * 0.35, note, Square, 0.045, 0.06));
            Note shaker = sweep(at + k * beat + beat * 0.5, 0.03, 6000, 6000, Noise, 0.04, 0.03);
            t.add(shaker);
            // A falling thump on each beat, stronger on the first and third.
            t.add(sweep(at + k * beat, 0.05, 180, 50, Sine, k % 2 ? 0.1 : 0.22, 0.06));
        }
    }
}

// Turns flat (note, beats) pairs into timed notes. A note of 0 is a rest that only moves time on:
// {79, 0.5, 0, 0.5, 79, 0.5} gives notes at beats 0 and 1.
std::vector<std::array<double, 3>> parseMelody(const std::vector<double>& flat) {
    std::vector<std::array<double, 3>> out;
    double beat = 0;
    for (size_t i = 0; i + 1 < flat.size(); i += 2) {
        if (flat[i] > 0) out.push_back({beat, flat[i + 1], flat[i]});
        beat += flat[i + 1];
    }
    return out;
}

// The order of this list is also the order of the results writeSounds returns.
std::vector<SoundDef> soundDefs() {
    std::vector<SoundDef> d;
    auto fx = [&](const std::string& name, double seconds, std::function<void(Track&)> f) {
        d.push_back({name, seconds, false, 96, std::move(f)});
    };
    fx("click.mp3", 0.08, [](Track& t) {
        t.add(sweep(0, 0.02, 1800, 1200, Sine, 0.8, 0.03));
        t.add(sweep(0, 0.01, 4000, 4000, Noise, 0.15, 0.01));
    });
    fx("arrow.mp3", 0.45, [](Track& t) {
        t.add(sweep(0, 0.3, 300, 1400, Saw, 0.35, 0.1));
        t.add(sweep(0, 0.35, 2000, 6000, Noise, 0.2, 0.08));
    });
    fx("bomb_active.mp3", 0.8, [](Track& t) {
        t.add(sweep(0, 0.5, 140, 35, Sine, 1.0, 0.2));
        t.add(sweep(0, 0.3, 800, 200, Noise, 0.6, 0.25));
    });
    fx("bomb_create.mp3", 0.55, [](Track& t) { arpeggio(t, 0, {72, 76, 79, 84, 88}, 0.07, Triangle, 0.5); });
    fx("candy_disappear.mp3", 0.2, [](Track& t) {
        t.add(sweep(0, 0.08, 900, 380, Sine, 0.8, 0.05));
        t.add(sweep(0, 0.02, 3000, 3000, Noise, 0.1, 0.02));
    });
    fx("chocolate_removed.mp3", 0.45, [](Track& t) {
        for (int i = 0; i < 4; ++i) t.add(sweep(i * 0.07, 0.04, 1500 - i * 200, 900, Noise, 0.6, 0.04));
        t.add(sweep(0, 0.12, 220, 120, Sine, 0.5, 0.1));
    });
    fx("coins.mp3", 0.6, [](Track& t) {
        t.add(tone(0, 0.06, 95, Bell, 0.6, 0.3));
        t.add(tone(0.08, 0.2, 100, Bell, 0.6, 0.4));
    });
    fx("color_bomb_effect.mp3", 0.9, [](Track& t) {
        Note n = sweep(0, 0.6, 400, 1800, Triangle, 0.5, 0.2);
        n.vibrato = 0.5;
        t.add(n);
        // The factor 5 scatters the eight notes over one octave without repeating any: offsets 0,
        // 5, 10, 3, 8, 1, 6, 11.
        for (int i = 0; i < 8; ++i) t.add(tone(0.05 + i * 0.07, 0.05, 84 + (i * 5) % 12, Bell, 0.25, 0.2));
    });
    fx("eat_effect.mp3", 0.5, [](Track& t) {
        for (int i = 0; i < 2; ++i) {
            t.add(sweep(i * 0.18, 0.08, 260, 180, Square, 0.4, 0.05));
            t.add(sweep(i * 0.18, 0.04, 1200, 800, Noise, 0.2, 0.03));
        }
    });
    fx("fireworks.mp3", 1.6, [](Track& t) {
        t.add(sweep(0, 0.4, 500, 2500, Noise, 0.25, 0.05));
        t.add(sweep(0.42, 0.2, 300, 60, Sine, 0.9, 0.3));
        t.add(sweep(0.42, 0.5, 3000, 800, Noise, 0.5, 0.4));
        for (int i = 0; i < 10; ++i) t.add(sweep(0.6 + i * 0.08, 0.01, 5000, 5000, Noise, 0.3, 0.03));
    });
    fx("fruit_change.mp3", 0.35, [](Track& t) {
        Note n = sweep(0, 0.25, 500, 900, Sine, 0.6, 0.08);
        n.vibrato = 1.5;
        t.add(n);
    });
    fx("fruit_land.mp3", 0.15, [](Track& t) { t.add(sweep(0, 0.05, 300, 150, Sine, 0.7, 0.05)); });
    fx("getstar.mp3", 0.8, [](Track& t) { arpeggio(t, 0, {79, 84, 88, 91, 96}, 0.06, Bell, 0.6, 0.1); });
    fx("hengshuboom.mp3", 0.6, [](Track& t) {
        t.add(sweep(0, 0.35, 1800, 150, Saw, 0.5, 0.1));
        t.add(sweep(0, 0.3, 4000, 500, Noise, 0.35, 0.15));
        t.add(sweep(0.05, 0.3, 120, 40, Sine, 0.7, 0.15));
    });
    fx("machine_increase.mp3", 0.5, [](Track& t) {
        for (int i = 0; i < 4; ++i) t.add(tone(i * 0.08, 0.05, 67 + i * 4, Square, 0.3, 0.04));
    });
    fx("magic_cube_stripe.mp3", 1.0, [](Track& t) {
        for (int i = 0; i < 12; ++i) t.add(tone(i * 0.05, 0.06, 96 - i * 2, Bell, 0.35, 0.2));
        t.add(sweep(0, 0.7, 2000, 300, Triangle, 0.3, 0.2));
    });
    fx("new_stage.mp3", 1.3, [](Track& t) {
        arpeggio(t, 0, {67, 72, 76}, 0.12, Square, 0.3, 0.1);
        // Enters at 3 * 0.12 s, one step after the last arpeggio note.
        t.add(tone(0.36, 0.5, 79, Square, 0.35, 0.3));
        t.add(tone(0.36, 0.5, 84, Bell, 0.4, 0.4));
    });
    for (int i = 1; i <= 4; ++i) {
        // `i` is captured by value because the builder runs long after this loop has ended.
        fx("praise_" + std::to_string(i) + ".mp3", 0.6 + 0.15 * i, [i](Track& t) {
            std::vector<double> notes;
            // The terms add up to 4 semitones a step. For i = 1 the notes are 74, 78 and 82, and
            // the closing bell is 94.
            for (int k = 0; k < 2 + i; ++k) notes.push_back(72 + i * 2 + (k * 4) % 12 + (k / 3) * 12);
            arpeggio(t, 0, notes, 0.08, Triangle, 0.45, 0.12);
            t.add(tone(0.08 * notes.size(), 0.25, notes.back() + 12, Bell, 0.5, 0.3));
        });
    }
    fx("remind_down.mp3", 0.35, [](Track& t) {
        t.add(sweep(0, 0.22, 1200, 400, Sine, 0.5, 0.08));
        t.add(sweep(0, 0.22, 3000, 800, Noise, 0.12, 0.05));
    });
    fx("remind_up.mp3", 0.35, [](Track& t) {
        t.add(sweep(0, 0.22, 400, 1200, Sine, 0.5, 0.08));
        t.add(sweep(0, 0.22, 800, 3000, Noise, 0.12, 0.05));
    });
    fx("ring.mp3", 1.4, [](Track& t) {
        t.add(tone(0, 0.1, 88, Bell, 0.7, 1.0));
        t.add(tone(0.15, 0.1, 91, Bell, 0.5, 1.0));
    });
    fx("run.mp3", 0.15, [](Track& t) {
        t.add(sweep(0, 0.03, 180, 90, Sine, 0.6, 0.03));
        t.add(sweep(0, 0.02, 1500, 1500, Noise, 0.2, 0.02));
    });
    for (int i = 1; i <= 3; ++i) {
        fx("star_" + std::to_string(i) + ".mp3", 0.9, [i](Track& t) {
            t.add(tone(0, 0.08, 79 + i * 4, Bell, 0.7, 0.6));
            t.add(tone(0.1, 0.08, 86 + i * 4, Bell, 0.5, 0.6));
        });
    }
    fx("treasure_close.mp3", 0.5, [](Track& t) {
        t.add(sweep(0, 0.08, 200, 80, Sine, 0.8, 0.1));
        t.add(sweep(0, 0.05, 1200, 600, Noise, 0.4, 0.08));
    });
    fx("treasure_enter.mp3", 0.6, [](Track& t) { arpeggio(t, 0, {84, 88, 91, 96}, 0.06, Bell, 0.5, 0.08); });
    fx("treasure_open.mp3", 1.0, [](Track& t) {
        Note creak = sweep(0, 0.3, 300, 500, Saw, 0.2, 0.05);
        creak.vibrato = 2;
        t.add(creak);
        arpeggio(t, 0.3, {79, 83, 86, 91, 95}, 0.06, Bell, 0.5, 0.1);
    });
    fx("waffle_disappear.mp3", 0.35, [](Track& t) {
        for (int i = 0; i < 3; ++i) t.add(sweep(i * 0.05, 0.03, 2500, 1800, Noise, 0.5, 0.03));
        t.add(sweep(0, 0.08, 600, 300, Triangle, 0.4, 0.05));
    });
    d.push_back({"win.mp3", 3.2, false, 128, [](Track& t) {
        Tune tune{150, 2, parseMelody({72, 0.5, 76, 0.5, 79, 0.5, 84, 1.5, 81, 0.5, 84, 0.5, 88, 3}),
                  {{60, 64, 67}, {65, 69, 72}}, Square};
        playTune(t, tune);
        // Falls at 2.4 s, beat 6 of 8, over the held last melody note.
        t.add(tone(3.0 * 60 / 150 * 2, 1.0, 96, Bell, 0.4, 0.8));
        t.echo(0.18, 0.25);
    }});
    d.push_back({"lose.mp3", 3.0, false, 128, [](Track& t) {
        std::vector<double> notes = {72, 71, 70, 69};
        for (size_t i = 0; i < notes.size(); ++i) {
            // The fourth note is held longer and sways more, to close the phrase.
            Note n = tone(i * 0.42, i == 3 ? 1.0 : 0.35, notes[i], Triangle, 0.5, 0.4);
            n.vibrato = i == 3 ? 0.4 : 0.1;
            t.add(n);
            t.add(tone(i * 0.42, 0.35, notes[i] - 24, Triangle, 0.3, 0.3));
        }
        t.echo(0.2, 0.2);
    }});
    // Background tunes: 16 bars each, looping.
    auto music = [&](const std::string& name, double bpm, std::vector<double> melody,
                     std::vector<std::array<double, 3>> chords, Wave lead) {
        // A ring must last exactly its 64 beats or the pulse would stumble at the seam; at 120 bpm
        // that is 32 s.
        double seconds = 16 * 4 * 60.0 / bpm;
        d.push_back({name, seconds, true, 128, [=](Track& t) {
            Tune tune{bpm, 16, parseMelody(melody), chords, lead};
            playTune(t, tune);
            // Three quarters of a beat keeps the repeats in time with the tune.
            t.echo(60.0 / bpm * 0.75, 0.18);
        }});
    };
    auto repeat = [](std::vector<double> a, int times) {
        std::vector<double> out;
        for (int i = 0; i < times; ++i) out.insert(out.end(), a.begin(), a.end());
        return out;
    };
    // each phrase is 16 beats (4 bars); four phrases make the loop
    std::vector<double> mapA = {72, 1, 74, 1, 76, 1, 79, 1, 77, 2, 76, 1, 74, 1, 72, 2, 74, 1, 76, 1, 74, 4};
    std::vector<double> mapB = {76, 1, 77, 1, 79, 2, 81, 1, 79, 1, 77, 1, 76, 1, 74, 2, 72, 1, 71, 1, 72, 4};
    std::vector<double> mapMelody = repeat(mapA, 1);
    mapMelody.insert(mapMelody.end(), mapB.begin(), mapB.end());
    // A, B, A, B makes 4 * 16 = 64 beats, the full 16 bars. A longer melody would wrap onto its
    // own start.
    mapMelody = repeat(mapMelody, 2);
    music("map_bg.mp3", 112, mapMelody, {{60, 64, 67}, {57, 60, 64}, {65, 69, 72}, {67, 71, 74}}, Triangle);
    std::vector<double> g0 = {76, 0.5, 79, 0.5, 81, 1, 79, 0.5, 76, 0.5, 74, 1, 72, 0.5, 74, 0.5, 76, 1, 74, 2,
                              76, 0.5, 79, 0.5, 84, 1, 83, 0.5, 81, 0.5, 79, 1, 76, 0.5, 74, 0.5, 72, 1, 0, 2};
    music("game_bg_0.mp3", 124, repeat(g0, 4), {{60, 64, 67}, {65, 69, 72}, {57, 60, 64}, {67, 71, 74}}, Square);
    std::vector<double> g1 = {69, 1, 72, 0.5, 74, 0.5, 76, 1, 74, 1, 72, 0.5, 71, 0.5, 69, 1, 64, 2,
                              65, 1, 69, 0.5, 72, 0.5, 74, 1, 72, 1, 71, 1, 72, 0.5, 71, 0.5, 69, 2};
    music("game_bg_1.mp3", 118, repeat(g1, 4), {{57, 60, 64}, {53, 57, 60}, {62, 65, 69}, {64, 68, 71}}, Triangle);
    std::vector<double> g2 = {79, 0.5, 0, 0.5, 79, 0.5, 81, 0.5, 79, 1, 76, 1, 77, 0.5, 0, 0.5, 77, 0.5, 79, 0.5,
                              77, 1, 74, 1, 76, 0.5, 77, 0.5, 79, 0.5, 81, 0.5, 84, 1, 81, 1, 79, 4};
    music("game_bg_2.mp3", 132, repeat(g2, 4), {{60, 64, 67}, {62, 65, 69}, {64, 67, 71}, {65, 69, 72}}, Square);
    return d;
}

std::mutex gLameMutex;

// Each call has its own encoder, so after the locked set-up several threads can encode at once.
std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& pcm, int kbps) {
    lame_t lame;
    {
        // LAME's set-up fills shared tables; keep it to one thread at a time.
        std::lock_guard<std::mutex> lock(gLameMutex);
        lame = lame_init();
        lame_set_in_samplerate(lame, kRate);
        lame_set_out_samplerate(lame, kRate);
        lame_set_num_channels(lame, 1);
        lame_set_mode(lame, MONO);
        lame_set_brate(lame, kbps);
        lame_set_quality(lame, 5);
        lame_set_bWriteVbrTag(lame, 1);  // the info tag tells players the encoder delay, for gapless loops
        if (lame_init_params(lame) < 0) {
            lame_close(lame);
            throw std::runtime_error("LAME refused its settings");
        }
    }
    // The first two terms are LAME's worst case for one encode call, the last is room for the
    // flush. One second of sound gets 55125 + 7200 + 8192 = 70517 bytes.
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 8192);
    int written = lame_encode_buffer(lame, pcm.data(), nullptr, int(pcm.size()), out.data(), int(out.size()));
    if (written < 0) throw std::runtime_error("MP3 encoding failed");
    int tail = lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
    if (tail < 0) throw std::runtime_error("MP3 flush failed");
    out.resize(size_t(written + tail));
    unsigned char tag[4096];
    // LAME reserves the first frame for this tag and can fill it in only once the flush has
    // settled the totals. So it is fetched after the flush, before closing, and copied over the
    // start.
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof(tag));
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    lame_close(lame);
    return out;
}

} // namespace

// Renders, encodes and writes the sounds on `threads` workers, which do all the work, so at least
// one is needed. Each worker writes only its own error slot and the result slots of sounds it
// took, so neither list needs a lock.
std::vector<SoundResult> writeSounds(const std::string& soundDir, unsigned threads) {
    std::vector<SoundDef> defs = soundDefs();
    std::vector<SoundResult> results(defs.size());
    std::vector<std::string> errors(threads);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        // `w` is copied because the loop changes it while the thread is starting.
        workers.emplace_back([&, w] {
            try {
                // The atomic counter hands each index to one worker, and a worker with short
                // sounds simply takes more.
                for (size_t i = next++; i < defs.size(); i = next++) {
                    Track track(defs[i].seconds, defs[i].loop);
                    defs[i].build(track);
                    std::vector<uint8_t> mp3 = encodeMp3(track.pcm(), defs[i].kbps);
                    if (!writeFile(soundDir + "/" + defs[i].name, mp3))
                        throw std::runtime_error("cannot write " + defs[i].name);
                    results[i] = {defs[i].name, track.seconds()};
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the program, so its text is kept for the
                // caller's thread. This worker stops; the others carry on.
                errors[w] = e.what();
            }
        });
    }
    // Errors and results may be read only after all workers are done. The first error in worker
    // order is thrown, and files already written stay.
    for (auto& t : workers) t.join();
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    return results;
}

} // namespace assetgen
