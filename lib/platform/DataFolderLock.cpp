/*
 * Takes an exclusive, non-blocking lock on a file in the data folder and hands its descriptor to
 * an object whose destructor closes it, which ends the lock.
 */
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::filesystem::path& folder,
                                                     std::string& error) {
    const auto path = folder / "instance.lock";
    // The file is only something to lock; nothing is written to it. O_CLOEXEC keeps a program
    // started by the game from inheriting the descriptor and holding the lock after the game has
    // ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "Cannot lock the data folder " + folder.string() + " (" + path.string() + ": " +
                (errno == ELOOP ? "it is a link" : std::strerror(errno)) + ")";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "The data folder " + folder.string() +
                          " is in use by another Pounceberry that is running; close that one "
                          "first, or start this one with --data-dir and another folder"
                    : "Cannot lock the data folder " + folder.string() + ": " + std::strerror(why);
        return nullptr;
    }
    return std::make_unique<DataFolderLock>(fd);
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace platform
