#pragma once

#include <memory>
#include <string>

#include "App.h"
#include "config/Debug.h"
#include "game/Dovu.h"
#include "hud/SmallButton.h"
#include "platform/Input.h"
#include "support/EffectsWorld.h"
#include "support/Paths.h"
#include "tessomar/Lang.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialTable.h"

namespace pbtest {

// The effects' world with the sheets and the English texts the lessons use,
// and a lesson driven the way a level drives it: one owner frame per frame.
struct LessonWorld : EffectsWorld {
    std::shared_ptr<pb::Tutorial> lesson;
    int windowIn = 0, windowOut = 0;
    double time = 0;

    void SetUp() override {
        EffectsWorld::SetUp();
        for (const char* sheet : {"menus", "boss", "boss2", "team"})
            tessomar::Sprite::loadSheet(sheet);
        rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {sourceDir()}});
    }
    void TearDown() override {
        if (lesson && lesson->alive()) lesson->destroy();
        lesson.reset();
        EffectsWorld::TearDown();
    }

    void open(const std::string& key, pb::Tutorial::Options options = {.levelId = 3}) {
        if (lesson && lesson->alive()) lesson->destroy();
        options.onWindowIn = [this] { ++windowIn; };
        options.onWindowOut = [this] { ++windowOut; };
        lesson = pb::TutorialTable::game().create(key, options);
        ASSERT_TRUE(lesson) << key;
    }
    template <class L>
    L& as() {
        auto* l = dynamic_cast<L*>(lesson.get());
        EXPECT_NE(l, nullptr);
        return *l;
    }
    // One frame of the platform, then the owner's frame call.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            rt.frames(1);
            time += 1.0 / 60;
            if (lesson && lesson->alive()) lesson->enterFrame({time, 1.0 / 60, false});
        }
    }
    void stepSeconds(double s) { step(static_cast<int>(std::lround(s * 60))); }
    // Until the window is in and the first pass starts.
    void toFirstPass() {
        for (int i = 0; i < 120 && lesson->phase() != pb::Window::Phase::Idle; ++i) step();
        ASSERT_EQ(lesson->phase(), pb::Window::Phase::Idle);
    }
    // To that time of the current pass (the timeline's own clock).
    void toPassTime(double t) {
        auto* timeline = lesson->timeline();
        ASSERT_NE(timeline, nullptr);
        for (int i = 0; i < 1200 && timeline->time() + 1e-9 < t; ++i) step();
    }
    // To the first frame of the next pass.
    void toNextPass() {
        auto* timeline = lesson->timeline();
        ASSERT_NE(timeline, nullptr);
        double before = timeline->time();
        for (int i = 0; i < 1200; ++i) {
            step();
            if (timeline->time() < before) return;
            before = timeline->time();
        }
        FAIL() << "no next pass";
    }
    // The panel, away from its props.
    void touchPanel() {
        const auto at = lesson->group->localToContent({150, 12});
        const auto id = rt.platform().input().touchBegan({at.x, at.y});
        rt.platform().input().touchEnded(id, {at.x, at.y});
        step();
    }
    static std::string head(pb::Dovu& dovu) { return dovu.head->animation.value_or(""); }
};

}  // namespace pbtest
