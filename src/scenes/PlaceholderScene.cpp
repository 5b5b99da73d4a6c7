/*
 * Shows a title and one tappable line per choice, and routes taps and the back key to the actions
 * in the options. The options are copied into the scene, so the actions live as long as it does.
 * The chosen_ flag is the lock they share: the first tap or back press sets it, unbindEvents sets
 * it too, and after that no action runs.
 */
#include "scenes/PlaceholderScene.h"

#include "App.h"
#include "tessomar/Context.h"
#include "tessomar/Text.h"

namespace pb {

namespace {
constexpr double kTitleY = 40;
constexpr double kFirstLineY = 80;
constexpr double kLineStep = 24;
constexpr double kLineWidth = 160, kLineHeight = 20;
}  // namespace

std::shared_ptr<PlaceholderScene> PlaceholderScene::create(const Options& options) {
    auto self = make<PlaceholderScene>();
    self->options_ = options;
    self->group_ = platform::Group::create();
    app().groups[pb::Layer::Menu].insert(self->group_);
    const double cx = platform::kContentWidth / 2;
    self->texts_.push_back(
        tessomar::Text::create({.text = options.title,
                                .size = 16,
                                .align = platform::TextAlign::Center,
                                .display = {.group = self->group_.get(),
                                            .position = {cx, kTitleY},
                                            .color = tessomar::Colour{60, 40, 20, 255}}}));
    // The scene holds the group and the group holds the lines, so a shared pointer in a line's
    // listener would close a circle and keep the scene alive.
    std::weak_ptr<PlaceholderScene> weak = self;
    for (std::size_t i = 0; i < options.choices.size(); ++i) {
        // The third choice, index 2, sits at 80 + 24 * 2 = 128. choicePoint repeats this formula
        // and must change with it.
        const double y = kFirstLineY + kLineStep * static_cast<double>(i);
        auto line = platform::RectShape::create(kLineWidth, kLineHeight, 4);
        line->x = cx;
        line->y = y;
        line->fill.colour = {0.93f, 0.85f, 0.68f, 1};
        line->name = "choice";
        line->addEventListener("tap", [weak, i](platform::DisplayEvent&) {
            if (auto s = weak.lock(); s && s->alive()) s->choose(i);
            return true;
        });
        self->group_->insert(line);
        self->texts_.push_back(
            tessomar::Text::create({.text = options.choices[i].label,
                                    .size = 9,
                                    .align = platform::TextAlign::Center,
                                    .display = {.group = self->group_.get(),
                                                .position = {cx, y},
                                                .color = tessomar::Colour{60, 40, 20, 255}}}));
    }
    self->key_ =
        tessomar::ctx().platform.input().addKeyListener(self->callback(&PlaceholderScene::onKey));
    return self;
}

platform::Point PlaceholderScene::choicePoint(std::size_t index) const {
    return {platform::kContentWidth / 2, kFirstLineY + kLineStep * static_cast<double>(index)};
}

void PlaceholderScene::choose(std::size_t index) {
    // One choice per visit: the fade-out that follows ignores the rest anyway.
    if (chosen_ || index >= options_.choices.size()) return;
    // Set before the action runs, so an action that leads back here can't start a second choice.
    chosen_ = true;
    tessomar::ctx().utils.print("[" + options_.title + "] <" + options_.choices[index].label + ">");
    if (options_.choices[index].action) options_.choices[index].action();
}

bool PlaceholderScene::onKey(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught ||
        !options_.back)
        return false;
    // The key is claimed even when a choice has already been made: a late back press then runs
    // nothing, yet is not passed on as unhandled.
    key.caught = true;
    tessomar::ctx().utils.print("[Back] " + options_.title + ".Back: " + options_.backLabel);
    if (!chosen_) {
        chosen_ = true;
        options_.back();
    }
    return true;
}

void PlaceholderScene::unbindEvents() {
    key_.reset();
    chosen_ = true;
}

void PlaceholderScene::onDestroy() {
    key_.reset();
    // A text may already have been destroyed by the time the scene goes, hence the check before
    // destroying it.
    for (auto& t : texts_)
        if (t->alive()) t->destroy();
    texts_.clear();
    if (group_) group_->removeSelf();
    group_.reset();
    Scene::onDestroy();
}

}  // namespace pb
