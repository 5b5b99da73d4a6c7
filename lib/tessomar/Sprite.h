#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ImageSheet.h"
#include "platform/SpriteObject.h"
#include "tessomar/EventBus.h"
#include "tessomar/Events.h"
#include "tessomar/internal/SpriteCatalogue.h"
#include "tessomar/internal/TessomarDisplayObject.h"

namespace tessomar {

// How one animation of a set plays, beyond its frames; shared by every sprite of the set.
struct AnimationOptions {
    int loopCount = 0;  // passes before it ends; 0 plays forever
    bool randomStartFrame = false;
    std::vector<std::string> variations;  // suffixes; empty: none
    std::vector<int> frames;              // the sheet frames built for it (the last variation's)
    std::map<std::string, AttachmentPose> attachments;
};

// A sprite set of a loaded sheet: what every sprite of the set shares.
struct SpriteSetRecord {
    std::string name;
    std::string sheet;
    std::shared_ptr<const platform::ImageSheet> imageSheet;
    std::shared_ptr<const platform::SpriteSequences> animations;  // one per animation and variation
    std::map<std::string, AnimationOptions> animationOptions;
    const platform::SheetInfo& sheetInfo() const { return imageSheet->info(); }
};

using SpriteSets = std::map<std::string, std::shared_ptr<const SpriteSetRecord>>;

// One animated image of a sprite set. The module half (setup, sheets, the set
// registry) is static; an instance plays the set's animations, counts their
// passes, poses its attachments, carries a mask and sends its phase notices
// "tessomarSprite" {phase "began" | "next" | "loop" | "ended", frame} to its
// own listeners (the event's target is the sprite).
class Sprite : public TessomarDisplayObject {
public:
    // The name of the group that holds a sprite's image and its attachments.
    static constexpr const char* kGroupName = "sprite";

    struct Setup {
        std::string imagePath;  // folder of the sheet images, ending in "/"
        // Where the descriptors lie: a dotted prefix ("runtimedata.graphics.sprites.")
        // or a folder ending in "/"; the sheet name and ".json" follow.
        std::string datapath;
        // The sheets' sets and animations, and the attachment table.
        std::shared_ptr<const SpriteCatalogue> animationData;
    };

    struct Mask {
        std::string image;  // a mask file
        vec2 position{0, 0};
        double rotation = 0;
        // Stays where it is on the screen while the sprite moves.
        bool fixed = false;
    };

    struct Options {
        std::string spriteSet;
        std::optional<std::string> animation;
        DisplayOptions display;
        std::optional<Mask> mask;
        bool autoHide = false;
        bool autoDestroy = false;
        double timescale = 1;
    };

    struct PlayOptions {
        std::optional<int> frame;
        bool autoDestroy = false;  // stays set for later plays
        bool autoHide = false;     // this play only
    };

    // The mask scale: mask images are drawn at four times the content size.
    static constexpr double kMaskScale = 0.25;

    // Module operations.
    static void setup(const Setup& setup);
    static void loadSheet(const std::string& sheet);
    static void loadSheets(const std::vector<std::string>& sheets);
    static void loadSheets(std::nullopt_t) {}
    static void unloadSheet(const std::string& sheet);
    static void unloadSheets(const std::vector<std::string>& sheets);
    static void unloadSheets(std::nullopt_t) {}
    // Unloads every loaded sheet.
    static void tearDown();
    static const SpriteSets& getSets();
    static bool isLoaded(const std::string& sheet);
    // The descriptor file of a sheet.
    static std::string descriptorPath(const std::string& sheet);

    static std::shared_ptr<Sprite> create(const Options& options);

    using TessomarDisplayObject::super;
    virtual void super(const Options& options);

    // Without a name the current sequence plays on.
    void play();
    void play(const std::string& animation);
    void play(const std::string& animation, const PlayOptions& options);
    void pause();
    void resume();
    void setFrame(int frame);
    int getFrame() const;
    void setTimeScale(double factor);

    void setPosition(const vec2& position) override;
    void setOpacity(double opacity) override;
    void setVisible(bool visible) override;
    void setRotation(double degrees) override;
    void setColor(const Colour& color) override;

    void setMask(const Mask& mask);
    void removeMask();
    // In the image's own coordinates.
    void setMaskPosition(const vec2& position);
    void setMaskRotation(double degrees);

    // The attached child, made on first request; nullptr (and a soft error)
    // for a name the attachment table lacks.
    std::shared_ptr<Sprite> attach(const std::string& name);
    void detach(const std::string& name);
    std::shared_ptr<Sprite> getAttachment(const std::string& name) const;
    // Both attachment groups to the top left corner of the current frame.
    void repositionAttachmentsGroup();
    void repositionAttachments();
    void repositionAttachment(const std::string& name, Sprite& child);

    // Handlers: the image's animation notices and the bus events.
    void sprite(const platform::DisplayEvent& notice);
    void spritePause(const SpritePause& event);
    void spriteChangeSpeed(const SpriteChangeSpeed& event);

    platform::SpriteObject& image() { return *image_; }
    const SpriteSetRecord& spriteSetRecord() const { return *set_; }

protected:
    // What the image plays, kept by the operations above.
    std::string spriteSet_;
    std::optional<std::string> animation_;
    int loopCount_ = 0;
    int lastFrame_ = 0;
    bool isAnimating_ = false;
    double width_ = 0, height_ = 0;
    double timescale_ = 1;
    const std::map<std::string, AnimationOptions>* animationOptions_ = nullptr;
    const AnimationOptions* currentAnimationOptions_ = nullptr;
    std::map<std::string, std::shared_ptr<Sprite>> attachments_;
    int attachmentsCount_ = 0;
    bool fixedMask_ = false;
    vec2 maskOffsetPosition_{0, 0};

public:
    // Read-only views of it: a write would change nothing, so it does not compile.
    const std::string& spriteSet = spriteSet_;
    // The name given to the latest play; none when it had none.
    const std::optional<std::string>& animation = animation_;
    const int& loopCount = loopCount_;
    const int& lastFrame = lastFrame_;
    const bool& isAnimating = isAnimating_;
    const double& width = width_;
    const double& height = height_;
    const double& timescale = timescale_;
    // The set's animations and the one playing (none before a play of a known name).
    const std::map<std::string, AnimationOptions>* const& animationOptions = animationOptions_;
    const AnimationOptions* const& currentAnimationOptions = currentAnimationOptions_;
    // The attached children, kept by attach and detach.
    const std::map<std::string, std::shared_ptr<Sprite>>& attachments = attachments_;
    const int& attachmentsCount = attachmentsCount_;
    // The mask, kept by setMask and removeMask: a fixed one stays at maskOffsetPosition,
    // in the coordinates of the sprite's position.
    const bool& fixedMask = fixedMask_;
    const vec2& maskOffsetPosition = maskOffsetPosition_;

    bool autoHide = false;
    bool autoDestroy = false;
    bool autoHideOnce = false;
    vec2 attachmentPositionFactor{0.5, 0.5};

protected:
    void onDestroy() override;

private:
    void start(const std::optional<std::string>& animation, const PlayOptions& options);
    void updateSize();
    void notify(platform::SpritePhase phase);
    bool imageGone() const;

    std::shared_ptr<const SpriteSetRecord> set_;
    std::shared_ptr<platform::SpriteObject> image_;
    std::shared_ptr<platform::Group> backGroup_, frontGroup_;
    std::uint64_t imageListener_ = 0;
    Subscription pauseSubscription_, speedSubscription_;
    bool paused_ = false;  // by `pause`, until `resume`
};

}  // namespace tessomar
