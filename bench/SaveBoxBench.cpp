// A save of the box when one key changed among many: the cost must follow
// what changed, not how many keys the box holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/KeyValueStore.h"

namespace {

void BM_SaveOneChangedKey(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("pb-bench-box-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        platform::KeyValueBox box(folder, "data");
        for (long i = 0; i < state.range(0); ++i)
            box.store("junk" + std::to_string(i), {{"n", i}, {"text", "some junk"}});
        box.save();
    }
    platform::KeyValueBox box(folder, "data");  // as a restarted game finds it
    long n = 0;
    for (auto _ : state) {
        box.store("volume", static_cast<double>(++n % 100) / 100);
        if (!box.save()) state.SkipWithError(box.lastError().c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOneChangedKey)->Arg(1000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
