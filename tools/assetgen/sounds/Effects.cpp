/*
 * Builds the sound effects as sample buffers out of oscillators, noise and filters. The entry
 * point picks a family from the form of the key; the family function then matches the name and
 * layers small shared shapes such as pops, thuds and cries. The interface and stage families
 * return an empty wave to say that a key is not theirs, and the next family is tried, with animals
 * last. One generator, named after key and suffix, is passed by reference through a recipe, so a
 * random draw added early changes the noise and timing after it. Levels here are relative, since
 * the caller scales the finished wave.
 */
#include <cmath>
#include <map>
#include <stdexcept>

#include "Sounds.h"

namespace sounds {

using namespace synth;

namespace {

// How an animal sounds: its pitch, the wave of its voice and how breathy it is.
struct Animal {
    // Contours multiply this pitch: a factor of 1.5 on the bear's 95 Hz gives 142.5 Hz.
    double hz;
    Shape shape;
    // Zero leaves the breath layer out. The noise is mixed in at twice this value, so the bird's
    // 0.05 becomes 0.1 and the snake's 0.6 becomes 1.2, more than the voice itself.
    double breath;
};

// The table is built on the first call and shared by reference afterwards. effect() looks up the
// part of a key before its first underscore, so a name containing an underscore would not be found
// there.
const std::map<std::string, Animal>& animals() {
    static const std::map<std::string, Animal> table = {
        {"bird", {2200, Shape::Sine, 0.05}},       {"bat", {3000, Shape::Square, 0.1}},
        {"rabbit", {1100, Shape::Sine, 0.15}},     {"fox", {760, Shape::Saw, 0.2}},
        {"raccoon", {920, Shape::Square, 0.2}},    {"skunk", {600, Shape::Triangle, 0.25}},
        {"frog", {210, Shape::Square, 0.2}},       {"tortoise", {180, Shape::Triangle, 0.3}},
        {"armadillo", {420, Shape::Saw, 0.2}},     {"porcupine", {980, Shape::Saw, 0.25}},
        {"snake", {350, Shape::Triangle, 0.6}},    {"wolf", {330, Shape::Saw, 0.25}},
        {"wildboar", {140, Shape::Saw, 0.45}},     {"bear", {95, Shape::Saw, 0.5}},
        {"dog", {420, Shape::Saw, 0.5}},           {"slug", {200, Shape::Triangle, 0.4}},
        {"mushroom", {300, Shape::Triangle, 0.1}}, {"hive", {210, Shape::Saw, 0.2}},
    };
    return table;
}

// The animal's voice with a pitch contour (factors of its pitch) and a loudness curve.
Wave cry(const Animal& a, double seconds, const Curve& contour, const Curve& amp, Rng& rng) {
    // The vibrato sits on the contour before it is scaled to hertz, so its depth stays in
    // proportion to the pitch. The breath below follows the plain contour without it.
    Wave w = tone(seconds, a.shape, times(constant(a.hz), vibrato(contour, 11, 0.03)), amp);
    // The cutoff follows the base pitch and ignores the contour: 665 Hz for the bear, while the
    // bat's 21000 is capped at 9000.
    lowpass(w, constant(std::min(a.hz * 7, 9000.0)));
    if (a.breath > 0) {
        // Breath: noise around the voice's pitch, kept out of the top octaves.
        Wave n = noise(seconds, rng, amp);
        // The centre of the band moves with the contour, so breath and voice rise and fall
        // together.
        bandpass(n, times(constant(a.hz * 2.5), contour), 1.5);
        lowpass(n, constant(std::min(a.hz * 6, 7000.0)));
        mixInto(w, n, 0, a.breath * 2);
    }
    return w;
}

// A sine sweeping up from half the given pitch to 1.8 times it in the first 60% of the sound, with
// a tiny noise tick at the start. pop(700, 0.12) goes from 350 to 1260 Hz in 0.072 s.
Wave pop(double hz, double seconds = 0.14) {
    Wave w = tone(seconds, Shape::Sine, exponential(hz * 0.5, hz * 1.8, seconds * 0.6),
                  pluck(0.004, seconds / 4));
    // A generator of its own with a fixed seed gives the same tick on each call and leaves the
    // caller's random sequence untouched.
    Rng rng(7);
    mixInto(w, noise(0.006, rng, pluck(0.0005, 0.002)), 0, 0.3);
    return w;
}

// A sine dropping to 42 Hz plus a short muffled knock. The weight stretches the decays and not the
// length: the stomp's 1.8 turns a decay of 0.07 into 0.126, so a heavy thud also needs enough
// seconds to ring out.
Wave thud(double hz = 110, double seconds = 0.3, double weight = 1) {
    Wave w =
        tone(seconds, Shape::Sine, exponential(hz, 42, seconds * 0.5), pluck(0.002, 0.07 * weight));
    Rng rng(11);
    Wave n = noise(seconds * 0.5, rng, pluck(0.001, 0.02 * weight));
    lowpass(n, constant(900));
    mixInto(w, n, 0, 0.8);
    return w;
}

// Filtered noise whose band glides from low to high and back. Giving a low above the high is
// allowed and makes the glide dip instead of rise, as the hiding sound does with 900 and 300.
Wave whoosh(double low, double high, double seconds, Rng& rng, double q = 2) {
    Wave w = noise(seconds, rng, swell(seconds * 0.4, seconds, seconds * 0.55));
    bandpass(
        w,
        [=](double t) {
            const double x = t / seconds;
            // The sine peaks when x is about 0.42 and is back at zero from x = 0.83, because the
            // min holds its argument at pi. A 0.15 s sweep from 2500 to 7000 Hz thus tops out at
            // 0.0625 s and rests at 2500 from 0.125 s.
            return low + (high - low) * std::sin(M_PI * std::min(x * 1.2, 1.0));
        },
        q);
    return w;
}

Wave click(double hz = 2400) {
    Wave w = tone(0.03, Shape::Sine, constant(hz), pluck(0.0005, 0.006));
    // The seed is fixed here too, so a click can be added to a recipe without moving the caller's
    // random draws.
    Rng rng(3);
    Wave n = noise(0.01, rng, pluck(0.0002, 0.0015));
    highpass(n, constant(2000));
    mixInto(w, n, 0, 0.6);
    return w;
}

Wave clang(double hz, double seconds = 0.7) {
    Wave w(framesOf(seconds));
    // The partials are not whole multiples of the pitch, which makes the tone metallic rather than
    // musical. Higher ones are quieter and die sooner: for 620 Hz the last lies near 3205 Hz, at
    // level 0.077 with a decay of 0.048.
    for (double k : {1.0, 2.41, 3.93, 5.17})
        mixInto(w, tone(seconds, Shape::Sine, constant(hz * k), pluck(0.001, 0.25 / k)), 0,
                0.4 / k);
    mixInto(w, click(5000), 0, 0.5);
    return w;
}

// The pitch climbs from 0.6 to 1.6 times the given value over the whole length, with a deep fast
// wobble on top that gives the spring effect.
Wave boing(double hz, double seconds = 0.35) {
    return tone(seconds, Shape::Triangle,
                vibrato(exponential(hz * 0.6, hz * 1.6, seconds), 18, 0.12),
                pluck(0.005, seconds / 3));
}

// The size sets both length and decay: 0.25 lasts 0.75 s, and 1.0 lasts 1.5 s with a noise decay
// of 0.37.
Wave explosion(double size, Rng& rng) {
    const double seconds = 0.5 + size;
    Wave w = noise(seconds, rng, pluck(0.004, 0.12 + size * 0.25));
    lowpass(w, exponential(4000, 160, seconds));
    // The noise is driven before the low boom is mixed in, so the boom keeps its plain sine shape.
    drive(w, 2);
    mixInto(
        w, tone(seconds, Shape::Sine, exponential(90, 28, seconds), pluck(0.003, 0.2 + size * 0.2)),
        0, 1.2);
    return w;
}

Wave splat(Rng& rng) {
    Wave w = noise(0.35, rng, pluck(0.002, 0.05));
    lowpass(w, exponential(2500, 400, 0.3));
    for (int i = 0; i < 5; ++i) {
        // A droplet lasts 0.05 s, so even one starting at 0.25 s ends by 0.30 s, inside the 0.35 s
        // of noise.
        const double at = rng.uniform(0.04, 0.25);
        const double hz = rng.uniform(500, 1400);
        mixInto(w, tone(0.05, Shape::Sine, exponential(hz, hz * 1.8, 0.05), pluck(0.002, 0.012)),
                at, 0.35);
    }
    return w;
}

Wave rattle(double seconds, double perSecond, double brightness, Rng& rng) {
    Wave w = silence(seconds);
    // The first hit falls at zero, and the gaps vary between half and one and a half times the
    // mean: at 30 a second, 17 to 50 ms. Stopping 0.03 s before the end leaves room for a whole
    // hit, so the rattle keeps its requested length.
    for (double t = 0; t < seconds - 0.03; t += rng.uniform(0.5, 1.5) / perSecond) {
        Wave hit = noise(0.03, rng, pluck(0.0005, 0.006));
        bandpass(hit, constant(brightness * rng.uniform(0.8, 1.25)), 4);
        mixInto(w, hit, t, rng.uniform(0.6, 1.0));
    }
    return w;
}

// The caller's curve shapes the noise before the high-pass takes away what lies below the given
// frequency, so a lower value makes a heavier hiss.
Wave hiss(double seconds, Rng& rng, const Curve& amp, double from = 3000) {
    Wave w = noise(seconds, rng, amp);
    highpass(w, constant(from));
    return w;
}

Wave buzzer(double hz, int pulses, double each = 0.14) {
    Wave w;
    for (int i = 0; i < pulses; ++i) {
        Wave p =
            tone(each, Shape::Square, constant(hz * (i % 2 ? 0.94 : 1)), swell(0.005, each, 0.02));
        lowpass(p, constant(2500));
        w = then(std::move(w), p, 0.03);
    }
    return w;
}

// "Ha" syllables in the animal's voice, falling a little each time.
Wave laugh(const Animal& a, int syllables, double each, Rng& rng, double lift = 1) {
    Wave w;
    for (int i = 0; i < syllables; ++i) {
        // The step is fixed once per syllable and captured by value in the contour. Before the
        // jitter of up to 3% it goes 1.25, 1.19, 1.13, 1.07, and the lift scales the whole laugh.
        const double step = lift * (1.25 - 0.06 * i) * rng.uniform(0.97, 1.03);
        Wave syl = cry(
            a, each, [=](double t) { return step * (1.1 - 0.4 * t / each); },
            swell(0.01, each, each * 0.5), rng);
        // The band around three times the voice's pitch acts like an open mouth and sets the vowel
        // apart from a plain cry.
        bandpass(syl, constant(a.hz * 3), 0.8);
        w = then(std::move(w), syl, each * 0.45);
    }
    return w;
}

Wave squeal(const Animal& a, Rng& rng, double seconds = 0.5) {
    return cry(
        a, seconds,
        [=](double t) {
            const double x = t / seconds;
            // The two pieces meet at 2.1 when x is 0.2, so the pitch does not jump: it starts at
            // 1.6, peaks there and falls to 1.06 at the end. A change to one piece needs the
            // matching change in the other.
            return x < 0.2 ? 1.6 + 2.5 * x : 2.1 - 1.3 * (x - 0.2);
        },
        swell(0.01, seconds, seconds * 0.5), rng);
}

Wave grunt(const Animal& a, Rng& rng, double seconds = 0.35) {
    Wave w = cry(a, seconds, linear(1.2, 0.8, seconds), swell(0.02, seconds, 0.15), rng);
    // Driving comes after the breath is mixed in, so voice and noise are roughened together.
    drive(w, 2.5);
    return w;
}

// A loop of exactly `seconds` built from `count` equal pieces, so it repeats without a seam.
Wave repeated(const Wave& piece, int count) {
    Wave w;
    // The copies are joined sample by sample with no fade, so a piece must begin and end near
    // silence. The result has count times the frames of the piece; a count of zero gives an empty
    // wave.
    for (int i = 0; i < count; ++i) w.insert(w.end(), piece.begin(), piece.end());
    return w;
}

// Retro handheld beeps: plain square tones.
Wave beeps(const std::vector<double>& midi, double each) {
    Wave w;
    for (double m : midi) {
        // A note of 0 or less is a rest as long as a beep, which keeps the rhythm even. The short
        // swell takes the click off both edges of the square wave.
        Wave b = m > 0 ? tone(each, Shape::Square, constant(noteHz(m)), swell(0.002, each, 0.005))
                       : silence(each);
        w = then(std::move(w), b);
    }
    return w;
}

// --- animals ---------------------------------------------------------------

Wave animalSound(const std::string& name, const std::string& action, Rng& rng) {
    // at() throws for an unknown name; effect() has checked the name before it calls this.
    const Animal& a = animals().at(name);
    // Names with their own entrance return early, and the rest fall through to a pop with a short
    // cry over it.
    if (action == "spawn") {
        if (name == "bird")
            return then(pop(a.hz, 0.08),
                        cry(a, 0.12, linear(0.9, 1.4, 0.12), pluck(0.005, 0.05), rng), 0.02);
        if (name == "bat")
            return cry(a, 0.18, linear(1.3, 0.9, 0.18), swell(0.003, 0.18, 0.08), rng);
        if (name == "frog") {
            // The croak is made once and played twice, so both halves are identical and the
            // generator advances for one croak.
            const Wave croak = cry(a, 0.11, linear(1, 0.85, 0.11), swell(0.005, 0.11, 0.04), rng);
            return then(croak, croak, 0.05);
        }
        if (name == "snake") return hiss(0.5, rng, swell(0.08, 0.5, 0.25), 2500);
        if (name == "wolf")
            return cry(
                a, 0.7, [](double t) { return 1 + 0.6 * std::sin(M_PI * t / 0.7); },
                swell(0.08, 0.7, 0.3), rng);
        if (name == "wildboar" || name == "bear") {
            Wave w = grunt(a, rng, 0.45);
            mixInto(w, thud(70, 0.3), 0, 0.6);
            return w;
        }
        if (name == "hive") return cry(a, 0.6, constant(1), swell(0.15, 0.6, 0.3), rng);
        if (name == "tortoise") return then(pop(a.hz * 1.5, 0.2), pop(a.hz, 0.2));
        if (name == "rabbit") return then(pop(a.hz), boing(a.hz * 0.7, 0.15));
        Wave w = pop(a.hz);
        mixInto(w, cry(a, 0.12, linear(1, 1.3, 0.12), pluck(0.005, 0.04), rng), 0.05, 0.4);
        return w;
    }
    // The bird, the wild boar and the mushroom do not get here for a hit, because stageSound
    // answers those keys first.
    if (action == "hit") {
        Wave w = thud(130, 0.28);
        mixInto(w, cry(a, 0.14, linear(1.6, 1.2, 0.14), pluck(0.004, 0.05), rng), 0.01, 0.6);
        if (name == "hive")
            mixInto(w, cry(a, 0.4, constant(1.3), swell(0.02, 0.4, 0.2), rng), 0.05, 0.6);
        return w;
    }
    // Three heavy or slow animals get a long falling cry in place of the squeal. A push adds a
    // splat to the same death.
    if (action == "death" || action == "push_death") {
        Wave w = (name == "bear" || name == "wildboar" || name == "tortoise")
                     ? cry(a, 0.8, exponential(1.4, 0.6, 0.8), swell(0.02, 0.8, 0.5), rng)
                     : squeal(a, rng);
        if (action == "push_death") mixInto(w, splat(rng), 0, 0.8);
        mixInto(w, thud(90, 0.25), 0, 0.5);
        return w;
    }
    if (action == "slice_death") {
        Wave w = whoosh(2500, 7000, 0.15, rng, 3);
        mixInto(w, squeal(a, rng), 0.06);
        return w;
    }
    if (action == "laugh") return laugh(a, 4, 0.1, rng);
    if (action == "angry") return then(grunt(a, rng, 0.25), grunt(a, rng, 0.4), 0.05);
    if (action == "stomp") return thud(75, 0.5, 1.8);
    if (action == "explode") return explosion(name == "bear" ? 0.9 : 0.5, rng);
    if (action == "hide") {
        Wave w = whoosh(900, 300, 0.35, rng);
        mixInto(w, grunt(a, rng, 0.25), 0.05, 0.6);
        return w;
    }
    // This is the same clang whichever animal is asked for, and it draws nothing from the
    // generator.
    if (action == "protected") return clang(620);
    if (action == "dizzy")
        return tone(0.8, Shape::Sine, vibrato(constant(a.hz * 2), 6, 0.25), swell(0.05, 0.8, 0.3));
    if (action == "bounce") return boing(a.hz * 1.2);
    if (action == "miss") return laugh(a, 3, 0.06, rng, 1.3);
    if (action == "fart") {
        Wave w = tone(0.6, Shape::Saw, vibrato(exponential(95, 60, 0.6), 23, 0.2),
                      swell(0.02, 0.6, 0.3));
        mixInto(w, noise(0.6, rng, swell(0.02, 0.6, 0.3)), 0, 0.3);
        // The filter comes last so that it muffles the tone and the noise alike.
        lowpass(w, constant(700));
        return w;
    }
    throw std::runtime_error("no sound for " + name + "_" + action);
}

// Loops the game repeats until it stops them: built from whole periods.
Wave animalLoop(const std::string& key, const Request& r, Rng& rng) {
    if (key == "bird_hit") {
        // Panicked flapping: twelve wing beats a second and a chirp on every third.
        const Animal& a = animals().at("bird");
        Wave beat = noise(1.0 / 12, rng, pluck(0.002, 0.015));
        bandpass(beat, constant(1200), 1.2);
        Wave w = repeated(beat, 12);
        // Chirps start at 0, 0.25, 0.5 and 0.75 s. The last ends at 0.81 s, so no tail crosses the
        // end of the loop.
        for (int i = 0; i < 12; i += 3)
            mixInto(w, cry(a, 0.06, linear(1.4, 1.0, 0.06), pluck(0.003, 0.02), rng), i / 12.0,
                    0.5);
        return w;
    }
    if (key == "wildboar_hit") {
        const Animal& a = animals().at("wildboar");
        const double seconds = 1.0;
        Wave w = tone(
            seconds, Shape::Saw,
            [=](double t) { return a.hz * 3 * (1 + 0.15 * std::sin(2 * M_PI * 4 * t)); },
            constant(0.6));
        lowpass(w, constant(2500));
        Wave n =
            noise(seconds, rng, [](double t) { return 0.3 + 0.2 * std::sin(2 * M_PI * 8 * t); });
        bandpass(n, constant(900), 1);
        mixInto(w, n);
        // The noise has no period of its own, so its two ends need joining. This comes after the
        // filters and mixing, which would otherwise alter the joined ends.
        makeSeamless(w, 0.05);
        return w;
    }
    if (key == "armadillo_laugh") {
        const Animal& a = animals().at("armadillo");
        const double lift[] = {1.0, 1.15, 0.88};
        // Variation 0 has three syllables at lift 1.0, variation 1 four at 1.15, variation 2 three
        // at 0.88. The remainders keep the index inside the array for higher variations.
        Wave w = laugh(a, 3 + r.variation % 2, 0.11, rng, lift[r.variation % 3]);
        // Even four syllables take about 0.6 s, so the resize pads with silence: 0.9 s for
        // variation 0, 1.0 s for variation 1. That silence is the pause between laughs when the
        // sound repeats.
        w.resize(framesOf(0.9 + 0.1 * r.variation));
        return w;
    }
    if (key == "slug_walk") {
        Wave step = noise(0.25, rng, pluck(0.01, 0.05));
        // The sweep filters the noise alone; the soft tone is mixed in afterwards and keeps its
        // level.
        lowpass(step, exponential(1500, 300, 0.2));
        mixInto(step, tone(0.25, Shape::Sine, exponential(260, 180, 0.2), pluck(0.01, 0.04)), 0,
                0.5);
        return repeated(step, 4);
    }
    throw std::runtime_error("no loop for " + key);
}

// --- weapons, interface, stage, machine, handheld ---------------------------

Wave chainsawLoop(bool handheld) {
    const double seconds = 1.0;
    if (handheld)
        return tone(
            seconds, Shape::Square,
            [](double t) { return 110 + 20 * (std::fmod(t * 10, 1) < 0.5); }, constant(0.5));
    // 90 Hz, 180 Hz and the 30 Hz throb all fit a whole number of cycles into one second. The grit
    // does not, which is why the loop is joined at the end.
    Wave w = tone(seconds, Shape::Saw, constant(90),
                  [](double t) { return 0.6 + 0.3 * std::sin(2 * M_PI * 30 * t); });
    mixInto(w, tone(seconds, Shape::Saw, constant(180), constant(0.25)));
    Rng rng(5);
    Wave grit = noise(seconds, rng, constant(0.3));
    bandpass(grit, constant(3000), 1);
    mixInto(w, grit);
    drive(w, 2);
    lowpass(w, constant(5000));
    makeSeamless(w, 0.03);
    return w;
}

Wave machineSound(const std::string& what, const Request& r, Rng& rng) {
    if (what == "error") return buzzer(180, 2, 0.18);
    if (what == "lever") {
        Wave w = rattle(0.25, 30, 1800, rng);
        // The thud lands just before the rattle stops at 0.25 s, as if the lever reached its stop.
        mixInto(w, thud(160, 0.25), 0.22);
        return w;
    }
    if (what == "pump") {
        Wave w = hiss(0.35, rng, swell(0.02, 0.35, 0.2), 1500);
        mixInto(w, thud(120, 0.2), 0.3);
        return w;
    }
    if (what == "valve_stop") {
        Wave w = hiss(0.3, rng, linear(1, 0, 0.3), 2500);
        mixInto(w, tone(0.2, Shape::Triangle, exponential(900, 500, 0.2), pluck(0.005, 0.06)), 0.2,
                0.6);
        return w;
    }
    if (what == "big_button") {
        Wave w = thud(200, 0.25, 0.8);
        mixInto(w, tone(0.25, Shape::Square, constant(880), swell(0.005, 0.25, 0.05)), 0.08, 0.3);
        return w;
    }
    if (what == "explosion_small") return explosion(0.25, rng);
    if (what == "explosion_big") return explosion(1.0, rng);
    if (what == "steam") return hiss(0.6, rng, swell(0.03, 0.6, 0.4), 2000);
    if (what == "button")
        return then(click(1800),
                    tone(0.08, Shape::Square, constant(1320), swell(0.003, 0.08, 0.02)));
    if (what == "bidi") {
        static const std::vector<std::vector<double>> tunes = {
            {84, 79, 88}, {76, 83, 79, 86}, {91, 84}};
        // Variations take the tunes in turn, so a fourth variation would play the first tune
        // again.
        Wave w = beeps(tunes[static_cast<std::size_t>(r.variation) % tunes.size()], 0.07);
        lowpass(w, constant(4000));
        return w;
    }
    if (what == "roar") {
        Wave w = tone(2.0, Shape::Saw, constant(55),
                      [](double t) { return 0.5 + 0.2 * std::sin(2 * M_PI * 2 * t); });
        // Two seconds hold 165 cycles of 82.5 Hz, 110 of 55 Hz and 4 of the throb. A loop of one
        // second would cut the 82.5 Hz tone in mid-cycle.
        mixInto(w, tone(2.0, Shape::Saw, constant(82.5), constant(0.3)));
        Wave rumble = noise(2.0, rng, constant(0.5));
        lowpass(rumble, constant(300));
        mixInto(w, rumble);
        lowpass(w, constant(900));
        makeSeamless(w, 0.1);
        return w;
    }
    if (what == "valve") {
        Wave w = hiss(
            1.5, rng, [](double t) { return 0.6 + 0.15 * std::sin(2 * M_PI * 2 * t); }, 1800);
        makeSeamless(w, 0.1);
        return w;
    }
    if (what == "radio_noise") {
        Wave w = noise(2.0, rng, constant(0.6));
        bandpass(w, constant(2500), 0.5);
        mixInto(w, rattle(2.0, 25, 4000, rng), 0, 0.4);
        makeSeamless(w, 0.1);
        return w;
    }
    if (what == "radio_clear") {
        // A tune through a small speaker: a few bars of music, narrowed.
        Request tune = r;
        // Only the key of the copy changes. music() names its generator after the key alone, so
        // variations of this sound share one tune.
        tune.key = "music_radio";
        Wave w = music(tune);
        bandpass(w, constant(1500), 0.6);
        return w;
    }
    throw std::runtime_error("no machine sound " + what);
}

Wave stageSound(const std::string& key, const Request& r, Rng& rng) {
    if (key == "blood_splash") return splat(rng);
    if (key == "hammer_miss") return whoosh(250, 900, 0.3, rng, 1.5);
    if (key == "katana_miss") return whoosh(2500, 8000, 0.2, rng, 3);
    if (key == "chainsaw_miss") {
        Wave w = tone(0.4, Shape::Saw, linear(80, 130, 0.4), swell(0.02, 0.4, 0.2));
        drive(w, 2);
        lowpass(w, constant(3000));
        return w;
    }
    // The hit uses the running saw loop, with a fixed seed inside, so variations of it are
    // identical.
    if (key == "chainsaw_hit") return chainsawLoop(false);
    if (key == "thunder_strike") {
        Wave w = noise(1.6, rng, pluck(0.002, 0.4));
        lowpass(w, exponential(6000, 120, 1.2));
        mixInto(w, explosion(0.6, rng), 0.05, 0.7);
        return w;
    }
    if (key == "boss_incoming") {
        Wave w;
        for (int i = 0; i < 3; ++i) {
            // The horn plays 262, 330 and 262 Hz.
            Wave horn = tone(0.3, Shape::Saw, constant(i % 2 ? 330 : 262), swell(0.02, 0.3, 0.05));
            lowpass(horn, constant(1800));
            w = then(std::move(w), horn, 0.05);
        }
        return w;
    }
    if (key == "dovu_kicked") {
        Wave w = thud(140, 0.3, 0.8);
        mixInto(
            w,
            cry({260, Shape::Saw, 0.3}, 0.18, linear(1.3, 0.9, 0.18), swell(0.01, 0.18, 0.1), rng),
            0.03, 0.7);
        return w;
    }
    if (key == "dovu_fall") {
        Wave w = tone(0.9, Shape::Sine, exponential(1800, 300, 0.9), swell(0.05, 0.9, 0.1));
        // The thud starts at 0.9 s, exactly when the falling whistle ends; change both lengths
        // together.
        mixInto(w, thud(90, 0.4, 1.5), 0.9);
        return w;
    }
    if (key == "nope") return buzzer(150, 2, 0.16);
    if (key == "nest_shake") return rattle(0.5, 40, 1200, rng);
    if (key == "mushroom_hit") {
        Wave w = boing(300, 0.3);
        mixInto(w, thud(180, 0.2), 0, 0.6);
        return w;
    }
    if (key == "cage_open") {
        Wave w =
            tone(0.5, Shape::Saw, vibrato(linear(700, 950, 0.5), 30, 0.05), swell(0.05, 0.5, 0.1));
        bandpass(w, constant(1200), 3);
        mixInto(w, clang(330, 0.5), 0.5, 0.8);
        return w;
    }
    if (key.rfind("dog_bark_", 0) == 0) {
        const Animal& a = animals().at("dog");
        // The last character gives the count, a single digit from 1: dog_bark_3 barks three times.
        const int barks = 1 + static_cast<int>(key.back() - '1');
        Wave w;
        for (int i = 0; i < barks; ++i)
            w = then(std::move(w), cry(a, 0.14, linear(1.4, 0.9, 0.14), pluck(0.005, 0.05), rng),
                     0.08);
        drive(w, 2);
        return w;
    }
    if (key == "slug_jump") return boing(220, 0.4);
    // These keys also look like animal plus action, so they must be caught here before effect()
    // reaches animalSound.
    if (key == "slug_walk" || key == "bird_hit" || key == "wildboar_hit" ||
        key == "armadillo_laugh")
        return animalLoop(key, r, rng);
    // An empty wave means that the key is not a stage sound. The name tests draw nothing, so the
    // generator reaches the next family unchanged.
    return {};
}

Wave interfaceSound(const std::string& key, Rng& rng) {
    if (key == "button_tap") return click(2200);
    if (key == "button_appear") return pop(700, 0.12);
    if (key == "button_shake") return rattle(0.3, 35, 900, rng);
    if (key == "window_appear") return then(whoosh(400, 1400, 0.25, rng), thud(200, 0.15, 0.6));
    if (key == "window_out") return whoosh(1200, 300, 0.25, rng);
    if (key == "animal_hidden") return whoosh(700, 250, 0.2, rng, 1.5);
    if (key == "badge_drag") return whoosh(1500, 2500, 0.15, rng, 4);
    if (key == "badge_attach") return then(click(3000), chime({84, 91}, 0.06, 0.4));
    if (key == "badge_detach") return then(click(1500), chime({79, 72}, 0.06, 0.3));
    if (key == "score_row") return then(click(3500), bellHit(96, 0.2, 0.3));
    if (key == "score_heart") return chime({88, 93}, 0.08, 0.5);
    if (key == "title_appear") {
        Wave w = whoosh(500, 5000, 0.6, rng, 2);
        // The notes start at 0.4 s and follow every 0.06 s, the fifth at 0.64 s, so the chime
        // takes over as the sweep fades.
        mixInto(w, chime({72, 79, 84, 88, 91}, 0.06), 0.4);
        return w;
    }
    if (key == "speedrun_rainbow") return chime({72, 76, 79, 83, 86, 89, 93, 96}, 0.04, 0.4);
    return {};
}

// No generator is needed, as these sounds are pure beeps. effect() returns the result directly, so
// an unknown lcd_ key gives an empty wave and not an error here.
Wave handheldSound(const std::string& key) {
    if (key == "lcd_animal_spawn") return beeps({79, 84}, 0.05);
    if (key == "lcd_fox_death") return beeps({81, 76, 72}, 0.07);
    if (key == "lcd_rabbit_death") return beeps({88, 84, 81}, 0.05);
    if (key == "lcd_tortoise_death") return beeps({67, 0, 62, 0, 55}, 0.08);
    if (key == "lcd_frog_death") return beeps({72, 74, 60}, 0.07);
    if (key == "lcd_raccoon_death") return beeps({84, 86, 84, 77}, 0.05);
    if (key == "lcd_mistake") return beeps({48, 0, 48}, 0.12);
    if (key == "lcd_chainsaw_hit") return chainsawLoop(true);
    return {};
}

}  // namespace

Wave bellHit(double midi, double seconds, double amp) {
    // A length of zero or less gives an empty wave, which adds nothing to a mix.
    if (seconds <= 0) return {};
    return bell(seconds, noteHz(midi), amp, seconds / 4);
}

Wave chime(const std::vector<double>& midiNotes, double step, double amp) {
    Wave w;
    double at = 0;
    for (double m : midiNotes) {
        // Notes ring for 0.8 s whatever the step, so they overlap. Two notes 0.15 s apart last
        // 0.95 s in all, and an empty list gives an empty wave.
        mixInto(w, bellHit(m, 0.8, amp), at);
        at += step;
    }
    return w;
}

Wave effect(const Request& r) {
    // The suffix is part of the name, so variations of one key get differently named generators
    // even where their recipe is the same.
    Rng rng = Rng::forName(r.key + r.suffix);
    const std::string& key = r.key;
    // The 8 is the length of the prefix machine_, which machineSound does not expect in its names.
    if (key.rfind("machine_", 0) == 0) return machineSound(key.substr(8), r, rng);
    if (key.rfind("lcd_", 0) == 0) return handheldSound(key);
    if (Wave w = interfaceSound(key, rng); !w.empty()) return w;
    if (Wave w = stageSound(key, r, rng); !w.empty()) return w;
    // The rest are animal sounds, named animal + "_" + action.
    const auto cut = key.find('_');
    // The cut is at the first underscore, so bear_push_death becomes bear and push_death.
    if (cut != std::string::npos && animals().count(key.substr(0, cut)))
        return animalSound(key.substr(0, cut), key.substr(cut + 1), rng);
    throw std::runtime_error("no sound recipe for " + key);
}

}  // namespace sounds
