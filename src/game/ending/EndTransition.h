#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "game/ending/EndingCutScene.h"
#include "menus/GameOverWindow.h"

namespace tessomar {
class Rectangle;
class Sound;
class Sprite;
}  // namespace tessomar

namespace pb {

class AnimalKinds;
class FlyingDovu;
class RockingSprite;
class Spawner;
class WoodText;

// The last cut-scene of a won run: night falls over the first meadow, the
// moon rises, the stars come out, and the ending of the run plays (the
// avatar kicked back in on easy, the dog's or the slug's farewell, or the
// lonely walk of a run without animals). Its title and text fade in, then
// the badges are saved and the victory window opens over the scene, which
// goes on behind it. Skipping opens the window at once.
class EndTransition : public EndingCutScene {
public:
    static constexpr const char* kLayout = "transitionTheEnd";

    enum class Ending { Alone, Easy, Hard, Nightmare };

    struct Options {
        bool skippable = false;
        std::optional<CompanionKind> animal;
        bool noAnimals = false;
        bool goodEnding = false;
        GameOverWindow::Options windowOptions;  // the run's results; its type is the ending's
        std::shared_ptr<tessomar::Sound> slugWalkSound;  // from the cage scene
        bool glitch = false;
        // Tests: their own layouts and animal kinds; the game's when absent.
        StageLayouts* layouts = nullptr;
        const AnimalKinds* kinds = nullptr;
    };

    static std::shared_ptr<EndTransition> create(const Options& options);

    // alone when noAnimals, else by the companion.
    static Ending endingOf(const std::optional<CompanionKind>& animal, bool noAnimals);
    // A victory with a companion, else a half victory.
    static GameOverWindowType windowType(Ending ending);
    // When the window opens, seconds into the ending.
    static double windowTime(Ending ending);

    void loadAvatar(const ContentEntry& entry) override;
    void skip() override;
    void enterFrame(const Frame& frame) override;
    void showWindow();

    // The ending's own timeline actions.
    void darken(const tessomar::TimelineCall& call);
    void showMoon(const tessomar::TimelineCall& call);
    void showStar(const tessomar::TimelineCall& call);
    void showShootingStar(const tessomar::TimelineCall& call);
    void moveShootingStar(const tessomar::TimelineCall& call);
    void hideShootingStar(const tessomar::TimelineCall& call);
    void killDovu(const tessomar::TimelineCall& call);
    void showAnimal(const tessomar::TimelineCall& call);
    void hideAnimal(const tessomar::TimelineCall& call);
    void showEndingTitle(const tessomar::TimelineCall& call);
    void showEndingText(const tessomar::TimelineCall& call);
    void playSlugWalkSound(const tessomar::TimelineCall& call);
    void stopSlugWalkSound(const tessomar::TimelineCall& call);

    Ending ending = Ending::Easy;
    bool goodEnding = false;
    GameOverWindow::Options windowOptions;
    std::shared_ptr<tessomar::Sound> slugWalkSound;
    bool windowShown = false;
    tessomar::Slot<FlyingDovu> flyingDovu;  // owned first, as the walkers
    std::shared_ptr<tessomar::Rectangle> night;
    std::shared_ptr<RockingSprite> moon;
    std::array<std::shared_ptr<RockingSprite>, 6> stars;
    std::shared_ptr<tessomar::Sprite> shootingStar;
    tessomar::Slot<Spawner> spawner;  // owned first, as the walkers
    std::shared_ptr<WoodText> endingTitle, endingText;
    std::shared_ptr<GameOverWindow> window;

protected:
    const tessomar::ActionTable& actions() const override;
    // Not a release: the slug's walk stops and the ending's sounds are unloaded.
    void onDestroy() override;

private:
    void openWindow();
    const AnimalKinds* kinds_ = nullptr;
};

}  // namespace pb
