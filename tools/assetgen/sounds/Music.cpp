/*
 * Composes the music and the jingles note by note and renders them to sample buffers. A jingle is
 * a written line of notes over a closing chord, or a plain chime. Any other piece is looked up in
 * a table of moods; render() lays pad, bass, arpeggios and drums bar by bar, then adds a tune that
 * compose() draws at random around the same chords. Drums and tune share one generator in that
 * order, so a change to the drums of a mood or to its number of bars also changes its melody.
 * Loops go through a wrapping mix, so notes ringing past the end are not lost.
 */
#include <cmath>
#include <map>
#include <stdexcept>

#include "Sounds.h"

namespace sounds {

using namespace synth;

namespace {

// The voice of the tune. Bell and Pluck ring on after a note's time, Flute slightly, while Chip
// and Brass stop with it.
enum class Lead { Bell, Pluck, Chip, Flute, Brass };
// March adds a soft snare after the fourth beat, Driving has a kick on all four beats, and Light
// is quieter. None also thins out the bass.
enum class Drums { None, Light, March, Driving };

// What makes a piece sound like its stage: key, tempo, colour and groove.
struct Mood {
    double bpm;  // 0 where the loop length sets the tempo
    // Keep this even, because the tune is laid down in phrases of two bars.
    int bars;
    int root;  // MIDI note of the key
    bool minor;
    // Degrees count from 0, so 0 is the chord on the key note. The list must not be empty, because
    // the bar number is taken modulo its size.
    std::vector<int> chords;  // scale degree of each bar's chord, repeated over the bars
    Lead lead;
    Drums drums;
    // The chance that an eighth off the strong beats gets a note; strong beats get one regardless.
    double density;  // how busy the tune is, 0..1
    bool arpeggios;
    double padLevel;
    // Above 0: the loop lasts exactly this long, its tempo fitted to the bars.
    double loopSeconds = 0;
};

// The speedrun cross-fades between its three tracks at the same position, so
// all three are loops of one length, in one tempo (about 150 bpm).
Mood speedrun(Mood m) {
    // The bars and tempo given as 0 in the table are placeholders: this sets the bars, and the
    // loop length replaces the tempo. 36 bars are 144 beats, and 57.652 s over 144 gives about
    // 0.4004 s a beat.
    m.bars = 36;
    m.loopSeconds = 57.652;
    return m;
}

const std::map<std::string, Mood>& moods() {
    static const std::map<std::string, Mood> table = {
        {"music_menu",
         {100, 8, 60, false, {0, 5, 3, 4}, Lead::Bell, Drums::Light, 0.5, false, 0.5}},
        {"music_ambient",
         {70, 8, 57, true, {0, 5, 2, 6}, Lead::Flute, Drums::None, 0.3, false, 0.8}},
        {"music_arcade_transition",
         {112, 8, 55, false, {0, 3, 4, 0}, Lead::Pluck, Drums::March, 0.55, false, 0.4}},
        {"music_arcade_spring_short",
         {120, 4, 62, false, {0, 4, 5, 3}, Lead::Pluck, Drums::Light, 0.65, true, 0.4}},
        {"music_arcade_spring",
         {120, 8, 62, false, {0, 4, 5, 3}, Lead::Pluck, Drums::Light, 0.65, true, 0.4}},
        {"music_arcade_summer",
         {132, 8, 64, false, {0, 3, 4, 3}, Lead::Chip, Drums::Driving, 0.7, true, 0.35}},
        {"music_arcade_fall",
         {104, 8, 57, true, {0, 3, 6, 4}, Lead::Flute, Drums::Light, 0.5, true, 0.5}},
        {"music_arcade_winter",
         {90, 8, 65, false, {0, 5, 1, 4}, Lead::Bell, Drums::Light, 0.4, true, 0.6}},
        {"music_arcade_boss",
         {150, 8, 62, true, {0, 0, 5, 4}, Lead::Brass, Drums::Driving, 0.7, true, 0.4}},
        {"music_arcade_final_boss",
         {160, 8, 60, true, {0, 1, 0, 4}, Lead::Brass, Drums::Driving, 0.8, true, 0.5}},
        {"music_speedrun_bad",
         speedrun({0, 0, 59, true, {0, 5, 6, 4}, Lead::Chip, Drums::Driving, 0.6, false, 0.3})},
        {"music_speedrun_normal",
         speedrun({0, 0, 55, false, {0, 4, 5, 3}, Lead::Chip, Drums::Driving, 0.7, true, 0.3})},
        {"music_speedrun_shiny",
         speedrun({0, 0, 57, false, {0, 3, 4, 5}, Lead::Bell, Drums::Driving, 0.8, true, 0.35})},
        {"music_credits",
         {96, 16, 60, false, {0, 5, 3, 4, 0, 2, 3, 4}, Lead::Flute, Drums::Light, 0.55, true, 0.6}},
        {"music_radio",
         {100, 4, 67, false, {0, 3, 4, 0}, Lead::Chip, Drums::None, 0.6, false, 0.3}},
    };
    return table;
}

// Turns a scale degree into semitones above the key note, for degrees beyond one octave and below
// zero too. In major, degree 9 is octave 1 and step 2, so 12 + 4 = 16.
int scaleStep(bool minor, int degree) {
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    // Integer division rounds towards zero, so negative degrees are shifted by 6 to round down.
    // Degree -1 gives octave -1 and step 6, in major -12 + 11 = -1; without the shift the array
    // index would be negative.
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int d = degree - 7 * octave;
    return 12 * octave + (minor ? kMinor[d] : kMajor[d]);
}

// Returns one note of the tune, for some leads longer than asked: the bell adds 0.6 s and the
// pluck 0.2 s, which overlap the next note. The caller has to mix notes, not append them.
Wave leadNote(Lead lead, double midi, double seconds) {
    const double hz = noteHz(midi);
    switch (lead) {
        case Lead::Bell:
            return bell(seconds + 0.6, hz, 0.5, 0.25);
        case Lead::Pluck: {
            Wave w = tone(seconds + 0.2, Shape::Saw, constant(hz), pluck(0.004, 0.12));
            lowpass(w, exponential(4000, 800, 0.3));
            return w;
        }
        case Lead::Chip:
            return tone(seconds, Shape::Square, constant(hz), swell(0.003, seconds, 0.03));
        case Lead::Flute:
            return tone(seconds + 0.05, Shape::Sine, vibrato(constant(hz), 5, 0.006),
                        swell(0.04, seconds + 0.05, 0.08));
        case Lead::Brass: {
            Wave w = tone(seconds, Shape::Saw, constant(hz), swell(0.03, seconds, 0.06));
            // The filter opens from 900 to 2600 Hz in the first 0.08 s, which gives the brassy
            // attack.
            lowpass(w, linear(900, 2600, 0.08));
            return w;
        }
    }
    return {};
}

Wave kick() {
    // The pitch falls from 150 to 45 Hz in 0.12 s. With no noise in it, a kick takes nothing from
    // the generator.
    return tone(0.3, Shape::Sine, exponential(150, 45, 0.12), pluck(0.002, 0.08));
}

// Filtered noise gives the rattle and a short 190 Hz tone the body. The tone is added after the
// band-pass, so it is not filtered away.
Wave snare(Rng& rng) {
    Wave w = noise(0.2, rng, pluck(0.001, 0.05));
    bandpass(w, constant(1800), 0.8);
    mixInto(w, tone(0.12, Shape::Triangle, constant(190), pluck(0.001, 0.03)), 0, 0.5);
    return w;
}

Wave hat(Rng& rng) {
    Wave w = noise(0.05, rng, pluck(0.0005, 0.012));
    highpass(w, constant(7000));
    return w;
}

// Chord tones of a scale degree, as MIDI notes from `base`.
std::vector<double> chordNotes(const Mood& m, int degree, int base) {
    // Steps of two degrees inside the scale make the chord major or minor by themselves. In major
    // from base 60, degree 4 gives 67, 71 and 74.
    return {double(base + scaleStep(m.minor, degree)),
            double(base + scaleStep(m.minor, degree + 2)),
            double(base + scaleStep(m.minor, degree + 4))};
}

// A tune of two-bar phrases in the form A A' B A, on a grid of eighths.
struct NoteEvent {
    // Start in beats: from the start of the phrase while it is composed, from the start of the
    // piece once it is in the tune.
    double beat;
    double midi;
    double beats;
};

std::vector<NoteEvent> compose(const Mood& m, Rng& rng) {
    auto phrase = [&](int firstBar) {
        std::vector<NoteEvent> notes;
        // The line starts on degree 4, 5 or 6, near the middle of the range from 0 to 11 that the
        // clamp below keeps.
        int degree = 4 + rng.below(3);
        for (int eighth = 0; eighth < 16; ++eighth) {
            const bool strong = eighth % 4 == 0;
            // A strong beat skips the random draw altogether, so the density decides which weak
            // eighths sound but not how many draws are made for them here.
            if (!strong && rng.uniform(0, 1) > m.density) continue;
            const int bar = firstBar + eighth / 8;
            const int chord = m.chords[static_cast<std::size_t>(bar) % m.chords.size()];
            if (strong) {
                // On the beat: a tone of the bar's chord near the last note.
                const int options[] = {chord, chord + 2, chord + 4, chord + 7};
                int best = options[0];
                for (int o : options)
                    if (std::abs(o - degree) < std::abs(best - degree)) best = o;
                degree = best;
            } else {
                // Between strong beats the tune moves one scale step up or down, so it does not
                // leap.
                degree += rng.below(2) ? 1 : -1;
            }
            degree = std::clamp(degree, 0, 11);
            notes.push_back({eighth * 0.5, double(m.root + 12 + scaleStep(m.minor, degree)), 0.5});
        }
        // Each note lasts until the next.
        for (std::size_t i = 0; i < notes.size(); ++i)
            notes[i].beats = (i + 1 < notes.size() ? notes[i + 1].beat : 8.0) - notes[i].beat;
        return notes;
    };
    // A is composed against the chords from bar 0 and B against those from bar 4. Their order
    // fixes which random draws they get.
    const auto a = phrase(0);
    const auto b = phrase(4);
    auto a2 = a;
    if (!a2.empty()) a2.back().midi = m.root + 12 + scaleStep(m.minor, 7);  // ends on the key note
    std::vector<NoteEvent> tune;
    const std::vector<const std::vector<NoteEvent>*> form = {&a, &a2, &b, &a};
    // The form starts again after eight bars, and a piece of four bars gets A and A' alone.
    for (int bar = 0; bar < m.bars; bar += 2) {
        const auto& part = *form[static_cast<std::size_t>(bar / 2) % form.size()];
        // The note is copied, because A is used more than once and must keep its own beats.
        for (auto n : part) {
            n.beat += bar * 4;
            tune.push_back(n);
        }
    }
    return tune;
}

Wave render(const Mood& m, Rng& rng, bool seamless) {
    // A fixed loop length is divided among the beats and the bpm is ignored, which is why it may
    // be 0 there. At 100 bpm a beat is 0.6 s and eight bars last 19.2 s.
    const double beat = m.loopSeconds > 0 ? m.loopSeconds / (m.bars * 4) : 60.0 / m.bpm;
    const double seconds = m.loopSeconds > 0 ? m.loopSeconds : m.bars * 4 * beat;
    Wave w = silence(seconds);
    auto add = [&](const Wave& part, double at, double gain) {
        if (seamless)
            mixWrapped(w, part, at, gain);
        else
            mixInto(w, part, at, gain);
    };
    for (int bar = 0; bar < m.bars; ++bar) {
        const int degree = m.chords[static_cast<std::size_t>(bar) % m.chords.size()];
        const double at = bar * 4 * beat;
        // Pad: the bar's chord, swelling.
        for (double n : chordNotes(m, degree, m.root - 12)) {
            // The pad runs 0.3 s past its bar, so one chord fades under the swell of the next. In
            // a loop the last pad runs over into the first bar.
            Wave pad = tone(4 * beat + 0.3, Shape::Saw, vibrato(constant(noteHz(n)), 0.3, 0.003),
                            swell(0.3, 4 * beat + 0.3, 0.4));
            lowpass(pad, constant(1100));
            add(pad, at, 0.09 * m.padLevel);
        }
        // Bass: root and fifth.
        const double bassRoot = m.root - 24 + scaleStep(m.minor, degree);
        for (int b = 0; b < 4; ++b) {
            // With drums, the third beat takes the fifth, seven semitones up. Without drums the
            // bass plays the root on the first and third beats and rests between.
            const double note = (b == 2 && m.drums != Drums::None) ? bassRoot + 7 : bassRoot;
            if (m.drums == Drums::None && b % 2) continue;
            Wave bass = tone(beat * 0.95, Shape::Triangle, constant(noteHz(note)),
                             pluck(0.005, beat * 0.6));
            add(bass, at + b * beat, 0.35);
        }
        // Arpeggios in sixteenths for the busier stages.
        if (m.arpeggios) {
            const auto chord = chordNotes(m, degree, m.root);
            for (int s = 0; s < 16; ++s) {
                // The three chord tones run up, then again an octave higher, and so on: steps 0 to
                // 2 are low, 3 to 5 high, 6 to 8 low. Step 15 ends on the high root.
                const double n = chord[static_cast<std::size_t>(s) % 3] + (s / 3 % 2) * 12;
                Wave arp =
                    tone(beat / 4, Shape::Square, constant(noteHz(n)), pluck(0.002, beat / 10));
                lowpass(arp, constant(3000));
                add(arp, at + s * beat / 4, 0.05);
            }
        }
        // Drums.
        for (int b = 0; b < 4 && m.drums != Drums::None; ++b) {
            const double t = at + b * beat;
            if (b % 2 == 0 || m.drums == Drums::Driving)
                add(kick(), t, m.drums == Drums::Light ? 0.35 : 0.5);
            // Snares and hats use noise from the shared generator, so the number of them here
            // decides where compose() starts in the random sequence.
            if (b % 2 == 1) add(snare(rng), t, m.drums == Drums::Light ? 0.2 : 0.35);
            if (m.drums == Drums::March && b == 3) add(snare(rng), t + beat / 2, 0.15);
            add(hat(rng), t + beat / 2, 0.12);
            if (m.drums == Drums::Driving) add(hat(rng), t, 0.08);
        }
    }
    // The tune is composed after the bars are rendered; moving this up would give the pieces other
    // melodies.
    for (const auto& n : compose(m, rng))
        add(leadNote(m.lead, n.midi, n.beats * beat), n.beat * beat, 0.22);
    return w;
}

// Jingles: a short line of notes over a closing chord.
Wave jingle(const std::vector<NoteEvent>& line, double bpm, Lead lead, int chordRoot, bool minor) {
    // Note times are in beats, so the tempo stretches the line and the chord's start, but not the
    // 0.8 s that the chord rings on.
    const double beat = 60.0 / bpm;
    Wave w;
    double end = 0;
    for (const auto& n : line) {
        mixInto(w, leadNote(lead, n.midi, n.beats * beat), n.beat * beat, 0.45);
        end = std::max(end, (n.beat + n.beats) * beat);
    }
    // The chord enters with the last note in the list, so the line must be in order of time. At
    // 140 bpm, a last note at beat 1.5 of 1.5 beats puts the chord at 0.643 s and lets it ring
    // until 2.086 s.
    const double chordAt = line.empty() ? 0 : line.back().beat * beat;
    // Root, third, fifth and octave; only the third differs between minor and major.
    for (int step : {0, minor ? 3 : 4, 7, 12}) {
        Wave c = tone(end - chordAt + 0.8, Shape::Saw, constant(noteHz(chordRoot + step)),
                      swell(0.02, end - chordAt + 0.8, 0.7));
        lowpass(c, constant(1800));
        mixInto(w, c, chordAt, 0.12);
    }
    return w;
}

Wave jingleFor(const std::string& key) {
    using L = std::vector<NoteEvent>;
    if (key == "jingle_level_end")
        return jingle(L{{0, 72, 0.5}, {0.5, 76, 0.5}, {1, 79, 0.5}, {1.5, 84, 1.5}}, 140,
                      Lead::Brass, 60, false);
    if (key == "jingle_boss_end")
        return jingle(L{{0, 67, 0.33},
                        {0.33, 67, 0.33},
                        {0.66, 67, 0.34},
                        {1, 72, 1},
                        {2, 70, 0.5},
                        {2.5, 72, 0.5},
                        {3, 76, 2}},
                      132, Lead::Brass, 60, false);
    if (key == "jingle_game_over")
        return jingle(L{{0, 67, 1}, {1, 63, 1}, {2, 60, 1}, {3, 55, 2}}, 90, Lead::Flute, 48, true);
    if (key == "jingle_continue")
        return jingle(L{{0, 67, 0.5}, {0.5, 69, 0.5}, {1, 71, 0.5}, {1.5, 74, 1.5}}, 130,
                      Lead::Pluck, 55, false);
    if (key == "jingle_new_record")
        return jingle(L{{0, 76, 0.25},
                        {0.25, 79, 0.25},
                        {0.5, 84, 0.5},
                        {1, 83, 0.25},
                        {1.25, 84, 0.25},
                        {1.5, 88, 1.5}},
                      140, Lead::Bell, 60, false);
    if (key == "jingle_victory")
        return jingle(L{{0, 60, 0.5},
                        {0.5, 64, 0.5},
                        {1, 67, 0.5},
                        {1.5, 72, 1},
                        {2.5, 67, 0.5},
                        {3, 72, 0.5},
                        {3.5, 76, 0.5},
                        {4, 79, 2}},
                      132, Lead::Brass, 60, false);
    // Better medals get more notes in quicker succession: two, three and five.
    if (key == "jingle_medal_bronze") return chime({76, 84}, 0.15, 0.5);
    if (key == "jingle_medal_silver") return chime({76, 81, 88}, 0.13, 0.5);
    if (key == "jingle_medal_gold") return chime({76, 81, 84, 88, 96}, 0.1, 0.5);
    throw std::runtime_error("no jingle for " + key);
}

}  // namespace

bool isMusic(const std::string& key) {
    // Tests the prefix alone, so a key can pass here and still make music() throw for lack of a
    // recipe.
    return key.rfind("music_", 0) == 0 || key.rfind("jingle_", 0) == 0;
}

Wave music(const Request& r) {
    if (r.key.rfind("jingle_", 0) == 0) return jingleFor(r.key);
    const auto it = moods().find(r.key);
    if (it == moods().end()) throw std::runtime_error("no music mood for " + r.key);
    // The suffix is left out of the name, so variations of a key share one piece.
    Rng rng = Rng::forName(r.key);
    // The stage music is repeated by the music player even where the catalogue
    // plays it once, so every piece loops cleanly except the credits.
    return render(it->second, rng, r.key != "music_credits");
}

}  // namespace sounds
