/*
 * Runs a boss fight in which falling hives do the damage. sendWave arms a countdown, updateLevel
 * runs it down to placeHives and then checks the listed hives for strikes on each unpaused frame.
 * bossStomp switches to the finish, where rain drops hives at the two margins. The list holds weak
 * handles, so a hive may be gone by the time it is looked at.
 */
#include "game/levels/BearLevel.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "game/GameEvents.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bear.h"
#include "game/items/Hive.h"
#include "platform/Display.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// The point farthest from a set of points within a range is either an end of the range or halfway
// between two neighbours, so only those are tried. With bears at 100 and 300 between 60 and 420,
// the candidates 60, 420 and 200 are 40, 120 and 100 from the nearest bear, and 420 wins.
double farthestFrom(const std::vector<double>& xs, double low, double high) {
    if (xs.empty()) return (low + high) / 2;
    std::vector<double> candidates = {low, high};
    std::vector<double> sorted = xs;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
        candidates.push_back((sorted[i] + sorted[i + 1]) / 2);
    double best = low, bestDistance = -1;
    for (const double c : candidates) {
        // A bear may stand outside the range, which can put a midpoint outside it too.
        const double x = std::clamp(c, low, high);
        double nearest = INFINITY;
        for (const double b : xs) nearest = std::min(nearest, std::abs(x - b));
        // Strictly greater, so on a tie the earlier candidate stays, low before high.
        if (nearest > bestDistance) {
            bestDistance = nearest;
            best = x;
        }
    }
    return best;
}

}  // namespace

std::shared_ptr<BearLevel> BearLevel::create(const Options& options) {
    auto self = make<BearLevel>();
    self->superBoss(options);
    return self;
}

void BearLevel::superBoss(const Options& options) {
    BossLevel::superBoss(options);
    own(tessomar::ctx().bus.on<BossStomp>(callback(&BearLevel::bossStomp)));
}

std::vector<std::shared_ptr<Bear>> BearLevel::bears() const {
    std::vector<std::shared_ptr<Bear>> out;
    for (const auto& [id, boss] : bosses)
        if (auto bear = std::dynamic_pointer_cast<Bear>(boss)) out.push_back(bear);
    return out;
}

double BearLevel::hiveX(const std::vector<double>& bearXs, double width) {
    auto& utils = tessomar::ctx().utils;
    const double low = kHiveMargin, high = width - kHiveMargin;
    for (int draw = 0; draw < kPlacementDraws; ++draw) {
        const double x = utils.extractValue(tessomar::Range(low, high));
        // With no bears the test holds for the first draw. A bear at 200 rules out 100 to 300,
        // both ends included.
        if (std::all_of(bearXs.begin(), bearXs.end(),
                        [&](double b) { return std::abs(x - b) > kBearClearance; }))
            return x;
    }
    return farthestFrom(bearXs, low, high);
}

void BearLevel::sendWave(bool newWave) {
    // Kept because the call below can move waveId on: if no boss has health in wave 2, wave 3 is
    // sent through this method from inside it, and the outer call must not set up hives again.
    const int sent = waveId;
    BossLevel::sendWave(newWave);
    // A wave passed at once has sent the next one through here already.
    if (!wave || waveId != sent) return;
    // Armed for a resent wave too, so bears that come back get new hives, while the helmet is
    // given only with a new wave.
    createHivesFramesDelay = kHiveFrames;
    const auto all = bears();
    if (!all.empty()) firstBear = all.front();
    if (newWave && wave->helmet)
        for (const auto& bear : all) bear->setHelmet(*wave->helmet);
    if (wave->finish) tessomar::ctx().bus.send(SetGestureMistakesEnabled{.status = false});
}

void BearLevel::placeHives() {
    // Clearing weak handles does not destroy hives; they merely stop being checked for strikes.
    hives.clear();
    const auto all = bears();
    double health = 0;
    std::vector<double> standing;
    std::vector<tessomar::vec2> aims;
    for (const auto& bear : all) {
        // Health below zero counts as none, so it can't cancel another bear's.
        health += std::max(0.0, bear->hp);
        const tessomar::vec2 at =
            bear->spawnPosition ? bear->spawnPosition->target.position : bear->position;
        standing.push_back(at.x);
        aims.push_back(at);
    }
    const int listed = static_cast<int>(wave->hives.size());
    // No more listed hives than the bears have health to lose, plus the modifier's extra ones.
    // With 4 listed and health 1.5 and 1, the sum 2.5 rounds up to 3, and one extra makes 4.
    const int n = std::min(listed, static_cast<int>(std::ceil(health))) + modifiers.hive.extra;
    double delay = 0;
    for (int i = 1; i <= n; ++i) {
        // Hives beyond the list keep the last delay. Delays 0 and 2 with three hives give 1, 3 and
        // 3 s once kHiveLate is added.
        if (i <= listed) delay = wave->hives[static_cast<std::size_t>(i - 1)];
        const double maxSpeed =
            wave->hiveSpeed ? tessomar::ctx().utils.extractValue(*wave->hiveSpeed) : 0;
        // i starts at 1, so with two bears the first hive aims at the second bear, the next at the
        // first, and so on in turn.
        const tessomar::vec2 aim = aims.empty() ? tessomar::vec2{platform::kContentWidth / 2, 115}
                                                : aims[static_cast<std::size_t>(i) % aims.size()];
        hives.push_back(
            Hive::create({.position = {hiveX(standing, platform::kContentWidth), kHiveY},
                          .maxSpeed = maxSpeed,
                          .delay = delay + kHiveLate,
                          .bearPosition = aim}));
        ++hiveCount;
    }
}

void BearLevel::bossStomp(const BossStomp&) {
    finishHives = true;
    // Both sides are ready at once when the rain begins.
    cooldowns = {0, 0};
    hives.clear();
    for (const auto& bear : bears()) bear->setHealth(kFinishHealth);
}

void BearLevel::rain(double dt) {
    for (auto& c : cooldowns) c -= dt;
    const auto bear = firstBear.lock();
    if (!bear || !bear->alive() || bear->hp <= 0) return;
    auto& fw = tessomar::ctx();
    const bool left = cooldowns[0] <= 0, right = cooldowns[1] <= 0;
    // The chance is scaled by the frame's length so that the rate doesn't depend on the frame
    // rate: at dt = 0.02 it is 3 * 0.02 = 0.06. At most one hive falls per frame, and when both
    // sides are ready a coin toss picks one.
    if ((!left && !right) || fw.platform.random() >= kRainChance * dt) return;
    const int side = left && right ? (fw.platform.random() < 0.5 ? 0 : 1) : (left ? 0 : 1);
    const double x = side == 0 ? kHiveMargin : platform::kContentWidth - kHiveMargin;
    hives.push_back(Hive::create(
        {.position = {x, kHiveY},
         .maxSpeed = fw.utils.extractValue(tessomar::Range(kRainSpeedMin, kRainSpeedMax)),
         .delay = 0,
         .bearPosition = bear->position}));
    ++hiveCount;
    cooldowns[static_cast<std::size_t>(side)] = kRainCooldown;
}

void BearLevel::strikes() {
    std::erase_if(hives, [](const std::weak_ptr<Hive>& h) {
        auto hive = h.lock();
        return !hive || !hive->alive();
    });
    // A copy, because bossStomp clears the member, and looping over that would break if a strike
    // led there.
    const auto list = hives;
    for (const auto& weak : list) {
        if (bossCount <= 0) return;
        auto hive = weak.lock();
        if (!hive || !hive->alive() || hive->phase() != Hive::Phase::Hit) continue;
        // Asked for again with each hive, as a strike can take a bear out of the fight. A hive
        // that has struck one bear goes on to the others.
        for (const auto& bear : bears()) {
            if (!hive->strike(*bear)) continue;
            if (!alive() || !levelStarted) return;
        }
    }
}

void BearLevel::updateLevel(const Frame& frame) {
    if (!frame.paused) {
        if (createHivesFramesDelay >= 0 && wave) {
            // Each bear with health must stand at its point first: the hives
            // fall clear of where it stands and aim at it.
            const auto all = bears();
            const bool standing = std::all_of(all.begin(), all.end(), [](const auto& bear) {
                return bear->hp <= 0 || bear->phase != AnimalPhase::Waiting;
            });
            // From 2 the countdown reaches 0 in two frames whatever the bears do, then waits there
            // until they stand, and the step to -1 places the hives.
            if (createHivesFramesDelay > 0 || standing) --createHivesFramesDelay;
            if (createHivesFramesDelay < 0) placeHives();
        }
        if (finishHives) rain(frame.dt);
        strikes();
        // A strike can end the level, and the boss update must not run on a stopped one.
        if (!alive() || !levelStarted) return;
    }
    BossLevel::updateLevel(frame);
}

}  // namespace pb
