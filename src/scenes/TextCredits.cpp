/*
 * Shows the credits as text, one page at a time. create builds the whole scene: hidden page groups
 * are filled with headings and names, the back button and the arrows are made, and showPage(1)
 * reveals the first page. From then on the arrows call showPage with the current number minus or
 * plus one, and showPage changes the visible page, the number and the arrows together. The back
 * button and the back key both lead to the options.
 */
#include "scenes/TextCredits.h"

#include <string>

#include "App.h"
#include "config/Hud.h"
#include "game/MusicPlayer.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "scenes/CreditNames.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::vec2;

// Joins the names with a newline between them and none at the end: A and B give two lines, and an
// empty list gives an empty string. The separator depends on the text gathered so far, so empty
// names at the start add no blank lines.
std::string lines(const auto& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : "\n") + std::string(n);
    return out;
}

void leave() {
    tessomar::ctx().utils.print("[TextCredits] Return to options");
    SceneSwitcher::gotoScene(OptionsSceneOptions{});
}

}  // namespace

// The options are not read: the credits open on page 1 every time.
std::shared_ptr<Scene> TextCredits::create(const TextCreditsOptions&) {
    auto self = make<TextCredits>();
    self->build();
    return self;
}

// The title is a translation key, while the names are shown as given. The two texts meet at y: the
// title stands on it and grows upwards, the names hang from y + 2 and grow downwards. With y = 65
// the names start at 67, however many lines they have.
void TextCredits::addCredit(platform::Group& page, double x, double y, const char* title,
                            const std::string& names, double namesSize) {
    own(WoodText::create({.style = "orange",
                          .text = tessomar::translate(title),
                          .group = &page,
                          .position = vec2(x, y),
                          .size = 17,
                          .anchor = "bc"}));
    own(WoodText::create({.style = "light",
                          .text = names,
                          .group = &page,
                          .position = vec2(x, y + 2),
                          .size = namesSize,
                          .anchor = "tc"}));
}

void TextCredits::build() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "textCreditsScene"});
    MusicPlayer::play("music_menu");
    own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));

    // The pages start hidden so that one alone is seen once showPage has run. The move comes last
    // because the insert and own still need the pointer.
    for (int i = 0; i < kPages; ++i) {
        auto page = platform::Group::create();
        page->isVisible = false;
        game.groups[Layer::Menu].insert(page);
        own(page);
        pages_.push_back(std::move(page));
    }
    const auto& c = CreditNames::game();
    addCredit(*pages_[0], 160, 65, "gameDesignAndGameDevelopment", c.design);
    addCredit(*pages_[0], 160, 145, "graphicsAndScenario", c.graphics);
    addCredit(*pages_[1], 160, 60, "soundDesign", c.soundStudio);
    addCredit(*pages_[1], 160, 120, "voiceActing", lines(c.voices));
    // The translators' lines are the longest: smaller, so they stay between the arrows.
    addCredit(*pages_[2], 160, 60, "localization", lines(c.localizationLines(", ")), 12);
    addCredit(*pages_[3], 160, 60, "communication", lines(c.communication));
    // A copy, because the closing lines are appended here and the shared credit names must stay as
    // they are.
    std::vector<std::string> thanks(c.thanks.begin(), c.thanks.end());
    thanks.push_back(c.lastThanks);
    thanks.push_back(c.thanksTogetherLine());
    thanks.push_back("And all the others");
    addCredit(*pages_[4], 160, 40, "specialThanks", lines(thanks));

    // One fresh id groups the three buttons. Only the back button names it again to disable the
    // others on a click, since turning a page keeps the scene and its arrows in use.
    const auto groupId = fw.utils.getUuid();
    back_ = own(SmallButton::create({.position = {20, 20},
                                     .animation = "back",
                                     .scale = game.config.hud.screen.isPhone ? 1 : 0.75,
                                     .groupId = groupId,
                                     .disableOtherButtonsOnClick = groupId,
                                     .actionPerformed = leave}));
    // Hidden from the start, as page 1 has none before it. The callback reads currentPage_ at the
    // tap, so the same button serves every page.
    left_ = own(SmallButton::create({.position = {25, 85},
                                     .animation = "left",
                                     .visible = false,
                                     .groupId = groupId,
                                     .actionPerformed = callback<TextCredits>(
                                         [](TextCredits& t) { t.showPage(t.currentPage_ - 1); })}));
    right_ = own(SmallButton::create({.position = {295, 85},
                                      .animation = "right",
                                      .groupId = groupId,
                                      .actionPerformed = callback<TextCredits>([](TextCredits& t) {
                                          t.showPage(t.currentPage_ + 1);
                                      })}));
    // The back key leaves as the back button does.
    own(fw.platform.input().addKeyListener(callback(&TextCredits::key)));
    // Must follow the creation of the arrows, which showPage dereferences.
    showPage(1);
}

// A number outside 1 to kPages is ignored and the present page stays. Going from 4 to 5 hides
// pages_[3], shows pages_[4] and takes the right arrow away.
void TextCredits::showPage(int n) {
    if (n < 1 || n > kPages) return;
    // Before the first call currentPage_ is 0 and there is nothing to hide; without the test the
    // index would be -1. Hiding comes before showing, so asking for the current page again leaves
    // it visible.
    if (currentPage_ >= 1) pages_[currentPage_ - 1]->isVisible = false;
    pages_[n - 1]->isVisible = true;
    currentPage_ = n;
    left_->setVisible(n > 1);
    right_->setVisible(n < kPages);
}

// Answers the release of the back key, not the press, and leaves an event that is already caught
// alone.
bool TextCredits::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    tessomar::ctx().utils.print("[Back] TextCredits.Back: Return to options");
    SceneSwitcher::gotoScene(OptionsSceneOptions{});
    return true;
}

}  // namespace pb
