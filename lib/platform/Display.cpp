#include "platform/Display.h"

#include <algorithm>

namespace platform {

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
    removed_ = true;
}

Group::~Group() {
    for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(std::shared_ptr<DisplayObject> child) {
    insert(children_.size(), std::move(child));
}

void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->parent_->remove(child.get());
    child->parent_ = this;
    child->removed_ = false;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void Group::toFront(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it != children_.end()) std::rotate(it, it + 1, children_.end());
}

void Group::toBack(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it != children_.end()) std::rotate(children_.begin(), it, it + 1);
}

}  // namespace platform
