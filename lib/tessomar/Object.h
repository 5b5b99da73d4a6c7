#pragma once

#include <cstdint>
#include <memory>

namespace tessomar {

// Base of the framework's and the game's objects.
//
// The pattern every class follows:
//   static std::shared_ptr<Fox> create(const Options& o) {
//       auto self = std::make_shared<Fox>();
//       self->kind = "fox";      // what a base's super reads is set first
//       self->super(o);          // runs Base::super(o) first, then its own setup
//       return self;
//   }
//   void onDestroy() override { /* release what it owns */ Base::onDestroy(); }
//
// `destroy` runs the release chain once; a second call prints the warning
// banner and raises a soft error. Objects are held by shared_ptr, so a
// destroyed object is never freed memory; late callbacks hold a weak_ptr or
// check `alive()`.
class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void destroy();
    bool alive() const { return !destroyed_; }
    bool destroyed() const { return destroyed_; }
    // The object's unique id; 0 when it has none or was destroyed.
    std::uint64_t id() const { return id_; }

  protected:
    // Releases what the object owns; overrides call their base's version last.
    virtual void onDestroy() {}
    // Draws the object's id from the framework's counter.
    void assignId();

  private:
    std::uint64_t id_ = 0;
    bool destroyed_ = false;
};

}  // namespace tessomar
