#pragma once

#include <memory>
#include <string>

#include "tessomar/Object.h"

namespace tessomar {

// Localisation: the current language's texts, English until one is loaded.
class Lang : public Object {
  public:
    struct Options {
        std::string path = "runtimedata.lang.";
    };
    static std::shared_ptr<Lang> create(const Options& options);

    const std::string& path() const { return path_; }
    // A missing key shows in square brackets.
    std::string translate(const std::string& key) const { return "[" + key + "]"; }

  private:
    std::string path_;
};

}  // namespace tessomar
