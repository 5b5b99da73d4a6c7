#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Registry.h"
#include "game/animals/AnimalOptions.h"

namespace pb {

class AnimalInterface;

// Kind name -> how to create an animal of that kind from its option record.
// The spawner creates every animal through one of these tables: the game's
// own (`game()`), or one a test or a cut-scene fills with kinds of its own.
class AnimalKinds {
public:
    // Returns the animal in the phase "waiting", not shown yet.
    using Create = std::function<std::shared_ptr<AnimalInterface>(const AnimalOptions&)>;

    // The kinds of the game, one line each in AnimalKinds.cpp.
    static const AnimalKinds& game();

    // A kind added again replaces the earlier one.
    AnimalKinds& add(std::string kind, Create create);
    bool has(std::string_view kind) const;
    std::vector<std::string> names() const;

    // The animal of `options.type`. A kind that is not in the table, or a
    // creator that gives nothing back, is a soft error naming the kind, and
    // the result is nothing: the caller goes without that animal.
    std::shared_ptr<AnimalInterface> create(const AnimalOptions& options) const;

private:
    Registry<Create> kinds_;
};

}  // namespace pb
