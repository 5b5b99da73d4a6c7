#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/Object.h"

namespace {

const std::vector<std::string> kBanner = {
    "[Warning] *X*X*X*X*X*X*X*X*X*X*X*", "[Warning] *X*                 *X*",
    "[Warning] *X*  Fake  Destroy  *X*", "[Warning] *X*                 *X*",
    "[Warning] *X*X*X*X*X*X*X*X*X*X*X*"};

// A two-level class chain: the base's setup reads what the subclass set first.
class Animal : public tessomar::Object {
public:
    std::string kind;
    std::string seenKindInSuper;
    std::vector<std::string>* releases = nullptr;

    void super() {
        assignId();
        seenKindInSuper = kind;
    }

protected:
    void onDestroy() override {
        if (releases) releases->push_back("animal");
        Object::onDestroy();
    }
};

class Fox : public Animal {
public:
    static std::shared_ptr<Fox> create(std::vector<std::string>* releases) {
        auto self = std::make_shared<Fox>();
        self->kind = "fox";
        self->releases = releases;
        self->super();
        return self;
    }

protected:
    void onDestroy() override {
        if (releases) releases->push_back("fox");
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
    EXPECT_EQ(fox->id(), 0u);
}

TEST(ObjectModel, SecondDestroyPrintsTheBannerOnceAndRaisesInTheSimulator) {
    pbtest::TestRuntime rt;
    std::vector<std::string> releases;
    auto fox = Fox::create(&releases);
    fox->destroy();
    rt.takeLines();
    EXPECT_THROW(fox->destroy(), tessomar::SoftError);
    EXPECT_EQ(rt.takeLines(), kBanner);
    EXPECT_EQ(releases.size(), 2u) << "releases must not run again";
}

TEST(ObjectModel, SecondDestroyOnADevicePrintsTheBannerAndAnEmptyLine) {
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
        fox.reset();
        holder.fox->destroy();
        EXPECT_FALSE(holder.fox->alive());
    }
    EXPECT_TRUE(weak.expired());
}

TEST(ObjectModel, ResolveCallbackCallsOnlyWhatIsGiven) {
    std::function<int(int)> none;
    EXPECT_FALSE(tessomar::Utils::resolveCallback(none, 1).has_value());
    std::function<int(int)> twice = [](int v) { return 2 * v; };
    EXPECT_EQ(tessomar::Utils::resolveCallback(twice, 21).value(), 42);
    int calls = 0;
    std::function<void()> counter = [&] { ++calls; };
    tessomar::Utils::resolveCallback(counter);
    EXPECT_EQ(calls, 1);
}

}  // namespace
