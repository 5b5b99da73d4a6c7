/*
 * Holds a write lock on the scores database from a second SQLite connection while scores are
 * submitted through the services. Two submits meet the lock and must give one log line between
 * them; a third, after the lock is gone, must report the recovery and still find the best score
 * from the locked time.
 */
#include "platform/DesktopGameServices.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestRuntime.h"

namespace {

// The local scores table is a box of its own beside the save: a write that a
// lock held elsewhere refuses is logged with its reason, once, and lands later.
TEST(DesktopGameServices, AWriteRefusedByALockIsLoggedOnceAndLandsLater) {
    pbtest::TestRuntime rt({.withContext = false, .withApp = false});
    platform::DesktopGameServices services(rt.platform(),
                                           platform::DesktopGameServices::Mode::Local);
    services.submitScore("easy", 100, {});
    const auto file = rt.dataDir() / "gameServices.sqlite";
    // Drops the lines logged so far, so the count below covers the refused writes alone.
    rt.takeLines();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    services.submitScore("easy", 200, {});
    services.submitScore("easy", 300, {});
    const auto lines = rt.takeLines();
    const auto failures = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("[Platform] Game services: cannot save box " + file.string() +
                           ": database is locked",
                       0) == 0;
    });
    EXPECT_EQ(failures, 1) << "logged once, with the reason";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // 50 beats nothing, yet this submit brings the recovery line, and the best stays 300.
    services.submitScore("easy", 50, {});
    const auto after = rt.takeLines();
    EXPECT_NE(std::find(after.begin(), after.end(),
                        "[Platform] Game services: box " + file.string() + " saved again"),
              after.end());
    EXPECT_EQ(services.bestScore("easy"), 300);
}

}  // namespace
