#include "tutorials/TutorialTable.h"

namespace pb {

const TutorialTable& TutorialTable::game() {
    static const TutorialTable table = [] {
        TutorialTable t;
        // The lessons, one line each as they are built:
        // t.add("fox", [](const Tutorial::Options& o) { return FoxTutorial::create(o); });
        return t;
    }();
    return table;
}

TutorialTable& TutorialTable::add(std::string key, Create create) {
    lessons_[std::move(key)] = std::move(create);
    return *this;
}

bool TutorialTable::has(std::string_view key) const {
    return lessons_.find(key) != lessons_.end();
}

std::shared_ptr<Tutorial> TutorialTable::create(std::string_view key,
                                                const Tutorial::Options& options) const {
    const auto it = lessons_.find(key);
    if (it == lessons_.end() || !it->second) return nullptr;
    return it->second(options);
}

}  // namespace pb
