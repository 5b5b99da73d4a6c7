/*
 * Builds the HUD settings from the tuning table, then adds the device's measurements, since the
 * phone test needs the table's limit.
 */
#include "config/Hud.h"

namespace pb {

void read(const Node& node, HudConfig::WoodText& out) {
    Record r(node);
    readFields(r, out);
    // Needs readFields first: the keys it leaves unread are the style names.
    for (const auto& style : r.unread()) r.required(style, out.styles[style]);
}

HudConfig loadHud(const nlohmann::json& table, const std::string& file,
                  const HudEnvironment& environment) {
    HudConfig hud = readTable<HudConfig>(table, DataSource{file});
    auto& s = hud.screen;
    s.width = environment.contentWidth;
    s.height = environment.contentHeight;
    s.halfWidth = s.width / 2;
    s.halfHeight = s.height / 2;
    s.isPhone = environment.screenDiagonal <= s.phoneMaxDiagonal;
    s.fontSizeModifier = s.isPhone ? s.phoneFontSizeModifier : 1;
    return hud;
}

}  // namespace pb
