#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tessomar/Object.h"

namespace pb {

class ModalWindow;

// A yes-or-no question on a modal window; the back key answers "no". It keeps
// itself alive until it is answered or destroyed, then destroys itself.
class ConfirmWindow : public tessomar::Object {
public:
    struct Options {
        std::string title;
        double titleSize = 23;
        std::function<void()> onConfirm;
        std::function<void()> onClose;
    };

    static std::shared_ptr<ConfirmWindow> create(const Options& options);

    // Answers "no".
    void close();
    ModalWindow& modal() { return *modal_; }

protected:
    // Drops the callers' callbacks and the hold the window keeps on itself.
    void onDestroy() override;

private:
    void confirm();

    Options options_;
    std::shared_ptr<ModalWindow> modal_;
    std::shared_ptr<ConfirmWindow> keepAlive_;
};

}  // namespace pb
