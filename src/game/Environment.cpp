/*
 * Builds a stage from its layout, drives it frame by frame and takes it down again. super() resets
 * the layer, fetches the layout and passes its entries to loadContent(), which fills the lists of
 * spawn points, images, items and groups and a dictionary by id. Animals then find a place through
 * the spawn point queries, while enterFrame() runs points and items. In a skippable stage the back
 * key, touches and the skip button share the flags skipButtonShown_ and skipped, which let skip()
 * run only once. onDestroy() empties the lists before it unloads the sheet.
 */
#include "game/Environment.h"

#include <algorithm>
#include <array>

#include "App.h"
#include "config/Debug.h"
#include "game/StageLayouts.h"
#include "game/items/StageItem.h"
#include "game/items/StageItems.h"
#include "hud/SmallButton.h"
#include "platform/Particles.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// Stands in for a layout that could not be read: it has the id but no content, so the rest of the
// setup runs and builds nothing.
StageLayout emptyLayout(const std::string& id) {
    StageLayout layout;
    layout.id = id;
    return layout;
}

}  // namespace

std::shared_ptr<Environment> Environment::create(const Options& options) {
    auto self = make<Environment>();
    self->super(options);
    return self;
}

void Environment::super(const Options& options) {
    layer_ = options.layer ? options.layer : &app().groups[Layer::Level];
    itemTable_ = options.items ? options.items : &StageItems::game();
    // A new stage undoes the cavern zoom of the one before.
    layer_->x = layer_->y = 0;
    layer_->xScale = layer_->yScale = 1;
    // An id, or a skippable flag, already set before this call wins over the option.
    if (!id) id = options.id;
    if (!skippable) skippable = options.skippable;
    doNotUnload = options.doNotUnload;
    skipped = false;

    StageLayouts& layouts = options.layouts ? *options.layouts : StageLayouts::game();
    const std::string layoutId = id.value_or(kDefaultLayout);
    try {
        definition = layouts.get(layoutId);
    } catch (const DataError& e) {
        definition = std::make_shared<const StageLayout>(emptyLayout(layoutId));
        buildFailed(e.what());
    }

    // Loaded ahead of the content, whose sprites are created in the loop below.
    if (definition->spritesheet) tessomar::Sprite::loadSheet(*definition->spritesheet);
    for (const auto& entry : definition->content) {
        // Caught inside the loop, so a bad entry costs only itself and the later ones are still
        // built.
        try {
            loadContent(entry);
        } catch (const DataError& e) {
            buildFailed(e.what());
        }
    }

    if (skippable) {
        // Starts hidden: a finished touch or the first back press brings it out.
        skipButton = own(
            SmallButton::create({.position = {295, 180},
                                 .group = &app().groups[Layer::Hud],
                                 .animation = "skip",
                                 .visible = false,
                                 .shake = true,
                                 .actionPerformed = callback(&Environment::skipButtonPressed)}));
        own(tessomar::ctx().platform.input().addRuntimeListener(
            "touch", callback<Environment>([](Environment& stage, platform::DisplayEvent& e) {
                return stage.touch(e);
            })));
    }
}

// A malformed layout or entry: said clearly, and the stage carries on without it.
void Environment::buildFailed(const std::string& message) {
    tessomar::ctx().utils.softError("[Environment] " + message);
}

// Files the built object in the list of its type and, when the entry has an id, in the dictionary
// too. A DataError thrown here leaves the entry out, and super() reports it.
void Environment::loadContent(const ContentEntry& entry) {
    const std::string& file = definition->file;
    std::optional<Built> built;
    switch (entry.type) {
        case ContentType::SpawnPoint: {
            // Numbered from 1 in layout order, to match getSpawnPoint(): with two points in the
            // list, the next one gets index 3.
            auto point = SpawnPoint::create({.record = *entry.spawnPoint,
                                             .index = static_cast<int>(spawnPoints.size()) + 1,
                                             .layer = layer_});
            spawnPoints.push_back(point);
            built = point;
            break;
        }
        case ContentType::Image: {
            const auto& image = *entry.image;
            // The image's own sprite set comes first, then the layout's; having neither is a data
            // error.
            const auto set = image.spriteSet ? image.spriteSet : definition->spriteSet;
            if (!set) throw DataError(file, entry.where, "an image needs a sprite set (spriteSet)");
            tessomar::Sprite::Options o;
            o.spriteSet = *set;
            o.animation = image.image;
            o.display.group = layer_;
            if (image.anchor) o.display.anchor = image.anchor->display();
            o.display.position = image.placedAt();
            o.display.rotation = image.rotation;
            o.display.scale = image.scale;
            o.display.opacity = image.opacity;
            o.display.visible = image.visible;
            auto sprite = tessomar::Sprite::create(o);
            images.push_back(sprite);
            built = sprite;
            break;
        }
        case ContentType::Item: {
            const auto& item = *entry.item;
            // A name the table does not know is an error in the layout, while a known type without
            // a maker only earns a printed line.
            if (!itemTable_->isType(item.itemType))
                throw DataError(file, entry.where + ".itemType",
                                "no item type \"" + item.itemType + "\"");
            const auto* make = itemTable_->find(item.itemType);
            if (!make) {
                // A type whose class is not built yet: the stage goes without it.
                tessomar::ctx().utils.print("[Environment] No item class for \"" + item.itemType +
                                            "\" (" + entry.where + ")");
                return;
            }
            const DataSource source{file};
            const Node parameters(&item.parameters, source, entry.where + ".parameters");
            auto made = (*make)(parameters, *layer_);
            if (!made) return;
            items.push_back(made);
            built = made;
            break;
        }
        case ContentType::Group: {
            auto group = platform::Group::create();
            // A group entry needs an id, which serves as the group's name and as its key.
            group->name = *entry.id;
            layer_->insert(group);
            groups[*entry.id] = group;
            built = group;
            break;
        }
        case ContentType::Avatar:
            // Returns early, so nothing is put in the dictionary here for an avatar.
            loadAvatar(entry);
            return;
    }
    // A later entry with the same id replaces the earlier one.
    if (entry.id && built) dictionary[*entry.id] = *built;
}

void Environment::hideAnimals() {
    for (const auto& point : spawnPoints) point->hideAnimal();
}

void Environment::flushAnimals() {
    for (const auto& point : spawnPoints) point->destroyAnimal();
}

// Indices count from 1, so index 1 reads element 0. Zero, a negative index or one past the last
// point gives null.
std::shared_ptr<SpawnPoint> Environment::getSpawnPoint(int index) const {
    if (index < 1 || index > static_cast<int>(spawnPoints.size())) return nullptr;
    return spawnPoints[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<SpawnPoint> Environment::findAvailableSpawnPoint(
    const SpawnPoint::Request& request) const {
    const auto& debug = app().config.debug;
    // In this debug mode only the configured point is tried. If it is taken or refuses the
    // request, the answer is null, with no other point as a fallback.
    if (debug.oneAnimal) {
        auto point = getSpawnPoint(debug.spawnPoint);
        return point && point->available && point->accept(request) ? point : nullptr;
    }
    // Few points: a small fixed buffer keeps the search free of allocations.
    std::array<SpawnPoint*, 32> candidates{};
    // Collects the free points that accept the request, up to the size of the buffer; further ones
    // are not considered.
    std::size_t n = 0;
    for (const auto& point : spawnPoints)
        if (point->available && point->accept(request) && n < candidates.size())
            candidates[n++] = point.get();
    if (n == 0) return nullptr;
    // Both bounds are included: three candidates draw from 0 to 2. With none, the function has
    // already returned, so the upper bound is never negative.
    const auto pick =
        static_cast<std::size_t>(tessomar::ctx().platform.randomInt(0, static_cast<long>(n) - 1));
    return std::static_pointer_cast<SpawnPoint>(candidates[pick]->shared_from_this());
}

std::optional<int> Environment::flyingCapacity() const {
    return definition ? definition->flyingCapacity : std::nullopt;
}

// At scale 2 with this offset, a layer point (x, y) ends at (2x - 320, 2y - 50). The point (320,
// 50) therefore stays where it is and the picture grows around it.
void Environment::zoomOnCavern(std::function<void()> onZoomEnd) {
    tnt::TransitionParams params;
    params.time = 3500;
    params.transition = platform::easing::inOutQuad;
    params.properties = {{"x", -320}, {"y", -50}, {"xScale", 2}, {"yScale", 2}};
    // Holds the stage weakly: the tween does not keep it alive, and onZoomEnd is not called once
    // the stage is gone.
    params.onEnd = [self = weakSelf<Environment>(), onZoomEnd = std::move(onZoomEnd)](
                       const platform::TweenTarget&, const tnt::TransitionInfo&) {
        if (self.lock() && onZoomEnd) onZoomEnd();
    };
    // A zoom under way stops before the next starts from where it left the layer.
    own(zoom_, [&] { return tnt::newTransition(*layer_, std::move(params)); });
}

// Takes two presses: the first only shows the button, the second skips. If a touch has already
// brought the button out, one press is enough. False means the stage did not use the press.
bool Environment::back() {
    if (!skippable || skipped) return false;
    auto& utils = tessomar::ctx().utils;
    if (!skipButtonShown_) {
        utils.print("[Back] Environment.Back: Show skip button");
        showSkipButton();
    } else {
        utils.print("[Back] Environment.Back: Skip");
        // Set before skip() runs, so a press or tap arriving from inside it finds the stage
        // already skipped.
        skipped = true;
        hideSkipButton();
        skip();
    }
    return true;
}

void Environment::skipButtonPressed() {
    if (!skippable || skipped) return;
    skipped = true;
    hideSkipButton();
    skip();
}

// Closes the way to skip() without calling it. With both flags changed, back() returns false and
// touches no longer bring the button out.
void Environment::disableSkippable() {
    if (!skippable) return;
    hideSkipButton();
    skippable = false;
    skipped = true;
}

bool Environment::touch(const platform::DisplayEvent& event) {
    if (event.phase == platform::TouchPhase::Ended && skippable && !skipped) showSkipButton();
    return false;  // the touch goes on to the gestures
}

// The flag keeps repeated touches from starting the show again. It changes even when the button is
// gone, so back() still moves on to its second step.
void Environment::showSkipButton() {
    if (skipButtonShown_) return;
    skipButtonShown_ = true;
    if (skipButton && skipButton->alive()) skipButton->show();
}

void Environment::hideSkipButton() {
    if (!skipButtonShown_) return;
    skipButtonShown_ = false;
    if (skipButton && skipButton->alive()) skipButton->hide();
}

void Environment::enterFrame(const Frame& frame) {
    // Goes by index and reads the size each round, because a frame may change the list. The copied
    // pointer keeps the point alive until its own call returns.
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        auto point = spawnPoints[i];  // a frame may end the stage's lists
        if (point->alive()) point->enterFrame(frame);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto item = items[i];
        if (item->alive() && item->hasEnterFrame()) item->enterFrame(frame);
    }
}

// Each element is asked whether it is alive first, since it may have been destroyed before the
// stage. The sheet is unloaded only after the sprites are destroyed, and stays loaded with
// doNotUnload.
void Environment::onDestroy() {
    // Every particle and free-standing effect goes with the stage, whoever sent it.
    auto& fw = tessomar::ctx();
    fw.platform.particles().clear();
    fw.bus.send(tessomar::PurgeRogueElements{});
    for (const auto& image : images)
        if (image->alive()) image->destroy();
    for (const auto& item : items)
        if (item->alive()) item->destroy();
    for (const auto& point : spawnPoints)
        if (point->alive()) point->destroy();
    // With whatever others put in them.
    for (const auto& [name, group] : groups) group->removeSelf();
    images.clear();
    items.clear();
    spawnPoints.clear();
    groups.clear();
    dictionary.clear();
    if (!doNotUnload && definition && definition->spritesheet)
        tessomar::Sprite::unloadSheet(*definition->spritesheet);
    Object::onDestroy();
}

}  // namespace pb
