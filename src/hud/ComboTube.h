#pragma once

#include <map>
#include <memory>

#include "game/Frame.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"
#include "tessomar/Text.h"

namespace tnt {
class TntTransition;
}

namespace pb {

struct SetComboTubeVisible;

// The arcade combo gauge on the left edge: blood that sways and eases towards
// the combo's fill, multiplier labels that light up as the multiplier climbs,
// and a swinging star beside the lit one that bursts into stars on each rise.
class ComboTube : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
    };

    static constexpr tessomar::vec2 kShown{12, 140};
    static constexpr tessomar::vec2 kHidden{-15, 140};

    static std::shared_ptr<ComboTube> create(const Options& options);

    void enterFrame(const Frame& frame);
    void updateCombo(double value);
    void updateMultiplicator(int multiplicator);
    void show();
    void hide();
    void setComboTubeVisible(const SetComboTubeVisible& event);
    // The star swings from upright to one side, then from side to side for good.
    void animateStar();

    double value = 0, target = 0;
    double x = 0;  // the liquid's sway
    int currentMultiplicator = 1;
    bool visible = false;

    platform::Group& group() { return *group_; }
    std::shared_ptr<tessomar::Sprite> background, blood, foreground, star;
    std::map<int, std::shared_ptr<tessomar::Text>> multiplicators;
    std::shared_ptr<tessomar::Text> comboLabel;
    std::shared_ptr<tessomar::ParticleEmitter> stars;

private:
    void slide(const tessomar::vec2& to, platform::Easing easing);

    std::shared_ptr<platform::Group> group_;
    tessomar::Slot<tnt::TntTransition> slide_;
};

}  // namespace pb
