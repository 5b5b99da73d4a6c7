/*
 * Shows the collection of badges page by page and lets the player drag them into and out of the
 * equip slots. build takes one working record, badgesData_, repairs it, and makes the slot copies
 * and page copies of the badges from it. Selecting, dropping and the streak check then edit that
 * same record, and save hands it back to the save data when the scene is destroyed. An equipped
 * badge therefore exists twice on screen, in its slot and on its page, and removeBadge and
 * setBadge keep both in step with the record.
 */
#include "scenes/Badges.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "App.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/Badge.h"
#include "game/Dovu.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "menus/MessageWindow.h"
#include "platform/WallClock.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/BadgeDropEffect.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"
#include "tutorials/BadgeTutorial.h"

namespace pb {

namespace {

using tessomar::vec2;

// Origin of a page of badges and the distance between neighbours. The badge at index 6 stands in
// column 1, row 1, so at 80 + 40 = 120 across and 69 + 40 = 109 down.
const vec2 kPage{80, 69};
constexpr double kBadgeStep = 40;
// Indexed from 0, while slot numbers elsewhere in the scene start at 1, hence the many slot - 1.
const vec2 kSlotPositions[Badges::kSlots] = {{110, 22}, {160, 22}, {210, 22}};
// Drop areas of the equip slots, left to right; the first that holds the point wins.
constexpr double kDropX[Badges::kSlots + 1] = {80, 133, 187, 240};
// The drop band is measured in the same coordinates as the slot positions, whose y is 22, and
// reaches above the top of the screen area at 0.
constexpr double kDropTop = -20, kDropBottom = 45;
constexpr double kDotX = 134, kDotStep = 13, kDotY = 135;
const vec2 kDetails{90, 170};
constexpr double kPageSlide = 5;
constexpr double kPageTime = 250, kPageDelay = 200;  // ms
// Limit on the equipped flags that save accepts; it is checked apart from the length of the slot
// list.
constexpr std::size_t kMaxEquipped = 3;

// A count as the screen shows it: whole numbers without decimals.
std::string number(double value) {
    std::ostringstream out;
    if (std::abs(value - std::round(value)) < 1e-9)
        out << static_cast<long long>(std::round(value));
    else
        out << value;
    return out.str();
}

}  // namespace

// Position in this table decides page and place on it, and the keys must match those in the save
// record, the sprite animations and the translations. save also walks it to count equipped badges,
// so a key left out here would escape that count.
const std::array<std::array<const char*, Badges::kPerPage>, Badges::kPages>& Badges::pages() {
    static const std::array<std::array<const char*, kPerPage>, kPages> all = {{
        {"new_challenger", "fox", "rabbit", "tortoise", "bird", "skunk", "raccoon", "wolf", "bat",
         "frog"},
        {"wildboar", "armadillo", "snake", "bear", "speed_kills", "flower", "auto_hammer",
         "katanammer", "bladewright", "chainsaw"},
        {"arcade_easy_continue", "arcade_easy", "arcade_hard_continue", "arcade_hard", "nope",
         "arcade_nightmare_continue", "arcade_nightmare", "arcade_hearts", "arcade_score",
         "arcade_perfect"},
        {"no_miss", "no_escape", "no_mistake", "arcade_no_escape", "foreveralone",
         "arcade_porcupine", "arcade_leech", "arcade_speed_kills", "ravelgon", "credits"},
        {"challenge_one", "challenge_bronze", "challenge_silver", "challenge_all", "week",
         "speedrun_speed", "speedrun_glitch", "speedrun_oob", "speedrun_warp", "month"},
    }};
    return all;
}

// Returns a slot number from 1, or nothing outside the areas. The point (150, 10) lies between 133
// and 187 and gives slot 2; x = 133 touches two areas and gives slot 1, because the search runs
// from the left.
std::optional<int> Badges::dropSlot(const vec2& point) {
    if (point.y < kDropTop || point.y > kDropBottom) return std::nullopt;
    for (int s = 0; s < kSlots; ++s)
        if (point.x >= kDropX[s] && point.x <= kDropX[s + 1]) return s + 1;
    return std::nullopt;
}

std::shared_ptr<Scene> Badges::create(const BadgesOptions& options) {
    auto self = make<Badges>();
    self->build(options);
    return self;
}

void Badges::build(const BadgesOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "badgesScene"});
    tessomar::Sprite::loadSheet("badges");
    MusicPlayer::play("music_menu");
    target_ = options.target;
    // Everything below reads or edits this record, so it has to be taken first. The streaks are
    // put right before any progress can be shown.
    badgesData_ = SaveData(game.data()).badgesForUpdate();
    resetBrokenStreaks();

    auto& background = game.groups[Layer::Background];
    own(tessomar::Sprite::create({.spriteSet = "background",
                                  .animation = "page",
                                  .display = {.group = &background, .anchor = "tl"}}));
    own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = "background_top",
         .display = {.group = &background, .anchor = "tc", .position = {160, -1}}}));
    own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = "background_bottom",
         .display = {.group = &background, .anchor = "bl", .position = {0, 201}}}));
    root_ = own(platform::Group::create());
    game.groups[Layer::Level].insert(root_);
    auto* root = root_.get();
    dovu_ = own(Dovu::create({.position = vec2(47, 196),
                              .group = root,
                              .body = "weapons",
                              .head = "neutral",
                              .hasBadges = true}));

    groupId_ = fw.utils.getUuid();
    const bool phone = game.config.hud.screen.isPhone;
    back_ = own(SmallButton::create({.position = {20, 20},
                                     .group = root,
                                     .animation = "back",
                                     .scale = phone ? 1 : 0.75,
                                     .disableOtherButtonsOnClick = groupId_,
                                     .actionPerformed = callback<Badges>([](Badges& b) {
                                         b.leave("[Badges] Return to " +
                                                 std::string(sceneName(b.target_)));
                                     })}));
    help_ = own(SmallButton::create(
        {.position = {295, 20},
         .group = root,
         .animation = "question",
         .groupId = groupId_,
         .disableOtherButtonsOnClick = groupId_,
         .actionPerformed = callback<Badges>([](Badges& b) { b.showTutorial(); })}));
    left_ = own(SmallButton::create(
        {.position = {25, 85},
         .group = root,
         .animation = "left",
         .visible = false,
         .groupId = groupId_,
         .actionPerformed = callback<Badges>([](Badges& b) { b.movePanel(-1); })}));
    right_ = own(SmallButton::create(
        {.position = {295, 85},
         .group = root,
         .animation = "right",
         .groupId = groupId_,
         .actionPerformed = callback<Badges>([](Badges& b) { b.movePanel(1); })}));

    // Must run before the slots are filled: it may empty the equipped list, and the badges created
    // below would otherwise show entries the record no longer has.
    checkEquipped();
    for (int s = 1; s <= kSlots; ++s)
        slots_.push_back(own(tessomar::Sprite::create(
            {.spriteSet = "badge",
             .animation = "slot",
             .display = {.group = root, .position = kSlotPositions[s - 1]}})));
    const auto equipped = SavedBadges(*badgesData_).equippedSlots();
    // The saved list may be shorter than the row of slots and may hold empty entries for gaps, so
    // both the length and the key are checked.
    for (int s = 1; s <= kSlots && s <= static_cast<int>(equipped.size()); ++s)
        if (!equipped[s - 1].empty())
            own(equipped_[s - 1], makeBadge(equipped[s - 1], root, kSlotPositions[s - 1], s));

    for (int p = 0; p < kPages; ++p) {
        auto page = own(platform::Group::create());
        page->x = kPage.x;
        page->y = kPage.y;
        // All pages are built at once at the same place and told apart by alpha alone. Only the
        // first starts visible, which matches the hidden left arrow.
        if (p > 0) page->alpha = 0;
        root->insert(page);
        pages_.push_back(page);
        for (int i = 0; i < kPerPage; ++i) {
            const std::string key = pages()[p][i];
            // The map keeps the page copy of each badge under its key, so that equipping,
            // unequipping and clearing the "new" mark can find it later. No slot is passed, which
            // is what marks it as a page copy.
            badges_[key] = own(makeBadge(
                key, page.get(), {(i % 5) * kBadgeStep, static_cast<double>(i / 5) * kBadgeStep},
                std::nullopt));
        }
    }

    for (int p = 1; p <= kPages; ++p)
        dots_.push_back(own(tessomar::Sprite::create(
            {.spriteSet = "pager",
             .animation = p == 1 ? "on" : "off",
             .display = {.group = root, .position = {kDotX + (p - 1) * kDotStep, kDotY}}})));
    detailsSlot_ =
        own(tessomar::Sprite::create({.spriteSet = "badge",
                                      .animation = "slot",
                                      .display = {.group = root, .position = kDetails}}));
    title_ = own(WoodText::create({.style = "orange",
                                   .text = "",
                                   .group = root,
                                   .position = vec2(109, 147),
                                   .size = 12,
                                   .anchor = "tl"}));
    requirement_ = own(WoodText::create({.style = "light",
                                         .text = "",
                                         .group = root,
                                         .position = vec2(111, 161),
                                         .size = 8,
                                         .anchor = "tl",
                                         .width = 260,
                                         .fixSize = true}));
    effect_ = own(WoodText::create({.style = "green",
                                    .text = "",
                                    .group = root,
                                    .position = vec2(111, 180),
                                    .size = 8,
                                    .anchor = "tl",
                                    .width = 260,
                                    .fixSize = true}));

    keyListener_ = fw.platform.input().addKeyListener(callback(&Badges::key));
    synchronized_ = fw.bus.on<BadgesSynchronized>(callback(&Badges::badgesSynchronized));

    auto& box = game.data();
    const auto shown = box.retrieve(saveKey::kBadgeTutorialShown);
    // A missing entry or any value other than true counts as not yet shown. The flag is set before
    // the lesson opens, so leaving in the middle of it still counts as having seen it.
    if (!shown || *shown != true) {
        // Saved with the screen's record as it goes.
        box.store(saveKey::kBadgeTutorialShown, true);
        showTutorial();
    }
}

// Sets the progress of a day streak back to 0 once a day has been missed. If it last counted on
// the 4th, it survives on the 4th and 5th and is reset from the 6th on. Dates are local, and a
// clock set back to before the last day also breaks the streak. Badges already unlocked keep their
// progress.
void Badges::resetBrokenStreaks() {
    const SavedBadges saved(*badgesData_);
    const auto today = platform::localDate(platform::wallClockSeconds());
    for (const char* key : {"week", "month"}) {
        if (saved.unlocked(key)) continue;
        const auto last = platform::localDate(saved.lastTime(key));
        // The unlocker's rule: the streak holds on the day it counted and the next.
        if (today != last && today != last.next()) BadgesEdit(*badgesData_).setProgress(key, 0);
    }
}

// One equipped badge that isn't unlocked is enough to empty every slot, not just its own. The
// flags in the badge entries are cleared along with the list, since the page copies are drawn from
// the flags and the slots from the list.
void Badges::checkEquipped() {
    const SavedBadges saved(*badgesData_);
    const auto equipped = saved.equippedSlots();
    for (const auto& key : equipped) {
        if (key.empty() || saved.unlocked(key)) continue;
        tessomar::ctx().utils.print("[Badge] Badge " + key +
                                    " is equipped but not unlocked: Remove equipped badges");
        auto& record = *badgesData_;
        // Walks the local copy of the slots, so replacing the list in the record afterwards
        // doesn't disturb the loop. Entries that are missing or not objects are skipped rather
        // than created.
        for (const auto& k : equipped)
            if (!k.empty() && record.contains(k) && record[k].is_object())
                record[k][saveKey::field::kEquipped] = false;
        record[saveKey::field::kEquipped] = nlohmann::json::array();
        return;
    }
}

// Makes both kinds of copy. With a slot the badge counts as unlocked and equipped, carries no
// "new" mark and can be dragged. Without one its state comes from the record, and an equipped
// badge is not draggable on its page, so it is moved through its slot copy.
std::shared_ptr<Badge> Badges::makeBadge(const std::string& key, platform::Group* group,
                                         const vec2& position, std::optional<int> slot) {
    const SavedBadges saved(*badgesData_);
    const bool inSlot = slot.has_value();
    const bool equipped = inSlot || saved.equippedFlag(key);
    return Badge::create(
        {.id = key,
         .unlocked = inSlot || saved.unlocked(key) || app().config.debug.unlockBadges,
         .equipped = equipped,
         .isNew = !inSlot && saved.isNew(key),
         .equippedSlot = slot,
         .draggable = inSlot || !equipped,
         .onBadgeSelect = callback<Badges>([](Badges& s, Badge& b) { s.onBadgeSelect(b); }),
         .onBadgeDrop =
             callback<Badges>([](Badges& s, Badge& b, const vec2& at) { s.onBadgeDrop(b, at); }),
         .group = group,
         .position = position});
}

// Takes slot numbers from 1 to kSlots. An empty slot and a number outside that range both give
// null.
Badge* Badges::equippedBadge(int slot) const {
    if (slot < 1 || slot > kSlots) return nullptr;
    return equipped_[slot - 1].get();
}

Badge* Badges::badge(const std::string& key) const {
    const auto it = badges_.find(key);
    return it == badges_.end() ? nullptr : it->second.get();
}

// Moves the selection to this badge and shows its details. A second selection within
// kSelectionGuard of the last accepted one is dropped, before anything has changed.
void Badges::onBadgeSelect(Badge& badge) {
    auto& fw = tessomar::ctx();
    const double now = fw.utils.getTime();
    if (now - lastSelection_ < kSelectionGuard) return;
    lastSelection_ = now;
    // The earlier badge may have gone with its slot in the meantime, so it is held weakly and
    // asked whether it is alive before it is touched.
    if (auto previous = selected_.lock(); previous && previous->alive()) previous->unselect();
    detailsBadge_.clear();
    if (!anySelected_) {
        anySelected_ = true;
        detailsSlot_->play("slot_selected");
    }
    tessomar::Sound::create("button_tap");
    badge.select();
    selected_ = std::static_pointer_cast<Badge>(badge.shared_from_this());

    auto& record = *badgesData_;
    if (SavedBadges(record).isNew(badge.id)) {
        record[badge.id][saveKey::field::kNew] = false;
        badge.removeNew();
        // The mark is taken off the page copy too, because the badge selected may be the one in a
        // slot.
        if (auto* onPage = this->badge(badge.id)) onPage->removeNew();
    }
    showDetails(badge);
}

// Fills the details area from the badge's own unlocked flag, so a badge opened by the debug
// setting is shown as unlocked although the record may say otherwise. The three texts are also
// kept in texts_.
void Badges::showDetails(const Badge& badge) {
    const auto& key = badge.id;
    // Each family's key is the family's name and the badge key.
    const std::string titleKey = "badgeTitle_" + key, requirementKey = "badgeRequirement_" + key,
                      effectKey = "badgeEffect_" + key;
    ownFirst(detailsBadge_,
             tessomar::Sprite::create({.spriteSet = "badge",
                                       .animation = badge.unlocked ? key : "locked",
                                       .display = {.group = root_.get(), .position = kDetails}}));
    texts_[0] = tessomar::translate(titleKey);
    title_->setText(texts_[0]);

    const auto* definition = app().config.badges.find(key);
    std::string requirement = tessomar::translate(requirementKey);
    // Only locked badges get this treatment. A hidden one shows "?" and nothing of its
    // requirement. One with visible progress gets a suffix, so progress 3 towards a target of 10
    // adds " (3/10)"; a target given as text is used as it stands.
    if (!badge.unlocked && definition) {
        if (definition->hidden) {
            requirement = "?";
        } else if (definition->showProgress) {
            std::string target;
            if (const auto n = definition->targetNumber())
                target = number(*n);
            else if (definition->target && std::holds_alternative<std::string>(*definition->target))
                target = std::get<std::string>(*definition->target);
            requirement +=
                " (" + number(SavedBadges(*badgesData_).progress(key)) + "/" + target + ")";
        }
    }
    texts_[1] = requirement;
    requirement_->setText(requirement);

    std::string effect;
    if (badge.unlocked) {
        effect = "> " + tessomar::translate(effectKey);
        // The bonus is left out when it is 0 or the badge has no definition. A bonus of 5 adds the
        // translated word for score followed by " +5%". For a locked badge the whole line stays
        // empty.
        if (definition && definition->bonus != 0)
            effect += " (" + tessomar::translate("score") + " +" + number(definition->bonus) + "%)";
    }
    texts_[2] = effect;
    effect_->setText(effect);
}

// Decides what a drop means from where the badge came and where it landed. From a slot to outside
// the slots, it is detached; from a page to outside, nothing changes; from a page to a slot, it
// replaces what was there; from slot to slot, the two contents are swapped.
void Badges::onBadgeDrop(Badge& badge, const vec2& position) {
    // Key and origin are copied up front, because removeBadge clears the slot that holds the
    // dragged badge and the reference can't be relied on after that.
    const std::string key = badge.id;
    const auto from = badge.equippedSlot;
    const auto to = dropSlot(position);
    if (!to) {
        if (from) {
            removeBadge(*from);
            tessomar::Sound::create("badge_detach");
        }
        return;
    }
    if (from == to) return;
    if (!from) {
        removeBadge(*to);
        setBadge(*to, key);
    } else {
        // The other badge's key has to be read before its slot is cleared. Moving slot 1 to slot 3
        // in [a, null, c] empties the list first, then gives [c] and finally [c, null, a]. If slot
        // 3 was empty, slot 1 simply stays empty.
        const auto displaced =
            equipped_[*to - 1] ? std::optional(equipped_[*to - 1]->id) : std::nullopt;
        removeBadge(*from);
        removeBadge(*to);
        if (displaced) setBadge(*from, *displaced);
        setBadge(*to, key);
        // The dragged copy is gone, so the new copy in the target slot takes over the selection.
        onBadgeSelect(*equipped_[*to - 1]);
    }
    tessomar::Sound::create("badge_attach");
    BadgeDropEffect::create({.position = kSlotPositions[*to - 1], .group = root_.get()});
}

// Undoes everything setBadge does: the list entry, the flag in the badge's own entry, the look of
// the page copy and the slot copy. The slot must lie in 1 to kSlots; an empty slot returns at once
// and leaves the record alone.
void Badges::removeBadge(int slot) {
    auto& held = equipped_[slot - 1];
    if (!held) return;
    // Copied because the badge that owns the string is released at the end of this method.
    const std::string key = held->id;
    auto& record = *badgesData_;
    auto& list = record[saveKey::field::kEquipped];
    if (list.is_array() && static_cast<int>(list.size()) >= slot) {
        // The entry becomes null instead of being erased, so later slots keep their index.
        // Removing slot 1 from [a, b] leaves [null, b]; removing slot 2 leaves [a, null], which is
        // then cut to [a].
        list[slot - 1] = nullptr;
        // An empty slot at the end leaves the list.
        while (!list.empty() && list.back().is_null()) list.erase(list.size() - 1);
    }
    if (record.contains(key) && record[key].is_object())
        record[key][saveKey::field::kEquipped] = false;
    if (auto* onPage = badge(key)) onPage->unequip();
    held.clear();
}

// Expects the slot to have been emptied by removeBadge, since it doesn't clear the flag or page
// copy of a badge it overwrites. The same field name holds the slot list at the top of the record
// and a flag inside each badge's entry, and both are set here.
void Badges::setBadge(int slot, const std::string& key) {
    auto& record = *badgesData_;
    auto& list = record[saveKey::field::kEquipped];
    // Gaps before the slot are filled with null, so putting a key in slot 3 of an empty list gives
    // [null, null, key].
    if (!list.is_array()) list = nlohmann::json::array();
    while (static_cast<int>(list.size()) < slot) list.push_back(nullptr);
    list[slot - 1] = key;
    // A badge without an entry in the record gets an empty one here, so the flag has somewhere to
    // go.
    if (!record[key].is_object()) record[key] = nlohmann::json::object();
    record[key][saveKey::field::kEquipped] = true;
    if (auto* onPage = badge(key)) onPage->equip();
    own(equipped_[slot - 1], makeBadge(key, root_.get(), kSlotPositions[slot - 1], slot));
}

// Turns one page, with direction -1 or 1 and pages counted from 1. A step past either end is
// ignored, which also keeps the indexes below in range.
void Badges::movePanel(int direction) {
    const int from = currentGroup_;
    const int to = from + direction;
    if (to < 1 || to > kPages) return;
    currentGroup_ = to;
    // The arrows change only when an end is reached or left, so steps between inner pages leave
    // them as they are.
    if (to == 1) left_->hide();
    if (to == 2 && from == 1) left_->show();
    if (to == kPages) right_->hide();
    if (to == kPages - 1 && from == kPages) right_->show();
    dots_[from - 1]->play("off");
    dots_[to - 1]->play("on");

    auto& incoming = *pages_[to - 1];
    // The new page starts 5 units to the side and slides home while the old one slides off the
    // other way. Going forward, the new page moves from 85 to 80 and the old one to 75. The old
    // page fades from 0 to 250 ms and the new one appears from 200 to 450 ms, so they overlap for
    // 50 ms.
    incoming.x = kPage.x + kPageSlide * direction;
    // Each page's new slide stops the one it still had.
    own(transitions_[to - 1],
        tnt::newTransition(incoming, {.time = kPageTime,
                                      .properties = {{"x", kPage.x}, {"alpha", 1.0}},
                                      .delay = kPageDelay}));
    own(transitions_[from - 1],
        tnt::newTransition(
            *pages_[from - 1],
            {.time = kPageTime,
             .properties = {{"x", kPage.x - kPageSlide * direction}, {"alpha", 0.0}}}));
    tessomar::Sound::create("score_row");
}

void Badges::showTutorial() {
    tessomar::ctx().utils.print("[Badges] Help");
    tutorial_.clear();
    auto lesson = BadgeTutorial::create({.onWindowOut = callback(&Badges::tutorialOut)});
    // tutorial_ holds either the lesson or the synchronization message, and each closes through a
    // different method. The matching call is kept here, with the window captured under its own
    // type.
    closeTutorial_ = [lesson] {
        if (lesson->alive()) lesson->actionPerformed();
    };
    ownFirst(tutorial_, lesson);
}

// The help button disabled its group when it was tapped, so the group has to be enabled again once
// the lesson is gone.
void Badges::tutorialOut() {
    tutorial_.clear();
    tessomar::ctx().bus.send(EnableButtons{.groupId = groupId_});
}

void Badges::closeTutorial() {
    if (tutorial_ && tutorial_->alive() && closeTutorial_) closeTutorial_();
}

// Back closes an open window first; it takes another release to leave the scene. The event is
// marked as caught in both cases.
bool Badges::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    key.caught = true;
    if (tutorial_ && tutorial_->alive()) {
        tessomar::ctx().utils.print("[Back] Badges.Back: Hide tutorial");
        closeTutorial();
        return true;
    }
    leave("[Back] Badges.Back: Return to " + std::string(sceneName(target_)));
    return true;
}

void Badges::leave(const std::string& logLine) {
    tessomar::ctx().utils.print(logLine);
    unbindEvents();
    SceneSwitcher::gotoScene(SceneRequest::of(target_));
}

// Replaces any open lesson with a message. Once that is hidden, the scene is opened anew with the
// same target, so that build takes the record and creates the badges afresh.
void Badges::badgesSynchronized(const BadgesSynchronized&) {
    tutorial_.clear();
    auto message =
        MessageWindow::create({.text = tessomar::translate("badgesSynchronizedMessage"),
                               .onHide = callback<Badges>([](Badges& b) {
                                   b.unbindEvents();
                                   SceneSwitcher::gotoScene(BadgesOptions{.target = b.target_});
                               })});
    closeTutorial_ = [message] {
        if (message->alive()) message->hide();
    };
    ownFirst(tutorial_, message);
}

// Called before a scene change and again from onDestroy, so it has to bear being run twice.
void Badges::unbindEvents() {
    keyListener_.reset();
    synchronized_.reset();
}

// Counts the flags in the badge entries, not the slot list. With more than three set, it returns
// before handing over the record, so none of this visit's edits are kept by this call.
void Badges::save() {
    int equipped = 0;
    const SavedBadges saved(*badgesData_);
    for (const auto& page : pages())
        for (const char* key : page) equipped += saved.equippedFlag(key) ? 1 : 0;
    if (equipped > static_cast<int>(kMaxEquipped)) {
        tessomar::ctx().utils.softError("[Badges] Too many badges equipped (" +
                                        std::to_string(equipped) + ")");
        return;
    }
    auto& box = app().data();
    SaveData(box).keepBadges(badgesData_);
    box.save();
}

// Events go first, so nothing edits the record while it is saved. The sheet loaded in build is
// released last, after the base class has finished its own teardown.
void Badges::onDestroy() {
    unbindEvents();
    save();
    Scene::onDestroy();
    tessomar::Sprite::unloadSheet("badges");
}

}  // namespace pb
