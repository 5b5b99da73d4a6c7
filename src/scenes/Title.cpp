/*
 * Builds the title scene and runs it from frame, touch and key events. build reads the player's
 * progress, sets up the scenery, the sign and the button groups, and starts the intro; without an
 * intro it finishes the timelines at once and opens the menu. The listeners are bound last, when
 * the scene is complete. Frames drive the timelines, the spawner and the stage, touches open the
 * menu and feed the secret code, and the back key closes one layer at a time until it asks to
 * quit.
 */
#include "scenes/Title.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/ChallengeIds.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/AnimalsDefinition.h"
#include "game/Dovu.h"
#include "game/Environment.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "game/items/AmbientItems.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "scenes/TitleJumps.h"
#include "scenes/TitlePlaces.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"
#include "tutorials/UnlockTutorial.h"

namespace pb {

using namespace title;
using tessomar::vec2;

namespace {

// The background animals: kind, weight and what is merged into the animal.
const nlohmann::json& backgroundAnimals() {
    // Built on the first call and shared by later titles. Each entry is a pair that starts with a
    // string, so the JSON library makes an object of the list, not an array. A bare number is the
    // weight; an animal that needs parameters gives its weight as "proba". The weights add up to
    // 48 when every kind is kept, of which the fox has 10.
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

}  // namespace

std::shared_ptr<Scene> Title::create(const TitleOptions& options) {
    auto self = make<Title>();
    self->build(options);
    return self;
}

const tessomar::ActionTable& Title::actions() const {
    // Timelines name their actions as text, and this table ties each name to its method. An action
    // added to a timeline needs its entry here under the same spelling.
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

    // Must be read before createScenery, which decides from it whether the dog and the slug stand
    // on the stage.
    progress_ =
        TitleProgress::read(SaveData(game.data()), game.config.debug.unlockModes, challengeIds());
    code_.reset();

    MusicPlayer::play("music_menu");
    createScenery();

    auto& menu = game.groups[Layer::Menu];
    sign_ = own(tessomar::Sprite::create(
        {.spriteSet = "button",
         .animation = "normal",
         .display = {.group = &menu, .position = {160, 230}, .visible = false}}));
    signText_ = own(WoodText::create({.style = "light",
                                      .text = tessomar::translate("touchScreen"),
                                      .group = &menu,
                                      .position = vec2(160, 230),
                                      .size = 12,
                                      .rotation = -1,
                                      .visible = false}));

    // The outer group carries both sets of buttons, so hiding it or moving its x acts on the whole
    // menu. Inside it, the visibility of the two inner groups selects which set is seen.
    buttonsGroup_ = own(platform::Group::create());
    firstButtonsGroup_ = platform::Group::create();
    secondButtonsGroup_ = platform::Group::create();
    buttonsGroup_->insert(firstButtonsGroup_);
    buttonsGroup_->insert(secondButtonsGroup_);
    game.groups[Layer::Hud].insert(buttonsGroup_);
    buttonsGroup_->isVisible = false;

    // Comes after the scenery and the sign, because the timeline actions move these objects and
    // use most of their pointers without a test.
    createIntro();
    intro_->play();
    if (!playIntro_) {
        // Everything stands in place at once and the menu is open.
        intro_->finish();
        // Opens the menu as the player's first touch would, without waiting for one.
        touchScreenTouched();
        // The pointer can be null, hence the test. When there is a phone timeline it is finished
        // too, so the menu does not slide in.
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

// The stage, its animals, Dovu and the companions the player has won.
void Title::createScenery() {
    auto& game = app();
    // The stage keeps its sheet: Loading loaded it for every visit of the title.
    stage_ = own(Environment::create({.id = "title", .doNotUnload = true}));
    // The logo and the sun belong to the stage and are looked up by name. The code that uses them
    // tests for null first.
    logo_ = stage_->find<tessomar::Sprite>("logo");
    sun_ = stage_->find<Sun>("sun");
    auto cloudGroup = stage_->find<platform::Group>("cloudGroup");
    // Only the kinds the game has: a kind without its class yet stays away.
    nlohmann::json animals = nlohmann::json::object();
    for (const auto& [kind, entry] : backgroundAnimals().items())
        if (AnimalKinds::game().has(kind)) animals[kind] = entry;
    spawner_ = own(Spawner::create(
        {.environment = stage_,
         .quiet = true,
         .animalsDefinition = AnimalsDefinition::fromJson(animals, "title animals")}));
    // Both clouds start hidden at the offscreen x but already at their final height, so the intro
    // has only x to change.
    const auto cloud = [&](const char* animation, double y) {
        return own(tessomar::Sprite::create(
            {.spriteSet = "cloud",
             .animation = animation,
             .display = {
                 .group = cloudGroup.get(), .position = {kCloudOffscreenX, y}, .visible = false}}));
    };
    topCloud_ = cloud("top", kTopCloud.y);
    bottomCloud_ = cloud("bottom", kBottomCloud.y);

    auto& level = game.groups[Layer::Level];
    dovu_ = own(
        Dovu::create({.position = kDovu, .group = &level, .body = "weapons", .head = "neutral"}));

    const auto sprite = [&](const char* set, const char* animation,
                            const tessomar::DisplayOptions& display) {
        // The display options arrive const, so a copy takes the group. Whatever the caller passes,
        // these sprites go into the level layer.
        auto at = display;
        at.group = &level;
        return own(
            tessomar::Sprite::create({.spriteSet = set, .animation = animation, .display = at}));
    };
    // Without this progress the three pointers stay null, and so does what dog() returns. The slug
    // below follows the same rule.
    if (progress_.hasMax) {
        maxPlace_ = sprite("stage", "placeholder_max", {.anchor = "br", .position = {320, 200}});
        maxShadow_ =
            sprite("shadow", "black", {.position = {282, 186}, .scale = 0.75, .opacity = 0.6});
        dog_ = sprite("dog", "idle", {.position = {282, 172}});
    }
    if (progress_.hasSlimmy) {
        slimmyPlace_ =
            sprite("stage", "placeholder_slimmy", {.anchor = "bl", .position = {0, 200}});
        slimmyShadow_ = sprite("shadow", "black",
                               {.position = {90, 190}, .scale = vec2(1.2, 0.8), .opacity = 0.6});
        // The negative x scale mirrors the slug, so it faces the other way from its picture.
        slug_ = sprite("slug", "idle", {.position = {90, 180}, .scale = vec2(-1, 1)});
    }
}

// --- Frames, touches and keys --------------------------------------------------------

void Title::enterFrame(const tessomar::EnterFrame& frame) {
    // Runs on the first frame only; the flag is cleared before the jump so that it cannot run
    // twice. A jump may leave the title, in which case the rest of this frame must not touch it.
    if (checkSkips_) {
        checkSkips_ = false;
        runTitleJump(app().config.debug);
        if (!alive() || unbound_) return;
    }
    const Frame f{.time = frame.time, .dt = frame.dt, .paused = false};
    // The intro comes first, so a cloud loop it has just started gets its own step in the same
    // frame. The scene is tested again before each player, as the one before may have ended it.
    for (auto* player :
         {intro_.get(), topCloudLoop_.get(), bottomCloudLoop_.get(), animalLoop_.get()}) {
        if (!alive()) return;
        if (player && player->alive()) player->enterFrame(frame.dt);
    }
    if (spawner_ && spawner_->alive()) spawner_->enterFrame(f);
    if (stage_ && stage_->alive()) stage_->enterFrame(f);
    if (phoneTimeline_ && phoneTimeline_->alive()) phoneTimeline_->enterFrame(frame.dt);
}

// Counts a touch when the finger lifts. Until the intro sets touchEnabled_ a touch cannot open the
// menu, but it still counts towards the code, as does the touch that opens it.
bool Title::touch(const platform::DisplayEvent& event) {
    if (event.phase != platform::TouchPhase::Ended) return false;
    if (touchEnabled_ && !menuDisplayed_) touchScreenTouched();
    countCode({event.x, event.y});
    return false;
}

// Asked anew at each touch, so the code's regions follow the logo when it moves aside. Without a
// logo the answer is zero.
tessomar::vec2 Title::logoTopCentre() const {
    return logo_ ? logo_->getWorldCoordinates() : vec2(0, 0);
}
double Title::logoWidth() const {
    return logo_ ? logo_->width : 0;
}
double Title::logoHeight() const {
    return logo_ ? logo_->height : 0;
}

// Turns the point into a region of the logo and passes it to the code, which returns the names
// that this touch completes. Every name is printed, but only DEBUG has an effect, and only while
// the debug menu is enabled and not yet shown; entering it again therefore adds no second set of
// buttons.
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

// Each release of back undoes one layer, and the order of the tests decides which. From the mode
// buttons, the first goes back to the first buttons, the second asks whether to quit and the third
// closes that question.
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
    // Marks the event as used, so that listeners which test caught leave it alone.
    key.caught = true;
    return true;
}

// The flag is needed beside the handles: a jump can unbind the title in the middle of enterFrame,
// which then reads unbound_ to stop. The scene switcher may call this before onDestroy calls it
// again.
void Title::unbindEvents() {
    unbound_ = true;
    touch_.reset();
    key_.reset();
    frame_.reset();
}

void Title::onDestroy() {
    unbindEvents();
    Scene::onDestroy();
}

}  // namespace pb
