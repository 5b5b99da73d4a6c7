// libFuzzer entry for the data loaders (built with POUNCEBERRY_FUZZ; see scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/TableFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)pbfuzz::feedDataLoaders(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
