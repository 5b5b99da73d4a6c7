/*
 * Takes the game from a bare start to its first real scene, with the heavy work split into
 * numbered phases. Creation sets up sprites and sounds, makes the logo and starts the sign-in.
 * After the fade-in the logo is shown, unless a debug switch skips it, and then the frame handler
 * loads sounds, sheets and particles, one phase a frame. The last phase waits for the sign-in or
 * its time limit, creates the long-lived services and picks the next scene from the forced or
 * stored language. An exception while loading ends the game with a message.
 */
#include "scenes/Loading.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "App.h"
#include "ShellEvents.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/SaveData.h"
#include "config/Sounds.h"
#include "game/BadgeUnlocker.h"
#include "game/FramerateRegulator.h"
#include "game/FuzzletGameNetwork.h"
#include "game/RogueTracker.h"
#include "hud/LetterboxBorders.h"
#include "hud/Vignette.h"
#include "menus/LogoAnimation.h"
#include "platform/Assets.h"
#include "platform/Dialogs.h"
#include "platform/JsonLimits.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace pb {

namespace {

// These are loaded in one go in phase 1. An exception while loading them stops the start of the
// game, so a name here is a requirement, not a wish.
const std::vector<std::string> kPreloadedSounds = {
    "music_menu",      "music_ambient",  "button_appear", "button_tap",    "button_shake",
    "title_appear",    "window_appear",  "window_out",    "blood_splash",  "hammer_miss",
    "katana_miss",     "chainsaw_hit",   "chainsaw_miss", "fox_spawn",     "rabbit_spawn",
    "porcupine_spawn", "tortoise_spawn", "bird_spawn",    "skunk_spawn",   "raccoon_spawn",
    "wolf_spawn",      "bat_spawn",      "frog_spawn",    "animal_hidden", "narrator_tutorial",
    "narrator_mistake"};
const std::vector<std::string> kPreloadedSheets = {"animals", "menus", "misc", "stageTitle"};

// "runtimedata.graphics.sprites." as a folder under the asset root.
std::string dottedFolder(std::string prefix) {
    // Every dot becomes a slash, the last one too, so the result keeps its closing slash and a
    // file name can follow directly.
    std::replace(prefix.begin(), prefix.end(), '.', '/');
    return (platform::assetRoot() / prefix).string();
}

std::string elapsedSince(double startMs) {
    // Both ends of the measurement must come from the real clock; the fraction of a millisecond is
    // dropped.
    const double now = tessomar::ctx().platform.realMillis();
    return std::to_string(static_cast<long>(now - startMs));
}

}  // namespace

void setupSounds() {
    const auto& config = app().config;
    tessomar::Sound::setup({.soundsPath = (platform::assetRoot() / config.paths.sounds).string(),
                            .soundsData = config.sounds});
}

void setupSprites() {
    const auto& config = app().config;
    tessomar::Sprite::setup(
        {.imagePath = (platform::assetRoot() / config.paths.spritesheet.texture).string(),
         .datapath = dottedFolder(config.paths.spritesheet.data),
         .animationData = config.sprites});
}

std::shared_ptr<Scene> Loading::create(const LoadingOptions&) {
    auto self = make<Loading>();
    auto& fw = tessomar::ctx();
    // The sign-in limit is counted from here, not from the start of phase 4, so the time spent on
    // the logo and the loading is part of it.
    self->createdMs_ = fw.platform.millis();
    // A white backdrop overlapping every edge by 32 units; it stays at the
    // bottom of its layer, behind every later scene.
    auto backdrop =
        platform::RectShape::create(platform::kContentWidth + 64, platform::kContentHeight + 64);
    // With the anchor at 0 the position is the top left corner, so -32 and the extra 64 units
    // share the overlap evenly.
    backdrop->anchorX = backdrop->anchorY = 0;
    backdrop->x = backdrop->y = -32;
    backdrop->fill.colour = {1, 1, 1, 1};
    backdrop->name = "loadingBackdrop";
    app().groups[Layer::Background].insert(0, backdrop);

    fw.utils.print("[Loading] Setup sprites");
    // Sprites have to be set up before the logo's sheet is loaded a few lines below.
    setupSprites();
    fw.utils.print("[Loading] Setup sounds");
    setupSounds();
    tessomar::Sprite::loadSheet("quillori");
    // Owned first: the logo goes before its sheet is unloaded.
    self->logo_ = self->ownFirst(LogoAnimation::create());

    self->frame_ = self->everyFrame<Loading>(
        [](Loading& loading, const tessomar::EnterFrame&) { loading.onFrame(); });
    self->key_ = fw.platform.input().addKeyListener(self->callback(&Loading::onKey));
    self->startSignIn();
    return self;
}

// Starts the sign-in without waiting for it. All that the rest of the scene looks at is
// signInEnded_, which becomes true at once when no login is tried, when the login reports success,
// or when phase 4 runs out of patience.
void Loading::startSignIn() {
    const bool accepted = SaveData(app().data()).gameNetwork().accepted;
    // On Android a player who declined sign-in is not asked again at start-up.
    if (app().gameNetwork().platformName() == "Android" && !accepted) {
        signInEnded_ = true;
        return;
    }
    app().gameNetwork().login(
        {.autoSync = true, .onLoggedIn = callback<Loading>([](Loading& self, const auto&) {
                               self.signInEnded_ = true;
                           })});
}

// Opens the gate for onFrame. The phases do their work inside the frame handler and hold up the
// frame, so they start only once the logo's animation has ended. With noLoading there is no
// animation to wait for.
void Loading::fadedIn() {
    if (app().config.debug.noLoading) {
        preloading_ = true;
        return;
    }
    logo_->show(
        {.onAnimationEnd = callback<Loading>([](Loading& self) { self.preloading_ = true; })});
}

void Loading::onFrame() {
    // Phase 5 means ready, and from then on the frames pass without effect.
    if (!preloading_ || phase_ > 4) return;
    // A loading phase: its opening line, the work, then the line with the time it took.
    const auto timed = [this](const char* opening, const char* done, auto&& work) {
        auto& fw = tessomar::ctx();
        const double start = fw.platform.realMillis();
        fw.utils.print(opening);
        try {
            // The phase moves on only after the work has returned. An exception skips both the
            // closing line and the step, and cannotStart sets the phase itself.
            work();
        } catch (const std::exception& e) {
            cannotStart(e.what());
            return;
        }
        fw.utils.print(std::string(done) + " (" + elapsedSince(start) + "ms)");
        ++phase_;
    };
    // One case runs per frame, so the screen can be drawn between two loads. Phases 1 to 3 take a
    // frame each; phase 4 may take many.
    switch (phase_) {
        case 1:
            timed("[Loading] Preload sounds", "[Loading] Sounds loaded",
                  [] { tessomar::Sound::loadSounds(kPreloadedSounds); });
            break;
        case 2:
            timed("[Loading] Preload spritesheets", "[Loading] Spritesheets loaded",
                  [] { tessomar::Sprite::loadSheets(kPreloadedSheets); });
            break;
        case 3:
            timed("[Loading] Setup particles", "[Loading] Particles setup done",
                  [] { tessomar::ParticleEmitter::setup({.particles = app().config.particles}); });
            break;
        case 4:
            // Waits for the end of the sign-in, but never past its limit.
            if (!signInEnded_) {
                // Returning here leaves the phase at 4, so the test is made again on the next
                // frame. The limit is what ends the wait when the login never reports back.
                if (tessomar::ctx().platform.millis() - createdMs_ < kSignInLimitMs) return;
                tessomar::ctx().utils.print("[Loading] Sign-in timeout");
                signInEnded_ = true;
            }
            init();
            break;
        default:
            break;
    }
}

void Loading::init() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    // In this order: each hears the bus, the frame event among it, in order of creation.
    if (!game.rogueTracker) game.rogueTracker = RogueTracker::create();
    // These services are kept by the application and outlive this scene. The tests keep an
    // existing one in place, so it is not made twice.
    if (!game.badgeUnlocker) game.badgeUnlocker = BadgeUnlocker::create();
    if (!game.framerateRegulator) game.framerateRegulator = FramerateRegulator::create();
    if (game.config.debug.showFPS) {
        fw.utils.print("[Loading] Show FPS");
        fw.bus.send(SetFpsVisible{true});
    }
    const auto& device = fw.platform.device();
    fw.bus.send(tessomar::LogEvent{
        .id = "device",
        .parameters = {
            {"deviceId", device.deviceId},
            {"deviceName", device.deviceName},
            {"model", device.model},
            {"architecture", device.architecture},
            {"platformName", device.platformName},
            {"platformVersion", device.platformVersion},
            {"resolution",
             std::to_string(device.pixelWidth) + " x " + std::to_string(device.pixelHeight)},
            {"dpi", fw.utils.getDpi()},
            {"cdpi", fw.utils.getCdpi()},
            {"isPhone", game.config.hud.screen.isPhone ? "true" : "false"},
            {"screenSize", fw.utils.getScreenSize()},
            {"textureSize", fw.platform.maxTextureSize()},
        }});
    fw.utils.print("[Loading] Ready");
    // Set before the logo starts to hide. The frames go on during that animation, and with the
    // phase still at 4 each of them would run init again.
    phase_ = 5;
    if (game.config.debug.noLoading) {
        gotoNextScene();
        return;
    }
    logo_->hide({.onAnimationEnd = callback(&Loading::gotoNextScene)});
}

// Picks the first scene in a fixed order: a valid forced language, then a valid stored one, then
// the language page. An unknown code is logged and falls through to the next choice, so a misspelt
// switch still lets the stored language through.
void Loading::gotoNextScene() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "Start Session"});
    // With noLoading the fade-out is dropped as well, whichever scene comes next.
    const Fades fades{.fadeOut = !game.config.debug.noLoading};
    auto& box = game.data();
    if (const auto& forced = game.config.debug.forceLanguage) {
        // A switch names one of the language tables, or none is loaded.
        if (tessomar::Lang::isLanguageCode(*forced)) {
            fw.lang->load(*forced);
            // The forced language is saved like a chosen one, so a later start without the switch
            // still uses it.
            SaveData(box).storeLanguage(*forced);
            box.save();
            // This switch is read only together with a valid forced language; on the other paths
            // it has no effect.
            if (game.config.debug.showAvatar) {
                fw.utils.print("[Scene] Auto-go to avatar page");
                SceneSwitcher::gotoScene(AvatarOptions{.target = SceneId::Language}, fades);
            } else {
                SceneSwitcher::gotoScene(TitleOptions{.playIntro = true}, fades);
            }
            return;
        }
        fw.utils.print("[Loading] Unknown forceLanguage " + platform::JsonLimits::cut(*forced, 40));
    }
    if (const auto stored = SaveData(box).language()) {
        const auto& code = *stored;
        // An edited save names no file: only the seven tables are ever read.
        if (tessomar::Lang::isLanguageCode(code)) {
            fw.lang->load(code);
            SceneSwitcher::gotoScene(TitleOptions{.playIntro = true}, fades);
            return;
        }
        fw.utils.print("[Loading] Stored language " + platform::JsonLimits::cut(code, 40) +
                       " is unknown");
    }
    // Reached when no known language is stored. The player picks one first and is then sent to the
    // avatar page.
    SceneSwitcher::gotoScene(LanguageOptions{.target = SceneId::Avatar}, fades);
}

void Loading::cannotStart(const std::string& reason) {
    // Without its common sounds, sheets or particles the game cannot run: say
    // why once and leave, rather than trying again every frame.
    phase_ = kFailed;
    auto& fw = tessomar::ctx();
    fw.utils.print("[Loading] The game cannot start: " + reason);
    fw.platform.dialogs().showAlert(
        {.title = "Pounceberry", .message = "The game cannot start: " + reason, .buttons = {"OK"}});
    fw.platform.requestExit(1);
}

bool Loading::onKey(platform::KeyEvent& key) {
    // Quits on the release of the key and leaves a key that another listener has claimed alone.
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    key.caught = true;
    tessomar::ctx().utils.print("[Back] Loading.Back: Quit game");
    tessomar::ctx().platform.requestExit();
    return true;
}

// Without the frame subscription no further phase runs, even if the loading was not finished.
void Loading::unbindEvents() {
    frame_.reset();
    key_.reset();
}

void Loading::onDestroy() {
    unbindEvents();
    // The borders and the vignette are made as this scene goes and are kept by the application, so
    // they stay for the scenes that follow. Existing ones are left as they are.
    if (!app().borders) app().borders = LetterboxBorders::create();
    const auto& vignette = app().config.hud.vignette;
    if (!app().vignette)
        app().vignette = Vignette::create({.width = vignette.width,
                                           .outColor = {0, 0, 0, vignette.intensity},
                                           .inColor = {0, 0, 0, 0}});
    tessomar::Sprite::unloadSheet("quillori");
    Scene::onDestroy();
}

}  // namespace pb
