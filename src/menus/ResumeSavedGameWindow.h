#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "config/SaveKeys.h"
#include "tessomar/Object.h"

namespace pb {

class ConfirmWindow;
class ModalWindow;

// Shown by the arcade menu when a run was saved: resume it, erase it after a
// confirmation, or leave for the title screen.
class ResumeSavedGameWindow : public tessomar::Object {
public:
    struct Options {
        std::function<void()> onClose;
    };
    static std::shared_ptr<ResumeSavedGameWindow> create(const Options& options);

    // Calls `onClose`, then destroys the window.
    void close();
    ModalWindow& modal() { return *modal_; }
    // The erase confirmation while it is open.
    std::shared_ptr<ConfirmWindow> confirmation() const { return confirm_.lock(); }

    // What the erase removes from the save box, together.
    static constexpr const auto& kSavedKeys = saveKey::kSavedRunKeys;

protected:
    // Drops the caller's callback.
    void onDestroy() override;

private:
    void erase();

    Options options_;
    std::shared_ptr<ModalWindow> modal_;
    std::uint64_t group_ = 0;
    std::weak_ptr<ConfirmWindow> confirm_;
};

}  // namespace pb
