#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/Levels.h"
#include "game/Frame.h"
#include "game/GameEvents.h"
#include "game/RunModifiers.h"
#include "platform/Display.h"
#include "platform/Token.h"
#include "tessomar/Object.h"
#include "tessomar/math/aabb.h"
#include "tutorials/Tutorial.h"

namespace pb {

class AnimalKinds;
class Environment;
class Gesture;
class GestureDetector;
class Player;
class Scorer;
class Spawner;
class TutorialTable;
struct AnimalHidden;
struct BossHidden;
struct GestureMissed;
struct SetGestureMistakesEnabled;

// The base of every playable level. A game mode creates one at a time,
// drives it with its frame and listens for "levelStopped". The level owns its
// spawner (from creation), its gesture detector (while it runs), its lesson
// window and its scorer. Life: lesson (or one frame's wait) -> startLevel
// ("levelStarted") -> updateLevel every frame -> stopLevel ("levelStopped").
// While it runs, gestures that hit nothing and animals that escape become
// "mistake" events with their markers.
class Level : public tessomar::Object {
public:
    struct Options {
        std::shared_ptr<Player> player;
        nlohmann::json definition;  // the level definition (or a challenge's)
        // Its fields as the list's loader read them; absent, they are read
        // from `definition` (a record made in code).
        const LevelFields* fields = nullptr;
        std::optional<RunModifiers> modifiers;
        std::shared_ptr<Environment> environment;
        // The game's tables when absent (tests bring their own).
        const AnimalKinds* kinds = nullptr;
        const TutorialTable* tutorials = nullptr;
    };

    // Set by the subclass before `super`, which reads them.
    nlohmann::json id;  // level number, challenge id, or null (the speedrun)
    std::optional<Difficulty> difficulty;
    nlohmann::json levelDefinition;            // kept when already set
    LevelFields fields;                        // what the level classes read of it
    std::optional<RunModifiers> ownModifiers;  // the subclass's own table
    bool noTutorial = false;
    bool lcdHandheld = false;

    RunModifiers modifiers;
    std::shared_ptr<Player> player;
    std::shared_ptr<Environment> environment;
    bool levelStarted = false;
    double animalSpeed = 1;
    double spawnSpeed = 1;
    double time = 0;  // play time since the start
    long score = 0;   // a score challenge's result
    bool blockTime = false;
    bool vulnerable = true;
    bool gestureMistakesEnabled = true;

    tessomar::Slot<Spawner> spawner;
    tessomar::Slot<GestureDetector> gestureDetector;
    tessomar::Slot<Tutorial> tutorial;
    tessomar::Slot<tessomar::Object> incomingAnimation;  // boss levels
    std::shared_ptr<Scorer> scorer;
    tessomar::aabb screenHitBox;

    // The visible screen in content units, shrunk on every side by the tolerance.
    static tessomar::aabb screenBox(const platform::Viewport& viewport, double tolerance);

    // Opens the lesson of the key, or starts on the next frame.
    virtual void showTutorial(const std::optional<std::string>& key,
                              const std::optional<std::string>& title = std::nullopt);
    virtual void startLevel();
    // Only while running; otherwise nothing.
    virtual void stopLevel(LevelStatus status);
    // The owner's frame, paused frames included.
    virtual void enterFrame(const Frame& frame);
    // The per-frame hook of a concrete level (called only while it runs).
    virtual void updateLevel(const Frame& frame) = 0;
    // A field's value for the level's difficulty: the entry of the
    // difficulty, else the value for all; nothing when neither is given.
    // Without a difficulty, only the value for all.
    template <class T, bool C>
    const T* readAttribute(const PerDifficulty<T, C>& field) const {
        return difficulty ? field.find(*difficulty) : field.plain();
    }
    // The same, or `fallback` when nothing is given.
    template <class T, bool C>
    T readAttribute(const PerDifficulty<T, C>& field, T fallback) const {
        const T* value = readAttribute(field);
        return value ? *value : std::move(fallback);
    }
    // The type whose table reads a record made in code; none: the record's own.
    virtual std::optional<LevelType> recordType() const { return std::nullopt; }
    // The back key: true when it sent the open lesson away.
    virtual bool back();

    // The bus while running.
    virtual void gestureMissed(const GestureMissed& event);
    virtual void animalHidden(const AnimalHidden& event);
    virtual void bossHidden(const BossHidden& event);
    void setGestureMistakesEnabled(const SetGestureMistakesEnabled& event);
    // The level music's completion: nothing to do.
    void onSoundComplete() {}

    std::string name() const;

protected:
    void super(const Options& options);
    // Not a release: a running level is stopped first, so "levelStopped" finds it whole.
    void onDestroy() override;

    // An escape: the mistake and its marker.
    void escaped(const std::shared_ptr<class AnimalInterface>& animal,
                 const std::shared_ptr<class SpawnPoint>& spawnPoint,
                 const tessomar::vec2& position, std::optional<double> rotation);

private:
    void startFromTimer();
    void destroyDetector();
    void startProfile();

    const TutorialTable* tutorials_ = nullptr;
    platform::Token gestureMissed_, animalHidden_, bossHidden_, mistakesEnabled_;
    bool drawnBounds_ = false;
};

}  // namespace pb
