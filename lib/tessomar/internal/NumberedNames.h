#pragma once

#include <map>
#include <string>

namespace tessomar {

// base + "_" + n, n counting from 1 per base name for the life of the process,
// so a name is never reused, even after its owner has gone.
inline std::string numberedName(std::map<std::string, long>& counters, const std::string& base) {
    return base + "_" + std::to_string(++counters[base]);
}

}  // namespace tessomar
