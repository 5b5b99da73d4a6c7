/*
 * Builds the animal that accompanies the avatar and keeps its sprite and shadow in step with where
 * it stands. lookOf() holds the measures that creation, the shadow and walkingLeft() all read, so
 * a kind is adjusted in one place. Sprite and shadow move separately: after setPosition() the
 * caller must also place the shadow, through followShadow() or setShadowPosition().
 */
#include "game/ending/Companion.h"

#include "game/Dovu.h"

namespace pb {

using tessomar::vec2;

std::optional<CompanionKind> companionOf(Difficulty difficulty, bool noAnimals) {
    if (noAnimals) return std::nullopt;
    switch (difficulty) {
        case Difficulty::Hard:
            return CompanionKind::Dog;
        case Difficulty::Nightmare:
            return CompanionKind::Slug;
        default:
            return std::nullopt;
    }
}

// Both looks live until the program ends, so the reference may be kept. Whatever is not Dog gets
// the slug's look; a third kind would need its own branch.
const CompanionLook& lookOf(CompanionKind kind) {
    static const CompanionLook dog{.spriteSet = "dog",
                                   .shadowScale = {0.75, 0.75},
                                   .place = {70, -23},
                                   .shadowOffset = {6, 19},
                                   .face = "success"};
    static const CompanionLook slug{.spriteSet = "slug",
                                    .shadowScale = {1.2, 0.8},
                                    .place = {100, -25},
                                    .shadowOffset = {2, 22},
                                    .face = "sick"};
    return kind == CompanionKind::Dog ? dog : slug;
}

std::shared_ptr<Companion> Companion::create(const Options& o) {
    auto self = make<Companion>();
    self->kind = o.kind;
    self->position = o.position;
    const auto& look = lookOf(o.kind);
    self->shadow =
        self->own(tessomar::Sprite::create({.spriteSet = "shadow",
                                            .animation = "black",
                                            .display = {.group = o.group,
                                                        .position = o.position + look.shadowOffset,
                                                        .scale = look.shadowScale,
                                                        .opacity = kShadowOpacity}}));
    self->sprite = self->own(
        tessomar::Sprite::create({.spriteSet = std::string(look.spriteSet),
                                  .animation = o.animation,
                                  .display = {.group = o.group, .position = o.position}}));
    return self;
}

void Companion::play(const std::string& animation) {
    sprite->play(animation);
}

// Y grows downwards, so the rise is subtracted: (155, 160) with a rise of 10 draws the sprite at
// (155, 150). `position` keeps (155, 160), which leaves followShadow() on the ground during a hop.
void Companion::setPosition(const vec2& p, double rise) {
    position = p;
    sprite->setPosition(p - vec2(0, rise));
}

void Companion::followShadow() {
    setShadowPosition(position + lookOf(kind).shadowOffset);
}

void Companion::setShadowPosition(const vec2& p) {
    shadow->setPosition(p);
}

// The caller takes over both objects. Without a kind the companion is null and the avatar keeps
// its neutral head.
WalkingPair walkingLeft(platform::Group& group, const vec2& at, bool glitch,
                        const std::optional<CompanionKind>& kind) {
    WalkingPair pair;
    pair.dovu = Dovu::create({.position = at,
                              .group = &group,
                              .reverse = true,
                              .body = "walking",
                              .head = "neutral",
                              .glitch = glitch});
    if (!kind) return pair;
    const auto& look = lookOf(*kind);
    // The offset points right, behind an avatar facing left: from (320, 177) the dog starts at
    // (390, 154) and the slug at (420, 152).
    pair.companion =
        Companion::create({.kind = *kind, .group = &group, .position = at + look.place});
    pair.dovu->setHead(std::string(look.face));
    return pair;
}

}  // namespace pb
