#include "tutorials/TutorialTable.h"

#include <algorithm>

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

const std::vector<std::string>& TutorialTable::keys() {
    static const std::vector<std::string> list{"fox",
                                               "wolf",
                                               "rabbit",
                                               "raccoon",
                                               "tortoise",
                                               "frog",
                                               "porcupine",
                                               "skunk",
                                               "bird",
                                               "bat",
                                               "wildboar",
                                               "snake",
                                               "armadillo",
                                               "armadillo_overheat",
                                               "flower",
                                               "bear",
                                               "machine",
                                               "speedrun",
                                               "ghost",
                                               "snake_follow",
                                               "random_raccoon",
                                               "shadow",
                                               "fast",
                                               "new_gestures",
                                               "lcd_handheld",
                                               "foxy_quobble",
                                               "rabbit_ninja",
                                               "unknown"};
    return list;
}

bool TutorialTable::isKey(std::string_view key) {
    const auto& list = keys();
    return std::find(list.begin(), list.end(), key) != list.end();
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
