/*
 * Turns a narrator key into a wave, preferably by having espeak-ng write a temporary WAV that is
 * read back, resampled and trimmed. If the program cannot run, fails, or leaves nothing readable,
 * a short hummed phrase derived from the name takes its place. Both routes then pass through the
 * same echo, and one key gets a chime on top. The caller learns through `spoken` which route was
 * taken.
 */
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Sounds.h"

extern char** environ;

namespace sounds {

using namespace synth;

namespace {

// What the announcer says for each line; lines with variations have one text each.
const std::map<std::string, std::vector<std::string>>& lines() {
    // Built on the first call and shared afterwards. Each list needs at least one text, because
    // voiceLine takes the variation modulo its size.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"quillori_games", {"Quillori Games!"}},
        {"narrator_arcade_easy", {"Easy!"}},
        {"narrator_arcade_hard", {"Hard!"}},
        {"narrator_arcade_nightmare", {"Nightmare!"}},
        {"narrator_speedrun", {"Speedrun!"}},
        {"narrator_victory_easy", {"Well done!"}},
        {"narrator_victory_hard", {"Excellent!"}},
        {"narrator_victory_nightmare", {"Incredible!"}},
        {"narrator_challenge", {"Challenge!"}},
        {"narrator_boss", {"Here comes the boss!"}},
        {"narrator_game_over_dovu", {"Game over, Dovu!"}},
        {"narrator_game_over_zidid", {"Game over, Zidid!"}},
        {"narrator_continue", {"Continue!"}},
        {"narrator_pause", {"Pause."}},
        {"narrator_quit", {"See you soon!"}},
        {"narrator_game_over", {"Game over!", "Too bad!", "Try again!"}},
        {"narrator_tutorial",
         {"Watch this!", "Like this!", "Your turn!", "Look closely!", "Easy, right?", "Try it!",
          "Pay attention!"}},
        {"narrator_mistake", {"Oops!", "Ouch!", "No no no!", "Careful!"}},
    };
    return table;
}

// Runs espeak-ng (no shell: the text is one argument) into a WAV file.
bool speak(const std::string& text, const std::filesystem::path& wav) {
    std::vector<std::string> args = {"espeak-ng", "-v", "en-us+m3", "-s", "150",        "-p",
                                     "42",        "-a", "160",      "-w", wav.string(), text};
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must stay alive and unchanged until
    // the spawn. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's output and error streams to /dev/null, so its messages do not mix with the
    // tool's own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // Waiting ensures the WAV is finished before it is read and leaves no zombie process. Only a
    // normal exit with status 0 counts as success.
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads a mono file and brings it to the kit's rate.
Wave readResampled(const std::filesystem::path& path) {
    // libsndfile expects a zeroed info struct when opening for reading. A file that cannot be
    // opened yields an empty wave, which voiceLine takes as a failure.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> raw(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    Wave mono(static_cast<std::size_t>(info.frames));
    // Samples are interleaved, so stepping by the channel count picks the first channel.
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = raw[i * static_cast<std::size_t>(info.channels)];
    if (info.samplerate == kRate || mono.empty()) return mono;
    // Source frames per output frame. At 22050 Hz the ratio is 0.5, so 1000 frames become 2000,
    // and output frame 3 reads position 1.5, halfway between source frames 1 and 2.
    const double ratio = static_cast<double>(info.samplerate) / kRate;
    Wave out(static_cast<std::size_t>(static_cast<double>(mono.size()) / ratio));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = i * ratio;
        const auto j = static_cast<std::size_t>(x);
        const double k = x - static_cast<double>(j);
        // The last source frame has no successor, so it is blended with itself.
        const float b = j + 1 < mono.size() ? mono[j + 1] : mono[j];
        out[i] = static_cast<float>(mono[j] * (1 - k) + b * k);
    }
    return out;
}

// Drops the silence espeak-ng leaves around the words.
void trim(Wave& w, float threshold = 0.01f) {
    std::size_t first = 0, last = w.size();
    while (first < last && std::fabs(w[first]) < threshold) ++first;
    while (last > first && std::fabs(w[last - 1]) < threshold) --last;
    // Keeps 10 ms before the first loud sample and 50 ms after the last, so soft consonants and
    // fading vowels are not clipped. A first loud sample at 1000 gives a start at 559.
    first = first > framesOf(0.01) ? first - framesOf(0.01) : 0;
    last = std::min(w.size(), last + framesOf(0.05));
    w = Wave(w.begin() + static_cast<std::ptrdiff_t>(first),
             w.begin() + static_cast<std::ptrdiff_t>(last));
}

// A sung "ah" with two formants, for a line said without words.
Wave hum(double midi, double seconds) {
    Wave w = tone(seconds, Shape::Saw, vibrato(constant(noteHz(midi)), 5.5, 0.01),
                  swell(0.03, seconds, seconds * 0.4));
    // The two bands filter separate copies of the same saw and are then added. Run one after the
    // other, they would leave only what both let through.
    Wave f1 = w, f2 = w;
    bandpass(f1, constant(750), 5);
    bandpass(f2, constant(1150), 6);
    Wave out = f1;
    mixInto(out, f2, 0, 0.6);
    return out;
}

// Every line gets a phrase of its own from its name: its length, contour and pitches.
Wave phrase(const std::string& name) {
    // Seeding by name gives a line the same phrase on every run. The order of draws matters too:
    // adding or moving one changes the phrases.
    Rng rng = Rng::forName(name);
    static constexpr int kSteps[] = {0, 2, 4, 5, 7, 9, 12};
    // Gives 2 to 4 notes; the last is held for 0.35 s to close the phrase.
    const int count = 2 + rng.below(3);
    Wave w;
    double at = 0;
    for (int i = 0; i < count; ++i) {
        const double seconds = i + 1 == count ? 0.35 : rng.uniform(0.12, 0.2);
        // Pitches run from note 52 to 64. The 7 must match the number of entries in kSteps.
        mixInto(w, hum(52 + kSteps[rng.below(7)], seconds), at);
        // Each note starts when 90% of the previous one has passed, so the release overlaps the
        // next attack. A 0.2 s note puts the next one 0.18 s later.
        at += seconds * 0.9;
    }
    return w;
}

}  // namespace

Wave voiceLine(const Request& r, bool& spoken) {
    const auto it = lines().find(r.key);
    if (it == lines().end()) throw std::runtime_error("no narrator line for " + r.key);
    const auto& texts = it->second;
    // The variation wraps around: with three texts, variation 4 uses the second.
    const std::string& text = texts[static_cast<std::size_t>(r.variation) % texts.size()];

    Wave w;
    // The process id keeps tools running side by side from writing to the same file.
    const auto wav = std::filesystem::temp_directory_path() /
                     ("pb-voice-" + std::to_string(::getpid()) + ".wav");
    spoken = speak(text, wav);
    if (spoken) {
        w = readResampled(wav);
        trim(w);
        // A successful exit is not enough: an empty wave also leads to the hummed phrase.
        spoken = !w.empty();
    }
    std::error_code ec;
    // The error code form does not throw when no file was written.
    std::filesystem::remove(wav, ec);
    // The suffix is part of the seed, so variations with different suffixes hum different phrases.
    if (!spoken) w = phrase(r.key + r.suffix);

    echo(w, 0.09, 0.25, 0.2);  // a little room around the announcer
    // Added after the echo, so the chime itself stays dry; mixInto lengthens the wave if the chime
    // outlasts the words.
    if (r.key == "quillori_games") mixInto(w, chime({72, 79, 84, 91}, 0.08, 0.35), 0);
    return w;
}

}  // namespace sounds
