#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// One running game per data folder: two games on one save would both resume
// the same run and write over each other's progress. The lock is the
// kernel's, so it goes with the process, however that ends.
class DataFolderLock {
public:
    // The folder's lock, or nothing with `error` saying why (another game
    // holds it, or the lock file cannot be made).
    static std::unique_ptr<DataFolderLock> take(const std::filesystem::path& folder,
                                                std::string& error);
    explicit DataFolderLock(int lockedFd) : fd_(lockedFd) {}  // owns it; see take()
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_;
};

}  // namespace platform
