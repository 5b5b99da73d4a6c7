#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr double kContentWidth = 320;
inline constexpr double kContentHeight = 200;

class Group;

// A node of the display tree. Plain data owned by its parent group; game code
// keeps weak references or the wrapper that owns it.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    virtual ~DisplayObject() = default;

    double x = 0;
    double y = 0;
    double rotation = 0;  // degrees, clockwise on the screen
    double xScale = 1;
    double yScale = 1;
    double alpha = 1;
    bool isVisible = true;
    std::string name;  // for debugging and draw records

    Group* parent() const { return parent_; }
    // Detaches from the parent; the node stays valid while someone holds it.
    void removeSelf();
    bool removed() const { return removed_; }

    virtual bool isGroup() const { return false; }

  protected:
    friend class Group;
    Group* parent_ = nullptr;
    bool removed_ = false;
};

// Children draw in insertion order: later ones lie above earlier ones.
class Group : public DisplayObject {
  public:
    ~Group() override;
    bool isGroup() const override { return true; }

    void insert(std::shared_ptr<DisplayObject> child);
    void insert(std::size_t index, std::shared_ptr<DisplayObject> child);
    void remove(DisplayObject* child);
    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);

    std::size_t numChildren() const { return children_.size(); }
    const std::shared_ptr<DisplayObject>& child(std::size_t i) const { return children_[i]; }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    static std::shared_ptr<Group> create() { return std::make_shared<Group>(); }

  private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// The root of the display tree; what the renderer draws.
class Stage : public Group {
  public:
    // Content-area colour behind everything (the letterbox bars stay black).
    float backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
};

}  // namespace platform
