/*
 * Holds the table of credited names and builds the lines that need more than a plain name: each
 * translator with a language in brackets, and the three names thanked together.
 */
#include "scenes/CreditNames.h"

namespace pb {

const CreditNames& CreditNames::game() {
    // Built on the first call and shared by all later ones, so references into it stay valid while
    // the program runs.
    static const CreditNames names{
        .design = "Noé Castelbranc",
        .graphics = "Ilse Marrowgate",
        .soundStudio = "Studio Pinecone Echo",
        .voices = {"Bertille Vanhove", "Oskar Lindqvale"},
        .translators = {{{"Ambre Roux", "Français|English"},
                         {"Hollis Penwarden", "English"},
                         {"Greta Himmelreich", "Deutsch"},
                         {"Tiago Vasconcelar", "Português"},
                         {"Aoi Tsukinaga", "Nihongo"},
                         {"Lucía Barrancosa", "Español"}}},
        .communication = {"Capucine Moreaux", "Felix Brandtmoor", "Sunniva Eikrem"},
        .thanks = {"Jules Peyrolles", "Mireille Saint-Aubrac", "Teodor Vranic", "Wren Ashcombe"},
        .lastThanks = "Odile Quenneville",
        .thanksTogether = {"Pip", "Marlo", "Nessa"},
    };
    return names;
}

std::vector<std::string> CreditNames::localizationLines(const std::string& joint) const {
    std::vector<std::string> lines;
    for (const auto& t : translators) {
        std::string language = t.language;
        // Changes a copy, and only at the first bar: "Français|English" with " / " becomes
        // "Français / English". A language without a bar stays as it is.
        if (const auto bar = language.find('|'); bar != std::string::npos)
            language.replace(bar, 1, joint);
        lines.push_back(t.name + " (" + language + ")");
    }
    return lines;
}

std::string CreditNames::thanksTogetherLine() const {
    return thanksTogether[0] + " - " + thanksTogether[1] + " - " + thanksTogether[2];
}

}  // namespace pb
