/*
 * Loads sprite sheets into a process-wide registry and runs the sprites that play animations from
 * them. loadSheet reads a sheet's descriptor and image, and buildSet turns the catalogue's
 * animations into platform sequences. super finds the sprite's set, loading its sheet if need be,
 * and start picks a sequence; the image's frame events then reach the handler sprite, which counts
 * passes, ends, hides or destroys the sprite, notifies listeners and moves attachments. setup
 * comes first, as it replaces the paths and catalogue and empties the registry. A sprite shares
 * ownership of its set, so unloading a sheet does not take it away.
 */
#include "tessomar/Sprite.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/JsonLimits.h"
#include "tessomar/Context.h"
#include "tessomar/internal/FrameNames.h"

namespace tessomar {

namespace {

// The module half of Sprite: one per process.
struct Module {
    std::string imagePath;
    std::string datapath;
    std::shared_ptr<const SpriteCatalogue> catalogue;
    // An unloaded sheet stays here as false, so presence alone does not mean loaded; isLoaded
    // checks the value as well.
    std::map<std::string, bool> loaded;
    SpriteSets sets;
};

Module& module() {
    static Module m;
    return m;
}

// What one sheet's JSON file gives: the rectangles handed to the image loader, and frame names
// mapped to frame numbers that count from 1.
struct Descriptor {
    platform::SheetInfo info;
    std::unordered_map<std::string, int> frameIndex;
};

[[noreturn]] void badDescriptor(const std::string& file, const std::string& key,
                                const std::string& expected) {
    throw std::runtime_error("Bad imageSheet descriptor " + file + ": " + key + ": expected " +
                             expected);
}

// Takes JSON integers alone: 12 passes, while 12.0 and "12" are refused. Callers make sure that j
// is an object.
int wholeNumber(const nlohmann::json& j, const std::string& key, const std::string& file) {
    if (!j.contains(key) || !j[key].is_number_integer()) badDescriptor(file, key, "a whole number");
    return j[key].get<int>();
}

Descriptor readDescriptor(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("imageSheet descriptor not found (" + file + ")");
    std::ostringstream text;
    text << in.rdbuf();
    // The text is checked before the parser sees it. Comments are allowed here, so the parse below
    // is told to skip them too.
    if (const auto problem = platform::JsonLimits::checkText(text.str(), /*comments=*/true))
        throw std::runtime_error("Bad imageSheet descriptor " + file + ": " + problem->what +
                                 " at " + problem->where());
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error("Bad imageSheet descriptor " + file + ": " +
                                 platform::JsonLimits::cut(e.what(), 160));
    }
    if (!doc.is_object() || !doc.contains("sheet") || !doc["sheet"].is_object())
        badDescriptor(file, "sheet", "an object");
    const auto& sheet = doc["sheet"];
    Descriptor d;
    d.info.contentWidth = wholeNumber(sheet, "sheetContentWidth", file);
    d.info.contentHeight = wholeNumber(sheet, "sheetContentHeight", file);
    if (!sheet.contains("frames") || !sheet["frames"].is_array())
        badDescriptor(file, "sheet.frames", "a list of rectangles");
    for (std::size_t i = 0; i < sheet["frames"].size(); ++i) {
        const auto& r = sheet["frames"][i];
        const std::string key = "sheet.frames[" + std::to_string(i) + "]";
        if (!r.is_object()) badDescriptor(file, key, "{x, y, width, height}");
        // The rectangle's key is joined to the file name, so an error says which frame of the
        // sheet is wrong.
        d.info.frames.push_back({wholeNumber(r, "x", file + " " + key),
                                 wholeNumber(r, "y", file + " " + key),
                                 wholeNumber(r, "width", file + " " + key),
                                 wholeNumber(r, "height", file + " " + key)});
    }
    if (!doc.contains("frameIndex") || !doc["frameIndex"].is_object())
        badDescriptor(file, "frameIndex", "a map of frame names to numbers");
    // The frames must be read before the names, because this count is the upper limit for a frame
    // number. With 12 frames, 1 and 12 pass while 0 and 13 are refused; with no frames, any named
    // entry fails.
    const int count = static_cast<int>(d.info.frames.size());
    for (const auto& [name, n] : doc["frameIndex"].items()) {
        if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > count)
            badDescriptor(file, "frameIndex." + name,
                          "a frame number from 1 to " + std::to_string(count));
        d.frameIndex.emplace(name, n.get<int>());
    }
    return d;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Builds a set's sequences and options; frame names the descriptor lacks
// show frame 1 (the "_sprite_missing" image) and are collected in `missing`.
std::shared_ptr<SpriteSetRecord> buildSet(const std::string& sheetName, const SpriteSetDef& def,
                                          const Descriptor& descriptor,
                                          std::shared_ptr<const platform::ImageSheet> imageSheet,
                                          std::vector<std::string>& missing) {
    // An animation yields one platform sequence per suffix but a single options entry under its
    // plain name. That is why start looks options up by name and adds the suffix just for the
    // sequence.
    auto record = std::make_shared<SpriteSetRecord>();
    record->name = def.name;
    record->sheet = sheetName;
    record->imageSheet = std::move(imageSheet);
    auto sequences = std::make_shared<platform::SpriteSequences>();
    for (const auto& anim : def.animations) {
        AnimationOptions options;
        for (const auto& suffix : anim.suffixes()) {
            platform::SpriteSequence seq;
            seq.name = anim.name + suffix;
            // Periods are in seconds and the platform's times in milliseconds, so 0.5 becomes 500.
            // An animation without a period gets 1 ms.
            seq.timeMs = anim.period ? *anim.period * 1000 : 1;
            const auto base = frameBaseName(def.name, anim.name, suffix);
            for (const auto& name : sequenceFrameNames(base, anim.rule())) {
                const auto it = descriptor.frameIndex.find(name);
                if (it == descriptor.frameIndex.end()) {
                    // Several animations can use the same absent frame; it is listed once so that
                    // the warning stays short.
                    if (std::find(missing.begin(), missing.end(), name) == missing.end())
                        missing.push_back(name);
                    seq.frames.push_back(1);
                } else {
                    seq.frames.push_back(it->second);
                }
            }
            // Overwritten for each suffix, so the options end up with the frames of the last one.
            options.frames = seq.frames;
            sequences->push_back(std::move(seq));
        }
        options.loopCount = anim.loopCount;
        options.randomStartFrame = anim.randomStartFrame;
        options.variations = anim.variations;
        for (const auto& [name, pose] : anim.attachments) options.attachments.emplace(name, pose);
        record->animationOptions.emplace(anim.name, std::move(options));
    }
    record->animations = std::move(sequences);
    return record;
}

// A set in the registry, or the one sheet that defines it loaded now. A set
// that several sheets define ("stage", "transition") is only ever answered by
// the sheet that was loaded for it.
std::shared_ptr<const SpriteSetRecord> lookupSet(const std::string& set) {
    auto& m = module();
    // The registry answers first, which is how loading a particular sheet beforehand settles a
    // name that several sheets share.
    if (auto it = m.sets.find(set); it != m.sets.end()) return it->second;
    if (m.catalogue) {
        const auto sheets = m.catalogue->sheetsDefining(set);
        if (sheets.size() == 1) {
            Sprite::loadSheet(sheets.front()->name);
        } else if (sheets.size() > 1) {
            std::vector<std::string> names;
            for (const auto* s : sheets) names.push_back(s->name);
            ctx().utils.print("[Sprite] SpriteSet " + set + " is in several sheets (" +
                              joined(names) + "): load the one meant first");
        }
        // Looked up again because loadSheet fills the registry as a side effect. With several
        // candidate sheets nothing was loaded, so the search fails again and the throw below
        // follows the printed hint.
        if (auto it = m.sets.find(set); it != m.sets.end()) return it->second;
    }
    throw std::runtime_error("Undefined spriteSet: " + set);
}

std::shared_ptr<const platform::MaskImage> maskImage(const std::string& file) {
    // Weak entries let sprites with the same mask share one image without the cache keeping it in
    // memory. Once the last user lets go, the lock fails and the file is loaded again. Failures
    // are not remembered, so a later call tries again.
    static std::map<std::string, std::weak_ptr<const platform::MaskImage>> cache;
    if (auto it = cache.find(file); it != cache.end())
        if (auto mask = it->second.lock()) return mask;
    std::string error;
    std::shared_ptr<const platform::MaskImage> mask = platform::MaskImage::load(file, error);
    if (!mask) {
        // The prefix is 19 characters long, so cutting 20 drops it together with the character
        // that follows.
        if (error.rfind("Cannot decode image", 0) == 0)
            throw std::runtime_error("Mask cannot be decoded " + error.substr(20));
        throw std::runtime_error("Mask not found (" + file + ")");
    }
    cache[file] = mask;
    return mask;
}

// The attachment groups are made with the first attachment on their side:
// most sprites have none, and every node costs the frame's walk.
platform::Group& attachmentGroup(std::shared_ptr<platform::Group>& slot, platform::Group& own,
                                 bool back, bool visible) {
    if (!slot) {
        slot = platform::Group::create();
        slot->isVisible = visible;
        // Back attachments lie under the image, front ones above it.
        if (back)
            own.insert(0, slot);
        else
            own.insert(slot);
    }
    return *slot;
}

// Frames count from 1, so frame 3 reads index 2, and a frame below 1 reads index 0. A list shorter
// than the animation gives its first entry for the frames it lacks: with one entry, frame 5 reads
// index 4, which is outside, and gets entry 0. The list must not be empty; callers check that.
template <class T>
const T& perFrame(const std::vector<T>& list, int frame) {
    const auto i = static_cast<std::size_t>(std::max(frame, 1) - 1);
    return i < list.size() ? list[i] : list.front();
}

}  // namespace

// Forgets which sheets were loaded, so they have to be loaded again with the new paths. Sprites
// already made keep their own set.
void Sprite::setup(const Setup& s) {
    auto& m = module();
    m.imagePath = s.imagePath;
    m.datapath = s.datapath;
    m.catalogue = s.animationData;
    m.loaded.clear();
    m.sets.clear();
}

std::string Sprite::descriptorPath(const std::string& sheet) {
    const auto& prefix = module().datapath;
    // A prefix with a slash is a folder and is used as it stands. Otherwise the whole name is a
    // dotted path: "data.sheets." and "hero" give "data/sheets/hero.json". Dots in the sheet name
    // turn into folders in that case too.
    if (prefix.find('/') != std::string::npos) return prefix + sheet + ".json";
    std::string path = prefix + sheet;
    std::replace(path.begin(), path.end(), '.', '/');
    return path + ".json";
}

void Sprite::loadSheet(const std::string& sheet) {
    auto& m = module();
    // Makes repeated loads harmless, so callers need not track what is loaded.
    if (isLoaded(sheet)) return;
    // Whoever named it, a sheet's files stay inside the asset folder.
    if (const auto problem = platform::relativePathProblem(sheet, '.'); !problem.empty())
        throw std::runtime_error("bad spriteSheet name " +
                                 platform::JsonLimits::shortDump(nlohmann::json(sheet), 40) + ": " +
                                 problem);
    ctx().utils.print("[Sprite] Load spriteSheet   " + sheet);
    // Steps that can throw come before the registry is touched. A missing or bad file therefore
    // leaves the sheet unloaded, and the next call tries again.
    const Descriptor descriptor = readDescriptor(descriptorPath(sheet));
    const std::string imageFile = m.imagePath + sheet + ".png";
    std::string error;
    std::shared_ptr<const platform::ImageSheet> imageSheet = platform::ImageSheet::load(
        imageFile, descriptor.info, ctx().platform.imageScaleFactor(), error);
    if (!imageSheet) {
        if (error.rfind("Cannot load image", 0) == 0)
            throw std::runtime_error("imageSheet not found (" + imageFile + ")");
        if (error.rfind("Cannot decode image", 0) == 0)
            throw std::runtime_error("imageSheet cannot be decoded " + error.substr(20));
        throw std::runtime_error(error);
    }

    // The whole sheet goes in before any soft error raises, so a raise in the
    // simulator never leaves it half loaded.
    std::vector<std::string> problems;
    std::vector<std::string> missing;
    if (const SheetDef* def = m.catalogue ? m.catalogue->findSheet(sheet) : nullptr) {
        for (const auto& set : def->sets) {
            // The later sheet wins: the entry is replaced after the warning is noted, and the new
            // record names this sheet as its owner.
            if (m.sets.count(set.name))
                problems.push_back("[Warning] Error while loading spritesheet " + sheet + ": " +
                                   "SpriteSet " + set.name + " already defined.");
            m.sets[set.name] = buildSet(sheet, set, descriptor, imageSheet, missing);
        }
    }
    // Set before the warnings go out, so a soft error that raises still leaves the sheet marked as
    // loaded and a second call does not load it twice.
    m.loaded[sheet] = true;
    if (!missing.empty())
        problems.push_back("[Warning] Frames missing from spritesheet " + sheet +
                           ", shown as _sprite_missing: " + joined(missing));
    for (const auto& p : problems) ctx().utils.softError(p);
}

// Loads in the order given. A sheet that throws stops the loop, and the ones before it stay
// loaded.
void Sprite::loadSheets(const std::vector<std::string>& sheets) {
    for (const auto& s : sheets) loadSheet(s);
}

void Sprite::unloadSheet(const std::string& sheet) {
    auto& m = module();
    if (!isLoaded(sheet)) return;
    ctx().utils.print("[Sprite] Unload spriteSheet " + sheet);
    // Goes by the sheet noted in the record, not by the catalogue's list. If sheet B has replaced
    // a set that A also defines, unloading A leaves B's set in place.
    std::erase_if(m.sets, [&](const auto& e) { return e.second->sheet == sheet; });
    m.loaded[sheet] = false;
}

void Sprite::unloadSheets(const std::vector<std::string>& sheets) {
    for (const auto& s : sheets) unloadSheet(s);
}

// Names are collected first, so the map is not walked while unloadSheet writes to it. Paths and
// catalogue stay, so sheets can be loaded again without another setup.
void Sprite::tearDown() {
    std::vector<std::string> loaded;
    for (const auto& [name, isOn] : module().loaded)
        if (isOn) loaded.push_back(name);
    unloadSheets(loaded);
}

const SpriteSets& Sprite::getSets() {
    return module().sets;
}

bool Sprite::isLoaded(const std::string& sheet) {
    const auto& loaded = module().loaded;
    const auto it = loaded.find(sheet);
    return it != loaded.end() && it->second;
}

std::shared_ptr<Sprite> Sprite::create(const Options& options) {
    auto self = make<Sprite>();
    self->super(options);
    return self;
}

void Sprite::super(const Options& o) {
    spriteSet_ = o.spriteSet;
    autoHide = o.autoHide;
    autoDestroy = o.autoDestroy;
    loopCount_ = 0;
    timescale_ = o.timescale;
    // The set first: an unknown set stops here, before anything is on the screen.
    set_ = lookupSet(spriteSet);
    // A plain pointer into the set; it stays valid because set_ keeps the record alive.
    animationOptions_ = &set_->animationOptions;

    group = platform::Group::create();
    group->name = kGroupName;
    if (o.display.group) o.display.group->insert(group);

    image_ = platform::SpriteObject::create(set_->imageSheet, set_->animations);
    image_->name = spriteSet;  // what draw records and the layout check call it
    displayObject_ = image_;
    // With toBack the own group goes to the bottom of its parent, so back
    // attachments stay behind the image.
    TessomarDisplayObject::super(o.display);
    // Comes after the base setup, because a fixed mask works out its offset from the sprite's
    // position.
    if (o.mask) setMask(*o.mask);
    // Attachment poses count from the image's top left corner, and this is the share of the size
    // between that corner and the position. Without an anchor the centre is assumed.
    attachmentPositionFactor = o.display.anchor ? anchor : vec2{0.5, 0.5};
    updateSize();
    if (o.animation) play(*o.animation);

    pauseSubscription_ = ctx().bus.on<SpritePause>(callback(&Sprite::spritePause));
    speedSubscription_ = ctx().bus.on<SpriteChangeSpeed>(callback(&Sprite::spriteChangeSpeed));
    // Added last, so whatever the image sends while it is set up and first played does not reach
    // the handler.
    imageListener_ = image_->addEventListener(
        "sprite", callback<Sprite>([](Sprite& s, platform::DisplayEvent& e) {
            s.sprite(e);
            return false;
        }));
}

void Sprite::updateSize() {
    width_ = image_->width();
    height_ = image_->height();
}

void Sprite::play() {
    start(std::nullopt, PlayOptions{});
}

void Sprite::play(const std::string& name) {
    play(name, PlayOptions{});
}

void Sprite::play(const std::string& name, const PlayOptions& o) {
    start(name, o);
}

// Without a name the image goes on with its present sequence and options. An unknown name raises a
// soft error and, if that returns, also leaves the earlier sequence and options in use.
void Sprite::start(const std::optional<std::string>& name, const PlayOptions& o) {
    animation_ = name;
    resume();
    if (name) {
        const auto it = set_->animationOptions.find(*name);
        if (it == set_->animationOptions.end()) {
            ctx().utils.softError("Undefined sprite animation: " + *name + " of " + spriteSet);
        } else {
            currentAnimationOptions_ = &it->second;
            std::string sequence = *name;
            const auto& variations = it->second.variations;
            if (!variations.empty())
                sequence += variations[static_cast<std::size_t>(
                    ctx().platform.randomInt(0, static_cast<long>(variations.size()) - 1))];
            image_->setSequence(sequence);
            // An explicit frame wins over a random start. Both come after setSequence, since the
            // frame count belongs to the sequence just chosen.
            if (o.frame)
                image_->setFrame(*o.frame);
            else if (it->second.randomStartFrame)
                image_->setFrame(
                    static_cast<int>(ctx().platform.randomInt(1, image_->numFrames())));
        }
    }
    image_->play();
    isAnimating_ = true;
    loopCount_ = 0;
    updateSize();
    // The two flags differ: autoDestroy can be switched on here and then stays on for later plays,
    // while autoHideOnce is set afresh by each play.
    if (o.autoDestroy) autoDestroy = true;
    autoHideOnce = o.autoHide;
    repositionAttachments();
}

bool Sprite::imageGone() const {
    return !image_ || image_->removed() || !group || group->removed();
}

void Sprite::pause() {
    if (imageGone()) {
        ctx().utils.softError("[Tessomar:Sprite] Impossible to pause sprite " + spriteSet +
                              (animation ? ":" + *animation : "") +
                              ", display object does not exists");
        return;
    }
    // A second pause keeps what the first one found, so resume still plays.
    if (paused_) return;
    paused_ = true;
    // Remembers whether the image was really running. A sprite resting on its last frame has a
    // paused image, so false is stored here and the matching resume does not start it again.
    isAnimating_ = image_->isPlaying();
    image_->pause();
}

// Also clears the pause when the image is not restarted, so the next pause looks at the image
// afresh.
void Sprite::resume() {
    paused_ = false;
    if (isAnimating) image_->play();
}

void Sprite::setFrame(int frame) {
    image_->setFrame(frame);
    updateSize();
}

int Sprite::getFrame() const {
    return image_->frame();
}

void Sprite::setTimeScale(double factor) {
    image_->setTimeScale(factor);
}

void Sprite::sprite(const platform::DisplayEvent& e) {
    const int frame = image_->frame();
    updateSize();
    using platform::SpritePhase;
    std::optional<SpritePhase> notice;
    bool wrapped = false;
    if (e.spritePhase == SpritePhase::Next) {
        // A step that does not move forward means the sequence began again. After frame 6, frame 1
        // counts as the end of a pass even though the event says "next"; 7 would be an ordinary
        // step.
        if (frame <= lastFrame)
            wrapped = true;
        else
            notice = SpritePhase::Next;
    } else if (e.spritePhase == SpritePhase::Began) {
        notice = SpritePhase::Began;
    }
    if (e.spritePhase == SpritePhase::Loop || wrapped) {
        ++loopCount_;
        // With a loop count of 2, the first wrap gives 1, still below 2, so "loop" is sent; the
        // second gives 2 and the animation ends. A count of 0, or no options yet, repeats without
        // end.
        const int passes = currentAnimationOptions_ ? currentAnimationOptions_->loopCount : 0;
        if (passes == 0 || loopCount < passes) {
            notice = SpritePhase::Loop;
        } else if (autoDestroy) {
            destroy();
            // Returns at once, because onDestroy has run and the code below would use the image
            // and notify listeners.
            return;
        } else if (autoHide || autoHideOnce) {
            // Hiding sends no notice, neither "loop" nor "ended". The one-time flag is then spent,
            // so it does not hide the sprite again at a later pass.
            hide();
            autoHideOnce = false;
        } else {
            notice = SpritePhase::Ended;
            // By now the image may already show the first frame of a new pass. Going back to the
            // frame before the wrap leaves the animation resting on its end.
            image_->setFrame(lastFrame);
            image_->pause();
            updateSize();
        }
    }
    // After "ended" the frame on show is the pass's last one, and so is lastFrame.
    lastFrame_ = notice == SpritePhase::Ended ? image_->frame() : frame;
    if (!notice) return;
    notify(*notice);
    // A listener may have destroyed the sprite during the notice, so it must still be alive before
    // its attachments are touched.
    if (alive() && (notice == SpritePhase::Next || notice == SpritePhase::Loop))
        repositionAttachments();
}

void Sprite::notify(platform::SpritePhase phase) {
    DisplayEvent e;
    e.name = "tessomarSprite";
    e.spritePhase = phase;
    e.frame = image_->frame();
    e.time = ctx().platform.millis();
    e.object = image_.get();
    dispatchEvent(e);
}

void Sprite::spritePause(const SpritePause& e) {
    if (e.status)
        pause();
    else
        resume();
}

void Sprite::spriteChangeSpeed(const SpriteChangeSpeed& e) {
    // Worked out from the sprite's own scale, so events do not build up: with a scale of 2, an
    // event of 0.5 gives 1, and a second such event gives 1 again.
    image_->setTimeScale(timescale * e.timeScale);
}

void Sprite::setPosition(const vec2& p) {
    TessomarDisplayObject::setPosition(p);
    if (attachmentsCount_ > 0) repositionAttachmentsGroup();
    // The mask's place is relative to the image, so it has to move against the sprite to stay
    // still on the screen. With the mask at x 10 and the sprite at x 100 the offset is 110; moving
    // the sprite to 120 puts the mask at -10, which is again 110 on the screen.
    if (fixedMask_) setMaskPosition(maskOffsetPosition_ - p);
}

// The own group carries the opacity for the image and the attachments alike,
// so the attachment groups stay opaque and nothing is faded twice.
void Sprite::setOpacity(double o) {
    TessomarDisplayObject::setOpacity(o);
}

void Sprite::setVisible(bool visible) {
    // The attachment groups lie beside the image, not under it, so their flag is set separately. A
    // group not made yet takes the sprite's visibility when attachmentGroup creates it.
    for (auto* g : {backGroup_.get(), frontGroup_.get()})
        if (g) g->isVisible = visible;
    TessomarDisplayObject::setVisible(visible);
}

void Sprite::setRotation(double degrees) {
    TessomarDisplayObject::setRotation(degrees);
    repositionAttachments();
}

void Sprite::setColor(const Colour& c) {
    TessomarDisplayObject::setColor(c);
    // Children take the colour as the base class stored it, so the base setter has to run first.
    for (auto& [name, child] : attachments_) child->setColor(color);
}

void Sprite::setMask(const Mask& m) {
    image_->mask = maskImage(m.image);
    image_->maskXScale = image_->maskYScale = kMaskScale;
    image_->maskX = m.position.x;
    image_->maskY = m.position.y;
    image_->maskRotation = m.rotation;
    fixedMask_ = m.fixed;
    // Keeps the mask's place on the screen: its position plus the sprite's.
    if (fixedMask_) maskOffsetPosition_ = m.position + position;
}

void Sprite::removeMask() {
    image_->mask.reset();
    // Without this, setPosition would go on moving a mask that is no longer there.
    fixedMask_ = false;
}

void Sprite::setMaskPosition(const vec2& p) {
    image_->maskX = p.x;
    image_->maskY = p.y;
}

void Sprite::setMaskRotation(double degrees) {
    image_->maskRotation = degrees;
}

std::shared_ptr<Sprite> Sprite::attach(const std::string& name) {
    // A name can be attached once; asking again returns the same child, without restarting it.
    if (auto it = attachments_.find(name); it != attachments_.end()) return it->second;
    const auto& catalogue = module().catalogue;
    const AttachmentDef* def = catalogue ? catalogue->findAttachment(name) : nullptr;
    if (!def) {
        ctx().utils.softError("No definition for attachment " + name);
        return nullptr;
    }
    std::optional<Anchor> childAnchor;
    if (def->anchorName) childAnchor = Anchor(*def->anchorName);
    // Fractions are applied after the named anchor, so they win when a definition has both.
    if (def->anchorFractions)
        childAnchor = Anchor(vec2{def->anchorFractions->x, def->anchorFractions->y});
    auto& side =
        attachmentGroup(def->toBack ? backGroup_ : frontGroup_, *group, def->toBack, isVisible);
    auto child = Sprite::create(
        {.spriteSet = def->spriteSet, .display = {.group = &side, .anchor = childAnchor}});
    // The child's animation is chosen here, from the parent's animation at this moment. When the
    // parent later plays another one, start moves, shows or hides the child but does not switch
    // what it plays.
    if (currentAnimationOptions_) {
        const auto pose = currentAnimationOptions_->attachments.find(name);
        if (pose != currentAnimationOptions_->attachments.end() && pose->second.animation)
            child->play(*pose->second.animation);
    }
    attachments_[name] = child;
    ++attachmentsCount_;
    // A group just made is not at the sprite's corner yet, and setPosition skips the groups while
    // there are no attachments, so they are placed here before the child.
    repositionAttachmentsGroup();
    repositionAttachment(name, *child);
    return child;
}

void Sprite::detach(const std::string& name) {
    const auto it = attachments_.find(name);
    if (it == attachments_.end()) return;
    auto child = it->second;
    // The child leaves the map before it is destroyed, and the local pointer keeps it alive until
    // then. Its group stays for later attachments.
    attachments_.erase(it);
    --attachmentsCount_;
    if (child->alive()) child->destroy();
}

std::shared_ptr<Sprite> Sprite::getAttachment(const std::string& name) const {
    const auto it = attachments_.find(name);
    return it == attachments_.end() ? nullptr : it->second;
}

// Finds the image's top left corner in the own group's coordinates. At position (100, 100), with
// size 40 by 20 and a factor of 0.5 both ways, the groups go to (80, 90).
void Sprite::repositionAttachmentsGroup() {
    const vec2 corner{position.x - width * attachmentPositionFactor.x,
                      position.y - height * attachmentPositionFactor.y};
    for (auto* g : {backGroup_.get(), frontGroup_.get()}) {
        if (!g) continue;
        g->x = corner.x;
        g->y = corner.y;
    }
}

void Sprite::repositionAttachments() {
    if (attachments_.empty()) return;
    // Frames of another size move the corner the poses count from.
    repositionAttachmentsGroup();
    for (auto& [name, child] : attachments_) repositionAttachment(name, *child);
}

void Sprite::repositionAttachment(const std::string& name, Sprite& child) {
    const AttachmentPose* pose = nullptr;
    if (currentAnimationOptions_) {
        const auto it = currentAnimationOptions_->attachments.find(name);
        if (it != currentAnimationOptions_->attachments.end()) pose = &it->second;
    }
    // An attachment that the current animation gives no positions for is hidden, not detached, so
    // it comes back with the next animation that places it.
    if (!pose || pose->positions.empty()) {
        child.hide();
        return;
    }
    child.show();
    const int frame = image_->frame();
    const auto& p = perFrame(pose->positions, frame);
    child.setPosition({p.x, p.y});
    // An animation without rotations leaves the child at the angle it had before.
    if (!pose->rotations.empty()) child.setRotation(perFrame(pose->rotations, frame));
}

// Sources of callbacks are cut off first, so no pause, speed or frame event arrives while the
// parts come down. Children are destroyed before the groups that hold them are removed, and those
// that have already destroyed themselves are skipped. The base class finishes last.
void Sprite::onDestroy() {
    pauseSubscription_.reset();
    speedSubscription_.reset();
    if (image_) {
        image_->removeEventListener("sprite", imageListener_);
        image_->pause();
    }
    for (auto& [name, child] : attachments_)
        if (child->alive()) child->destroy();
    attachments_.clear();
    attachmentsCount_ = 0;
    removeDisplayObjects();
    if (backGroup_) backGroup_->removeSelf();
    if (frontGroup_) frontGroup_->removeSelf();
    TessomarDisplayObject::onDestroy();
}

}  // namespace tessomar
