#pragma once

#include <array>
#include <string>
#include <vector>

namespace pb {

// Who made the game, as the credits pages and the text credits show it. The
// names are written as shown and never translated; the titles are language keys.
struct CreditNames {
    std::string design;                 // "gameDesignAndGameDevelopment"
    std::string graphics;               // "graphicsAndScenario"
    std::string soundStudio;            // "soundDesign"
    std::array<std::string, 2> voices;  // "voiceActing"
    // "localization": each translator with the language in its own name.
    struct Translator {
        std::string name;
        std::string language;
    };
    std::array<Translator, 6> translators;
    std::array<std::string, 3> communication;
    std::array<std::string, 4> thanks;          // "specialThanks", first page
    std::string lastThanks;                     // "specialThanks", second page
    std::array<std::string, 3> thanksTogether;  // one line, joined by " - "

    static const CreditNames& game();

    // The localisation lines; the first translator's languages joined by `joint`
    // (" / " on the credits pages, ", " in the text credits).
    std::vector<std::string> localizationLines(const std::string& joint) const;
    std::string thanksTogetherLine() const;
};

}  // namespace pb
