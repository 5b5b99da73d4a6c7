// A box killed while it saves must reopen sound, holding one whole save.
//
// A child process saves generation after generation: every save writes the
// same generation number into all keys (and keeps an extra key only on odd
// generations), and reports each generation once `save` has returned. The
// child is killed with SIGKILL, either by the test at a seeded point in its
// reports, or by itself at a seeded write, sync or delete of the database
// files, which lands the kill inside a commit or a checkpoint. The reopened
// box must then hold, in every key, one generation the child reported or the
// one right after (committed, killed before it could report).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "BoxFiles.h"
#include "platform/KeyValueStore.h"
#include "support/TestRuntime.h"

namespace {

constexpr int kKeys = 20;
const char* const kBox = "kill";

std::string keyName(int i) {
    return "k" + std::to_string(100 + i).substr(1);
}

// Large enough that one save spans several pages of the file.
nlohmann::json valueFor(int key, std::int64_t generation) {
    return {{"generation", generation},
            {"key", key},
            {"pad", std::string(100 + 150 * key, static_cast<char>('a' + generation % 26))}};
}

void writeGeneration(platform::KeyValueBox& box, std::int64_t generation) {
    for (int i = 0; i < kKeys; ++i) box.store(keyName(i), valueFor(i, generation));
    if (generation % 2) {
        box.store("odd", generation);
    } else {
        box.erase("odd");
    }
}

// The one generation every key holds, or a description of what is wrong.
std::optional<std::int64_t> wholeGeneration(const platform::KeyValueBox& box, std::string& why) {
    if (box.all().empty()) return 0;  // never saved yet
    const auto first = box.retrieve(keyName(0));
    if (!first || !first->contains("generation")) {
        why = "no generation in " + keyName(0);
        return std::nullopt;
    }
    const auto generation = (*first)["generation"].get<std::int64_t>();
    for (int i = 0; i < kKeys; ++i) {
        const auto value = box.retrieve(keyName(i));
        if (!value || *value != valueFor(i, generation)) {
            why = keyName(i) + " does not hold generation " + std::to_string(generation) + ": " +
                  (value ? value->dump().substr(0, 80) : "absent");
            return std::nullopt;
        }
    }
    const auto odd = box.retrieve("odd");
    if ((generation % 2 != 0) != (odd != nullptr) || (odd && *odd != generation)) {
        why = "key odd does not match generation " + std::to_string(generation);
        return std::nullopt;
    }
    if (box.all().size() != static_cast<std::size_t>(kKeys + generation % 2)) {
        why = "unexpected keys";
        return std::nullopt;
    }
    return generation;
}

// --- A file layer that kills the process at its n-th write, sync or delete.

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killingVfs;
long operationsLeft = -1;

void countStep() {
    if (--operationsLeft == 0) ::raise(SIGKILL);
}

// The kill may come just before or just after an operation: after the last
// write of a commit, the save is on disk but the child never reports it.
template <class Operation>
int counted(Operation operation) {
    countStep();
    const int rc = operation();
    countStep();
    return rc;
}

struct KillingFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<KillingFile*>(f)->real;
}

const sqlite3_io_methods* realMethods(sqlite3_file* f) {
    return real(f)->pMethods;
}

const sqlite3_io_methods killingMethods = {
    3,
    [](sqlite3_file* f) { return realMethods(f)->xClose(real(f)); },
    [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        return realMethods(f)->xRead(real(f), buf, n, at);
    },
    [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        return counted([&] { return realMethods(f)->xWrite(real(f), buf, n, at); });
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        return counted([&] { return realMethods(f)->xTruncate(real(f), size); });
    },
    [](sqlite3_file* f, int flags) {
        return counted([&] { return realMethods(f)->xSync(real(f), flags); });
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return realMethods(f)->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return realMethods(f)->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return realMethods(f)->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return realMethods(f)->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
        return realMethods(f)->xFileControl(real(f), op, arg);
    },
    [](sqlite3_file* f) { return realMethods(f)->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return realMethods(f)->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return realMethods(f)->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return realMethods(f)->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { realMethods(f)->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return realMethods(f)->xShmUnmap(real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return realMethods(f)->xFetch(real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return realMethods(f)->xUnfetch(real(f), at, p);
    },
};

int killingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<KillingFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    file->pMethods = shim->real->pMethods ? &killingMethods : nullptr;
    return rc;
}

int killingDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return counted([&] { return realVfs->xDelete(realVfs, name, syncDir); });
}

// Makes the file layer the default for this (child) process; the kill comes
// at step `killAt` (two steps to an operation).
void installKillingVfs(long killAt) {
    realVfs = sqlite3_vfs_find(nullptr);
    killingVfs = *realVfs;
    killingVfs.szOsFile = static_cast<int>(sizeof(KillingFile)) + realVfs->szOsFile;
    killingVfs.zName = "killing";
    killingVfs.pNext = nullptr;
    killingVfs.xOpen = killingOpen;
    killingVfs.xDelete = killingDelete;
    operationsLeft = killAt;
    sqlite3_vfs_register(&killingVfs, 1);
}

// --- The child: opens the box, saves a few generations, closes, again.

[[noreturn]] void saveUntilKilled(const std::filesystem::path& folder, std::uint32_t seed,
                                  int reportFd) {
    std::mt19937 rng(seed);
    for (;;) {
        platform::KeyValueBox box(folder, kBox);
        std::string why;
        const auto found = wholeGeneration(box, why);
        if (!box.openReport().empty() || !found) ::_exit(3);
        std::int64_t generation = *found;
        const int saves = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < saves; ++i) {
            writeGeneration(box, ++generation);
            if (!box.save()) ::_exit(4);
            if (::write(reportFd, &generation, sizeof generation) != sizeof generation) ::_exit(5);
        }
    }
}

TEST(SaveBoxKill, ReopensWithOneWholeCommittedSaveAfterEveryKill) {
    const auto folder = pbtest::makeTempDir("pb-kill");
    std::mt19937 rng(20240611);
    std::int64_t committed = 0;
    for (int round = 0; round < 120; ++round) {
        const bool selfKill = round % 2 == 1;
        const long killAt = 1 + static_cast<long>(rng() % 600);
        const int reportsBeforeKill = static_cast<int>(rng() % 25);
        const std::uint32_t childSeed = rng();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            if (selfKill) installKillingVfs(killAt);
            try {
                saveUntilKilled(folder, childSeed, fds[1]);
            } catch (...) {
                ::_exit(6);
            }
        }
        ::close(fds[1]);
        std::int64_t reported = committed;
        int reports = 0;
        std::int64_t generation = 0;
        bool killed = false;
        while (::read(fds[0], &generation, sizeof generation) == sizeof generation) {
            ASSERT_EQ(generation, reported + 1) << "round " << round;
            reported = generation;
            if (!selfKill && !killed && ++reports >= reportsBeforeKill) {
                ::kill(child, SIGKILL);
                killed = true;
            }
        }
        if (!selfKill && !killed) ::kill(child, SIGKILL);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child ended by itself, code "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        platform::KeyValueBox box(folder, kBox);
        ASSERT_EQ(box.openReport(), "") << "round " << round;
        ASSERT_EQ(boxfiles::quickCheck(box.path()), "ok") << "round " << round;
        std::string why;
        const auto found = wholeGeneration(box, why);
        ASSERT_TRUE(found) << "round " << round << ": " << why;
        ASSERT_TRUE(*found == reported || *found == reported + 1)
            << "round " << round << ": holds " << *found << ", reported " << reported;
        committed = *found;
    }
    EXPECT_GT(committed, 120) << "the children hardly saved anything";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
