/*
 * Checks an event bus that picks listeners by the type of the event sent. on() returns a
 * Subscription that keeps its listener registered for as long as it lives, so the tests hold each
 * one in a variable. send() runs the listeners before it returns, which is why the results are
 * read right after it, and listeners may add, remove or send while a dispatch is under way.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tessomar/EventBus.h"

namespace {

struct Ping {
    static constexpr auto name = "ping";
    int n = 0;
};
struct Pong {
    static constexpr auto name = "pong";
};

TEST(EventBus, ListenersHearEveryEventInSubscriptionOrder) {
    tessomar::EventBus bus;
    std::vector<std::string> heard;
    auto a = bus.on<Ping>([&](const Ping& p) { heard.push_back("a" + std::to_string(p.n)); });
    auto b = bus.on<Ping>([&](const Ping& p) { heard.push_back("b" + std::to_string(p.n)); });
    auto c = bus.on<Pong>([&](const Pong&) { heard.push_back("pong"); });
    bus.send(Ping{1});
    bus.send(Pong{});
    bus.send(Ping{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "pong", "a2", "b2"}));
}

TEST(EventBus, ListenerAddedDuringADispatchFirstHearsTheNextEvent) {
    tessomar::EventBus bus;
    std::vector<int> late;
    std::optional<tessomar::Subscription> added;
    auto first = bus.on<Ping>([&](const Ping&) {
        // The guard subscribes once only; without it each Ping would replace the subscription held
        // in added.
        if (!added) added = bus.on<Ping>([&](const Ping& p) { late.push_back(p.n); });
    });
    bus.send(Ping{1});
    EXPECT_TRUE(late.empty());
    bus.send(Ping{2});
    EXPECT_EQ(late, std::vector<int>{2});
}

TEST(EventBus, ListenerRemovedDuringADispatchHearsNothingMore) {
    tessomar::EventBus bus;
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which resets it through a reference and so needs it to
    // exist before it is assigned.
    tessomar::Subscription second;
    auto first = bus.on<Ping>([&](const Ping&) {
        heard.push_back("first");
        second.reset();
    });
    second = bus.on<Ping>([&](const Ping&) { heard.push_back("second"); });
    bus.send(Ping{});
    bus.send(Ping{});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(bus.listenerCount<Ping>(), 1u);
}

TEST(EventBus, ListenerMayRemoveItselfAndSendNestedEvents) {
    tessomar::EventBus bus;
    std::vector<int> heard;
    tessomar::Subscription self;
    self = bus.on<Ping>([&](const Ping& p) {
        heard.push_back(p.n);
        if (p.n == 1) {
            self.reset();
            bus.send(Ping{2});  // nested: this listener is already gone
        }
    });
    auto other = bus.on<Ping>([&](const Ping& p) { heard.push_back(100 + p.n); });
    bus.send(Ping{1});
    // The first listener pushes 1, removes itself and sends 2. Only the other one hears that and
    // pushes 102, and then the outer dispatch goes on to it with 101.
    EXPECT_EQ(heard, (std::vector<int>{1, 102, 101}));
}

TEST(EventBus, SubscriptionsUnsubscribeWhenDestroyedAndMayOutliveTheBus) {
    tessomar::Subscription survivor;
    {
        tessomar::EventBus bus;
        int calls = 0;
        {
            auto sub = bus.on<Ping>([&](const Ping&) { ++calls; });
            bus.send(Ping{});
        }
        // sub has gone out of scope, so calls stays at 1.
        bus.send(Ping{});
        EXPECT_EQ(calls, 1);
        survivor = bus.on<Ping>([](const Ping&) {});
    }
    EXPECT_FALSE(survivor.active());
    survivor.reset();  // no crash with the bus gone
}

}  // namespace
