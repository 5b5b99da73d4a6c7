#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/ending/Companion.h"
#include "game/ending/CreditsTransition.h"
#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace tessomar {
class Sound;
}

namespace pb {

class Environment;
class Fader;
struct CageTransitionEnded;
struct CreditsTransitionEnded;

// The ending of a won arcade run, one cut-scene after the other: the cage
// (hard, nightmare, or the empty cage of a run without animals), the seven
// credits pages, then the end cut-scene with its victory window, whose OK
// leaves the scene. Between two cut-scenes the screen fades out and in. It
// announces the end of the run to the badges ("endGame") and brackets the
// pages with "creditsStarted" and "creditsStopped".
class Credits : public Scene {
public:
    static constexpr int kPages = 7;

    static std::shared_ptr<Scene> create(const CreditsOptions& options);
    // The pages, with the game's names.
    static const std::vector<CreditsPage>& pages();

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    Difficulty difficulty = Difficulty::Easy;
    int continues = 0;
    bool goodEnding = false;
    bool glitch = false;
    bool noAnimals = false;
    std::optional<CompanionKind> animal;
    bool skippable = false;
    bool skip = false;  // the last page was skipped
    CreditsOptions options;
    std::shared_ptr<Fader> fader;
    tessomar::Slot<Environment> transition;  // the running cut-scene
    int transitionId = 0;                    // the current page
    std::shared_ptr<tessomar::Sound> slugWalkSound;

protected:
    // Unbinds first, as the scene switcher does: nothing may reach the cut-scene as it goes.
    void onDestroy() override;

private:
    void build(const CreditsOptions& options);
    void startCage();
    void startPage(int n);
    void startEnd();
    void begin(std::shared_ptr<Environment> next);
    // Fades out and then, in the dark, takes the step; a newer end replaces it.
    void fadeOutThen(std::function<void(Credits&)> step);
    void cageEnded(const CageTransitionEnded& event);
    void pageEnded(const CreditsTransitionEnded& event);
    void enterFrame(const tessomar::EnterFrame& frame);
    bool key(platform::KeyEvent& key);

    platform::Token cageEnded_, pageEnded_, frame_;
    platform::InputHandle key_;
};

}  // namespace pb
