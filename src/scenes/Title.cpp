#include "scenes/Title.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Badges.h"
#include "config/ChallengeIds.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/AnimalsDefinition.h"
#include "game/Dovu.h"
#include "game/Environment.h"
#include "game/FuzzletGameNetwork.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "game/items/AmbientItems.h"
#include "game/stats/StatsSaver.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/Window.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tutorials/UnlockTutorial.h"

namespace pb {

namespace {

using tessomar::TimelineCall;
using tessomar::vec2;

// The background animals: kind, weight and what is merged into the animal.
const nlohmann::json& backgroundAnimals() {
    static const nlohmann::json table = {
        {"fox", 10},
        {"rabbit", 10},
        {"porcupine", 8},
        {"wolf", {{"proba", 5}, {"parameters", {{"doNotProtect", true}}}}},
        {"raccoon", 5},
        {"tortoise", 5},
        {"skunk", {{"proba", 3}, {"parameters", {{"doNotFart", true}}}}},
        {"frog", 2},
    };
    return table;
}

// Places of the stage (content units).
constexpr vec2 kSunStart{360, 45}, kSunEnd{280, 42};
constexpr vec2 kTopCloud{70, 32}, kBottomCloud{228, 72};
constexpr double kCloudOffscreenX = -90;
constexpr double kCloudBob = 5;
constexpr double kLogoDropY = 15, kLogoRestY = 5, kLogoCentreX = 160, kLogoAsideX = 85;
constexpr double kLogoMargin = 3;  // between the moved logo and the phone panel
constexpr double kSignY = 125;
constexpr vec2 kDovu{42, 168};
// The menu: tablets centre it below the logo; phones slide a panel in from the right.
constexpr double kTabletMenuY = 120;
constexpr double kPhonePanelVisible = 159;
constexpr double kPhoneSmallButtonScale = 0.9;

double lerp(double from, double to, double p) {
    return from + (to - from) * p;
}
double progressOf(const TimelineCall& call) {
    return call.progress.value_or(1);
}

std::shared_ptr<const tessomar::Timeline> introTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "sunAppear", .from = 0.25, .to = 0.4},
        {.action = "topCloudAppear", .from = 0.25, .to = 0.4},
        {.action = "bottomCloudAppear", .from = 0.4, .to = 0.55},
        {.action = "logoAppearSound", .at = 0.45},
        {.action = "logoAppear", .from = 0.5, .to = 0.75},
        {.action = "logoBounce", .from = 0.75, .to = 0.85},
        {.action = "touchScreenAppear", .from = 0.75, .to = 1},
        {.action = "showAnimals", .at = 2},
    });
    return timeline;
}

std::shared_ptr<const tessomar::Timeline> cloudLoop(const char* first, const char* second) {
    return tessomar::makeTimeline({
        {.action = first, .from = 0, .to = 0.45},
        {.action = second, .from = 0.45, .to = 0.9},
    });
}

}  // namespace

std::shared_ptr<Scene> Title::create(const TitleOptions& options) {
    auto self = make<Title>();
    self->build(options);
    return self;
}

const tessomar::ActionTable& Title::actions() const {
    static const tessomar::ActionTable table({
        {"sunAppear", &Title::sunAppear},
        {"topCloudAppear", &Title::topCloudAppear},
        {"bottomCloudAppear", &Title::bottomCloudAppear},
        {"logoAppearSound", &Title::logoAppearSound},
        {"logoAppear", &Title::logoAppear},
        {"logoBounce", &Title::logoBounce},
        {"touchScreenAppear", &Title::touchScreenAppear},
        {"showAnimals", &Title::showAnimals},
        {"topCloudDown", &Title::topCloudDown},
        {"topCloudUp", &Title::topCloudUp},
        {"bottomCloudUp", &Title::bottomCloudUp},
        {"bottomCloudDown", &Title::bottomCloudDown},
        {"addAnimal", &Title::addAnimal},
        {"moveLogoAside", &Title::moveLogoAside},
        {"showPhoneMenu", &Title::showPhoneMenu},
    });
    return table;
}

void Title::build(const TitleOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "titleScene"});
    playIntro_ = options.playIntro;
    phone_ = game.config.hud.screen.isPhone;

    progress_ =
        TitleProgress::read(SaveData(game.data()), game.config.debug.unlockModes, challengeIds());
    code_.reset();

    MusicPlayer::play("music_menu");

    // The stage keeps its sheet: Loading loaded it for every visit of the title.
    stage_ = Environment::create({.id = "title", .doNotUnload = true});
    logo_ = stage_->find<tessomar::Sprite>("logo");
    sun_ = stage_->find<Sun>("sun");
    auto cloudGroup = stage_->find<platform::Group>("cloudGroup");
    // Only the kinds the game has: a kind without its class yet stays away.
    nlohmann::json animals = nlohmann::json::object();
    for (const auto& [kind, entry] : backgroundAnimals().items())
        if (AnimalKinds::game().has(kind)) animals[kind] = entry;
    spawner_ = Spawner::create(
        {.environment = stage_,
         .quiet = true,
         .animalsDefinition = AnimalsDefinition::fromJson(animals, "title animals")});
    topCloud_ = tessomar::Sprite::create({.spriteSet = "cloud",
                                          .animation = "top",
                                          .display = {.group = cloudGroup.get(),
                                                      .position = {kCloudOffscreenX, kTopCloud.y},
                                                      .visible = false}});
    bottomCloud_ =
        tessomar::Sprite::create({.spriteSet = "cloud",
                                  .animation = "bottom",
                                  .display = {.group = cloudGroup.get(),
                                              .position = {kCloudOffscreenX, kBottomCloud.y},
                                              .visible = false}});

    auto& level = game.groups[Layer::Level];
    dovu_ =
        Dovu::create({.position = kDovu, .group = &level, .body = "weapons", .head = "neutral"});

    if (progress_.hasMax) {
        maxPlace_ = tessomar::Sprite::create(
            {.spriteSet = "stage",
             .animation = "placeholder_max",
             .display = {.group = &level, .anchor = "br", .position = {320, 200}}});
        maxShadow_ = tessomar::Sprite::create(
            {.spriteSet = "shadow",
             .animation = "black",
             .display = {.group = &level, .position = {282, 186}, .scale = 0.75, .opacity = 0.6}});
        dog_ = tessomar::Sprite::create({.spriteSet = "dog",
                                         .animation = "idle",
                                         .display = {.group = &level, .position = {282, 172}}});
    }
    if (progress_.hasSlimmy) {
        slimmyPlace_ = tessomar::Sprite::create(
            {.spriteSet = "stage",
             .animation = "placeholder_slimmy",
             .display = {.group = &level, .anchor = "bl", .position = {0, 200}}});
        slimmyShadow_ = tessomar::Sprite::create(
            {.spriteSet = "shadow",
             .animation = "black",
             .display = {
                 .group = &level, .position = {90, 190}, .scale = vec2(1.2, 0.8), .opacity = 0.6}});
        slug_ = tessomar::Sprite::create(
            {.spriteSet = "slug",
             .animation = "idle",
             .display = {.group = &level, .position = {90, 180}, .scale = vec2(-1, 1)}});
    }

    auto& menu = game.groups[Layer::Menu];
    sign_ = tessomar::Sprite::create(
        {.spriteSet = "button",
         .animation = "normal",
         .display = {.group = &menu, .position = {160, 230}, .visible = false}});
    signText_ = WoodText::create({.style = "light",
                                  .text = tessomar::translate("touchScreen"),
                                  .group = &menu,
                                  .position = vec2(160, 230),
                                  .size = 12,
                                  .rotation = -1,
                                  .visible = false});

    buttonsGroup_ = platform::Group::create();
    firstButtonsGroup_ = platform::Group::create();
    secondButtonsGroup_ = platform::Group::create();
    buttonsGroup_->insert(firstButtonsGroup_);
    buttonsGroup_->insert(secondButtonsGroup_);
    game.groups[Layer::Hud].insert(buttonsGroup_);
    buttonsGroup_->isVisible = false;

    auto target = weakSelf<Title>();
    const auto targetOf = [&] { return std::weak_ptr<tessomar::Actionable>(sharedSelf<Title>()); };
    intro_ = tessomar::TimelinePlayer::create({.timeline = introTimeline(), .target = targetOf()});
    topCloudLoop_ = tessomar::TimelinePlayer::create(
        {.timeline = cloudLoop("topCloudDown", "topCloudUp"), .target = targetOf(), .loop = true});
    bottomCloudLoop_ =
        tessomar::TimelinePlayer::create({.timeline = cloudLoop("bottomCloudUp", "bottomCloudDown"),
                                          .target = targetOf(),
                                          .loop = true});
    static const auto animalTimeline = tessomar::makeTimeline({{.action = "addAnimal", .at = 0}});
    animalLoop_ = tessomar::TimelinePlayer::create({.timeline = animalTimeline,
                                                    .target = targetOf(),
                                                    .delay = playIntro_ ? 0 : 0.5,
                                                    .loop = true,
                                                    .duration = 1});
    intro_->play();
    if (!playIntro_) {
        // Everything stands in place at once and the menu is open.
        intro_->finish();
        touchScreenTouched();
        if (phoneTimeline_) phoneTimeline_->finish();
        if (options.showSecondButtons) {
            firstButtonsGroup_->isVisible = false;
            secondButtonsGroup_->isVisible = true;
        }
    }

    openPrompts();
    fw.utils.printMemory();
    touch_ = fw.platform.input().addRuntimeListener("touch", callback(&Title::touch));
    key_ = fw.platform.input().addKeyListener(callback(&Title::key));
    frame_ = fw.bus.on<tessomar::EnterFrame>(callback(&Title::enterFrame));
}

// --- The intro ----------------------------------------------------------------

void Title::sunAppear(const TimelineCall& call) {
    if (!sun_ || !sun_->sprite) return;
    const double p = progressOf(call);
    sun_->sprite->setPosition({lerp(kSunStart.x, kSunEnd.x, p), lerp(kSunStart.y, kSunEnd.y, p)});
}

void Title::topCloudAppear(const TimelineCall& call) {
    if (call.firstFrame) topCloud_->show();
    const double p = progressOf(call);
    topCloud_->setPosition({lerp(kCloudOffscreenX, kTopCloud.x, p), kTopCloud.y});
    if (p >= 1) topCloudLoop_->play();
}

void Title::bottomCloudAppear(const TimelineCall& call) {
    if (call.firstFrame) bottomCloud_->show();
    const double p = progressOf(call);
    bottomCloud_->setPosition({lerp(kCloudOffscreenX, kBottomCloud.x, p), kBottomCloud.y});
    if (p >= 1) bottomCloudLoop_->play();
}

void Title::logoAppearSound(const TimelineCall&) {
    if (playIntro_) tessomar::Sound::create("title_appear");
}

void Title::logoAppear(const TimelineCall& call) {
    if (!logo_) return;
    if (call.firstFrame) logo_->show();
    const double p = progressOf(call);
    logo_->setPosition({kLogoCentreX, lerp(-logo_->height, kLogoDropY, p)});
}

void Title::logoBounce(const TimelineCall& call) {
    if (!logo_) return;
    logo_->setPosition(
        {logo_->getWorldCoordinates().x, lerp(kLogoDropY, kLogoRestY, progressOf(call))});
}

void Title::touchScreenAppear(const TimelineCall& call) {
    if (call.firstFrame) {
        touchEnabled_ = true;
        // The menu may already stand (no intro): the sign stays away then.
        if (!menuDisplayed_) {
            sign_->show();
            signText_->show();
        }
    }
    const double y = lerp(200 + sign_->height, kSignY, progressOf(call));
    sign_->setPosition({160, y});
    signText_->setPosition(vec2(160, y - 0.5));
}

void Title::showAnimals(const TimelineCall&) {
    animalLoop_->play();
}

void Title::topCloudDown(const TimelineCall& call) {
    topCloud_->setPosition({kTopCloud.x, kTopCloud.y + kCloudBob * progressOf(call)});
}
void Title::topCloudUp(const TimelineCall& call) {
    topCloud_->setPosition({kTopCloud.x, kTopCloud.y + kCloudBob * (1 - progressOf(call))});
}
void Title::bottomCloudUp(const TimelineCall& call) {
    bottomCloud_->setPosition({kBottomCloud.x, kBottomCloud.y - kCloudBob * progressOf(call)});
}
void Title::bottomCloudDown(const TimelineCall& call) {
    bottomCloud_->setPosition(
        {kBottomCloud.x, kBottomCloud.y - kCloudBob * (1 - progressOf(call))});
}

void Title::addAnimal(const TimelineCall&) {
    Spawner::AnimalRequest request;
    request.speed = 5;
    request.autoAdd = true;
    spawner_->createRandomAnimal(request);
}

void Title::moveLogoAside(const TimelineCall& call) {
    if (!logo_) return;
    const double p = progressOf(call);
    logo_->setPosition({lerp(kLogoCentreX, kLogoAsideX, p), kLogoRestY});
    // Our logo is wider than the room the phone's panel leaves beside it: it
    // shrinks as it moves, so the panel never cuts it.
    const double room = 2 * (320 - kPhonePanelVisible - kLogoAsideX - kLogoMargin);
    if (logo_->width > room) logo_->setScale(lerp(1, room / logo_->width, p));
}

void Title::showPhoneMenu(const TimelineCall& call) {
    buttonsGroup_->x = lerp(320, 320 - kPhonePanelVisible, progressOf(call));
}

// --- The menu -------------------------------------------------------------------

void Title::touchScreenTouched() {
    if (menuDisplayed_) return;
    menuDisplayed_ = true;
    if (playIntro_) tessomar::Sound::create("button_tap");
    sign_->hide();
    signText_->hide();
    createMenu();
}

void Title::createMenu() {
    buttonsGroup_->isVisible = true;
    if (phone_) {
        phonePanel_ = tessomar::Sprite::create(
            {.spriteSet = "background",
             .animation = "phone",
             .display = {.group = buttonsGroup_.get(), .toBack = true, .anchor = "tl"}});
        phonePanel_->getDisplayObject().name = Window::kPanelName;
        buttonsGroup_->x = 320;
        buttonsGroup_->y = 0;
        static const auto phoneTimeline = tessomar::makeTimeline({
            {.action = "showPhoneMenu", .from = 0, .to = 0.5},
            {.action = "moveLogoAside", .from = 0.3, .to = 0.5},
        });
        phoneTimeline_ = tessomar::TimelinePlayer::create(
            {.timeline = phoneTimeline,
             .target = std::weak_ptr<tessomar::Actionable>(sharedSelf<Title>())});
        phoneTimeline_->play();
    } else {
        buttonsGroup_->x = 160;
        buttonsGroup_->y = kTabletMenuY;
    }
    createButtons();
    secondButtonsGroup_->isVisible = false;
    firstButtonsGroup_->isVisible = true;
    if (app().config.debug.showDebugMenu) addDebugButtons();
}

void Title::createButtons() {
    auto& fw = tessomar::ctx();
    const auto& game = app();
    const auto weak = weakSelf<Title>();
    const auto act = [weak](auto member) {
        return [weak, member](auto&&...) {
            if (auto self = weak.lock()) ((*self).*member)();
        };
    };
    // Button places in the menu group: tablets around its centre, phones on the panel.
    const double cx = phone_ ? 80 : 0;
    const auto at = [&](double tabletY, double phoneY) {
        return vec2(cx, phone_ ? phoneY : tabletY);
    };
    const auto say = [](const char* line) { tessomar::ctx().utils.print(line); };

    play_ = Button::create({.group = firstButtonsGroup_.get(),
                            .position = at(0, 62),
                            .text = tessomar::translate("play"),
                            .forceSmall = phone_,
                            .actionPerformed = [weak, say](Button&) {
                                auto self = weak.lock();
                                if (!self) return;
                                say("[Title] Play!");
                                self->showSecondButtons();
                            }});
    buttons_.push_back(play_);

    arcade_ = Button::create({.group = secondButtonsGroup_.get(),
                              .position = at(-12, 58),
                              .text = tessomar::translate("arcade"),
                              .forceSmall = phone_,
                              .isNew = progress_.arcadeNew,
                              .actionPerformed = [say](Button&) {
                                  say("[Title] Play Arcade");
                                  SceneSwitcher::gotoScene(ArcadeOptions{});
                              }});
    buttons_.push_back(arcade_);

    speedrun_ = Button::create({.group = secondButtonsGroup_.get(),
                                .position = at(46, 134),
                                .text = tessomar::translate("speedrun"),
                                .forceSmall = phone_,
                                .locked = !progress_.speedrunUnlocked,
                                .isNew = progress_.speedrunUnlocked && progress_.speedrunNew,
                                .actionPerformed = [weak, say](Button&) {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    if (!self->progress_.speedrunUnlocked) {
                                        self->openUnlockWindow("hard", "speedrun");
                                        return;
                                    }
                                    say("[Title] Play Speedrun");
                                    SceneSwitcher::gotoScene(SpeedrunOptions{});
                                }});
    buttons_.push_back(speedrun_);

    challenges_ = Button::create({.group = secondButtonsGroup_.get(),
                                  .position = at(17, 96),
                                  .text = tessomar::translate("challenges"),
                                  .forceSmall = phone_,
                                  .locked = !progress_.challengesUnlocked,
                                  .isNew = progress_.challengesUnlocked && progress_.challengesNew,
                                  .actionPerformed = [weak, say](Button&) {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      if (!self->progress_.challengesUnlocked) {
                                          self->openUnlockWindow("easy", "challenges");
                                          return;
                                      }
                                      say("[Title] Play Challenges");
                                      SceneSwitcher::gotoScene(ChallengesOptions{});
                                  }});
    buttons_.push_back(challenges_);

    // The four small buttons under Play: one row on tablets, two on phones.
    const auto smallAt = [&](int index) {
        if (!phone_) return vec2(-60 + 40 * index, 38);
        // Badges and leaderboards above rate and options.
        // A little smaller than elsewhere, so the lower row stays inside the panel's frame.
        return vec2(cx - 26 + 52 * (index % 2), 110 + 52 * (index / 2));
    };
    const double smallScale = phone_ ? kPhoneSmallButtonScale : 1.0;
    std::string boardsIcon = "leaderboards";
    if (game.config.game.isAndroid)
        boardsIcon = progress_.isLogged ? "leaderboards_android" : "gplus";
    badges_ =
        SmallButton::create({.position = smallAt(0),
                             .group = firstButtonsGroup_.get(),
                             .animation = "badges",
                             .scale = smallScale,
                             .hasNew = progress_.hasNewBadges,
                             .actionPerformed = [say] {
                                 say("[Title] View badges");
                                 SceneSwitcher::gotoScene(BadgesOptions{.target = SceneId::Title});
                             }});
    leaderboards_ = SmallButton::create({.position = smallAt(1),
                                         .group = firstButtonsGroup_.get(),
                                         .animation = boardsIcon,
                                         .scale = smallScale,
                                         .actionPerformed = act(&Title::leaderboards)});
    rate_ = SmallButton::create({.position = smallAt(2),
                                 .group = firstButtonsGroup_.get(),
                                 .animation = "rate",
                                 .scale = smallScale,
                                 .actionPerformed = [say] {
                                     // The store's own popup; nothing is stored or reported.
                                     say("[Title] Rate game");
                                     app().gameNetwork().rateGame();
                                 }});
    options_ = SmallButton::create({.position = smallAt(3),
                                    .group = firstButtonsGroup_.get(),
                                    .animation = "options",
                                    .scale = smallScale,
                                    .actionPerformed = [say] {
                                        say("[Title] Show options");
                                        SceneSwitcher::gotoScene(OptionsSceneOptions{});
                                    }});
    // The order of the table: leaderboards, badges, rate, options.
    buttons_.push_back(leaderboards_);
    buttons_.push_back(badges_);
    buttons_.push_back(rate_);
    buttons_.push_back(options_);

    const double tabletScale = game.config.hud.buttons.tabletScale;
    close_ = SmallButton::create(
        {.position = phone_ ? vec2(kPhonePanelVisible - 18, 18) : vec2(140, 20 - kTabletMenuY),
         .group = buttonsGroup_.get(),
         .animation = "close",
         .scale = phone_ ? 1.0 : tabletScale,
         .actionPerformed = act(&Title::onQuitTap)});
    buttons_.push_back(close_);
    back_ = SmallButton::create({.position = phone_ ? vec2(18, 18) : vec2(-140, 20 - kTabletMenuY),
                                 .group = secondButtonsGroup_.get(),
                                 .animation = "back",
                                 .actionPerformed = [weak, say] {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     say("[Title] Back");
                                     self->showFirstButtons();
                                 }});
    buttons_.push_back(back_);
    (void)fw;
}

void Title::addDebugButtons() {
    // Added with the menu; entering the code before the menu opens waits for it.
    if (debug_ || !menuDisplayed_) return;
    tessomar::ctx().utils.print("[Title] Debug menu displayed");
    debug_ = SmallButton::create(
        {.position = phone_ ? vec2(kPhonePanelVisible - 18, 180) : vec2(140, 180 - kTabletMenuY),
         .group = buttonsGroup_.get(),
         .animation = "debug",
         .scale = phone_ ? 1.0 : app().config.hud.buttons.tabletScale,
         .actionPerformed = [] {
             tessomar::ctx().utils.print("[Title] Open Debug Menu");
             SceneSwitcher::gotoScene(DebugMenuOptions{});
         }});
    buttons_.push_back(debug_);
}

bool Title::firstButtonsShown() const {
    return menuDisplayed_ && firstButtonsGroup_->isVisible;
}
bool Title::secondButtonsShown() const {
    return menuDisplayed_ && secondButtonsGroup_->isVisible;
}

SmallButton* Title::smallButton(const std::string& name) const {
    if (name == "leaderboards") return leaderboards_.get();
    if (name == "badges") return badges_.get();
    if (name == "rate") return rate_.get();
    if (name == "options") return options_.get();
    if (name == "close") return close_.get();
    if (name == "back") return back_.get();
    if (name == "debug") return debug_.get();
    return nullptr;
}

void Title::showFirstButtons() {
    firstButtonsGroup_->isVisible = true;
    secondButtonsGroup_->isVisible = false;
    tessomar::ctx().bus.send(EnableButtons{});
}

void Title::showSecondButtons() {
    firstButtonsGroup_->isVisible = false;
    secondButtonsGroup_->isVisible = true;
    tessomar::ctx().bus.send(EnableButtons{});
}

void Title::openUnlockWindow(const std::string& requirement, const std::string& locked) {
    if (unlockWindow_) return;
    unlockWindow_ = UnlockTutorial::create({.title = tessomar::translate("arcade"),
                                            .requirement = tessomar::translate(requirement),
                                            .locked = tessomar::translate(locked),
                                            .onWindowOut = callback<Title>([](Title& t) {
                                                if (t.unlockWindow_ && t.unlockWindow_->alive())
                                                    t.unlockWindow_->destroy();
                                                t.unlockWindow_.reset();
                                                tessomar::ctx().bus.send(EnableButtons{});
                                            })});
}

void Title::leaderboards() {
    auto& fw = tessomar::ctx();
    if (app().config.game.isAndroid && !progress_.isLogged) {
        fw.utils.print("[Title] G+ login");
        // The answer may come after the player has left the title.
        app().gameNetwork().login(
            {.autoSync = true,
             .onLoggedIn = callback<Title>([](Title& t, const FuzzletGameNetwork::LoginResult& r) {
                 t.signedIn(r.logged, r.errorMessage);
             })});
        return;
    }
    fw.utils.print("[Title] Show Leaderboards");
    app().gameNetwork().showLeaderboards();
}

void Title::signedIn(bool logged, const std::string& error) {
    if (unbound_) return;
    if (logged) {
        SceneSwitcher::gotoScene(TitleOptions{});
        return;
    }
    if (messageWindow_) return;
    std::string text = tessomar::translate("cannotConnectGPlus") + "\n";
    if (!error.empty()) text += error;
    messageWindow_ =
        MessageWindow::create({.text = text, .onWindowOut = callback<Title>([](Title& t) {
                                                 if (t.messageWindow_ && t.messageWindow_->alive())
                                                     t.messageWindow_->destroy();
                                                 t.messageWindow_.reset();
                                             })});
}

// --- Prompts --------------------------------------------------------------------

void Title::openPrompts() {
    const SaveData save(app().data());
    const bool completed =
        progress_.easyCompleted || progress_.hardCompleted || progress_.nightmareCompleted;
    if (!save.challengesUnlockedWindowShown() && completed) openChallengesPrompt();
    if (!save.gameRated() && progress_.challengesCompleted >= 3) openRatePrompt();
}

void Title::openChallengesPrompt() {
    tessomar::ctx().utils.print("[Title] Try the challenges!");
    challengesPrompt_ = ModalWindow::create(
        {.overlay = true,
         .title = tessomar::translate("challengesUnlocked"),
         .titleSize = phone_ ? 10.0 : 13.0,
         .buttons = {
             {.button = {.text = tessomar::translate("challenges"), .actionPerformed = [](Button&) {
                             tessomar::ctx().utils.print("[Title] Go to challenges");
                             auto& box = app().data();
                             SaveData(box).storeChallengesUnlockedWindowShown();
                             box.save();
                             SceneSwitcher::gotoScene(ChallengesOptions{});
                         }}}}});
}

void Title::openRatePrompt() {
    tessomar::ctx().utils.print("[Title] Rate game?");
    const auto group = tessomar::ctx().utils.getUuid();
    const auto answer = [this, group](const char* text, const char* key, bool store) {
        return ModalWindow::ButtonEntry{
            .button = {.text = tessomar::translate(key),
                       .groupId = group,
                       .disableOtherButtonsOnClick = group,
                       .actionPerformed = callback<Title>(
                           [text, store](Title& t, Button&) { t.answerRate(text, store); })},
            .backAction = !store};
    };
    ratePrompt_ =
        ModalWindow::create({.overlay = true,
                             .title = tessomar::translate("rateGame"),
                             .titleSize = 14,
                             .buttons = {answer("Yes", "yes", true), answer("No", "no", true),
                                         answer("Later", "later", false)}});
}

void Title::answerRate(const std::string& answer, bool store) {
    auto& fw = tessomar::ctx();
    fw.utils.print("[Title] Rate game: <" + answer + ">");
    if (store) {
        auto& box = app().data();
        SaveData(box).storeGameRated();
        box.save();
    }
    fw.bus.send(tessomar::LogEvent{.id = "rateGame",
                                   .parameters = {{"source", "Title"}, {"answer", answer}}});
    if (answer == "Yes") app().gameNetwork().rateGame();
    destroyPrompt(ratePrompt_);
}

void Title::destroyPrompt(std::shared_ptr<ModalWindow>& prompt) {
    auto held = std::move(prompt);
    prompt.reset();
    if (held && held->alive()) held->destroy();
}

bool Title::promptOpen() const {
    return (challengesPrompt_ && challengesPrompt_->alive()) ||
           (ratePrompt_ && ratePrompt_->alive());
}

// --- Quitting ---------------------------------------------------------------------

std::shared_ptr<ConfirmWindow> Title::quitWindow() const {
    auto window = quitWindow_.lock();
    return window && window->alive() ? window : nullptr;
}

void Title::onQuitTap() {
    if (quitWindow()) return;
    tessomar::ctx().utils.print("[Title] Quit application by menu");
    Narrator::say("quit");
    auto weak = weakSelf<Title>();
    const auto forget = [weak] {
        if (auto self = weak.lock()) self->quitWindow_.reset();
    };
    quitWindow_ = ConfirmWindow::create({.title = tessomar::translate("quitConfirmation"),
                                         .onConfirm =
                                             [forget] {
                                                 forget();
                                                 tessomar::ctx().platform.requestExit();
                                             },
                                         .onClose = forget});
}

// --- Frames, touches and keys --------------------------------------------------------

void Title::enterFrame(const tessomar::EnterFrame& frame) {
    if (checkSkips_) {
        checkSkips_ = false;
        runDeveloperJumps();
        if (!alive() || unbound_) return;
    }
    const Frame f{.time = frame.time, .dt = frame.dt, .paused = false};
    for (auto* player :
         {intro_.get(), topCloudLoop_.get(), bottomCloudLoop_.get(), animalLoop_.get()}) {
        if (!alive()) return;
        if (player && player->alive()) player->enterFrame(frame.dt);
    }
    if (spawner_ && spawner_->alive()) spawner_->enterFrame(f);
    if (stage_ && stage_->alive()) stage_->enterFrame(f);
    if (phoneTimeline_ && phoneTimeline_->alive()) phoneTimeline_->enterFrame(frame.dt);
}

void Title::runDeveloperJumps() {
    auto& debug = app().config.debug;
    const auto jump = debug.takeTitleJump();
    if (!jump) {
        StatsSaver::sendStoredStats();
        return;
    }
    tessomar::ctx().utils.print(jump->logLine);
    const Fades instant{.fadeOut = false};
    // Checked at load: one of easy, hard or nightmare.
    const Difficulty difficulty =
        difficultyFromName(debug.defaultDifficulty).value_or(Difficulty::Hard);
    if (jump->name == "showSandbox") {
        SceneSwitcher::gotoScene(SandboxOptions{}, instant);
    } else if (jump->name == "showCredits") {
        const bool easy = difficulty == Difficulty::Easy;
        CreditsOptions credits{
            .score = 42512, .level = easy ? 15 : 16, .difficulty = difficulty, .continues = 5};
        credits.noAnimals =
            SavedBadges(SaveData(app().data()).badges()).inEquippedList("foreveralone");
        credits.firstLevel = 1;
        credits.stats = {{"kills", 999}, {"missedtap", 42}, {"missedpush", 12}, {"missedswipe", 27},
                         {"hidden", 8},  {"porcupine", 6},  {"wolf", 2},        {"machine", 0}};
        for (int level = 1; level <= 16; ++level) credits.scores[level] = 10000;
        SceneSwitcher::gotoScene(credits, instant);
    } else if (jump->name == "testAnimals") {
        SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Test, .level = debug.testedAnimal},
                                 instant);
    } else if (jump->name == "playArcade") {
        SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Arcade, .difficulty = difficulty},
                                 instant);
    } else if (jump->name == "playSpeedrun") {
        SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Speedrun}, instant);
    } else if (jump->name == "playChallenge") {
        SceneSwitcher::gotoScene(
            GameOptions{.mode = GameModeId::Challenges, .id = debug.defaultChallenge});
    } else if (jump->name == "showArcade") {
        SceneSwitcher::gotoScene(ArcadeOptions{}, instant);
    } else if (jump->name == "showSpeedrun") {
        SceneSwitcher::gotoScene(SpeedrunOptions{}, instant);
    } else if (jump->name == "showChallenges") {
        SceneSwitcher::gotoScene(ChallengesOptions{}, instant);
    } else if (jump->name == "showBadges") {
        SceneSwitcher::gotoScene(BadgesOptions{.target = SceneId::Title}, instant);
    } else if (jump->name == "showOptions") {
        SceneSwitcher::gotoScene(OptionsSceneOptions{}, instant);
    }
}

bool Title::touch(const platform::DisplayEvent& event) {
    if (event.phase != platform::TouchPhase::Ended) return false;
    if (touchEnabled_ && !menuDisplayed_) touchScreenTouched();
    countCode({event.x, event.y});
    return false;
}

tessomar::vec2 Title::logoTopCentre() const {
    return logo_ ? logo_->getWorldCoordinates() : vec2(0, 0);
}
double Title::logoWidth() const {
    return logo_ ? logo_->width : 0;
}
double Title::logoHeight() const {
    return logo_ ? logo_->height : 0;
}

void Title::countCode(const tessomar::vec2& point) {
    if (!logo_) return;
    const int region = SecretCode::region(logoTopCentre(), logoWidth(), logoHeight(), point);
    auto& fw = tessomar::ctx();
    for (const auto& name : code_.touch(region)) {
        fw.utils.print(std::string(30, '-'));
        fw.utils.print("-- Entered secret code " + name);
        fw.utils.print(std::string(30, '-'));
        auto& debug = app().config.debug;
        if (name == "DEBUG" && debug.enableDebugMenu && !debug.showDebugMenu) {
            debug.showDebugMenu = true;
            debug.activated = true;
            addDebugButtons();
        }
    }
}

bool Title::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    // A prompt answers the key itself (its back action).
    if (promptOpen()) return false;
    auto& fw = tessomar::ctx();
    if (unlockWindow_ && unlockWindow_->alive()) {
        fw.utils.print("[Back] Title.Back: Hide window");
        unlockWindow_->hide();
    } else if (messageWindow_ && messageWindow_->alive()) {
        fw.utils.print("[Back] Title.Back: Hide window");
        messageWindow_->hide();
    } else if (secondButtonsShown()) {
        fw.utils.print("[Back] Title.Back: Show first buttons");
        showFirstButtons();
    } else if (auto quit = quitWindow()) {
        fw.utils.print("[Back] Title.Back: Close quit confirmation");
        quit->close();
    } else {
        fw.utils.print("[Back] Title.Back: Quit?");
        onQuitTap();
    }
    key.caught = true;
    return true;
}

void Title::unbindEvents() {
    unbound_ = true;
    touch_.reset();
    key_.reset();
    frame_.reset();
}

void Title::onDestroy() {
    unbindEvents();
    // Windows first: none of them may outlive the title.
    if (auto quit = quitWindow()) quit->destroy();
    quitWindow_.reset();
    destroyPrompt(ratePrompt_);
    destroyPrompt(challengesPrompt_);
    if (unlockWindow_ && unlockWindow_->alive()) unlockWindow_->destroy();
    unlockWindow_.reset();
    if (messageWindow_ && messageWindow_->alive()) messageWindow_->destroy();
    messageWindow_.reset();
    for (auto* sprite : {dog_.get(), maxShadow_.get(), maxPlace_.get(), slug_.get(),
                         slimmyShadow_.get(), slimmyPlace_.get()})
        if (sprite && sprite->alive()) sprite->destroy();
    for (auto* player : {intro_.get(), topCloudLoop_.get(), bottomCloudLoop_.get(),
                         animalLoop_.get(), phoneTimeline_.get()})
        if (player && player->alive()) player->destroy();
    for (auto& button : buttons_)
        if (button && button->alive()) button->destroy();
    buttons_.clear();
    if (phonePanel_ && phonePanel_->alive()) phonePanel_->destroy();
    if (dovu_ && dovu_->alive()) dovu_->destroy();
    for (auto* sprite : {topCloud_.get(), bottomCloud_.get(), sign_.get()})
        if (sprite && sprite->alive()) sprite->destroy();
    if (signText_ && signText_->alive()) signText_->destroy();
    if (spawner_ && spawner_->alive()) spawner_->destroy();
    if (stage_ && stage_->alive()) stage_->destroy();
    if (buttonsGroup_) buttonsGroup_->removeSelf();
    Scene::onDestroy();
}

}  // namespace pb
