/*
 * Walks the name tables of the platform's enums and checks that a value written as a name reads
 * back as the same value, then that unknown text is turned down. Lookup comes in two strengths:
 * fromName gives a result the caller can test for failure, while parseName throws
 * std::invalid_argument with a message that says what was read, where, and which names are known.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Input.h"
#include "platform/Names.h"
#include "platform/Platform.h"

namespace {

using platform::fromName;
using platform::nameOf;
using platform::parseName;

// Every name of a closed set reads back as the value it was written from.
template <class E>
void roundTrips() {
    // The index doubles as the enum value, so this works for enums numbered from 0 without gaps,
    // in the order of their names.
    for (std::size_t i = 0; i < platform::EnumNames<E>::names.size(); ++i) {
        const auto value = static_cast<E>(i);
        EXPECT_EQ(fromName<E>(nameOf(value)), value) << nameOf(value);
    }
}

TEST(Names, EveryNameReadsBackAsItsValue) {
    roundTrips<platform::TouchPhase>();
    roundTrips<platform::SpritePhase>();
    roundTrips<platform::Key>();
    roundTrips<platform::KeyPhase>();
    roundTrips<platform::SystemEventType>();
    EXPECT_EQ(nameOf(platform::SystemEventType::ApplicationSuspend), "applicationSuspend");
    EXPECT_EQ(nameOf(platform::TouchPhase::Cancelled), "cancelled");
}

TEST(Names, AnUnknownNameIsAClearErrorNamingItAndWhereItWasRead) {
    EXPECT_FALSE(fromName<platform::TouchPhase>("Began")) << "names are exact";
    EXPECT_FALSE(fromName<platform::Key>(""));
    try {
        parseName<platform::SystemEventType>("applicationNap", "--system-event");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("--system-event"), std::string::npos) << what;
        EXPECT_NE(what.find("system event \"applicationNap\""), std::string::npos) << what;
        EXPECT_NE(what.find("applicationResume"), std::string::npos) << "lists the known ones";
    }
}

}  // namespace
