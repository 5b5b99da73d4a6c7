/*
 * Checks a queue that turns bus events and hand-added tasks into action calls on a target, but
 * only once resolveTasks() is called. The target logs its calls and can queue more work from
 * inside them, which is how the tests reach ordering and endless requeueing. Destroying the
 * handler must also end its listening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/DeferredTaskHandler.h"

namespace {

struct Hit {
    // The same name as the entry in Target's action table, so an event from the bus and a task
    // added by name end in the same method.
    static constexpr auto name = "hit";
    int n = 0;
};

class Target : public tessomar::Object, public tessomar::Actionable {
public:
    std::vector<std::string> calls;
    std::shared_ptr<tessomar::DeferredTaskHandler> handler;
    bool requeue = false;

    void hit(const Hit& e) {
        calls.push_back("hit " + std::to_string(e.n));
        // Runs while the queue is being resolved, so each call leaves one more task behind.
        if (requeue) handler->addTask("hit", Hit{e.n + 1});
        if (e.n == 1) handler->addTask("done");
    }
    void done() { calls.push_back("done"); }

protected:
    const tessomar::ActionTable& actions() const override {
        static const tessomar::ActionTable table({{"hit", &Target::hit}, {"done", &Target::done}});
        return table;
    }
};

struct DeferredFixture : ::testing::Test {
    pbtest::TestRuntime rt{{.withApp = false}};
    std::shared_ptr<Target> target = std::make_shared<Target>();
    void SetUp() override {
        target->handler = tessomar::DeferredTaskHandler::create({.target = target});
        target->handler->addEventListener<Hit>(rt.fw().bus);
    }
};

TEST_F(DeferredFixture, EventsWaitForResolveAndRunInArrivalOrderWithWhatTheyQueue) {
    rt.fw().bus.send(Hit{1});
    rt.fw().bus.send(Hit{2});
    EXPECT_TRUE(target->calls.empty());
    target->handler->resolveTasks();
    // "done" is queued by the first hit but comes last, because the second hit was already
    // waiting.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"hit 1", "hit 2", "done"}));
    EXPECT_EQ(target->handler->queued(), 0u);
}

TEST_F(DeferredFixture, ListeningTwiceForOneNameKeepsTheFirstListener) {
    EXPECT_THROW(target->handler->addEventListener<Hit>(rt.fw().bus), tessomar::SoftError);
    rt.fw().bus.send(Hit{5});
    // One event gives one task, so the refused second listener was not added beside the first.
    EXPECT_EQ(target->handler->queued(), 1u);
}

TEST_F(DeferredFixture, ATaskThatAlwaysRequeuesEndsAfterItsRoundsNotTheStack) {
    target->requeue = true;
    // Starting at 2 avoids the extra "done" task that a 1 would queue. Each round then runs
    // exactly one hit, and the number of calls equals the number of rounds.
    target->handler->addTask("hit", Hit{2});
    EXPECT_THROW(target->handler->resolveTasks(), tessomar::SoftError);
    EXPECT_EQ(target->calls.size(),
              static_cast<std::size_t>(tessomar::DeferredTaskHandler::kMaxRounds));
}

TEST_F(DeferredFixture, DestroyRemovesTheListeners) {
    target->handler->destroy();
    rt.fw().bus.send(Hit{1});
    EXPECT_EQ(target->handler->queued(), 0u);
    EXPECT_EQ(rt.fw().bus.listenerCount<Hit>(), 0u);
}

}  // namespace
