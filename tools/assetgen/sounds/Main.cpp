// Makes a sound file for every key and variation of the sound catalogue.
//
//   assetgen_sounds --catalogue runtimedata/config/sounds.json --out build/runtimedata/audio
//                   [--shard K/N]  (only every Nth file from the Kth: the build runs N at once)
//   assetgen_sounds --report build/runtimedata/audio     (length and levels of every file)
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Sounds.h"

namespace fs = std::filesystem;
using synth::Wave;

namespace {

// A catalogue setting may differ by platform: {"iPhone OS": ..., "default": ...}.
nlohmann::json resolved(const nlohmann::json& value) {
    // Values that do not differ by platform pass through unchanged. The check for the key matters,
    // because operator[] on a constant object must not be given a missing one.
    if (value.is_object() && value.contains("default")) return value["default"];
    return value;
}

std::vector<std::string> suffixesOf(const std::string& key, const nlohmann::json& settings) {
    // A sound without variations still gets one entry, so the caller's loop makes one file for it.
    // The order of the list is kept, since a suffix's position becomes its variation number.
    if (!settings.contains("variations")) return {""};
    const auto& list = settings["variations"];
    if (!list.is_array() || list.empty())
        throw std::runtime_error(key + ": variations must be a list of suffixes or records");
    std::vector<std::string> out;
    for (const auto& v : list) {
        if (v.is_string())
            out.push_back(v.get<std::string>());
        else if (v.is_object() && v.contains("suffix") && v["suffix"].is_string())
            out.push_back(v["suffix"].get<std::string>());
        else
            throw std::runtime_error(key + ": a variation needs a suffix");
    }
    return out;
}

// Encodes to a temporary name and renames at the end, so a failed or interrupted run does not
// leave half a file under the final name.
void writeMp3(const fs::path& path, const Wave& wave) {
    SF_INFO info{};
    info.samplerate = synth::kRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // The temporary file sits in the same directory, so the rename stays within one file system.
    // It ends in .part, so report() does not count it.
    const fs::path partial = path.parent_path() / ("." + path.filename().string() + ".part");
    SNDFILE* f = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (!f)
        throw std::runtime_error("cannot write " + partial.string() + ": " + sf_strerror(nullptr));
    int mode = SF_BITRATE_MODE_VARIABLE;
    // Bitrate mode and compression level have to be set before the first samples are written.
    sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 0.35;  // about 130 kbit/s for mono
    sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    const auto written = sf_writef_float(f, wave.data(), static_cast<sf_count_t>(wave.size()));
    const int closed = sf_close(f);
    // The result is tested after closing, so the handle is released on failure too, and an error
    // while the encoder flushes is noticed. With one channel, frames and samples are the same
    // number.
    if (written != static_cast<sf_count_t>(wave.size()) || closed != 0)
        throw std::runtime_error("cannot write " + partial.string());
    fs::rename(partial, path);
}

// Every sound starts and ends without a click and sits at a common loudness,
// its peaks below full scale (the encoder's ripple would clip there).
void finish(Wave& w, bool seamless) {
    if (w.empty()) throw std::runtime_error("empty sound");
    // Fading comes before measuring, so the levels below are those of the samples written. A loop
    // is left alone, because a fade would be heard as a gap at each repeat.
    if (!seamless) synth::fadeEdges(w, 0.002, 0.015);
    constexpr double kPeak = 0.79;      // -2 dBFS
    constexpr double kLoudness = 0.16;  // -16 dBFS RMS
    double sum = 0;
    for (float s : w) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(w.size()));
    const double peak = synth::peakOf(w);
    // This check also protects the divisions below: with a peak above zero the RMS is above zero
    // too.
    if (peak <= 0) throw std::runtime_error("silent sound");
    // The smaller gain wins, so neither limit is exceeded. With peak 0.5 and RMS 0.1 the gains are
    // 1.58 and 1.6, and the peak decides; a sound with sharp peaks therefore ends up quieter than
    // the common loudness.
    const double gain = std::min(kPeak / peak, kLoudness / rms);
    for (auto& s : w) s = static_cast<float>(s * gain);
}

struct Shard {
    // The index counts from 0 and stays below the count. The defaults mean one shard that makes
    // every file.
    int index = 0, count = 1;
};

int generate(const fs::path& cataloguePath, const fs::path& out, Shard shard) {
    std::ifstream in(cataloguePath);
    if (!in) {
        std::cerr << "assetgen_sounds: cannot read " << cataloguePath << "\n";
        return 1;
    }
    nlohmann::json catalogue;
    try {
        // The last two arguments make the parser throw on bad input and accept comments in the
        // catalogue.
        catalogue = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        std::cerr << "assetgen_sounds: " << cataloguePath.string() << ": " << e.what() << "\n";
        return 1;
    }
    std::error_code made;
    fs::create_directories(out, made);  // the other shards may be making it too
    // The directory itself is tested rather than the error code, since it is enough that it
    // exists, whoever made it.
    if (!fs::is_directory(out)) {
        std::cerr << "assetgen_sounds: cannot make " << out.string() << "\n";
        return 1;
    }
    int files = 0, spoken = 0, job = 0;
    for (const auto& [group, sounds] : catalogue.items()) {
        if (group == "settings") continue;
        for (const auto& [key, settings] : sounds.items()) {
            const auto loops = resolved(settings.value("loops", nlohmann::json(0)));
            // A negative loop count means that the sound repeats until it is stopped.
            const bool repeatsForever = loops.is_number() && loops.get<int>() < 0;
            const auto suffixes = suffixesOf(key, settings);
            for (std::size_t i = 0; i < suffixes.size(); ++i) {
                // The counter advances for skipped files as well, so all shards number the files
                // alike and share them without overlap. With three shards, index 1 takes jobs 1, 4
                // and 7.
                if (job++ % shard.count != shard.index) continue;
                // The loop variable is called sounds as well, but a name before :: is not looked
                // up among variables, so this still means the namespace.
                sounds::Request r{key, suffixes[i], static_cast<int>(i), repeatsForever};
                const fs::path path = out / (key + suffixes[i] + ".mp3");
                try {
                    Wave w;
                    bool seamless = r.seamless;
                    if (group == "narrator") {
                        bool saidAloud = false;
                        w = sounds::voiceLine(r, saidAloud);
                        spoken += saidAloud;
                    } else if (sounds::isMusic(key)) {
                        w = sounds::music(r);
                        // This must agree with the rule in music(), which renders these keys as
                        // loops. Jingles and the credits get their edges faded.
                        seamless = key.rfind("music_", 0) == 0 && key != "music_credits";
                    } else {
                        w = sounds::effect(r);
                    }
                    finish(w, seamless);
                    writeMp3(path, w);
                    ++files;
                } catch (const std::exception& e) {
                    std::cerr << "assetgen_sounds: " << path.string() << ": " << e.what() << "\n";
                    // The first failure ends the run with an error; files already written stay.
                    return 1;
                }
            }
        }
    }
    std::cout << "assetgen_sounds: " << files << " sounds (" << spoken << " spoken lines) in "
              << out.string() << "\n";
    return 0;
}

double dB(double v) {
    // Zero has no logarithm, so silence is shown as -120.
    return v > 0 ? 20 * std::log10(v) : -120;
}

int report(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".mp3") files.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the reports comparable.
    std::sort(files.begin(), files.end());
    std::printf("%-32s %8s %9s %9s\n", "file", "seconds", "peak dB", "rms dB");
    double total = 0;
    int bad = 0;
    for (const auto& p : files) {
        SF_INFO info{};
        SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
        if (!f) {
            std::printf("%-32s unreadable\n", p.filename().c_str());
            ++bad;
            continue;
        }
        // The buffer holds interleaved samples, hence frames times channels; the levels below are
        // taken over all channels together.
        std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
        double peak = 0, sum = 0;
        for (float s : samples) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            sum += static_cast<double>(s) * s;
        }
        const double seconds = static_cast<double>(info.frames) / info.samplerate;
        total += seconds;
        const double rms =
            samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
        // A peak under 0.05, about -26 dB, counts as silent. The file still gets its row in the
        // table.
        if (seconds <= 0 || peak < 0.05) ++bad;
        std::printf("%-32s %8.3f %9.1f %9.1f\n", p.filename().c_str(), seconds, dB(peak), dB(rms));
    }
    std::printf("%zu files, %.1f s in all, %d silent or unreadable\n", files.size(), total, bad);
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path catalogue, out, reportDir;
    Shard shard;
    // Arguments are read in pairs of flag and value.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--catalogue")
            catalogue = args[i + 1];
        else if (args[i] == "--out")
            out = args[i + 1];
        else if (args[i] == "--report")
            reportDir = args[i + 1];
        else if (args[i] == "--shard") {
            const auto slash = args[i + 1].find('/');
            try {
                shard = {std::stoi(args[i + 1].substr(0, slash)),
                         std::stoi(args[i + 1].substr(slash + 1))};
            } catch (const std::exception&) {
                // An impossible shard makes the test below fail, so text that is not a number gets
                // the same message. A missing slash has its own test, as "5" would otherwise be
                // read as both numbers.
                shard = {-1, 0};
            }
            if (slash == std::string::npos || shard.count < 1 || shard.index < 0 ||
                shard.index >= shard.count) {
                std::cerr << "assetgen_sounds: --shard wants K/N with 0 <= K < N, not "
                          << args[i + 1] << "\n";
                return 2;
            }
        }
    }
    // A report takes precedence over generating. Wrong usage returns 2, failed work returns 1.
    if (!reportDir.empty()) return report(reportDir);
    if (catalogue.empty() || out.empty()) {
        std::cerr << "usage: assetgen_sounds --catalogue FILE --out DIR | --report DIR\n";
        return 2;
    }
    return generate(catalogue, out, shard);
}
