#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tutorials/Tutorial.h"

namespace pb {

// Lesson key -> how to open its lesson window. Levels and challenges name a
// lesson by its key; a key whose lesson has no class yet opens nothing, and
// the level starts without it.
class TutorialTable {
public:
    using Create = std::function<std::shared_ptr<Tutorial>(const Tutorial::Options&)>;

    // The game's lessons, one line each in TutorialTable.cpp.
    static const TutorialTable& game();
    // A key added again replaces the earlier lesson.
    TutorialTable& add(std::string key, Create create);
    bool has(std::string_view key) const;
    // Nothing for a key without a lesson, or when the lesson gives nothing back.
    std::shared_ptr<Tutorial> create(std::string_view key, const Tutorial::Options& options) const;

private:
    std::map<std::string, Create, std::less<>> lessons_;
};

}  // namespace pb
