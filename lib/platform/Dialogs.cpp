/*
 * Turns alerts into delayed callbacks and mails into folders on disk. showAlert() logs the alert,
 * asks the backend for a box, falls back on the configured answer and queues the alert in open_;
 * answer() takes the oldest one out and hands its callback to a timer. composeMail() writes
 * mail.txt before it copies the attachments, and gives up with a logged reason when the folder or
 * the text can't be written.
 */
#include "platform/Dialogs.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/Backend.h"
#include "platform/DataFolderFile.h"
#include "platform/Platform.h"
#include "platform/Timers.h"

namespace platform {

namespace fs = std::filesystem;

Dialogs::Dialogs(Platform& platform, std::optional<int> autoAnswer)
    : platform_(platform), autoAnswer_(autoAnswer) {}

void Dialogs::showAlert(Alert alert) {
    std::string line = "[Platform] Alert: " + alert.title + " | " + alert.message;
    for (const auto& b : alert.buttons) line += " | [" + b + "]";
    platform_.console().print(line);
    std::string error;
    std::optional<int> answered = platform_.backend().showMessageBox(alert, error);
    if (!error.empty()) {
        // Nobody could answer a box that is not there: the game must not wait for it.
        platform_.console().print("[Platform] Alert not shown (" + error + "); taken as dismissed");
        // Being set, this 0 also keeps autoAnswer_ from pressing a button below.
        answered = 0;
    }
    if (!answered) answered = autoAnswer_;
    // The alert must be queued before answer() runs, since answer() takes its alert from open_.
    // With neither a box answer nor an automatic one it stays queued.
    open_.push_back(std::move(alert));
    if (answered) answer(*answered);
}

// Does nothing when no alert is open. The alert leaves open_ at once, while the timer's lambda
// owns it until onComplete has run.
void Dialogs::answer(int button) {
    if (open_.empty()) return;
    auto alert = std::move(open_.front());
    open_.erase(open_.begin());
    // Answers come back later, never inside the call that opened the alert.
    platform_.timers().schedule(0, [alert = std::move(alert), button](const TimerEvent&) {
        if (alert.onComplete) alert.onComplete(button);
    });
}

// Adds words one by one and turns the space before a word into a line break when the word no
// longer fits. With 5 columns "ab cd ef" becomes "ab cd\nef": "cd" makes 2 + 1 + 2 = 5, which
// fits, but "ef" would make 8. Line breaks already in the message are kept and restart the count.
std::string wrapAlertText(const std::string& message, std::size_t columns) {
    std::string out;
    std::size_t lineLength = 0;  // in characters, not bytes
    std::size_t start = 0;
    // The bound includes size() so that an empty last word still runs, which keeps a trailing
    // space.
    while (start <= message.size()) {
        auto end = message.find_first_of(" \n", start);
        if (end == std::string::npos) end = message.size();
        const auto word = std::string_view(message).substr(start, end - start);
        // UTF-8 continuation bytes (binary 10xxxxxx) are not counted, so an accented letter of two
        // bytes takes one column.
        const auto length = static_cast<std::size_t>(
            std::count_if(word.begin(), word.end(), [](char c) { return (c & 0xC0) != 0x80; }));
        if (lineLength > 0 && lineLength + 1 + length > columns) {
            out += '\n';
            lineLength = 0;
        } else if (start > 0 && message[start - 1] == ' ') {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += length;
        if (end < message.size() && message[end] == '\n') {
            out += '\n';
            lineLength = 0;
        }
        start = end + 1;
    }
    return out;
}

std::optional<fs::path> Dialogs::composeMail(const Mail& mail) {
    auto& console = platform_.console();
    if (platform_.dataDir().empty() || !platform_.dataDirError().empty()) {
        console.print("[Platform] Mail: no data folder to write it to");
        return std::nullopt;
    }
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The folder's name comes from the clock and a counter only.
    const fs::path folder = platform_.dataDir() / "mail" /
                            ("mail-" + std::to_string(stamp) + "-" + std::to_string(++mails_));
    std::error_code ec;
    // A link planted as mail/ would put the player's log anywhere: only a real folder is used.
    const auto mails = folder.parent_path();
    if (fs::create_directory(mails, ec);
        ec || fs::symlink_status(mails, ec).type() != fs::file_type::directory) {
        console.print("[Platform] Mail: cannot use " + mails.string() +
                      (ec ? ": " + ec.message() : ": it is not a plain folder"));
        return std::nullopt;
    }
    // create_directory() returns false without an error when the folder exists, so this also
    // refuses to write into an earlier mail's folder.
    if (!fs::create_directory(folder, ec)) {
        console.print("[Platform] Mail: cannot create " + folder.string() + ": " +
                      (ec ? ec.message() : "it is already there"));
        return std::nullopt;
    }
    {
        std::string text = "To: " + mail.to + "\nSubject: " + mail.subject + "\n";
        for (const auto& a : mail.attachments)
            text += "Attachment: " + a.file.filename().string() + " (" + a.type + ")\n";
        text += "\n" + mail.body + "\n";
        DataFolderFile out(folder / "mail.txt", DataFolderFile::Mode::Truncate);
        if (!out.write(text)) {
            console.print("[Platform] Mail: cannot write " + (folder / "mail.txt").string() + ": " +
                          out.error());
            return std::nullopt;
        }
    }
    for (const auto& a : mail.attachments) {
        // A failed copy is logged and the loop goes on: the mail still counts as written, and
        // mail.txt still lists that attachment.
        fs::copy_file(a.file, folder / a.file.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec)
            console.print("[Platform] Mail: attachment " + a.file.string() +
                          " missing: " + ec.message());
    }
    console.print("[Platform] Mail written to " + folder.string());
    return folder;
}

}  // namespace platform
