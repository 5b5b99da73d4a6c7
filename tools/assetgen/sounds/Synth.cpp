/*
 * Builds and reshapes mono float waves, with pitch, loudness and cutoff given as curves of time in
 * seconds. The generators size a wave from the requested length and fill it sample by sample;
 * filters, envelopes and mixers then change a wave in place, so the order a caller applies them in
 * shapes the result. The three filters share one biquad loop. Randomness comes only from the
 * generator passed in, so the same seed and the same sequence of calls give the same sound within
 * one build.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double kTau = 2 * M_PI;

// One biquad section (direct form I) whose coefficients may change per sample.
struct Biquad {
    // With these defaults the section passes its input through unchanged. The x and y history is
    // separate from the coefficients, so set() can move the cutoff mid-sound without restarting
    // the filter.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    enum class Kind { Low, High, Band };

    void set(Kind kind, double hz, double q) {
        // Keeps the cutoff between 10 Hz and 19845 Hz, below half the sample rate. At either limit
        // of the spectrum sin(w) would reach zero and the section would degenerate.
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        const double w = kTau * hz / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        double n0 = 0, n1 = 0, n2 = 0;
        switch (kind) {
            case Kind::Low:
                n0 = (1 - c) / 2, n1 = 1 - c, n2 = (1 - c) / 2;
                break;
            case Kind::High:
                n0 = (1 + c) / 2, n1 = -(1 + c), n2 = (1 + c) / 2;
                break;
            case Kind::Band:
                n0 = alpha, n1 = 0, n2 = -alpha;
                break;
        }
        const double d0 = 1 + alpha;
        // Scaling by d0 makes the leading feedback coefficient 1, so run() needs no division per
        // sample.
        b0 = n0 / d0, b1 = n1 / d0, b2 = n2 / d0;
        a1 = -2 * c / d0, a2 = (1 - alpha) / d0;
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Smooths the jump of a saw or square wave over one sample on each side, so
// their upper harmonics do not fold back as noise.
double blep(double phase, double step) {
    if (step <= 0) return 0;
    if (phase < step) {
        // At phase 0 this gives -1, which lifts the saw's start from -1 to 0, midway through its
        // jump from 1 down to -1.
        const double x = phase / step;
        return x + x - x * x - 1;
    }
    if (phase > 1 - step) {
        const double x = (phase - 1) / step;
        return x * x + x + x + 1;
    }
    return 0;
}

void filter(Wave& w, Biquad::Kind kind, const Curve& hz, double q) {
    Biquad f;
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Sines and cosines are costly, so the coefficients are refreshed every 16 samples, about
        // 0.36 ms, which still follows a sweep closely.
        if (i % 16 == 0) f.set(kind, hz(static_cast<double>(i) / kRate), q);
        w[i] = static_cast<float>(f.run(w[i]));
    }
}

}  // namespace

std::size_t framesOf(double seconds) {
    // Rounds to the nearest frame, so 0.01 s is 441 frames; negative times become 0 instead of
    // wrapping to a huge unsigned count.
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate)));
}

double secondsOf(const Wave& w) {
    return static_cast<double>(w.size()) / kRate;
}

Rng Rng::forName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    // Bytes go in as unsigned, so a name gives the same seed whether plain char is signed or not.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Rng(h);
}

double Rng::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(gen_);
}

int Rng::below(int n) {
    // The distribution includes both ends, hence n - 1; an n of zero or less yields 0.
    return std::uniform_int_distribution<int>(0, std::max(n - 1, 0))(gen_);
}

Curve constant(double v) {
    return [v](double) { return v; };
}

Curve linear(double from, double to, double seconds) {
    // Holds the end value once `seconds` has passed. `seconds` must be above zero, as it divides
    // t.
    return [=](double t) { return from + (to - from) * std::clamp(t / seconds, 0.0, 1.0); };
}

Curve exponential(double from, double to, double seconds) {
    // Moves by equal ratios, which the ear hears as an even glide: 880 to 440 passes about 622 at
    // half time. Both ends must be nonzero and share a sign.
    return [=](double t) { return from * std::pow(to / from, std::clamp(t / seconds, 0.0, 1.0)); };
}

Curve pluck(double attack, double tau) {
    // Both branches meet at 1 when t equals `attack`; one `tau` later the level is about 0.37. An
    // attack of 0 skips the ramp.
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

Curve swell(double attack, double seconds, double release) {
    return [=](double t) {
        if (t < attack) return t / attack;
        if (t > seconds - release) return std::max(0.0, (seconds - t) / release);
        return 1.0;
    };
}

Curve vibrato(Curve base, double rateHz, double depth) {
    return [=](double t) { return base(t) * (1 + depth * std::sin(kTau * rateHz * t)); };
}

Curve times(Curve a, Curve b) {
    return [=](double t) { return a(t) * b(t); };
}

Wave tone(double seconds, Shape shape, const Curve& hz, const Curve& amp) {
    Wave w(framesOf(seconds));
    double phase = 0;  // in cycles
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Capped at half a cycle so the corrected zones on either side of a jump cannot overlap.
        const double step = std::min(hz(t) / kRate, 0.5);
        double v = 0;
        switch (shape) {
            case Shape::Sine:
                v = std::sin(kTau * phase);
                break;
            case Shape::Square:
                // The square jumps twice per cycle. The first correction handles the rise at phase
                // 0, the second, shifted by half a cycle, the fall at 0.5.
                v = 0.8 * ((phase < 0.5 ? 1 : -1) + blep(phase, step) -
                           blep(std::fmod(phase + 0.5, 1.0), step));
                break;
            case Shape::Saw:
                v = 2 * phase - 1 - blep(phase, step);
                break;
            case Shape::Triangle:
                v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
        }
        w[i] = static_cast<float>(v * amp(t));
        // Phase is accumulated rather than computed from t, so a moving pitch bends the wave
        // without clicks. Dropping the whole cycles keeps it in the 0 to 1 range the shapes
        // expect.
        phase += hz(t) / kRate;
        phase -= std::floor(phase);
    }
    return w;
}

Wave bell(double seconds, double hz, double amp, double tau) {
    // Columns are frequency ratio, level and decay ratio. For a 440 Hz bell the second partial
    // sounds at 1214.4 Hz, at 0.45 of the level, and dies away in 0.6 of the time.
    static constexpr double kPartials[][3] = {
        {1.0, 1.0, 1.0}, {2.76, 0.45, 0.6}, {5.40, 0.25, 0.35}, {8.93, 0.12, 0.2}};
    Wave w(framesOf(seconds));
    for (const auto& p : kPartials)
        mixInto(w, tone(seconds, Shape::Sine, constant(hz * p[0]), pluck(0.002, tau * p[2])), 0,
                amp * p[1]);
    return w;
}

Wave noise(double seconds, Rng& rng, const Curve& amp) {
    Wave w(framesOf(seconds));
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<float>(rng.noise() * amp(static_cast<double>(i) / kRate));
    return w;
}

Wave silence(double seconds) {
    return Wave(framesOf(seconds));
}

void lowpass(Wave& w, const Curve& hz) {
    // A q of 0.707 gives the flattest passband, without a bump at the cutoff.
    filter(w, Biquad::Kind::Low, hz, 0.707);
}
void highpass(Wave& w, const Curve& hz) {
    filter(w, Biquad::Kind::High, hz, 0.707);
}
void bandpass(Wave& w, const Curve& hz, double q) {
    filter(w, Biquad::Kind::Band, hz, q);
}

void shape(Wave& w, const Curve& amp) {
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<float>(w[i] * amp(static_cast<double>(i) / kRate));
}

void drive(Wave& w, double amount) {
    // Dividing by tanh(amount) keeps full scale at full scale while quieter samples rise: with
    // amount 3, 0.2 becomes about 0.54. `amount` must not be zero.
    for (auto& s : w) s = static_cast<float>(std::tanh(s * amount) / std::tanh(amount));
}

void echo(Wave& w, double delaySeconds, double feedback, double mix) {
    const std::size_t d = std::max<std::size_t>(1, framesOf(delaySeconds));
    Wave wet(w.size());
    // Reading wet[i - d] feeds earlier repeats back in. With feedback 0.25 and mix 0.2 the repeats
    // come at 0.2, 0.05 and 0.0125. The length stays fixed, so a tail past the end is cut.
    for (std::size_t i = d; i < w.size(); ++i)
        wet[i] = static_cast<float>(w[i - d] + feedback * wet[i - d]);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<float>(w[i] + mix * wet[i]);
}

void mixInto(Wave& dst, const Wave& src, double atSeconds, double gain) {
    const std::size_t at = framesOf(atSeconds);
    // Grows the target with silence when needed and never shortens it. `src` must be a different
    // wave, since resizing would change it too.
    if (dst.size() < at + src.size()) dst.resize(at + src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[at + i] = static_cast<float>(dst[at + i] + gain * src[i]);
}

void mixWrapped(Wave& dst, const Wave& src, double atSeconds, double gain) {
    if (dst.empty()) return;
    const std::size_t at = framesOf(atSeconds);
    for (std::size_t i = 0; i < src.size(); ++i) {
        // The loop length stays fixed: in a 1000-frame target, 300 frames placed at 900 fill 900
        // to 999, then 0 to 199.
        auto& s = dst[(at + i) % dst.size()];
        s = static_cast<float>(s + gain * src[i]);
    }
}

Wave then(Wave a, const Wave& b, double gapSeconds) {
    // A negative gap overlaps the two sounds.
    mixInto(a, b, secondsOf(a) + gapSeconds);
    return a;
}

float peakOf(const Wave& w) {
    float p = 0;
    for (float s : w) p = std::max(p, std::fabs(s));
    return p;
}

void normalise(Wave& w, double peak) {
    const float p = peakOf(w);
    // Silence has no peak to scale by and is left as it is.
    if (p <= 0) return;
    const double k = peak / p;
    for (auto& s : w) s = static_cast<float>(s * k);
}

void fadeEdges(Wave& w, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(framesOf(inSeconds), w.size());
    const std::size_t out = std::min(framesOf(outSeconds), w.size());
    // The first sample becomes exactly 0, as does the last one in the loop below. A zero-length
    // fade skips its loop.
    for (std::size_t i = 0; i < in; ++i) w[i] = static_cast<float>(w[i] * double(i) / in);
    for (std::size_t i = 0; i < out; ++i) {
        auto& s = w[w.size() - 1 - i];
        s = static_cast<float>(s * double(i) / out);
    }
}

void makeSeamless(Wave& w, double crossfadeSeconds) {
    // At most half the wave, so the tail being read is never overwritten by the blend.
    const std::size_t n = std::min(framesOf(crossfadeSeconds), w.size() / 2);
    if (n == 0) return;
    // The last n frames fade out over the first n, which fade in under them.
    const std::size_t keep = w.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const double k = static_cast<double>(i) / n;
        w[i] = static_cast<float>(w[i] * k + w[keep + i] * (1 - k));
    }
    // The wave ends up n frames shorter. Frame 0 now equals the old frame `keep`, the natural
    // successor of the new last frame, so the repeat runs on smoothly.
    w.resize(keep);
}

double noteHz(double midi) {
    // Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz. Fractional notes work
    // too.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace synth
