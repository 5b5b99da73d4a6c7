#pragma once

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"
#include "tessomar/math/DebugDraw.h"
#include "tessomar/math/obb.h"
#include "tessomar/math/vec2.h"

namespace tessomar {
class Rectangle;
class Sprite;
}  // namespace tessomar

namespace pb {

class ChainsawHit;
class Hive;
class WoodText;

// The developers' test page for vector and box mathematics, the anchors of
// multi-line wood texts, sprite attachments and two hit effects. A dead end:
// the back key quits the game. Frame-driven (the rotating marker and the
// turning arrow).
class Sandbox : public Scene {
public:
    // How a segment tested against the box is drawn.
    enum class Crossing { Miss, Inside, Once, Twice };
    static Crossing crossing(const tessomar::obb& box, const tessomar::vec2& from,
                             const tessomar::vec2& to);
    static const std::vector<std::pair<tessomar::vec2, tessomar::vec2>>& fixedSegments();

    static std::shared_ptr<Scene> create(const SandboxOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // What tests look at.
    const tessomar::obb& box() const { return box_; }
    // The 20 tested segments with their colour, in drawing order.
    struct Segment {
        tessomar::vec2 from, to;
        Crossing crossing;
        std::shared_ptr<platform::LineShape> line;
    };
    const std::vector<Segment>& segments() const { return segments_; }
    tessomar::Sprite& raccoon() const { return *raccoon_; }
    tessomar::Sprite& porcupine() const { return *porcupine_; }
    const tessomar::DebugOutline& rotatingMarker() const { return rotating_; }
    std::size_t chainsawCount() const { return chainsaws_.size(); }
    ChainsawHit* lastChainsaw() const {
        return chainsaws_.empty() ? nullptr : chainsaws_.back().get();
    }

protected:
    // The purge, which takes the beehive; the drawings are no objects and go by hand.
    void onDestroy() override;

private:
    void build();
    void angleTest();
    void attachmentTest();
    void sliceOffsetTest();
    void textAnchorTest();
    void segmentTest();
    void intersectionTest();
    std::shared_ptr<platform::LineShape> line(const tessomar::vec2& from, const tessomar::vec2& to,
                                              platform::Rgba colour);
    void mark(const tessomar::vec2& at, const tessomar::DebugColour& colour);
    bool touch(const platform::DisplayEvent& event);
    void enterFrame(const tessomar::EnterFrame& frame);
    bool key(platform::KeyEvent& key);

    std::shared_ptr<tessomar::Rectangle> background_;
    std::shared_ptr<platform::Group> lines_;
    std::shared_ptr<tessomar::Sprite> raccoon_, porcupine_, rabbit_;
    std::shared_ptr<Hive> hive_;
    std::vector<std::shared_ptr<WoodText>> texts_;
    std::vector<tessomar::DebugOutline> markers_;
    tessomar::DebugOutline rotating_;
    tessomar::obb box_;
    std::vector<Segment> segments_;
    std::vector<std::shared_ptr<ChainsawHit>> chainsaws_;
    double angle_ = 0;
    platform::Token frame_, keyListener_;
};

}  // namespace pb
