/*
 * Decides how large each generated frame is and gets it drawn. frameSize picks a size from
 * constant tables, by way of scenerySize for stage and transition images, and falls back to a
 * default instead of failing. paintFrame then offers the job to the family painters one after
 * another, and the first that returns true ends the search; if none does, a labelled placeholder
 * box is drawn. The tables are built on first use and never change afterwards, so the answers
 * depend on the names passed in and not on the order of calls. paintMissing stands apart from this
 * path and draws a loud marker of whatever size it is given.
 */
#include "Art.h"

#include <map>

#include "Draw.h"

namespace assetgen {

namespace {

// Sizes for one set: a common size plus the animations that depart from it. For frog, "entrails"
// is 40 by 16 and any other animation name gets 50 by 40.
struct SetSizes {
    // Also the answer for an animation name nobody listed, so a misspelt name in the table or in a
    // request shows up as a wrong size and not as an error.
    FrameSize all;
    // Keyed by the exact animation name, without suffix or image number; an empty map means one
    // size serves the whole set.
    std::map<std::string, FrameSize> animations;
};

// Frame sizes in content units. Pose positions in the catalogue are measured
// in these frames, so a change here moves what the animals wear.
const std::map<std::string, SetSizes>& sizes() {
    // Built once, on the first call, and handed out by reference. frameSize compares an iterator
    // from one call with end() from another, which holds only because both calls return this same
    // map. Keys must be unique: a repeated set name would not be reported, and just one of the two
    // entries would survive.
    static const std::map<std::string, SetSizes> table = {
        // animals
        {"weapon", {{40, 40}, {}}},
        {"fox", {{50, 50}, {}}},
        {"quobble", {{50, 50}, {}}},
        {"wolf", {{50, 58}, {}}},
        {"rabbit", {{50, 62}, {}}},
        {"tavrik", {{50, 62}, {}}},
        {"raccoon", {{50, 52}, {}}},
        {"tortoise", {{56, 44}, {}}},
        {"frog", {{50, 40}, {{"entrails", {40, 16}}}}},
        {"porcupine", {{60, 52}, {}}},
        {"skunk", {{56, 56}, {{"explode", {60, 60}}}}},
        {"bird", {{52, 56}, {}}},
        {"bat", {{60, 36}, {}}},
        {"wildboar", {{90, 80}, {}}},
        {"armadillo", {{80, 64}, {{"eye", {12, 12}}, {"steam", {24, 22}}}}},
        {"armadillo_heat", {{80, 64}, {{"steam", {24, 22}}, {"head", {32, 28}}}}},
        {"snake", {{70, 92}, {{"eyes", {30, 16}}}}},
        {"bear", {{50, 72}, {{"explode", {80, 80}}}}},
        {"dog", {{44, 40}, {}}},
        {"slug", {{50, 30}, {}}},
        {"cage", {{70, 100}, {{"gate", {40, 64}}}}},
        {"moon", {{40, 40}, {}}},
        {"hive", {{30, 36}, {}}},
        {"lcd_fox", {{50, 50}, {}}},
        {"lcd_rabbit", {{50, 62}, {}}},
        {"lcd_tortoise", {{56, 44}, {}}},
        {"lcd_raccoon", {{50, 52}, {}}},
        {"lcd_frog", {{50, 40}, {}}},
        {"lcd_arrow", {{36, 14}, {}}},
        {"lcd_mistake", {{30, 30}, {}}},
        // attachments
        {"flower", {{16, 16}, {{"destroy", {28, 28}}}}},
        {"fake_eyes", {{22, 12}, {}}},
        {"arrow", {{12, 30}, {{"skull", {16, 16}}, {"gw", {20, 20}}}}},
        {"costume",
         {{30, 22},
          {{"tortoise_straps", {34, 14}},
           {"tortoise_shell", {44, 34}},
           {"bird_wings", {84, 36}},
           {"snake_tongue", {10, 14}},
           {"rabbit_hat", {30, 34}}}}},
        {"stick", {{50, 10}, {}}},
        {"sweat", {{12, 14}, {}}},
        {"helmet_war", {{32, 22}, {}}},
        {"helmet_yellow", {{32, 22}, {}}},
        {"helmet_biker", {{34, 26}, {}}},
        {"helmet_viking", {{44, 26}, {}}},
        {"helmet_shogun", {{40, 28}, {}}},
        // menus
        {"background",
         {{320, 200},
          {{"window", {250, 160}},
           {"tablet", {154, 170}},
           {"phone", {180, 200}},
           {"weapon", {64, 64}}}}},
        {"logo", {{180, 64}, {}}},
        {"button",
         {{40, 40},
          {{"normal", {132, 24}},
           {"big", {170, 30}},
           {"square", {40, 40}},
           {"square_big", {56, 56}}}}},
        {"pager", {{10, 10}, {}}},
        {"hud", {{24, 24}, {}}},
        {"medal", {{22, 26}, {}}},
        // misc
        {"screen", {{400, 40}, {}}},
        {"icon", {{22, 22}, {{"laurels", {40, 24}}}}},
        {"check", {{30, 30}, {}}},
        {"incoming", {{140, 140}, {{"bush", {120, 50}}}}},
        {"shadow", {{50, 16}, {}}},
        {"bee", {{14, 12}, {}}},
        {"wave", {{40, 16}, {}}},
        {"dovu_ground", {{70, 30}, {}}},
        {"dovu_body", {{54, 44}, {{"fly", {60, 44}}, {"dead", {60, 30}}}}},
        {"dovu_head", {{56, 56}, {}}},
        {"dovu_tail", {{24, 24}, {}}},
        {"dovu_plan", {{24, 20}, {}}},
        {"dovu_medal", {{10, 14}, {}}},
        {"zidid", {{56, 56}, {}}},
        {"cloud", {{70, 34}, {{"bottom", {56, 26}}}}},
        {"sun", {{50, 50}, {}}},
        {"heart", {{16, 15}, {{"destroy", {22, 20}}}}},
        {"tube", {{40, 100}, {}}},
        {"thermometer", {{20, 70}, {}}},
        {"slice", {{80, 16}, {}}},
        {"impact", {{30, 30}, {{"push", {10, 10}}}}},
        {"mistake", {{30, 30}, {{"astonishment", {20, 30}}}}},
        {"star", {{16, 16}, {{"combo", {14, 14}}, {"speed", {50, 12}}}}},
        {"fart", {{30, 26}, {}}},
        {"rope", {{6, 120}, {}}},
        {"flower_blue", {{20, 28}, {}}},
        {"flower_turquoise", {{20, 28}, {}}},
        {"flower_orange", {{20, 28}, {}}},
        {"flower_velvet", {{20, 28}, {}}},
        {"butterfly", {{14, 12}, {}}},
        {"dragonfly", {{22, 14}, {}}},
        {"new_record", {{56, 40}, {}}},
        {"particle", {{8, 8}, {{"organ", {10, 10}}, {"splatter", {16, 16}}, {"rain", {3, 10}}}}},
        {"hand", {{40, 48}, {}}},
        {"tutorial", {{120, 60}, {}}},
        {"sign", {{30, 36}, {}}},
        {"glitch", {{40, 40}, {}}},
        {"counter", {{80, 46}, {{"arrow", {8, 40}}}}},
        // badges, challenges, options, logo
        {"badge",
         {{36, 36},
          {{"slot", {40, 40}},
           {"slot_selected", {40, 40}},
           {"background_top", {320, 70}},
           {"background_bottom", {320, 70}},
           {"wave", {40, 40}},
           {"chest_badges", {12, 10}}}}},
        {"challenge", {{64, 56}, {{"background", {72, 64}}, {"locked", {72, 64}}}}},
        {"flag", {{40, 28}, {}}},
        {"character", {{48, 48}, {}}},
        {"slider", {{120, 12}, {{"button", {20, 20}}}}},
        {"quillori",
         {{120, 30},
          {{"roll_big", {40, 40}}, {"roll_medium", {28, 28}}, {"roll_small", {20, 20}}}}},
        // stage items and the machine
        {"nest", {{36, 20}, {}}},
        {"lily", {{64, 28}, {}}},
        {"line", {{200, 12}, {}}},
        // The machine's parts are sized to its layout: each hosting block's
        // window matches its shutters and mask, the controls fit the window.
        {"machine_block",
         {{110, 110},
          {{"vertical", {56, 84}},
           {"screen", {96, 74}},
           {"pressure", {56, 64}},
           {"pressure_foreground", {56, 14}}}}},
        {"machine_shutters", {{60, 47}, {{"vertical", {40, 59}}}}},
        {"machine_light", {{10, 10}, {{"beacon", {20, 14}}}}},
        {"machine_line", {{72, 3}, {}}},
        {"machine_arrow", {{5, 28}, {}}},
        {"machine_instruction", {{14, 14}, {{"lever_arrow", {10, 14}}}}},
        {"machine_big_button", {{50, 50}, {}}},
        {"machine_code_button", {{28, 18}, {}}},
        {"machine_code_circle", {{12, 12}, {}}},
        {"machine_code_diamond", {{12, 12}, {}}},
        {"machine_code_star", {{12, 12}, {}}},
        {"machine_code_triangle", {{12, 12}, {}}},
        {"machine_lever", {{24, 58}, {}}},
        {"machine_pump",
         {{36, 50}, {{"oil", {24, 30}}, {"foreground", {28, 34}}, {"lever", {32, 8}}}}},
        {"machine_valve", {{44, 44}, {}}},
        {"machine_radio",
         {{58, 45},
          {{"handle", {6, 6}},
           {"target", {10, 5}},
           {"cursor", {12, 3}},
           {"foreground", {14, 40}}}}},
        {"machine_effect", {{60, 60}, {}}},
        {"machine_shadow", {{120, 120}, {}}},
    };
    return table;
}

// Searching backwards from position 0 can match only at index 0, so the rest of the string is
// never scanned. A string shorter than the prefix gives false, and an empty prefix matches
// anything.
bool startsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}

// Stage and transition images: full screens and the scenery in front of them.
FrameSize scenerySize(const std::string& set, const std::string& image) {
    // These three sets have their own table because the same image name can mean another size:
    // "background" is 320 by 150 here but 320 by 200 in the common table below. The two are not
    // merged, so "rock" asked for under plain "stage" misses and gets the common fallback.
    if (set == "stage_bad" || set == "stage_normal" || set == "stage_shiny") {
        static const std::map<std::string, FrameSize> look = {{"sky", {320, 200}},
                                                              {"background", {320, 150}},
                                                              {"foreground", {320, 200}},
                                                              {"bush_center", {110, 60}},
                                                              {"bush_left", {120, 90}},
                                                              {"rock", {90, 50}},
                                                              {"trunk", {70, 200}},
                                                              {"foliage", {182, 70}},
                                                              {"rainbow", {150, 120}},
                                                              {"lightning_left", {40, 110}},
                                                              {"lightning_center", {40, 130}},
                                                              {"lightning_right", {40, 120}}};
        auto it = look.find(image);
        // An image name this table lacks gets 100 by 100; the common table is not tried as a
        // second chance.
        return it != look.end() ? it->second : FrameSize{100, 100};
    }
    // Serves "stage", "transition" and any other set starting with "stage_". Since these share one
    // table, changing a size here changes it for all of them.
    static const std::map<std::string, FrameSize> named = {
        {"background", {320, 200}},
        {"sky", {320, 200}},
        {"ground", {320, 110}},
        {"foreground", {320, 200}},
        {"logo", {200, 80}},
        {"placeholder_max", {70, 50}},
        {"placeholder_slimmy", {70, 50}},
        {"background_bush", {120, 50}},
        {"background_left", {150, 110}},
        {"background_right", {150, 120}},
        {"foreground_top_left", {150, 70}},
        {"foreground_top_right", {144, 60}},
        {"foreground_top_center", {110, 50}},
        {"foreground_top", {170, 60}},
        {"foreground_bottom_left", {150, 60}},
        {"foreground_bottom_right", {150, 60}},
        {"foreground_bottom", {320, 60}},
        {"foreground_bush", {110, 70}},
        {"foreground_tree", {60, 200}},
        {"foreground_reed", {60, 80}},
        {"foreground_left", {120, 110}},
        {"foreground_right", {126, 123}},
        {"foreground_center", {90, 90}},
        {"foreground_foliage", {320, 40}},
        {"foreground_left_tree", {60, 200}},
        {"foreground_right_tree", {60, 200}},
        {"foreground_leaves", {112, 50}},
        {"foreground_ruin", {113, 90}},
        {"river_top", {140, 50}},
        {"river_bottom", {175, 15}},
        {"cavern", {93, 130}},
        {"cavern_snow", {62, 30}},
        {"tree", {90, 200}},
        {"twig", {30, 50}},
        {"arrows", {70, 50}},
        {"mapglow", {80, 60}},
        {"light", {120, 126}},
    };
    auto it = named.find(image);
    // Unlisted scenery gets 100 by 60, so this function never returns the 32 by 32 default of
    // FrameSize.
    return it != named.end() ? it->second : FrameSize{100, 60};
}

void placeholder(cairo_t* cr, const FrameJob& job) {
    roundRectPath(cr, 1, 1, job.w - 2, job.h - 2, 4);
    fillOutlined(cr, rgb(200, 180, 230), rgb(90, 60, 140), 1);
    // The label takes 40% of the height, at most 9: a frame 40 high would give 16 and is held to
    // 9, while one 16 high gives 6.4. The width is not considered, so a long animation name can
    // run past a narrow box and relies on the caller's clip.
    text(cr, job.animation, job.w / 2, job.h / 2, std::min(job.h * 0.4, 9.0), rgb(60, 30, 90),
         rgb(255, 255, 255), 0.5);
}

}  // namespace

// Tries the most specific rule first: scenery, then the mushroom prefix, then the table by set and
// animation. Names are matched exactly and with case, and no input is rejected.
FrameSize frameSize(const std::string& sheet, const std::string& set,
                    const std::string& animation) {
    if (startsWith(sheet, "stage") || startsWith(sheet, "transition")) {
        // Both the sheet and the set must look like scenery. A "fox" set on a stage sheet falls
        // through to the table and keeps its 50 by 50, while a set named "stage" on some other
        // sheet is not found there and ends with the default size.
        if (set == "stage" || set == "transition" || startsWith(set, "stage_")) {
            // For scenery the animation argument carries the image name, which is what the scenery
            // tables are keyed by.
            return scenerySize(set, animation);
        }
    }
    // One size for the whole family, whatever follows the prefix. The table has no key with this
    // prefix, so without this line these sets would come out at 32 by 32.
    if (startsWith(set, "mushroom_")) return {26, 28};
    auto it = sizes().find(set);
    // An unknown set yields a default FrameSize, 32 by 32. Callers cannot tell that apart from a
    // real size of the same value.
    if (it == sizes().end()) return {};
    auto anim = it->second.animations.find(animation);
    return anim != it->second.animations.end() ? anim->second : it->second.all;
}

// Magenta with a black cross from corner to corner. It leaves its colour, line width and caps set
// on the context, so a caller that cares has to save the state around it.
void paintMissing(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillOnly(cr, rgb(255, 0, 255));
    line(cr, 0, 0, w, h, rgb(0, 0, 0), 2);
    line(cr, w, 0, 0, h, rgb(0, 0, 0), 2);
}

// Exactly one painter's result ends up as the frame, provided a painter that returns false has
// drawn nothing. Whatever a refusing painter did draw would stay underneath the next one's work.
void paintFrame(cairo_t* cr, const FrameJob& job) {
    using Painter = bool (*)(cairo_t*, const FrameJob&);
    // The order decides who wins when two painters accept the same set: the earlier one does, and
    // the later one is never called.
    for (Painter p :
         {paintScenery, paintMachine, paintAttachment, paintCritter, paintInterface, paintEffect}) {
        // Each attempt gets its own saved state, so a transform, clip or colour set by one painter
        // does not leak into the next. The current path is not part of cairo's saved state, so a
        // painter must not leave one pending.
        Saved s(cr);
        if (p(cr, job)) return;
    }
    placeholder(cr, job);
}

}  // namespace assetgen
