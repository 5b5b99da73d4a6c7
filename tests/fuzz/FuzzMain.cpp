// libFuzzer entry for the data loaders (built with POUNCEBERRY_FUZZ; see scripts/fuzz).
// Built once per reader with PB_FUZZ_READER set, each entry gets the fuzzer's
// whole speed; without it the input's first line names the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/TableFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
#ifdef PB_FUZZ_READER
    // The committed corpus names its reader on the first line: a seed as it is.
    constexpr std::string_view reader = PB_FUZZ_READER;
    if (input.size() > reader.size() && input.substr(0, reader.size()) == reader &&
        input[reader.size()] == '\n')
        input.remove_prefix(reader.size() + 1);
    (void)pbfuzz::feedReader(reader, input);
#else
    (void)pbfuzz::feedDataLoaders(input);
#endif
    return 0;
}
