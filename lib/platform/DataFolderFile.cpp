/*
 * Opens a plain file for writing through a descriptor and keeps the reason for a failure as text.
 * The constructor opens, checks the file type and only then truncates; a failure at any step
 * leaves the object closed, and write then returns false. The static replace builds on this: it
 * fills a sibling file, then renames it over the target.
 */
#include "platform/DataFolderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    // A pipe with a reader gets through the open, so the type is checked here. Asking the
    // descriptor rather than the path means the answer is about the file actually opened.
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
        // A signal that arrives before any byte is written is not a failure, so the same text is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        // The kernel may take only part: if 4 of 10 bytes went out, the loop goes on with the
        // other 6.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string DataFolderFile::replace(const std::filesystem::path& path, std::string_view text) {
    struct stat info {};
    // The same refusal as an open: a link or a folder in the file's place stays as it is.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISLNK(info.st_mode) ? "it is a link" : "it is not a plain file";
    const std::filesystem::path fresh = path.string() + ".new";
    std::string error;
    {
        // The inner scope closes the new file before the rename. If it could not be opened, write
        // fails at once and error still gives the reason for that.
        DataFolderFile out(fresh, Mode::Truncate);
        if (!out.write(text)) error = out.error();
    }
    if (error.empty() && std::rename(fresh.c_str(), path.c_str()) != 0)
        error = std::strerror(errno);
    // Removes the leftover after a failure, but only a plain file: a link or folder that blocked
    // the open stays.
    if (!error.empty() && ::lstat(fresh.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(fresh.c_str());
    return error;
}

}  // namespace platform
