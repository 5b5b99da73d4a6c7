#include "config/Hud.h"

namespace pb {

void read(const Node& node, WoodTextStyle& out) {
    Record(node).required("fill", out.fill).required("border", out.border).finish();
}

void read(const Node& node, WoodTextShadow& out) {
    Record(node).required("factorOffset", out.factorOffset).finish();
}

void read(const Node& node, HudConfig& h) {
    Record r(node);
    {
        Record g(r.take("framerate"));
        g.required("target", h.framerate.target)
            .required("timeWindow", h.framerate.timeWindow)
            .required("growth", h.framerate.growth)
            .finish();
    }
    {
        Record g(r.take("screen"));
        g.required("phoneMaxDiagonal", h.screen.phoneMaxDiagonal)
            .required("phoneFontSizeModifier", h.screen.phoneFontSizeModifier)
            .finish();
    }
    {
        Record g(r.take("fader"));
        g.required("fadeInDuration", h.fader.fadeInDuration)
            .required("fadeOutDuration", h.fader.fadeOutDuration)
            .finish();
    }
    {
        Record g(r.take("vignette"));
        g.required("width", h.vignette.width).required("intensity", h.vignette.intensity).finish();
    }
    {
        Record g(r.take("buttons"));
        g.required("tabletScale", h.buttons.tabletScale).finish();
    }
    {
        // Every key of woodText besides the fonts and shadows is a style.
        Record g(r.take("woodText"));
        g.required("font", h.woodText.font)
            .required("outline", h.woodText.outline)
            .required("shadows", h.woodText.shadows);
        for (const auto& style : g.unread()) g.required(style, h.woodText.styles[style]);
    }
    {
        Record g(r.take("mistake"));
        g.required("animationTime", h.mistake.animationTime)
            .required("offset", h.mistake.offset)
            .required("rotation", h.mistake.rotation)
            .required("astonishmentDuration", h.mistake.astonishmentDuration)
            .finish();
    }
    r.finish();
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
