#include "game/animals/AnimalSprites.h"

#include "sfx/DestroyedFlower.h"
#include "sfx/Glitch.h"

namespace pb::animalSprites {

namespace {

const tessomar::vec2 kGlitchOffset{0, -15};

}  // namespace

void dress(tessomar::Sprite& sprite, platform::Group& group, const AnimalOptions& o,
           std::optional<std::string>& attachment, std::shared_ptr<Glitch>& glitch) {
    if (o.attachment) {
        sprite.attach(*o.attachment);
        attachment = o.attachment;
    }
    if (o.glitch) {
        glitch = Glitch::create({.group = &group, .position = kGlitchOffset});
        glitch->stop();
    }
}

void dropAttachment(tessomar::Sprite* sprite, std::optional<std::string>& attachment) {
    if (!attachment || !sprite) return;
    if (const auto flower = sprite->getAttachment(*attachment))
        DestroyedFlower::create({.position = flower->getWorldCoordinates()});
    sprite->detach(*attachment);
    attachment.reset();
}

std::shared_ptr<tessomar::Sprite> handOver(tessomar::Slot<tessomar::Sprite>& sprite,
                                           tessomar::ListenerId& listener) {
    auto out = sprite.release();
    if (out && listener && out->alive()) out->removeEventListener("tessomarSprite", listener);
    listener = 0;
    return out;
}

}  // namespace pb::animalSprites
