/*
 * Declares the credits scene, which keeps its pages in a vector and turns them by a page number
 * counted from 1. Scenes come from create, which also runs build; the accessors dereference the
 * pages and buttons made there.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Input.h"
#include "scenes/Scene.h"

namespace pb {

class SmallButton;

// The credits as text on five pages with arrows, opened from the options.
class TextCredits : public Scene {
public:
    static constexpr int kPages = 5;

    static std::shared_ptr<Scene> create(const TextCreditsOptions& options);

    // From 1 to kPages.
    void showPage(int page);
    int currentPage() const { return currentPage_; }
    const platform::Group& page(int n) const { return *pages_.at(n - 1); }

    SmallButton& backButton() const { return *back_; }
    SmallButton& leftButton() const { return *left_; }
    SmallButton& rightButton() const { return *right_; }

private:
    void build();
    void addCredit(platform::Group& page, double x, double y, const char* title,
                   const std::string& names, double namesSize = 16);
    bool key(platform::KeyEvent& key);

    // Stays 0 until build shows the first page, then holds 1 to kPages. Page n lies at pages_[n -
    // 1].
    int currentPage_ = 0;
    std::vector<std::shared_ptr<platform::Group>> pages_;
    std::shared_ptr<SmallButton> back_, left_, right_;
};

}  // namespace pb
