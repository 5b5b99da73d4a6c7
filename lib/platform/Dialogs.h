#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Platform;

// A native alert: a title, a message and its buttons.
struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // The index of the button pressed, from 1 (0: dismissed without one).
    std::function<void(int button)> onComplete;
};

struct MailAttachment {
    std::filesystem::path file;
    std::string type;  // "text", "image"
};

// A mail to compose and send.
struct Mail {
    std::string to;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

// The device's native dialogs. The desktop shows an alert as a message box
// (answered on the next frame); headless, an alert waits for `answer`, or is
// answered by the button of `Options::alertAnswer`. The desktop has no mail
// composer: a mail is written as a folder of the data folder, holding the
// mail and its attachments, and the folder is logged. No command is ever run
// with the mail's text.
// The message as lines of at most `columns` characters, broken at spaces (a
// longer word gets a line of its own): a native message box shows each line
// whole, however wide.
std::string wrapAlertText(const std::string& message, std::size_t columns = 64);

class Dialogs {
public:
    Dialogs(Platform& platform, std::optional<int> autoAnswer);

    void showAlert(Alert alert);
    // Alerts waiting for an answer, oldest first.
    const std::vector<Alert>& openAlerts() const { return open_; }
    // Answers the oldest open alert, on the next frame.
    void answer(int button);

    // The folder the mail was written to; nothing, with the reason logged, when it failed.
    std::optional<std::filesystem::path> composeMail(const Mail& mail);
    int mailsComposed() const { return mails_; }

private:
    Platform& platform_;
    std::optional<int> autoAnswer_;
    std::vector<Alert> open_;
    int mails_ = 0;
};

}  // namespace platform
