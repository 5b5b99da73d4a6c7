#pragma once

// Looks at a box file from outside the store: the tests check what is really
// on disk, not what the store believes.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace boxfiles {

// "ok" for a sound database, else what SQLite found.
inline std::string quickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            answer = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    } else {
        answer = db ? sqlite3_errmsg(db) : "cannot open";
    }
    sqlite3_close(db);
    return answer;
}

// Runs SQL on the file directly; returns SQLite's error, empty when it worked.
inline std::string exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            error = msg ? msg : "failed";
        sqlite3_free(msg);
    } else {
        error = "cannot open";
    }
    sqlite3_close(db);
    return error;
}

// The text stored under the key, read from the file itself.
inline std::optional<std::string> valueOf(const std::filesystem::path& file,
                                          const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1;", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes the box file refuse every write, as a full disk does (the store's
// connection sees it at its next write); empty, or SQLite's error.
inline std::string refuseWrites(const std::filesystem::path& file) {
    std::string sql;
    for (const char* what : {"INSERT", "UPDATE", "DELETE"})
        sql += std::string("CREATE TRIGGER refuse_") + what + " BEFORE " + what +
               " ON kv BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;";
    return exec(file, sql);
}

// Room on the disk again.
inline std::string allowWrites(const std::filesystem::path& file) {
    return exec(
        file,
        "DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE; DROP TRIGGER refuse_DELETE;");
}

// Runs `body` in a forked child and returns its exit status (as waitpid gives
// it). The child ends with body's result as exit code and never returns into
// the test framework.
inline int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace boxfiles
