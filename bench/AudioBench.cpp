// Per-frame cost of the audio facility at the voice counts a busy scene
// reaches, and the cost of starting a catalogue sound.
#include <benchmark/benchmark.h>

#include <string>

#include <filesystem>
#include <vector>

#include "BenchPlatform.h"
#include "platform/Audio.h"
#include "platform/Platform.h"
#include "support/SoundFiles.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace {

using pbbench::headless;

const std::filesystem::path& fixtures() {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / "pb-audio-bench";
        pbtest::writeTone(d / "loop.wav", 1000);
        pbtest::writeTone(d / "tap.wav", 80);
        return d;
    }();
    return dir;
}

// One headless frame with N sounds looping: mixing on the loopback output
// (third argument 1) or the silent output that only keeps time (0), stream
// refills, fades and completion checks.
void BM_AudioFrame(benchmark::State& state) {
    auto options = headless();
    options.mixAudio = state.range(2) != 0;
    platform::Platform p(options);
    auto& audio = p.audio();
    const bool stream = state.range(1) != 0;
    std::string error;
    auto clip = stream ? audio.loadStream(fixtures() / "loop.wav", error)
                       : audio.loadSound(fixtures() / "loop.wav", error);
    for (int i = 0; i < state.range(0); ++i) {
        const int ch = audio.play(clip, {.loops = -1});
        audio.fade(ch, 0.2, 1e9);  // a fade on every channel
        audio.setPosition(ch, -1 + 2.0 * i / state.range(0), 0, 0);
    }
    for (auto _ : state) p.step();
    state.SetLabel(std::string(stream ? "streamed" : "whole") +
                   (state.range(2) != 0 ? ", mixed" : ", silent"));
}
BENCHMARK(BM_AudioFrame)
    ->ArgNames({"sounds", "stream", "mix"})
    ->ArgsProduct({{0, 8, 32}, {0, 1}, {1, 0}});

// Starting a short catalogue sound and stopping it, with a pitch and pan drawn.
void BM_SoundCreate(benchmark::State& state) {
    platform::Platform p(headless());
    tessomar::Context fw(p);
    tessomar::Sound::setup(
        {.soundsPath = fixtures().string() + "/",
         .soundsData = tessomar::SoundCatalogue::fromJson(nlohmann::ordered_json::parse(
             R"({"game": {"tap": {"extension": "wav", "volume": 0.4, "pitch": [0.95, 1.1]}}})"))});
    tessomar::Sound::loadSound("tap");
    for (auto _ : state) {
        auto s = tessomar::Sound::create("tap", {.pan = 0.3});
        s->stop();
        p.step();
    }
    tessomar::Sound::tearDown();
}
BENCHMARK(BM_SoundCreate);

}  // namespace

BENCHMARK_MAIN();
