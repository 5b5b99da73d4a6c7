#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Reads a value's stored text as a box does when it opens: empty, with
// `value` set, when it can be read; else why the value is left out. Numbers
// no double can hold are read as null, counted in `overflows`.
std::string readBoxValue(std::string text, nlohmann::json& value, std::size_t& overflows);

}  // namespace platform
