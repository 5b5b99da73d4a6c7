#include "platform/DataFolderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

DataFolderFile::DataFolderFile(const std::filesystem::path& path, Mode mode) {
    // Not truncated yet, and not blocking on a pipe: first see what it is.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                      (mode == Mode::Append ? O_APPEND : 0);
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        error_ = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "it is not a plain file";
        close();
        return;
    }
    if (mode == Mode::Truncate && ::ftruncate(fd_, 0) != 0) {
        error_ = std::strerror(errno);
        close();
    }
}

DataFolderFile::~DataFolderFile() {
    close();
}

DataFolderFile::DataFolderFile(DataFolderFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

DataFolderFile& DataFolderFile::operator=(DataFolderFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::move(other.error_);
    }
    return *this;
}

void DataFolderFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DataFolderFile::write(std::string_view text) {
    if (fd_ < 0) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace platform
