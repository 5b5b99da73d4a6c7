// The title's logo and scenery: the intro that brings in the sun, the clouds,
// the logo and the touch-to-start sign, the clouds' bobbing, the background
// animals and, on phones, the logo stepping aside for the menu panel.
#include "App.h"
#include "game/Spawner.h"
#include "game/items/AmbientItems.h"
#include "hud/WoodText.h"
#include "scenes/Title.h"
#include "scenes/TitlePlaces.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

using namespace title;
using tessomar::TimelineCall;

namespace {

// Built once and shared by every title. An entry with from and to runs over that span, one with at
// fires at a single moment. The logo's bounce must start where its drop ends, at 0.75, because it
// carries on from the height reached there; the sign starts rising at the same time.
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

// Two equal halves of 0.45: the first action moves the cloud away, the second brings it back to
// where it began, so the loop repeats without a jump.
std::shared_ptr<const tessomar::Timeline> cloudLoop(const char* first, const char* second) {
    return tessomar::makeTimeline({
        {.action = first, .from = 0, .to = 0.45},
        {.action = second, .from = 0.45, .to = 0.9},
    });
}

}  // namespace

// Only the intro is played by build; the loops made here wait until an intro action starts them.
// The target is a weak pointer because the scene owns its players, and a strong one back would
// keep both alive.
void Title::createIntro() {
    const auto player = [&](tessomar::TimelinePlayer::Options options) {
        options.target = std::weak_ptr<tessomar::Actionable>(sharedSelf<Title>());
        return own(tessomar::TimelinePlayer::create(options));
    };
    intro_ = player({.timeline = introTimeline()});
    topCloudLoop_ = player({.timeline = cloudLoop("topCloudDown", "topCloudUp"), .loop = true});
    bottomCloudLoop_ =
        player({.timeline = cloudLoop("bottomCloudUp", "bottomCloudDown"), .loop = true});
    // A single action at 0 in a loop of duration 1 asks for one animal per round.
    static const auto animalTimeline = tessomar::makeTimeline({{.action = "addAnimal", .at = 0}});
    animalLoop_ = player(
        {.timeline = animalTimeline, .delay = playIntro_ ? 0 : 0.5, .loop = true, .duration = 1});
}

void Title::sunAppear(const TimelineCall& call) {
    if (!sun_ || !sun_->sprite) return;
    const double p = progressOf(call);
    sun_->sprite->setPosition({lerp(kSunStart.x, kSunEnd.x, p), lerp(kSunStart.y, kSunEnd.y, p)});
}

// Slides the cloud in along x at its final height. At the end it hands over to the bobbing loop,
// whose first offset is 0, so the cloud goes on from exactly this place.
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
    // Without the intro the logo is put in place silently.
    if (playIntro_) tessomar::Sound::create("title_appear");
}

void Title::logoAppear(const TimelineCall& call) {
    if (!logo_) return;
    if (call.firstFrame) logo_->show();
    const double p = progressOf(call);
    // Starts a full logo height above the top edge, so a logo 60 high begins at -60 and is just
    // out of sight.
    logo_->setPosition({kLogoCentreX, lerp(-logo_->height, kLogoDropY, p)});
}

// Takes over at kLogoDropY, where logoAppear stops, and settles at kLogoRestY. It changes y and
// keeps the x the logo has.
void Title::logoBounce(const TimelineCall& call) {
    if (!logo_) return;
    logo_->setPosition(
        {logo_->getWorldCoordinates().x, lerp(kLogoDropY, kLogoRestY, progressOf(call))});
}

void Title::touchScreenAppear(const TimelineCall& call) {
    if (call.firstFrame) {
        // Set on the first frame of the sign's rise, so the player need not wait for it to arrive.
        touchEnabled_ = true;
        // The menu may already stand (no intro): the sign stays away then.
        if (!menuDisplayed_) {
            sign_->show();
            signText_->show();
        }
    }
    // Starts one sign height below y 200: a sign 40 high rises from 240. The text moves with it,
    // half a unit higher, and both are placed even while hidden.
    const double y = lerp(200 + sign_->height, kSignY, progressOf(call));
    sign_->setPosition({160, y});
    signText_->setPosition(tessomar::vec2(160, y - 0.5));
}

void Title::showAnimals(const TimelineCall&) {
    animalLoop_->play();
}

// The top cloud bobs below its resting place and the bottom cloud above its own. Each return
// action uses 1 minus the progress: it starts at the full kCloudBob, where the first action
// stopped, and ends at 0.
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

// Called once per round of animalLoop_. No kind is named here: the spawner draws from the animals
// that createScenery gave it.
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
    // The room is twice the distance from the logo's centre to the panel, less the margin, because
    // the logo spreads equally to both sides. For a room of 200 and a width of 250 the scale goes
    // from 1 through 0.9 halfway to 0.8. A logo that already fits keeps its scale.
    if (logo_->width > room) logo_->setScale(lerp(1, room / logo_->width, p));
}

// Moves the whole button group in from x 320, the right edge, until kPhonePanelVisible units of it
// are in view.
void Title::showPhoneMenu(const TimelineCall& call) {
    buttonsGroup_->x = lerp(320, 320 - kPhonePanelVisible, progressOf(call));
}

}  // namespace pb
