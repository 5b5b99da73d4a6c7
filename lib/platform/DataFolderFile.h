#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A file the game writes in its data folder (the log, analytics, the bug
// report), opened without following a link in its place: a link planted there
// must not make the game empty or grow a file elsewhere. Only a plain file is
// written; anything else is an error and left as it is.
class DataFolderFile {
public:
    enum class Mode { Truncate, Append };

    DataFolderFile(const std::filesystem::path& path, Mode mode);
    ~DataFolderFile();
    DataFolderFile(DataFolderFile&& other) noexcept;
    DataFolderFile& operator=(DataFolderFile&& other) noexcept;
    DataFolderFile(const DataFolderFile&) = delete;
    DataFolderFile& operator=(const DataFolderFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the file is not open, or why the last write failed.
    const std::string& error() const { return error_; }
    // Writes all of the text; false when it could not.
    bool write(std::string_view text);
    // Puts `text` in place of the file's content whole or not at all: it is
    // written beside the file first, so a full disk leaves the old one as it
    // was. Empty, or why nothing was replaced.
    static std::string replace(const std::filesystem::path& path, std::string_view text);

private:
    void close();

    int fd_ = -1;
    std::string error_;
};

}  // namespace platform
