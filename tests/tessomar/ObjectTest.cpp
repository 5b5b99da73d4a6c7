/*
 * Checks how a tessomar::Object lives and ends: its id, the teardown chain, the resources and
 * slots it owns, and callbacks that outlast it. Small subclasses append words to a log vector from
 * onDestroy or from their listeners, so a test can compare the exact order of events with an
 * expected list. An object is built by a static create, which calls make first and then fills the
 * fields and hands resources over. The log is held by raw pointer, so it has to outlive the calls
 * that write to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Timers.h"
#include "platform/Tweens.h"
#include "support/TestRuntime.h"
#include "tessomar/Object.h"
#include "tnt/Tnt.h"

namespace {

// Compared line by line with the captured output, so the spacing inside the frame counts as much
// as the words.
const std::vector<std::string> kBanner = {
    "[Warning] *X*X*X*X*X*X*X*X*X*X*X*", "[Warning] *X*                 *X*",
    "[Warning] *X*  Fake  Destroy  *X*", "[Warning] *X*                 *X*",
    "[Warning] *X*X*X*X*X*X*X*X*X*X*X*"};

// A two-level class chain: the base's setup reads what the subclass set first.
class Animal : public tessomar::Object {
public:
    std::string kind;
    // Holds whatever kind was when super() ran, which shows whether the subclass had set it by
    // then.
    std::string seenKindInSuper;
    // Not owned. Null switches the recording off, for tests that look only at the object's state.
    std::vector<std::string>* releases = nullptr;

    // Call this after kind is set; called earlier it would copy an empty string.
    void super() { seenKindInSuper = kind; }

protected:
    void onDestroy() override {
        if (releases) releases->push_back("animal");
        Object::onDestroy();
    }
};

// Each level notes its own name before it calls the level above, so one destroy gives "fox", then
// "animal".
class Fox : public Animal {
public:
    // make takes no arguments here, so the fields are filled in afterwards. kind has to be set
    // before super(), which copies it.
    static std::shared_ptr<Fox> create(std::vector<std::string>* releases) {
        auto self = make<Fox>();
        self->kind = "fox";
        self->releases = releases;
        self->super();
        return self;
    }

protected:
    void onDestroy() override {
        if (releases) releases->push_back("fox");
        // Goes to Animal, not straight to Object; skipping that level would lose "animal" from the
        // list.
        Animal::onDestroy();
    }
};

TEST(ObjectModel, IdsCountFromOneAndBaseSeesTheSubclassKind) {
    pbtest::TestRuntime rt;
    std::vector<std::string> releases;
    auto a = Fox::create(&releases);
    auto b = Fox::create(&releases);
    EXPECT_EQ(a->id(), 1u);
    EXPECT_EQ(b->id(), 2u);
    // The ids come from the same counter: the two foxes took 1 and 2, so the next number handed
    // out is 3.
    EXPECT_EQ(rt.fw().utils.getUuid(), 3u);
    EXPECT_EQ(a->seenKindInSuper, "fox");
}

TEST(ObjectModel, DestroyRunsTheReleaseChainOnceAndWipesTheId) {
    pbtest::TestRuntime rt;
    std::vector<std::string> releases;
    auto fox = Fox::create(&releases);
    fox->destroy();
    EXPECT_EQ(releases, (std::vector<std::string>{"fox", "animal"}));
    EXPECT_FALSE(fox->alive());
    // Zero marks a destroyed object; a live one has an id other than zero.
    EXPECT_EQ(fox->id(), 0u);
}

TEST(ObjectModel, SecondDestroyPrintsTheBannerOnceAndRaisesInTheSimulator) {
    pbtest::TestRuntime rt;
    std::vector<std::string> releases;
    auto fox = Fox::create(&releases);
    fox->destroy();
    // Throws away the lines printed so far, so the comparison below sees only what the second
    // destroy prints.
    rt.takeLines();
    // The banner has to be out before the exception leaves destroy, because the captured lines are
    // compared after the throw.
    EXPECT_THROW(fox->destroy(), tessomar::SoftError);
    EXPECT_EQ(rt.takeLines(), kBanner);
    EXPECT_EQ(releases.size(), 2u) << "releases must not run again";
}

TEST(ObjectModel, SecondDestroyOnADevicePrintsTheBannerAndAnEmptyLine) {
    // In device mode the same misuse must not throw. An empty line after the banner is the only
    // difference in the output.
    pbtest::TestRuntime rt({.mode = platform::RunMode::Device});
    auto fox = Fox::create(nullptr);
    fox->destroy();
    rt.takeLines();
    EXPECT_NO_THROW(fox->destroy());
    auto expected = kBanner;
    expected.push_back("");
    EXPECT_EQ(rt.takeLines(), expected);
}

TEST(ObjectModel, DestroyDuringItsOwnCallbackKeepsTheObjectValid) {
    pbtest::TestRuntime rt;
    std::weak_ptr<Fox> weak;
    {
        auto fox = Fox::create(nullptr);
        weak = fox;
        // The last owner lets go inside the release chain; the object must survive the call.
        struct Holder {
            std::shared_ptr<Fox> fox;
        } holder{fox};
        // From here on, holder has the only strong reference, and destroy runs through it.
        fox.reset();
        holder.fox->destroy();
        EXPECT_FALSE(holder.fox->alive());
    }
    // The block has ended and holder with it. A weak pointer still valid here would mean that
    // destroy had left a strong reference somewhere.
    EXPECT_TRUE(weak.expired());
}

// An object that hands what it subscribes to, schedules and makes to its
// owned-resources list, and notes what reaches it.
struct Ping {
    static constexpr auto name = "ping";
};

class Owner : public tessomar::Object {
public:
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<Fox> child;
    platform::TimerHandle timer;

    static std::shared_ptr<Owner> create(std::vector<std::string>* log) {
        auto self = make<Owner>();
        self->log = log;
        auto& fw = tessomar::ctx();
        // own gives back what it was handed, so the result can be kept in a field as well. The
        // child is handed over first, then the subscription, then the timer, which makes the child
        // the last to be released.
        self->child = self->own(Fox::create(log));
        // callback wraps the member function so that a call arriving after destroy does nothing.
        self->own(fw.bus.on<Ping>(self->callback(&Owner::onPing)));
        self->timer = self->own(fw.platform.timers().schedule(
            10, self->callback<Owner>([](Owner& o, const platform::TimerEvent&) {
                o.log->push_back("timer");
            }),
            0));
        return self;
    }
    void onPing(const Ping&) { log->push_back("ping"); }
    using Object::callback;

protected:
    void onDestroy() override {
        // Special teardown runs while the owned resources still stand.
        log->push_back(child->alive() ? "owner, child alive" : "owner, child gone");
        // The owned resources are released inside this call, and the child logs "fox" and "animal"
        // from there. Calling it before the push above would turn the entry into "owner, child
        // gone".
        Object::onDestroy();
    }
};

TEST(ObjectModel, MakeGivesEveryObjectAFreshIdAndItsOwnType) {
    pbtest::TestRuntime rt;
    // The type is written out instead of auto so that the test also checks that make returns a
    // pointer to the class asked for.
    const std::shared_ptr<Fox> a = tessomar::Object::make<Fox>();
    const auto b = tessomar::Object::make<Fox>();
    EXPECT_NE(a->id(), 0u);
    EXPECT_EQ(b->id(), a->id() + 1);
}

TEST(ObjectModel, DestroyStopsOwnedTimerSubscriptionAndChildNewestFirst) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto owner = Owner::create(&log);
    // Lets the 10 ms timer fire once before the ping is sent, which proves that both paths work
    // before destroy cuts them.
    rt.frames(2);
    rt.fw().bus.send(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "ping"}));
    log.clear();

    owner->destroy();
    // The child (the oldest) goes last, after the class's own teardown.
    EXPECT_EQ(log, (std::vector<std::string>{"owner, child alive", "fox", "animal"}));
    EXPECT_FALSE(owner->timer.active());
    EXPECT_EQ(rt.fw().bus.listenerCount<Ping>(), 0u);
    EXPECT_EQ(owner->ownedCount(), 0u);
    log.clear();
    // Gives a surviving timer time to fire, and the ping gives a surviving subscription something
    // to hear. Either would write to the cleared log.
    rt.frames(3);
    rt.fw().bus.send(Ping{});
    EXPECT_TRUE(log.empty());
}

// Notes its name when destroyed.
class Named : public tessomar::Object {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    static std::shared_ptr<Named> create(std::string name, std::vector<std::string>* log) {
        auto self = make<Named>();
        self->name = std::move(name);
        self->log = log;
        return self;
    }

protected:
    void onDestroy() override {
        // There is no null check here, unlike in Fox, so a Named needs a real log before it is
        // destroyed.
        log->push_back(name);
        Object::onDestroy();
    }
};

TEST(ObjectModel, ReleaseOrderIsTheReverseOfHandingOverAndCoversEveryKind) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto owner = Named::create("owner", &log);
    auto& p = rt.platform();
    auto first = owner->own(Named::create("first", &log));
    // The resources between "first" and "last" write nothing when they are released. Their end is
    // checked by state below, while the two named objects show the order in the log.
    const auto tnt =
        owner->own(tnt::newTimer(1000, [&log](const tnt::TimerEvent&) { log.push_back("tnt"); }));
    auto node = std::make_shared<platform::Group>();
    p.stage().insert(node);
    owner->own(node);
    const auto tween = owner->own(p.tweens().start(node, {.properties = {{"x", 50}}, .time = 100}));
    owner->own(p.input().addKeyListener([&log](platform::KeyEvent&) {
        log.push_back("key");
        return false;
    }));
    auto last = owner->own(Named::create("last", &log));
    owner->destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "last", "first"}));
    EXPECT_FALSE(tween.active());
    // Releasing a tnt timer marks it for removal; the other kinds are checked by an inactive
    // handle or a missing parent.
    EXPECT_TRUE(tnt->shouldRemove());
    EXPECT_EQ(node->parent(), nullptr);
    // The key press and the frames would add "key" or "tnt" to the log if the listener or the
    // timer were still connected.
    p.input().pressKey(platform::Key::Back);
    rt.frames(100);
    EXPECT_EQ(log.size(), 3u) << "no key, no tnt timer after destroy";
}

// Sends a ping from its own teardown, as a level that reports its end does.
class Pinger : public tessomar::Object {
public:
    static std::shared_ptr<Pinger> create() { return make<Pinger>(); }

protected:
    void onDestroy() override {
        // Sent before the base teardown, while the object that owns this one may still have a
        // listener on the bus.
        tessomar::ctx().bus.send(Ping{});
        Object::onDestroy();
    }
};

// Owns its listeners either way and makes into slots.
class Keeper : public tessomar::Object {
public:
    std::vector<std::string>* log = nullptr;
    tessomar::Slot<Named> level;
    tessomar::Slot<Named> banner;

    // listenFirst decides only when the listener is released: before onDestroy with ownFirst, or
    // among the common resources with own.
    static std::shared_ptr<Keeper> create(std::vector<std::string>* log, bool listenFirst) {
        auto self = make<Keeper>();
        self->log = log;
        auto listener =
            self->callback<Keeper>([](Keeper& k, const Ping&) { k.log->push_back("heard"); });
        if (listenFirst)
            self->ownFirst(tessomar::ctx().bus.on<Ping>(listener));
        else
            self->own(tessomar::ctx().bus.on<Ping>(listener));
        // Owned after the listener, so it is released before it. A listener held the common way is
        // therefore still there to hear the Pinger's ping.
        self->own(Pinger::create());
        return self;
    }
    using Object::own;
    using Object::ownFirst;

protected:
    void onDestroy() override {
        log->push_back("keeper");
        tessomar::ctx().bus.send(Ping{});
        Object::onDestroy();
    }
};

TEST(ObjectModel, WhatIsOwnedFirstGoesBeforeTheTeardownItMustNotHear) {
    pbtest::TestRuntime rt;
    for (const bool first : {false, true}) {
        std::vector<std::string> log;
        auto keeper = Keeper::create(&log, first);
        // Gives the first "heard" in both passes. With own, two more follow "keeper": one from
        // Keeper's onDestroy and one from the Pinger. With ownFirst the listener is already gone
        // by then.
        rt.fw().bus.send(Ping{});
        keeper->destroy();
        // Held the common way, the listener hears both the owner's teardown
        // and its child's; owned first, neither.
        const std::vector<std::string> expected =
            first ? std::vector<std::string>{"heard", "keeper"}
                  : std::vector<std::string>{"heard", "keeper", "heard", "heard"};
        EXPECT_EQ(log, expected) << (first ? "owned first" : "owned");
        EXPECT_EQ(rt.fw().bus.listenerCount<Ping>(), 0u);
        EXPECT_EQ(keeper->ownedCount(), 0u);
    }
}

TEST(ObjectModel, OwnedFirstDuringTheTeardownGoesAtOnce) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto keeper = Keeper::create(&log, true);
    keeper->destroy();
    // The keeper has finished its destroy, so nothing would release a new resource later. ownFirst
    // stops the timer right away and returns a handle that is already inactive.
    const auto timer =
        keeper->ownFirst(rt.platform().timers().schedule(10, [](const platform::TimerEvent&) {}));
    EXPECT_FALSE(timer.active());
}

TEST(ObjectModel, ASlotDestroysTheHolderItReplacesOnceAndKeepsTheNewOne) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto keeper = Keeper::create(&log, true);
    // Kept in a variable so that the test can hand over the same object twice and still ask it for
    // its state after it is replaced.
    auto first = Named::create("level 1", &log);
    keeper->own(keeper->level, first);
    keeper->own(keeper->level, first);  // the same again: nothing goes
    EXPECT_TRUE(log.empty());
    keeper->own(keeper->level, Named::create("level 2", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"level 1"}));
    EXPECT_FALSE(first->alive());
    EXPECT_EQ(keeper->level->name, "level 2");
    // An emptied slot leaves nothing behind for the owner's destroy.
    keeper->level.clear();
    EXPECT_FALSE(keeper->level);
    keeper->destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"level 1", "level 2", "keeper"}));
}

TEST(ObjectModel, AMakerRunsOnceTheOldHolderIsGone) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto keeper = Keeper::create(&log, true);
    keeper->own(keeper->level, Named::create("old", &log));
    // Handing over a callable instead of an object puts off the creation until the old holder has
    // been destroyed, hence "old" before "making".
    keeper->own(keeper->level, [&] {
        log.push_back("making");
        return Named::create("new", &log);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"old", "making"}));
    keeper->own(keeper->level, Named::create("newer", &log));
    // A value is made before the holder it replaces goes.
    EXPECT_EQ(log.back(), "new");
}

TEST(ObjectModel, ASlotGoesWithItsOwnerWhereItWasOwnedLast) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto keeper = Keeper::create(&log, true);
    keeper->own(keeper->level, Named::create("level 1", &log));
    keeper->own(keeper->banner, Named::create("banner", &log));
    keeper->own(Named::create("child", &log));
    // Filling the slot again moves it to the end of the release order. Had it kept its first
    // place, "child" would be logged before "level 2".
    keeper->own(keeper->level, Named::create("level 2", &log));
    auto handedOn = Named::create("handed on", &log);
    keeper->own(keeper->banner, handedOn);  // replaces "banner"
    // release empties the slot without destroying the holder, so the keeper's destroy no longer
    // touches it and the caller has to look after it.
    const auto taken = keeper->banner.release();
    log.clear();
    keeper->destroy();
    // Newest first: the level was owned last; the banner's holder was handed on.
    EXPECT_EQ(log, (std::vector<std::string>{"keeper", "level 2", "child"}));
    EXPECT_TRUE(taken->alive());
    EXPECT_FALSE(keeper->level);
    EXPECT_EQ(keeper->ownedCount(), 0u);
}

TEST(ObjectModel, ASlotOwnedFirstGoesBeforeTheTeardownUntilOwnedTheCommonWay) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto keeper = Keeper::create(&log, true);
    keeper->ownFirst(keeper->level, Named::create("level 1", &log));
    keeper->ownFirst(keeper->level, Named::create("level 2", &log));
    keeper->ownFirst(keeper->banner, Named::create("banner 1", &log));
    // The last call decides when the slot goes: the banner began as owned first, and this moves it
    // behind the owner's teardown. Replacing the holder still destroys "banner 1" at once.
    keeper->own(keeper->banner, Named::create("banner 2", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"level 1", "banner 1"}));
    log.clear();
    keeper->destroy();
    // The level was owned first to the end, the banner the common way last.
    EXPECT_EQ(log, (std::vector<std::string>{"level 2", "keeper", "banner 2"}));
    EXPECT_EQ(keeper->ownedCount(), 0u);
}

TEST(ObjectModel, ASlotFilledAfterDestroyIsEmptiedAtOnce) {
    pbtest::TestRuntime rt;
    for (const bool first : {false, true}) {
        std::vector<std::string> log;
        auto keeper = Keeper::create(&log, true);
        keeper->destroy();
        auto late = Named::create("late", &log);
        // Both ways must destroy the late object and leave the slot empty, since the keeper will
        // not run another teardown for it.
        first ? keeper->ownFirst(keeper->level, late) : keeper->own(keeper->level, late);
        EXPECT_FALSE(late->alive()) << (first ? "owned first" : "owned");
        EXPECT_FALSE(keeper->level);
    }
}

// A frame-driven object: its own frame member, subscribed through the one helper.
class Ticker : public tessomar::Object {
public:
    static std::shared_ptr<Ticker> create() {
        auto self = make<Ticker>();
        // The frame subscription is owned like any other resource, so destroy ends the ticks
        // without an onDestroy of its own.
        self->own(self->everyFrame(&Ticker::onFrame));
        return self;
    }
    int ticks = 0;

private:
    void onFrame(const tessomar::EnterFrame&) { ++ticks; }
};

TEST(ObjectModel, AFrameDrivenObjectTicksUntilItIsDestroyed) {
    pbtest::TestRuntime rt;
    auto ticker = Ticker::create();
    rt.frames(1);
    // Taken as a base so that the test depends only on one tick for each further frame, not on how
    // many the first frame gave.
    const int first = ticker->ticks;
    rt.frames(3);
    EXPECT_EQ(ticker->ticks, first + 3);
    ticker->destroy();
    rt.frames(3);
    EXPECT_EQ(ticker->ticks, first + 3);
    EXPECT_EQ(ticker->ownedCount(), 0u);
}

TEST(ObjectModel, LateCallbacksDoNothingOnceTheObjectIsGone) {
    pbtest::TestRuntime rt;
    std::vector<std::string> log;
    auto owner = Owner::create(&log);
    // Not owned: a platform answer, an input listener and a tween completion
    // that may come back after the object went.
    auto late = owner->callback(&Owner::onPing);
    // The lambda would answer true, so the false expected after destroy shows that the wrapper
    // answered without calling it.
    auto key = owner->callback<Owner>([](Owner&, platform::KeyEvent&) { return true; });
    owner->destroy();
    log.clear();
    late(Ping{});
    platform::KeyEvent event{platform::Key::Back, platform::KeyPhase::Down};
    EXPECT_FALSE(key(event)) << "a dead listener keeps nothing";
    EXPECT_TRUE(log.empty());
    // Up to here the object was destroyed but still in memory. Now the test gives up its reference
    // as well, and the wrapper must cope with that too.
    owner.reset();
    late(Ping{});  // freed altogether: still nothing
    EXPECT_TRUE(log.empty());
}

TEST(ObjectModel, AnObjectThatSchedulesAllItsLifeHoldsOnlyWhatStillRuns) {
    pbtest::TestRuntime rt;
    auto fox = Fox::create(nullptr);
    auto& timers = rt.platform().timers();
    for (int i = 0; i < 200; ++i) {
        // Each timer is due at once and has run after the next frame, so its entry in the owned
        // list is of no more use.
        fox->own(timers.schedule(0, [](const platform::TimerEvent&) {}));
        rt.frames(1);
    }
    // An upper bound, not an exact count: finished entries may linger for a while, but 200 timers
    // must not leave 200 entries.
    EXPECT_LT(fox->ownedCount(), 40u);
    // Leaves one timer that is certainly still waiting, so that destroy has something to cancel
    // before pending is checked.
    fox->own(timers.schedule(1000, [](const platform::TimerEvent&) {}));
    fox->destroy();
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(ObjectModel, WhatIsHandedOverAfterDestroyGoesAtOnce) {
    pbtest::TestRuntime rt;
    auto fox = Fox::create(nullptr);
    fox->destroy();
    // A destroyed object still accepts the call but releases the timer immediately, so the caller
    // gets an inactive handle back.
    const auto timer =
        fox->own(rt.platform().timers().schedule(10, [](const platform::TimerEvent&) {}));
    EXPECT_FALSE(timer.active());
}

TEST(ObjectModel, ResolveCallbackCallsOnlyWhatIsGiven) {
    std::function<int(int)> none;
    // An empty function gives an empty optional, so a caller can tell "not given" from any
    // returned value.
    EXPECT_FALSE(tessomar::Utils::resolveCallback(none, 1).has_value());
    std::function<int(int)> twice = [](int v) { return 2 * v; };
    EXPECT_EQ(tessomar::Utils::resolveCallback(twice, 21).value(), 42);
    int calls = 0;
    std::function<void()> counter = [&] { ++calls; };
    // A function that returns void is simply run; the counter shows that this happens exactly
    // once.
    tessomar::Utils::resolveCallback(counter);
    EXPECT_EQ(calls, 1);
}

}  // namespace
