/*
 * Checks how named actions reach member functions through per-class tables. callAction looks a
 * name up in the table that the virtual actions() returns, checks the argument's type and reports
 * whether a method ran; the methods write to a log, which shows which class answered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/Actions.h"
#include "tessomar/Object.h"

namespace {

struct Hit {
    int strength = 0;
};

class Animal : public tessomar::Object, public tessomar::Actionable {
public:
    std::vector<std::string> log;
    void hide() { log.push_back("Animal.hide"); }
    void hit(const Hit& h) { log.push_back("Animal.hit " + std::to_string(h.strength)); }

protected:
    const tessomar::ActionTable& actions() const override {
        // Built at the first call and shared by all instances; it holds member pointers, so it
        // needs no particular object.
        static const tessomar::ActionTable table({
            {"hide", &Animal::hide},
            {"hit", &Animal::hit},
            {"destroy", &Animal::destroy},  // a member of the object model's base
        });
        return table;
    }
};

class Fox : public Animal {
public:
    // Not an override in the C++ sense: hit() is not virtual, and only the "hit" entry in Fox's
    // table leads here.
    void hitHard(const Hit& h) { log.push_back("Fox.hit " + std::to_string(h.strength)); }
    void wiggle() { log.push_back("Fox.wiggle"); }

protected:
    const tessomar::ActionTable& actions() const override {
        // Starts from the parent's entries, replaces "hit" and adds "wiggle"; "hide" and "destroy"
        // stay as inherited. The call must be qualified, as a plain actions() would come back to
        // this function while its table is still being built.
        static const tessomar::ActionTable table(Animal::actions(), {
                                                                        {"hit", &Fox::hitHard},
                                                                        {"wiggle", &Fox::wiggle},
                                                                    });
        return table;
    }
};

TEST(Actions, SubclassesInheritOverrideAndAddActions) {
    pbtest::TestRuntime rt;
    Fox fox;
    Animal animal;
    EXPECT_TRUE(fox.callAction("hide"));
    EXPECT_TRUE(fox.callAction("hit", Hit{3}));
    EXPECT_TRUE(fox.callAction("wiggle"));
    EXPECT_TRUE(animal.callAction("hit", Hit{1}));
    EXPECT_FALSE(animal.callAction("wiggle"));
    EXPECT_EQ(fox.log, (std::vector<std::string>{"Animal.hide", "Fox.hit 3", "Fox.wiggle"}));
    EXPECT_EQ(animal.log, (std::vector<std::string>{"Animal.hit 1"}));
}

TEST(Actions, UnknownNamesAndMismatchedArgumentsAreRefused) {
    pbtest::TestRuntime rt;
    Fox fox;
    EXPECT_FALSE(fox.hasAction("dance"));
    EXPECT_FALSE(fox.callAction("dance", Hit{}));
    EXPECT_FALSE(fox.callAction("hit", std::string("not a hit")));
    EXPECT_FALSE(fox.callAction("hit"));        // it needs its argument
    EXPECT_TRUE(fox.callAction("wiggle", 42));  // an action without argument takes any call
    // The single entry also proves that the refused calls ran nothing.
    EXPECT_EQ(fox.log, (std::vector<std::string>{"Fox.wiggle"}));
}

TEST(Actions, MembersOfTheObjectBaseAreReachedToo) {
    pbtest::TestRuntime rt;
    auto fox = std::make_shared<Fox>();
    EXPECT_TRUE(fox->callAction("destroy"));
    EXPECT_FALSE(fox->alive());
}

}  // namespace
