#pragma once

// Small synthesis kit for the generated sounds: oscillators with moving
// pitch, envelopes, filters and mixing, all on mono float samples.

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;

using Wave = std::vector<float>;
// A value that moves over time (seconds from the start of the sound).
using Curve = std::function<double(double t)>;

std::size_t framesOf(double seconds);
double secondsOf(const Wave& w);

// Deterministic randomness: every sound draws from its own seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : gen_(seed) {}
    static Rng forName(std::string_view name);
    double uniform(double low, double high);
    double noise() { return uniform(-1, 1); }
    int below(int n);

private:
    std::mt19937_64 gen_;
};

// Curves.
Curve constant(double v);
Curve linear(double from, double to, double seconds);
Curve exponential(double from, double to, double seconds);
// Attack then exponential decay with time constant `tau`.
Curve pluck(double attack, double tau);
// Attack, hold, release over `seconds`.
Curve swell(double attack, double seconds, double release);
Curve vibrato(Curve base, double rateHz, double depth);
Curve times(Curve a, Curve b);

enum class Shape { Sine, Square, Saw, Triangle };

// An oscillator whose pitch and loudness follow curves.
Wave tone(double seconds, Shape shape, const Curve& hz, const Curve& amp);
// Inharmonic bell partials with their own decays.
Wave bell(double seconds, double hz, double amp, double tau);
Wave noise(double seconds, Rng& rng, const Curve& amp);
Wave silence(double seconds);

// Filters, in place; cutoffs may move.
void lowpass(Wave& w, const Curve& hz);
void highpass(Wave& w, const Curve& hz);
void bandpass(Wave& w, const Curve& hz, double q);
// Multiplies by an envelope.
void shape(Wave& w, const Curve& amp);
// Soft clipping for grit.
void drive(Wave& w, double amount);
void echo(Wave& w, double delaySeconds, double feedback, double mix);

// Mixing.
void mixInto(Wave& dst, const Wave& src, double atSeconds = 0, double gain = 1);
// Adds `src` at `atSeconds`, whatever runs past the end comes in again at the start.
void mixWrapped(Wave& dst, const Wave& src, double atSeconds, double gain = 1);
Wave then(Wave a, const Wave& b, double gapSeconds = 0);
void normalise(Wave& w, double peak);
void fadeEdges(Wave& w, double inSeconds, double outSeconds);
// Blends the end into the start so the sound loops without a seam.
void makeSeamless(Wave& w, double crossfadeSeconds);
float peakOf(const Wave& w);

// Music helpers: equal temperament from a MIDI note number.
double noteHz(double midi);

}  // namespace synth
