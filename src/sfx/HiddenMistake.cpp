#include "sfx/HiddenMistake.h"

#include <optional>
#include <utility>
#include <vector>

#include "App.h"
#include "config/Hud.h"
#include "game/RogueTracker.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// The sprites of ended marks, off the stage and still, for the next escape:
// making them again was most of what an escape cost. The game's rogue tracker
// owns the pool, so it ends with the game.
class MarkPool : public tessomar::Object {
public:
    struct Marks {
        std::shared_ptr<tessomar::Sprite> hidden, astonishment;

        bool alive() const {
            return hidden && astonishment && hidden->alive() && astonishment->alive();
        }
        // What is left of them goes.
        void destroy() const {
            for (auto* sprite : {hidden.get(), astonishment.get()})
                if (sprite && sprite->alive()) sprite->destroy();
        }
    };

    // The pool of the game's tracker for that layer; nothing without a tracker.
    static MarkPool* find(platform::Group& layer, bool create);

    std::optional<Marks> take(bool lcdHandheld);
    void give(bool lcdHandheld, Marks marks);

protected:
    // The marks waiting come and go: the lists, not `own`, know which are left.
    void onDestroy() override {
        dropWaiting();
        Object::onDestroy();
    }

private:
    void dropWaiting();

    const RogueTracker* tracker_ = nullptr;
    std::weak_ptr<platform::DisplayObject> layer_;
    std::shared_ptr<platform::Group> shelf_ = platform::Group::create();  // off the stage
    std::vector<Marks> waiting_[2];  // the plain look, the handheld look
};

// The tracker owns the pool; this only finds it again.
std::weak_ptr<MarkPool> gPool;

MarkPool* MarkPool::find(platform::Group& layer, bool create) {
    if (!hasApp()) return nullptr;
    const auto& tracker = app().rogueTracker;
    if (!tracker || !tracker->alive()) return nullptr;
    auto pool = gPool.lock();
    if (!pool || !pool->alive() || pool->tracker_ != tracker.get()) {
        if (!create) return nullptr;
        pool = make<MarkPool>();
        pool->tracker_ = tracker.get();
        tracker->own(pool);
        gPool = pool;
    }
    if (pool->layer_.lock().get() != &layer) {
        pool->dropWaiting();  // they belong to a layer that went
        pool->layer_ = layer.shared_from_this();
    }
    return pool.get();
}

std::optional<MarkPool::Marks> MarkPool::take(bool lcdHandheld) {
    auto& waiting = waiting_[lcdHandheld ? 1 : 0];
    while (!waiting.empty()) {
        Marks marks = std::move(waiting.back());
        waiting.pop_back();
        if (marks.alive()) return marks;
    }
    return std::nullopt;
}

void MarkPool::give(bool lcdHandheld, Marks marks) {
    if (!marks.alive()) {
        marks.destroy();
        return;
    }
    for (auto* sprite : {marks.hidden.get(), marks.astonishment.get()}) {
        // Paused with its image still, so the game's pause and resume leave it so.
        sprite->image().pause();
        sprite->pause();
        shelf_->insert(sprite->getDisplayGroup().shared_from_this());
    }
    waiting_[lcdHandheld ? 1 : 0].push_back(std::move(marks));
}

void MarkPool::dropWaiting() {
    for (auto& waiting : waiting_) {
        for (const auto& marks : waiting) marks.destroy();
        waiting.clear();
    }
}

// A waiting mark shows again as a new one would: at the top of the layer, its
// animation from the first frame at the normal speed.
void showAgain(tessomar::Sprite& sprite, platform::Group& layer, const char* animation) {
    layer.insert(sprite.getDisplayGroup().shared_from_this());
    sprite.setTimeScale(1);
    sprite.play(animation);
}

}  // namespace

std::weak_ptr<HiddenMistake> HiddenMistake::create(const Options& o) {
    if (vibrate) tessomar::ctx().platform.vibrate();
    auto self = make<HiddenMistake>();
    self->lcdHandheld_ = o.lcdHandheld;
    auto& layer = effects::layer(Layer::Mistakes);
    auto* pool = MarkPool::find(layer, true);
    if (auto marks = pool ? pool->take(o.lcdHandheld) : std::nullopt) {
        self->hidden_ = std::move(marks->hidden);
        self->astonishment_ = std::move(marks->astonishment);
        self->hidden_->setPosition(o.position);
        showAgain(*self->hidden_, layer, "hidden");
        self->astonishment_->setPosition(o.position);
        self->astonishment_->setRotation(o.rotation);
        showAgain(*self->astonishment_, layer, "astonishment");
    } else {
        const std::string set = o.lcdHandheld ? "lcd_mistake" : "mistake";
        self->hidden_ =
            tessomar::Sprite::create({.spriteSet = set,
                                      .animation = "hidden",
                                      .display = {.group = &layer, .position = o.position}});
        self->astonishment_ = tessomar::Sprite::create(
            {.spriteSet = set,
             .animation = "astonishment",
             .display = {
                 .group = &layer, .anchor = "bc", .position = o.position, .rotation = o.rotation}});
    }
    self->endAfter(app().config.hud.mistake.astonishmentDuration);
    self->becomeRogue();
    return self;
}

void HiddenMistake::onDestroy() {
    MarkPool::Marks marks{std::move(hidden_), std::move(astonishment_)};
    // The layer is asked for softly: a teardown may come after the layers went.
    auto* layer = hasApp() ? app().groups.get(Layer::Mistakes) : nullptr;
    if (auto* pool = layer ? MarkPool::find(*layer, false) : nullptr)
        pool->give(lcdHandheld_, std::move(marks));
    else
        marks.destroy();
    Effect::onDestroy();
}

}  // namespace pb
